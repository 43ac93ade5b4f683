/*
 * Builds the parameter names under which one laser's plateau results are found; for laser 2 the
 * slope is "laser2:dl:smc:result:plateau-slope".
 */
#include "Smc/plateauresultdescription.h"

#include <MelixMain/resourcepool.h>

PlateauResultDescription makePlateauResultDescription(int laser)
{
    const QString prefix = QStringLiteral("laser%1:dl:smc:result:").arg(laser);
    PlateauResultDescription description;
    description.resourcePool = melix::ResourcePool::instance();
    description.laser = laser;
    description.centerPiezoParameterName = prefix + QStringLiteral("plateau-piezo-center");
    description.centerErrorParameterName = prefix + QStringLiteral("plateau-error-center");
    description.widthPiezoParameterName = prefix + QStringLiteral("plateau-piezo-width");
    description.slopeParameterName = prefix + QStringLiteral("plateau-slope");
    // A default QColor is invalid, so the description names no colour until someone sets one.
    description.colour = QColor();
    return description;
}
