/*
 * Chooses the signals offered by the FHG display and the condition under which it is set up. The
 * base component tests isApplicable() before setup and calls createMonitorConfiguration() while
 * building the widget, so the title set there is in place when the window is named.
 */
#include "SignalDisplay/transientfhgquorixmonitordockwidgetguicomponent.h"

#include "nloquorixmonitorconfiguration.h"

TransientFhgQuorixMonitorDockWidgetGuiComponent::~TransientFhgQuorixMonitorDockWidgetGuiComponent() = default;

std::unique_ptr<QuorixMonitorConfiguration> TransientFhgQuorixMonitorDockWidgetGuiComponent::createMonitorConfiguration()
{
    const LaserModel &laser = laserModel();
    auto config = createNloQuorixMonitorConfiguration(laser, QStringLiteral("fhg"), QStringLiteral("Fhg"));
    setTitle(QStringLiteral("FHG Signal Display"));

    QList<int> &signalIds = config->availableSignals;
    // Assigning drops whatever the shared factory put in the list; the options then decide what is
    // appended.
    signalIds = {-3, 120, 121, 85};
    signalIds << (laser.hasFeature(LaserModel::OptionTa) ? 84 : 87);
    signalIds << 83 << 113;
    if (laser.hasFeature(LaserModel::OptionFiber))
        signalIds << 86;
    if (!laser.hasFeature(LaserModel::OptionUv))
        signalIds << 112;
    signalIds << 110 << 111;

    // "FHG Error Signal"
    config->setpointSignal = 110;
    return config;
}

bool TransientFhgQuorixMonitorDockWidgetGuiComponent::isApplicable() const
{
    return laserModel().hasFeature(LaserModel::OptionFhg) && TransientQuorixMonitorDockWidgetGuiComponent::isApplicable();
}
