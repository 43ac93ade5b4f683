/*
 * Builds the configuration of a master laser's signal monitor on top of the default paths set by
 * the QuorixMonitorConfiguration constructor. The tool choices depend on whether the laser can be
 * locked, then the relative paths get the laser's prefix, and a few entries are replaced by
 * complete names. That order matters, because a name assigned before the prefixing would be
 * prefixed too. The selector choices, the settings group and the available signals complete the
 * object, which the caller then owns.
 */
#include "SignalDisplay/quorixmonitorconfigurationbuilders.h"

#include <DeviceControlBuilder/controllermodel.h>
#include <DeviceControlBuilder/lasermodel.h>
#include <DeviceControlBuilder/signalcatalogue.h>

namespace {

using Config = QuorixMonitorConfiguration;

const QChar micro(0x00b5);

} // namespace

// Changes the hash in place, so a second call on the same table would prepend a second prefix. An
// empty path stays empty and does not turn into a bare prefix.
void prefixQuorixMonitorPaths(QHash<int, QString> &paths, const QString &prefix)
{
    for (auto it = paths.begin(); it != paths.end(); ++it) {
        if (!it.value().isEmpty())
            it.value().prepend(prefix);
    }
}

// The numbers are milliseconds: "50 µs" is paired with 0.05 and "1 s" with 1000.
QList<QPair<QString, double>> masterTimescaleChoices()
{
    return {
        {QStringLiteral("50 ") + micro + QStringLiteral("s"), 0.05},
        {QStringLiteral("100 ") + micro + QStringLiteral("s"), 0.1},
        {QStringLiteral("200 ") + micro + QStringLiteral("s"), 0.2},
        {QStringLiteral("500 ") + micro + QStringLiteral("s"), 0.5},
        {QStringLiteral("1 ms"), 1.0},
        {QStringLiteral("2 ms"), 2.0},
        {QStringLiteral("5 ms"), 5.0},
        {QStringLiteral("10 ms"), 10.0},
        {QStringLiteral("20 ms"), 20.0},
        {QStringLiteral("50 ms"), 50.0},
        {QStringLiteral("100 ms"), 100.0},
        {QStringLiteral("200 ms"), 200.0},
        {QStringLiteral("500 ms"), 500.0},
        {QStringLiteral("1 s"), 1000.0},
    };
}

// The numbers are kilohertz: "500 Hz" is paired with 0.5 and "1 MHz" with 1000.
QList<QPair<QString, double>> masterSpectrumRangeChoices()
{
    return {
        {QStringLiteral("500 Hz"), 0.5},    {QStringLiteral("1 kHz"), 1.0},     {QStringLiteral("2.5 kHz"), 2.5},
        {QStringLiteral("5 kHz"), 5.0},     {QStringLiteral("10 kHz"), 10.0},   {QStringLiteral("25 kHz"), 25.0},
        {QStringLiteral("50 kHz"), 50.0},   {QStringLiteral("100 kHz"), 100.0}, {QStringLiteral("250 kHz"), 250.0},
        {QStringLiteral("500 kHz"), 500.0}, {QStringLiteral("1 MHz"), 1000.0},
    };
}

std::unique_ptr<QuorixMonitorConfiguration> createMasterQuorixMonitorConfiguration(const LaserModel &laser,
                                                                                   const ControllerModel &controller)
{
    auto config = std::make_unique<Config>();
    const int n = int(laser.number());
    const bool lockable = laser.hasCapability(LaserModel::CapabilityLockableMaster);

    // The lock-candidates tool and the lock controls only where the master
    // can be locked; a lock without lock point offers the zoom tool only.
    config->toolChoices[Config::LockWithLockpoint][Config::XyMode] =
        lockable ? ToolChoice().addTool(ToolChoice::ZoomTool).addTool(ToolChoice::CandidatesTool).setLockControlsVisible(true)
                 : ToolChoice().addTool(ToolChoice::ZoomTool);
    config->toolChoices[Config::LockWithLockpoint][Config::TimeMode] = ToolChoice().addTool(ToolChoice::ZoomTool);
    config->toolChoices[Config::LockWithLockpoint][Config::FrequencyMode] = ToolChoice().addTool(ToolChoice::ZoomTool);
    // A master that cannot be locked gets no entry for this kind, so hasToolChoice() is false for
    // it and toolChoice() returns the default.
    if (lockable) {
        for (int mode : {Config::XyMode, Config::TimeMode, Config::FrequencyMode})
            config->toolChoices[Config::LockWithoutLockpointKind][mode] =
                ToolChoice().addTool(ToolChoice::ZoomTool).setLockControlsVisible(true);
    }

    // Added before the prefixing below, so that this path receives the ":dl:" prefix like the
    // other lock paths.
    config->lockPaths[Config::LockWithoutLockpoint] = QStringLiteral("lock:lock-without-lockpoint");

    const QString p = laser.prefix();
    // Scope and scan paths sit directly below the laser, lock paths one level deeper: "lock:type"
    // becomes the laser prefix followed by ":dl:lock:type".
    prefixQuorixMonitorPaths(config->scopePaths, p + QStringLiteral(":"));
    prefixQuorixMonitorPaths(config->scanPaths, p + QStringLiteral(":"));
    prefixQuorixMonitorPaths(config->lockPaths, p + QStringLiteral(":dl:"));

    // The GUI's own objects, named without the head's device path.
    config->lockPaths[Config::LockEnabled] = QStringLiteral("laser%1.dl.lock.lock-enabled-open-close").arg(n);
    config->lockPaths[Config::LockEnabledAndLocked] = QStringLiteral("VirtualBool.Laser%1DlLockEnabledAndLocked").arg(n);
    config->lockPaths[Config::LockEnabledAndNotLocked] =
        QStringLiteral("VirtualBool.Laser%1DlLockEnabledAndNotLocked").arg(n);

    // Laser 1 uses the group name without a number, while laser 2 gets "signal_display_settings2".
    config->settingsGroup = n == 1 ? QStringLiteral("signal_display_settings")
                                   : QStringLiteral("signal_display_settings%1").arg(n);
    config->timescaleChoices = masterTimescaleChoices();
    config->spectrumRangeChoices = masterSpectrumRangeChoices();
    setAvailableSignals(*config, laser, controller);
    return config;
}

void setAvailableSignals(QuorixMonitorConfiguration &config, const LaserModel &laser,
                         const ControllerModel &controller)
{
    config.availableSignals = availableSignals(laser, controller);
}
