/*
 * Fills the monitor configuration that the SHG and FHG displays have in common. The stage selects
 * the device paths and the settings group, the stage word the names of the lock-state objects.
 */
#include "nloquorixmonitorconfiguration.h"

#include "SignalDisplay/quorixmonitorconfigurationbuilders.h"

#include <DeviceControlBuilder/lasermodel.h>

std::unique_ptr<QuorixMonitorConfiguration> createNloQuorixMonitorConfiguration(const LaserModel &laser,
                                                                                const QString &stage,
                                                                                const QString &stageWord)
{
    using Config = QuorixMonitorConfiguration;
    auto config = std::make_unique<Config>();
    const int n = int(laser.number());

    for (int mode : {Config::XyMode, Config::TimeMode, Config::FrequencyMode})
        config->toolChoices[Config::LockWithLockpoint][mode] =
            ToolChoice().addTool(ToolChoice::ZoomTool).setLockControlsVisible(true);

    const QString prefix = laser.prefix() + QStringLiteral(":nlo:") + stage + QStringLiteral(":");
    // With stage "shg" the prefix ends in ":nlo:shg:".
    prefixQuorixMonitorPaths(config->scopePaths, prefix);
    prefixQuorixMonitorPaths(config->scanPaths, prefix);
    prefixQuorixMonitorPaths(config->lockPaths, prefix);
    // Set after the prefixing, so that these full names stay without the prefix. Laser 1 with
    // stage word "Shg" gives "VirtualBool.Laser1ShgLockEnabledAndLocked".
    config->lockPaths[Config::LockEnabledAndLocked] =
        QStringLiteral("VirtualBool.Laser%1%2LockEnabledAndLocked").arg(n).arg(stageWord);
    config->lockPaths[Config::LockEnabledAndNotLocked] =
        QStringLiteral("VirtualBool.Laser%1%2LockEnabledAndNotLocked").arg(n).arg(stageWord);

    config->settingsGroup = stage + QStringLiteral("_signal_display_settings");
    config->channel1Title = QStringLiteral("Left Axis Signal");
    config->channel2Title = QStringLiteral("Right Axis Signal");

    const QChar micro(0x00b5);
    // The values are in milliseconds, so 10 µs is 0.01. The two short time bases go in front of
    // the master's choices.
    config->timescaleChoices = {{QStringLiteral("10 ") + micro + QStringLiteral("s"), 0.01},
                                {QStringLiteral("20 ") + micro + QStringLiteral("s"), 0.02}};
    config->timescaleChoices += masterTimescaleChoices();
    config->spectrumRangeChoices = masterSpectrumRangeChoices();
    // The values are in kilohertz, so 2.5 MHz is 2500. These ranges follow the master's in the
    // list.
    config->spectrumRangeChoices += {{QStringLiteral("2.5 MHz"), 2500.0}, {QStringLiteral("5 MHz"), 5000.0}};

    config->candidatesAlwaysEnabled = true;
    return config;
}
