/*
 * Titles the general signal display and delegates its signal selection to the master configuration
 * builder.
 */
#include "SignalDisplay/transientmasterquorixmonitordockwidgetguicomponent.h"

#include "SignalDisplay/quorixmonitorconfigurationbuilders.h"

TransientMasterQuorixMonitorDockWidgetGuiComponent::~TransientMasterQuorixMonitorDockWidgetGuiComponent() = default;

std::unique_ptr<QuorixMonitorConfiguration> TransientMasterQuorixMonitorDockWidgetGuiComponent::createMonitorConfiguration()
{
    // SHG is tested first, so an SHG laser in a system with two heads gets the title without a
    // number.
    if (laserModel().hasFeature(LaserModel::OptionShg))
        setTitle(QStringLiteral("Master Signal Display"));
    else if (laserHeadCount() > 1)
        setTitle(QStringLiteral("Signal Display - Laser %1").arg(laserIndex().value()));
    else
        setTitle(QStringLiteral("Signal Display"));
    return createMasterQuorixMonitorConfiguration(laserModel(), controllerModel());
}
