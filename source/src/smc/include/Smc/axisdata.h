#ifndef SMC_AXISDATA_H
#define SMC_AXISDATA_H

#include <QByteArray>
#include <QVector>

// One axis of a curve.
using AxisData = QVector<double>;

// A scan record: a bare array of little-endian float32 values, each widened
// to double. The count is the byte length divided by 4; 1 to 3 trailing
// bytes are dropped. Values that are not finite are kept as they are.
AxisData toAxisData(const QByteArray &data);

#endif // SMC_AXISDATA_H
