/*
 * Selects the signals of the SHG display and restricts it to lasers with the SHG option. The list
 * depends on the laser's options, and its order is the order of insertion here.
 */
#include "SignalDisplay/transientshgquorixmonitordockwidgetguicomponent.h"

#include "nloquorixmonitorconfiguration.h"

TransientShgQuorixMonitorDockWidgetGuiComponent::~TransientShgQuorixMonitorDockWidgetGuiComponent() = default;

std::unique_ptr<QuorixMonitorConfiguration> TransientShgQuorixMonitorDockWidgetGuiComponent::createMonitorConfiguration()
{
    const LaserModel &laser = laserModel();
    auto config = createNloQuorixMonitorConfiguration(laser, QStringLiteral("shg"), QStringLiteral("Shg"));
    setTitle(QStringLiteral("SHG Signal Display"));

    QList<int> &signalIds = config->availableSignals;
    // Without the TA, FHG and fiber options the list comes out as -3, 90, 91, 85, 87, 83, 82, 80,
    // 81.
    signalIds = {-3, 90, 91, 85};
    signalIds << (laser.hasFeature(LaserModel::OptionTa) ? 84 : 87);
    signalIds << 83;
    if (laser.hasFeature(LaserModel::OptionFhg))
        signalIds << 113;
    if (laser.hasFeature(LaserModel::OptionFiber))
        signalIds << 86;
    signalIds << 82 << 80 << 81;

    // "SHG Error Signal"
    config->setpointSignal = 80;
    return config;
}

bool TransientShgQuorixMonitorDockWidgetGuiComponent::isApplicable() const
{
    // The base conditions still apply on top of the SHG option.
    return laserModel().hasFeature(LaserModel::OptionShg) && TransientQuorixMonitorDockWidgetGuiComponent::isApplicable();
}
