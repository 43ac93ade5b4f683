/*
 * Describes one scan curve by the parameter names, kinds and units of its two axes. A name is the
 * laser's prefix, such as "laser1:dl:smc:scan:data:", followed by what smcScanDataName() returns
 * for the kind.
 */
#include "Smc/smccurvedescription.h"

#include <MelixMain/resourcepool.h>

namespace {
QString scanDataParameterName(int laser, SmcScanData kind)
{
    return QStringLiteral("laser%1:dl:smc:scan:data:").arg(laser) + smcScanDataName(kind);
}
} // namespace

SmcCurveDescription makeSmcCurveDescription(int laser, SmcScanData xData, const QString &xUnit,
                                            SmcScanData yData, const QString &yUnit)
{
    SmcCurveDescription description;
    description.resourcePool = melix::ResourcePool::instance();
    description.laser = laser;
    description.xParameterName = scanDataParameterName(laser, xData);
    description.yParameterName = scanDataParameterName(laser, yData);
    description.xData = xData;
    description.xUnit = xUnit;
    description.yData = yData;
    description.yUnit = yUnit;
    // Left invalid, so no colour is chosen at this point.
    description.colour = QColor();
    return description;
}
