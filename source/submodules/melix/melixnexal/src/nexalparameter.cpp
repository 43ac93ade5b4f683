#include "MelixNexal/nexalparameter.h"

#include "MelixNexal/abstractsystem.h"
#include "MelixNexal/nexalimplhelper.h"

namespace melix {

namespace {
const bool stateTypeRegistered = [] {
    qRegisterMetaType<MelixObjectParameterStates::State>("MelixObjectParameterStates::State");
    return true;
}();
} // namespace

NexalParameter::NexalParameter(QObject *parent, d_object *sdkObject, const QString &name)
    : NexalObject(parent, sdkObject, name)
{
    Q_UNUSED(stateTypeRegistered)
}

NexalParameter::~NexalParameter() = default;

QVariant NexalParameter::synchronousGetParamVariant(NexalRequestError *error)
{
    return genericSynchronousGetVariant(error, SynchronousGetDeviceValue);
}

QVariant NexalParameter::synchronousGetParamCachedVariant(NexalRequestError *error)
{
    return genericSynchronousGetVariant(error, SynchronousGetCachedValue);
}

QVariant NexalParameter::synchronousGetParamSetValueVariant(NexalRequestError *error)
{
    return genericSynchronousGetVariant(error, SynchronousGetSetValue);
}

bool NexalParameter::isWritable() const
{
    const AbstractSystem *system = rootSystem();
    if (!system || !isAvailable())
        return false;
    return writeLevel() >= NexalImplHelper::effectiveUserLevel(system->userLevel());
}

void NexalParameter::emitCurrentState()
{
    MelixObjectParameterStates::State state;
    const AbstractSystem *system = rootSystem();
    if (!system)
        state = MelixObjectParameterStates::IntegrationFailed;
    else if (!system->isConnected())
        state = MelixObjectParameterStates::Disconnected;
    else if (isInaccessible())
        state = MelixObjectParameterStates::NoAccess;
    else if (isWritable())
        state = MelixObjectParameterStates::ReadWrite;
    else
        state = MelixObjectParameterStates::ReadOnly;
    emit stateChanged(state);
}

bool NexalParameter::isRestricted(int userLevel) const
{
    if (!isAvailable())
        return true;
    return !NexalImplHelper::userLevelAllows(userLevel, readLevel());
}

void NexalParameter::updateState(int reason)
{
    switch (reason) {
    case NexalUpdateConnected:
    case NexalUpdateUserLevelOrTree:
        if (isInaccessible())
            emit stateChanged(MelixObjectParameterStates::NoAccess);
        else if (isWritable())
            emit stateChanged(MelixObjectParameterStates::ReadWrite);
        else
            emit stateChanged(MelixObjectParameterStates::ReadOnly);
        return;
    case NexalUpdateDisconnected:
        stopQueryRetry();
        emit stateChanged(MelixObjectParameterStates::Disconnected);
        return;
    default:
        return;
    }
}

} // namespace melix
