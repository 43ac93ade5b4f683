#ifndef SMC_SMCCURVEDESCRIPTION_H
#define SMC_SMCCURVEDESCRIPTION_H

#include "Smc/smcscandata.h"

#include <QColor>
#include <QString>

namespace melix {
class ResourcePool;
}

// Which scan records one SMC curve plots against each other, with their units
// and the curve's colour.
struct SmcCurveDescription
{
    melix::ResourcePool *resourcePool = nullptr;
    int laser = 0;
    QString xParameterName;
    QString yParameterName;
    SmcScanData xData = SmcScanData::Invalid;
    QString xUnit;
    SmcScanData yData = SmcScanData::Invalid;
    // Empty for the dimensionless SMC error.
    QString yUnit;
    // Invalid until the caller sets it.
    QColor colour;
};

// The description of laser head n's records of the two kinds, in the
// process's resource pool, with an invalid colour.
SmcCurveDescription makeSmcCurveDescription(int laser, SmcScanData xData, const QString &xUnit,
                                            SmcScanData yData, const QString &yUnit);

#endif // SMC_SMCCURVEDESCRIPTION_H
