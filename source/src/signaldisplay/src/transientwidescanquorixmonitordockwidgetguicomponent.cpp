/*
 * Configures the monitor to show the recorder data of a wide scan in place of the scope data. It
 * starts from a default configuration, replaces the scope, scan and lock paths with recorder and
 * wide-scan ones, adds the paths for fetching the recording, and finally picks titles and signals.
 * The parameter paths share the laser's prefix, so one routine serves different lasers.
 */
#include "SignalDisplay/transientwidescanquorixmonitordockwidgetguicomponent.h"

#include <DeviceControlBuilder/signalcatalogue.h>

TransientWideScanQuorixMonitorDockWidgetGuiComponent::~TransientWideScanQuorixMonitorDockWidgetGuiComponent() = default;

std::unique_ptr<QuorixMonitorConfiguration> TransientWideScanQuorixMonitorDockWidgetGuiComponent::createMonitorConfiguration()
{
    using Config = QuorixMonitorConfiguration;
    const LaserModel &laser = laserModel();
    const int n = int(laser.number());
    const QString p = laser.prefix();
    auto config = std::make_unique<Config>();

    config->lockKind = Config::WideScan;
    // Laser 1 uses the group name without a number; laser 2 gets "wide_scan_display_settings2".
    config->settingsGroup = n == 1 ? QStringLiteral("wide_scan_display_settings")
                                   : QStringLiteral("wide_scan_display_settings%1").arg(n);

    // The recorder's data in place of the scope, its zoom in place of the
    // scan, the wide scan's state in place of the lock's.
    config->scopePaths.clear();
    config->scanPaths.clear();
    config->lockPaths.clear();
    // Paths are listed without the laser prefix and completed in the loop below; a prefix of
    // "laser1" would give "laser1:recorder:data:zoom-data" for ScopeData.
    const struct
    {
        int key;
        const char *path;
    } scope[] = {
        {Config::Channel1Signal, ":recorder:inputs:channel1:signal"},
        {Config::Channel1Name, ":recorder:data:channel1:name"},
        {Config::Channel1Unit, ":recorder:data:channel1:unit"},
        {Config::Channel1DataSignal, ":recorder:data:channel1:signal"},
        {Config::Channel2Signal, ":recorder:inputs:channel2:signal"},
        {Config::Channel2Name, ":recorder:data:channel2:name"},
        {Config::Channel2Unit, ":recorder:data:channel2:unit"},
        {Config::Channel2DataSignal, ":recorder:data:channel2:signal"},
        {Config::ChannelXName, ":recorder:data:channelx:name"},
        {Config::ChannelXUnit, ":recorder:data:channelx:unit"},
        {Config::ScopeData, ":recorder:data:zoom-data"},
    };
    for (const auto &entry : scope)
        config->scopePaths.insert(entry.key, p + QLatin1String(entry.path));
    config->scanPaths.insert(Config::ScanOffset, p + QStringLiteral(":recorder:data:zoom-offset"));
    config->scanPaths.insert(Config::ScanAmplitude, p + QStringLiteral(":recorder:data:zoom-amplitude"));
    config->lockPaths.insert(Config::LockStateText, p + QStringLiteral(":wide-scan:state-txt"));

    config->recorderPaths.insert(Config::RecorderGetData, p + QStringLiteral(":recorder:data:get-data"));
    config->recorderPaths.insert(Config::RecorderSampleCount, p + QStringLiteral(":recorder:data:recorded-sample-count"));
    config->recorderPaths.insert(Config::RecorderState, p + QStringLiteral(":recorder:state"));
    config->wideScanPaths.insert(Config::WideScanContinuousMode, p + QStringLiteral(":wide-scan:continuous-mode"));

    config->channel1Title = QStringLiteral("Left Trace Signal");
    config->channel2Title = QStringLiteral("Right Trace Signal");

    // laserHeadCount() needs the system model, which the base holds during updateSystemModel();
    // the word "Laser" in the title also decides how the base rearranges it when an identifier
    // arrives.
    setTitle(laserHeadCount() > 1 ? QStringLiteral("Wide Scan Display - Laser %1").arg(laserIndex().value())
                                  : QStringLiteral("Wide Scan Display"));

    // "Wyn Power" is no recorder input.
    config->availableSignals = availableSignals(laser, controllerModel());
    // Filtering has to follow the assignment, which replaces the whole list; removeAll() does
    // nothing if 70 is not in it.
    config->availableSignals.removeAll(70);
    return config;
}
