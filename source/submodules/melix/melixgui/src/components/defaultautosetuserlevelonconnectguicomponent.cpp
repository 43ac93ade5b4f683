/*
 * Changes to a stored user level each time the device connects. _setup() listens for the
 * connection, the handler asks the device for its serial number, and autosetUserLevel() looks up
 * the entry under that number and performs the change. A missing parameter, a failed read or an
 * absent entry ends the attempt without a log entry; the change itself is logged as an error or a
 * success.
 */
#include "MelixGui/defaultautosetuserlevelonconnectguicomponent.h"

#include "MelixGui/objectclassname.h"

#include <MelixMain/logmessage.h>
#include <MelixMain/resourcepool.h>
#include <MelixMain/userlevelsettings.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/actualnexalparameter.h>

namespace melix {

DefaultAutosetUserlevelOnConnectGuiComponent::DefaultAutosetUserlevelOnConnectGuiComponent(
    ResourcePool *pool, QObject *parent)
    : GuiComponent(pool, parent)
{
}

DefaultAutosetUserlevelOnConnectGuiComponent::~DefaultAutosetUserlevelOnConnectGuiComponent() =
    default;

bool DefaultAutosetUserlevelOnConnectGuiComponent::canExecute(const char *job, bool report)
{
    if (isJob(job, jobSetup))
        return canSetup(report);
    return true;
}

bool DefaultAutosetUserlevelOnConnectGuiComponent::executeJob(const char *job)
{
    if (isJob(job, jobSetup)) {
        _setup();
        return true;
    }
    return false;
}

bool DefaultAutosetUserlevelOnConnectGuiComponent::canSetup(bool report)
{
    const QString component = objectClassName(this);
    if (!ResourcePool::checkResourcePointer(pool.data(), component, report))
        return false;
    return pool->checkSystem(component, report, 0);
}

void DefaultAutosetUserlevelOnConnectGuiComponent::_setup()
{
    AbstractSystem *system = pool->system(0);
    if (!system)
        return;
    // Unique, so that running the setup job again does not lead to two logins per connection.
    connect(system, &AbstractSystem::connected, this,
            &DefaultAutosetUserlevelOnConnectGuiComponent::_nexalSystemConnected,
            Qt::UniqueConnection);
    // The signal does not come again for a connection that already exists, so the handler is
    // called directly.
    if (system->isConnected())
        _nexalSystemConnected();
}

void DefaultAutosetUserlevelOnConnectGuiComponent::_nexalSystemConnected()
{
    // The handler can run long after setup, so pool and system are looked up again instead of
    // being kept from there.
    AbstractSystem *system = pool ? pool->system(0) : nullptr;
    if (!system)
        return;

    // The serial number the device reports, read without waiting for it; the
    // login follows its answer. None (no parameter, a failed read) means no
    // login.
    auto *parameter = qobject_cast<NexalStringParameter *>(system->findNexalObject(
        QStringLiteral("serial-number"), &NexalStringParameter::staticMetaObject));
    if (!parameter)
        return;
    parameter->readAsync(this, [this](const QVariant &value, const NexalRequestError &error) {
        // Zero and positive codes count as success, the same rule as for the level change below.
        if (error.code() >= 0)
            autosetUserLevel(value.toString());
    });
}

void DefaultAutosetUserlevelOnConnectGuiComponent::autosetUserLevel(const QString &serialNumber)
{
    // Time has passed since the read was requested. The connection may have dropped meanwhile, so
    // it is checked again before a password is sent.
    AbstractSystem *system = pool ? pool->system(0) : nullptr;
    if (!system || !system->isConnected())
        return;

    // Only the device's own entry counts. The device-independent entry (the
    // one of the empty serial number) is never used for a device on its own:
    // its password would go to whatever controller happens to be connected.
    if (serialNumber.isEmpty())
        return;
    AutosetUserLevel autoset;
    {
        // The inner block destroys the settings store before changeUserLevel() runs, so it is not
        // held open during the exchange with the device; just the copied entry is needed from
        // there on.
        UserLevelSettings store;
        // A device without an entry of its own keeps its current level.
        if (!store.hasAutosetUserLevel(serialNumber))
            return;
        autoset = store.autosetUserLevel(serialNumber);
    }
    // An entry can exist and still not be usable; it is then treated like a missing one.
    if (!autoset.valid)
        return;

    const NexalRequestError result = system->changeUserLevel(autoset.level, autoset.password);
    // Fetched before the result is examined, because both the error and the success message name
    // the level.
    const QString levelName = system->userLevelName(autoset.level);
    if (result.code() < 0) {
        LogMessage(LogMessage::Error)
            .setText(QStringLiteral("Failed to autoset userlevel '%1'").arg(levelName))
            .setDetails(QStringLiteral("Nr:'%1' Msg:'%2'")
                            .arg(QString::number(result.code()), result.text()))
            .publish();
        return;
    }
    LogMessage(LogMessage::Info)
        .setText(QStringLiteral("Userlevel successfully autoset to '%1'").arg(levelName))
        .publish();
}

} // namespace melix
