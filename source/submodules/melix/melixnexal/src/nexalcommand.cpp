#include "MelixNexal/nexalcommand.h"

#include "MelixNexal/abstractsystem.h"
#include "MelixNexal/nexalimplhelper.h"

namespace melix {

namespace {
const bool stateTypeRegistered = [] {
    qRegisterMetaType<MelixObjectCommandStates::State>("MelixObjectCommandStates::State");
    return true;
}();
} // namespace

NexalCommand::NexalCommand(QObject *parent, d_object *sdkObject, const QString &name)
    : NexalObject(parent, sdkObject, name)
{
    Q_UNUSED(stateTypeRegistered)
}

NexalCommand::~NexalCommand() = default;

QString NexalCommand::typeName() const
{
    return QStringLiteral("Command");
}

int NexalCommand::objectKind() const
{
    return NexalObjectKindCommand;
}

bool NexalCommand::isRestricted(int userLevel) const
{
    if (!sdkObject() || !d_object_available(sdkObject()))
        return true;
    return execLevel() < NexalImplHelper::effectiveUserLevel(userLevel);
}

int NexalCommand::execLevel() const
{
    return d_cmd_exec_level(sdkObject());
}

void NexalCommand::updateState(int reason)
{
    switch (reason) {
    case NexalUpdateConnected:
    case NexalUpdateUserLevelOrTree:
        emit stateChanged(isInaccessible() ? MelixObjectCommandStates::NoAccess
                                           : MelixObjectCommandStates::Executable);
        return;
    case NexalUpdateDisconnected:
        emit stateChanged(MelixObjectCommandStates::Disconnected);
        return;
    default:
        return;
    }
}

void NexalCommand::emitCurrentState()
{
    const AbstractSystem *system = rootSystem();
    if (!system)
        emit stateChanged(MelixObjectCommandStates::IntegrationFailed);
    else if (!system->isConnected())
        emit stateChanged(MelixObjectCommandStates::Disconnected);
    else if (isInaccessible())
        emit stateChanged(MelixObjectCommandStates::NoAccess);
    else
        emit stateChanged(MelixObjectCommandStates::Executable);
}

} // namespace melix
