/*
 * Connects to the device at startup with the stored connection settings. canProcess() checks that
 * the pool offers main settings and a NexalSystem; _process() then goes on only if auto-connect is
 * switched on and the system's tree is built. The static applyConnectionSettings() turns stored
 * keys into TCP or serial connection data and reports whether that worked; the main menu uses it
 * too.
 */
#include "MelixGui/defaultautoconnectonstartupguicomponent.h"

#include "MelixGui/objectclassname.h"

#include <MelixMain/logmessage.h>
#include <MelixMain/melixsettings.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/nexalsystem.h>

#include <QSettings>
#include <QVariant>

namespace melix {

DefaultAutoconnectOnStartupGuiComponent::DefaultAutoconnectOnStartupGuiComponent(
    ResourcePool *pool, QObject *parent)
    : GuiComponent(pool, parent)
{
}

DefaultAutoconnectOnStartupGuiComponent::~DefaultAutoconnectOnStartupGuiComponent() = default;

// Each required key is checked before the system is touched, so incomplete settings leave its
// connection data as it was. True means that the system's own setter accepted the data, not that a
// connection exists.
bool DefaultAutoconnectOnStartupGuiComponent::applyConnectionSettings(QSettings *settings,
                                                                      NexalSystem *system)
{
    if (!settings || !system)
        return false;
    // A key holds a value when it is present; an empty text counts as a value.
    const QVariant ipNotSerial = settings->value(SettingsKeys::ConnectionIpNotSerial);
    // A missing key means that no kind of connection was chosen; it does not fall back to serial.
    if (!ipNotSerial.isValid())
        return false;

    if (ipNotSerial.toBool()) {
        const QVariant address = settings->value(SettingsKeys::ConnectionIpAddress);
        const QVariant commandPort = settings->value(SettingsKeys::ConnectionCommandPort);
        const QVariant monitoringPort = settings->value(SettingsKeys::ConnectionMonitoringPort);
        // All three keys are required. With IP chosen and just the monitoring port missing, the
        // result is false, and the serial keys are not tried instead.
        if (!address.isValid() || !commandPort.isValid() || !monitoringPort.isValid())
            return false;
        // This key is optional: when it is absent, the flag passed on is false.
        const QVariant noPrompt = settings->value(SettingsKeys::ConnectionNoConnectionPrompt);
        const bool promptFlag = noPrompt.isValid() ? noPrompt.toBool() : false;
        return system->setTcpConnection(address.toString(), commandPort.toInt(),
                                        monitoringPort.toInt(), promptFlag);
    }

    const QVariant port = settings->value(SettingsKeys::ConnectionSerialPort);
    const QVariant baudRate = settings->value(SettingsKeys::ConnectionSerialBaudrate);
    const QVariant serialSettings = settings->value(SettingsKeys::ConnectionSerialSettings);
    if (!port.isValid() || !baudRate.isValid() || !serialSettings.isValid())
        return false;
    return system->setSerialConnection(port.toString(), int(baudRate.toUInt()),
                                       serialSettings.toString());
}

bool DefaultAutoconnectOnStartupGuiComponent::canExecute(const char *job, bool report)
{
    if (isJob(job, jobProcess))
        return canProcess(report);
    return true;
}

bool DefaultAutoconnectOnStartupGuiComponent::executeJob(const char *job)
{
    if (isJob(job, jobProcess)) {
        _process();
        return true;
    }
    return false;
}

bool DefaultAutoconnectOnStartupGuiComponent::canProcess(bool report)
{
    const QString component = objectClassName(this);
    if (!ResourcePool::checkResourcePointer(pool.data(), component, report))
        return false;
    // Both checks run before either result is used, so a report can cover both.
    const bool settings = pool->checkMainSettings(component, report);
    const bool system = pool->checkSystem(component, report, 0);
    if (!settings || !system)
        return false;
    // The connection setters and the tree state are used through NexalSystem, so a system of
    // another type passes checkSystem() but is refused here.
    return qobject_cast<NexalSystem *>(pool->system<QObject>(0)) != nullptr;
}

void DefaultAutoconnectOnStartupGuiComponent::_process()
{
    auto *system = qobject_cast<NexalSystem *>(pool->system<QObject>(0));
    if (!system)
        return;
    QSettings *settings = pool->mainSettings();
    // An absent key counts as switched off, and startup then goes on without a log entry.
    if (!settings || !settings->value(SettingsKeys::ConnectionAutoConnect, false).toBool())
        return;
    // The attempt is dropped with an internal error and is not repeated from here, so the tree has
    // to be built before this job runs.
    if (!system->isTreeBuilt()) {
        LogMessage(LogMessage::Error)
            .setInternal(true)
            .setText(QStringLiteral(
                "Skipping autoconnect, because NexalSystem is not ready (Tree is not build)"))
            .publish();
        return;
    }
    if (applyConnectionSettings(settings, system)) {
        // Only starts the connection; its outcome is not handled here.
        system->connectAsync();
        return;
    }
    LogMessage(LogMessage::Error)
        .setText(QStringLiteral("Could not apply connection settings to auto-connect"))
        .publish();
}

} // namespace melix
