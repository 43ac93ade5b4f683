#ifndef OPTIMIZATIONPROGRESSMONITOR_PROGRESSDATA_H
#define OPTIMIZATIONPROGRESSMONITOR_PROGRESSDATA_H

#include <QByteArray>

// Progress data, the value of a progress parameter: float32 values (IEEE 754
// single precision, little-endian) packed without header; value i is the
// power in mW at iteration i.

// The number of whole values: the byte count divided by 4 (1 to 3 trailing
// bytes are ignored).
int progressValueCount(const QByteArray &progressData);

// Writes the progressValueCount(progressData) values, widened to double, to
// values, which has room for them.
void readProgressValues(const QByteArray &progressData, double *values);

#endif // OPTIMIZATIONPROGRESSMONITOR_PROGRESSDATA_H
