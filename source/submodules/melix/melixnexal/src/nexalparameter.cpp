/*
 * Works out what a parameter currently allows, announces it through stateChanged, and binds
 * parameters to Qt objects by signature strings. The state combines the root system's connection,
 * the object's availability and a comparison of the user level with the read and write levels.
 * Binding goes both ways: a slot is attached to the first of the parameter's signals it fits, and
 * a foreign signal is attached to setValue. Signatures are compared in normalised form, without
 * the method code that SIGNAL and SLOT put in front.
 */
#include "MelixNexal/nexalparameter.h"

#include "MelixNexal/abstractsystem.h"
#include "MelixNexal/nexalimplhelper.h"

#include <MelixMain/logmessage.h>

#include <QByteArray>
#include <QMetaObject>

namespace melix {

namespace {

// Runs while static objects are initialised. Qt needs the type registered under this name to carry
// a state through a queued connection or call.
const bool stateTypeRegistered = [] {
    qRegisterMetaType<MelixObjectParameterStates::State>("MelixObjectParameterStates::State");
    return true;
}();

// The signature without its leading method code, normalised as Qt compares it.
QByteArray normalizedWithoutCode(const char *member)
{
    // Skips exactly one character, so the member must be neither null nor empty.
    return QMetaObject::normalizedSignature(member + 1);
}

// The string form of QObject::connect expects the code back in front: '2' and
// "valueChanged(QVariant)" become "2valueChanged(QVariant)".
QByteArray withCode(char code, const QByteArray &signature)
{
    return QByteArray(1, code) + signature;
}

void publishBindingWarning(const QString &text, const QString &detailsFormat,
                           const QObject *object, const char *member,
                           const NexalParameter *parameter)
{
    // Object and member may be null, since a bad binding is just what is reported here; the
    // parameter must exist.
    LogMessage(LogMessage::Warning)
        .setInternal(true)
        .setText(text)
        .setDetails(detailsFormat.arg(object ? object->objectName() : QString(),
                                      QString::fromUtf8(member ? member : ""),
                                      parameter->fullName(), parameter->typeName()))
        .publish();
}

} // namespace

NexalParameter::NexalParameter(QObject *parent, d_object *sdkObject, const QString &name)
    : NexalObject(parent, sdkObject, name)
{
    Q_UNUSED(stateTypeRegistered)
    registerNexalMetaTypes();
}

NexalParameter::~NexalParameter() = default;

// This getter and the cached and set-value ones below share one implementation and differ only in
// the source they name.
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
    // A lower level number means more rights. A write level of 2 is met by an effective user level
    // of 1 but not by 3. The connection is not considered here.
    return writeLevel() >= NexalImplHelper::effectiveUserLevel(system->userLevel());
}

// The order of the tests matters. Without a system there is no connection to ask about, and
// isInaccessible would answer false. Writability comes last because it does not look at the read
// level, so an unreadable parameter has to be caught before it.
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
    // Being unavailable counts as restricted at every level, so filtered lists leave the parameter
    // out.
    if (!isAvailable())
        return true;
    return !NexalImplHelper::userLevelAllows(userLevel, readLevel());
}

// Takes the connection state from the reason rather than asking the system, unlike
// emitCurrentState. Reasons not listed here emit nothing.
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
        // Retries are stopped before the receivers hear of the disconnect.
        stopQueryRetry();
        emit stateChanged(MelixObjectParameterStates::Disconnected);
        return;
    default:
        return;
    }
}

// Calls a slot once with IntegrationFailed, as if stateChanged had been emitted with it. Signals
// and malformed members are ignored.
void NexalParameter::invokeInitialStateSlot(QObject *object, const char *member)
{
    if (!object || !member || member[0] != '1')
        return;
    const QByteArray slot = normalizedWithoutCode(member);
    // Slots that cannot take a state are left alone: "setText(QString)" ends here, while a slot
    // without arguments passes.
    if (!QMetaObject::checkConnectArgs("stateChanged(MelixObjectParameterStates::State)",
                                       slot.constData()))
        return;
    const int open = slot.indexOf('(');
    if (open <= 0)
        return;
    // invokeMethod wants the bare name, so "onState(MelixObjectParameterStates::State)" is cut to
    // "onState".
    const QByteArray name = slot.left(open);
    if (slot.endsWith("()")) {
        // A slot without arguments is what a connection to stateChanged would
        // call as well.
        QMetaObject::invokeMethod(object, name.constData());
        return;
    }
    QMetaObject::invokeMethod(
        object, name.constData(),
        Q_ARG(MelixObjectParameterStates::State, MelixObjectParameterStates::IntegrationFailed));
}

// Returns -1 if the signatures do not fit, 0 if they fit but Qt made no connection, and 1 on
// success. Checking first lets connectToObject try several signals without a Qt warning for each
// misfit.
int NexalParameter::connectSignalToSlotIfCompatible(const char *signal, const QObject *object,
                                                    const char *member)
{
    const QByteArray signalSignature = normalizedWithoutCode(signal);
    const QByteArray slotSignature = normalizedWithoutCode(member);
    if (!QMetaObject::checkConnectArgs(signalSignature.constData(), slotSignature.constData()))
        return -1;
    const QMetaObject::Connection connection =
        QObject::connect(this, withCode('2', signalSignature).constData(), object,
                         withCode('1', slotSignature).constData());
    return connection ? 1 : 0;
}

// The same three results for the opposite direction: the foreign object sends and this parameter
// receives.
int NexalParameter::connectSignalToSetterIfCompatible(const QObject *object, const char *member,
                                                      const char *slot)
{
    const QByteArray signalSignature = normalizedWithoutCode(member);
    const QByteArray slotSignature = normalizedWithoutCode(slot);
    if (!QMetaObject::checkConnectArgs(signalSignature.constData(), slotSignature.constData()))
        return -1;
    const QMetaObject::Connection connection =
        QObject::connect(object, withCode('2', signalSignature).constData(), this,
                         withCode('1', slotSignature).constData());
    return connection ? 1 : 0;
}

// The first character of the member decides the direction: '1' marks a slot to be fed by this
// parameter, '2' a signal that sets its value.
bool NexalParameter::connectToObject(const QObject *object, const char *member)
{
    const char code = member ? member[0] : '\0';
    if (code == '1') {
        // The order decides which signal a slot gets. One without arguments fits them all and so
        // gets stateChanged, one taking a QVariant gets the short valueChanged, and one taking a
        // QVariant and a QDateTime fits only the long form.
        static const char *const signalsInOrder[] = {
            "2stateChanged(MelixObjectParameterStates::State)",
            "2valueChanged(QVariant)",
            SIGNAL(valueChanged(QVariant, QDateTime, melix::NexalRequestError,
                                melix::NexalParameterRequestType)),
        };
        for (const char *signal : signalsInOrder) {
            const int made = connectSignalToSlotIfCompatible(signal, object, member);
            // A result of 0 also ends the search: the signature did fit, so no later signal is
            // tried and no mismatch is logged.
            if (made >= 0)
                return made == 1;
        }
        publishBindingWarning(QStringLiteral("Cannot connect slot to NexalParameter"),
                              QStringLiteral("Object: '%1' Slot: '%2' NexalParameter: '%3' (%4)"),
                              object, member, this);
        return false;
    }
    if (code == '2') {
        // The signal's first argument has to be a QVariant. Argument types are compared by name,
        // so "valueChanged(int)" does not fit.
        const int made = connectSignalToSetterIfCompatible(object, member, "1setValue(QVariant)");
        if (made >= 0)
            return made == 1;
        publishBindingWarning(QStringLiteral("Cannot connect signal to NexalParameter"),
                              QStringLiteral("Object: '%1' Signal: '%2' NexalParameter: '%3' (%4)"),
                              object, member, this);
        return false;
    }
    // A null member ends up here as well, since its code was taken as '\0'.
    publishBindingWarning(
        QStringLiteral("Cannot connect bad signal/slot signature to NexalParameter"),
        QStringLiteral("Object: '%1' BadSignature: '%2' NexalParameter: '%3' (%4)"), object, member,
        this);
    return false;
}

// Undoes connectToObject without knowing which signal was chosen. For a slot, every signal of this
// parameter is detached from it; for a signal, it is detached from every slot of this parameter.
// Null arguments give false before Qt is asked.
bool NexalParameter::disconnectFromObject(const QObject *object, const char *member)
{
    if (!object || !member)
        return false;
    if (member[0] == '1') {
        return QObject::disconnect(this, nullptr, object,
                                   withCode('1', normalizedWithoutCode(member)).constData());
    }
    if (member[0] == '2') {
        return QObject::disconnect(object, withCode('2', normalizedWithoutCode(member)).constData(),
                                   this, nullptr);
    }
    return false;
}

} // namespace melix
