/*
 * Executes an SDK command and reports its results and its accessibility as Qt signals. The exec()
 * overloads end in _execute(), which starts a request and files the input copy and the asker under
 * the request id; _handleNexalEvent() later finds both by that id, frees the copy and emits the
 * response signals. The synchronous calls bypass this bookkeeping and hand back the converted
 * result, with failures in an optional error argument. Binding works on SIGNAL()/SLOT() strings: a
 * slot is attached to the first response or state signal it fits, while a foreign signal triggers
 * exec().
 */
#include "MelixNexal/nexalcommand.h"

#include "MelixNexal/abstractsystem.h"
#include "MelixNexal/nexalcontroller.h"
#include "MelixNexal/nexalevent.h"
#include "MelixNexal/nexalimplhelper.h"
#include "MelixNexal/nexalrequesttype.h"
#include "MelixNexal/nexalvoidresult.h"

#include <MelixMain/logmessage.h>

#include <QMetaMethod>
#include <QMetaObject>

namespace melix {

namespace {

// Runs during static initialisation. Queued connections and string-based calls look argument types
// up by name, so these names must be registered before a signal carrying them crosses threads.
const bool commandTypesRegistered = [] {
    qRegisterMetaType<MelixObjectCommandStates::State>("MelixObjectCommandStates::State");
    qRegisterMetaType<NexalRequestId>("NexalRequestId");
    qRegisterMetaType<const QObject *>("const QObject*");
    registerNexalMetaTypes();
    return true;
}();

// Capacity of the two stack arrays in getCommandArgumentsSpecification(); a command with more
// arguments gets an empty specification.
constexpr int kMaxArguments = 50;
// Size in bytes that synchronousExecInOut() gives an empty output array when the caller passes no
// outputComplete.
constexpr int kInOutOutputSize = 10240;

// The normalised signature of a member string without its method code.
QByteArray normalizedMember(const char *member)
{
    // SLOT() and SIGNAL() put one digit before the signature, '1' for a slot and '2' for a signal.
    // Skipping it turns "1onDone( QVariant )" into "onDone(QVariant)", the form the meta-object
    // lookups expect. The member must be non-null and not empty.
    return QMetaObject::normalizedSignature(member + 1);
}

// The arguments as one QVariant holding the list, converted to a new SDK tuple.
d_value *argumentTuple(const QVariantList &arguments)
{
    d_value *value = nullptr;
    // A null return means the list could not be converted. Otherwise the caller owns the tuple and
    // has to release it with d_value_delete().
    if (!NexalImplHelper::dValueFromVariant(QVariant(arguments), &value, D_VALUE_ATOMIC,
                                            NexalImplHelper::CheckConvertible, false))
        return nullptr;
    return value;
}

QVariantList oneArgument(const QVariant &argument)
{
    // An invalid QVariant stands for "no argument" and gives an empty list; a valid one, even if
    // it holds a null value, is passed as a single argument.
    return argument.isValid() ? QVariantList{argument} : QVariantList();
}

} // namespace

NexalCommand::NexalCommand(QObject *parent, d_object *sdkObject, const QString &name)
    : NexalObject(parent, sdkObject, name)
{
    Q_UNUSED(commandTypesRegistered)
}

NexalCommand::~NexalCommand()
{
    // The SDK may still have to send an execution queued with input (the
    // system sends what is queued before it disconnects): such a copy stays
    // with the controller until its request completes.
    for (auto it = m_inputs.begin(); it != m_inputs.end(); ++it) {
        // Ownership moves to the controller when it accepts the copy; otherwise the copy is
        // deleted here. Deleting an accepted copy as well would pull the data away from a pending
        // send.
        if (!NexalController::instance()->adoptInput(it.key(), it.value()))
            delete it.value();
    }
    m_inputs.clear();
}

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
    // A command without a usable SDK object counts as restricted, and the early return keeps
    // execLevel() from being asked about it.
    if (!sdkObject() || !d_object_available(sdkObject()))
        return true;
    // The level itself is still allowed: with an exec level of 2, an effective user level of 2
    // gives 2 < 2 and is permitted, while 3 gives 2 < 3 and is restricted.
    return execLevel() < NexalImplHelper::effectiveUserLevel(userLevel);
}

int NexalCommand::execLevel() const
{
    return d_cmd_exec_level(sdkObject());
}

int NexalCommand::argumentCount() const
{
    // No array and a capacity of zero: only the returned count is wanted here.
    return d_command_args_types(sdkObject(), nullptr, 0);
}

void NexalCommand::updateState(int reason)
{
    switch (reason) {
    case NexalUpdateConnected:
    case NexalUpdateUserLevelOrTree:
        // A connect and a change of user level or tree both require access to be evaluated again,
        // so they share this branch.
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
    // The order of the tests matters: the system must exist before its connection is queried, and
    // access is judged only once it is connected.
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

// Calls the slot once with IntegrationFailed, without making a connection. Only slots that could
// be connected to stateChanged are called; anything else is ignored silently.
void NexalCommand::invokeInitialStateSlot(QObject *object, const char *member)
{
    if (!object || !member || member[0] != '1')
        return;
    const QByteArray slot = normalizedMember(member);
    const QByteArray stateSignal =
        QMetaMethod::fromSignal(&NexalCommand::stateChanged).methodSignature();
    // A slot may take fewer arguments than the signal supplies, so one without parameters passes
    // too. That is why the parameter count is examined before the call below.
    if (!QMetaObject::checkConnectArgs(stateSignal.constData(), slot.constData()))
        return;
    const int index = object->metaObject()->indexOfMethod(slot.constData());
    if (index < 0)
        return;
    const QMetaMethod method = object->metaObject()->method(index);
    if (method.parameterCount() == 1) {
        // For an object living in another thread this call is queued, which needs the State type
        // registered at the top.
        method.invoke(object, Qt::AutoConnection,
                      Q_ARG(MelixObjectCommandStates::State,
                            MelixObjectCommandStates::IntegrationFailed));
    } else {
        method.invoke(object, Qt::AutoConnection);
    }
}

// ---- binding ----

bool NexalCommand::connectToObject(const QObject *object, const char *member)
{
    if (object && member && member[0] == '1') {
        const QByteArray slot = normalizedMember(member);
        const QMetaMethod candidates[] = {
            QMetaMethod::fromSignal(&NexalCommand::responseReceived),
            QMetaMethod::fromSignal(&NexalCommand::responseToSender),
            QMetaMethod::fromSignal(&NexalCommand::responseByReqId),
            QMetaMethod::fromSignal(&NexalCommand::stateChanged),
        };
        // The first fitting signal wins, so the order of candidates decides. A slot taking only
        // the result and the error, or nothing at all, lands on responseReceived; a third
        // parameter for the asker or the request id leads to responseToSender or responseByReqId.
        for (const QMetaMethod &signal : candidates) {
            const QByteArray signature = signal.methodSignature();
            if (QMetaObject::checkConnectArgs(signature.constData(), slot.constData())) {
                // methodSignature() comes without the method code, but the string form of
                // connect() requires it, so the '2' for a signal is put back.
                const QByteArray signalMember = QByteArray("2") + signature;
                return static_cast<bool>(
                    QObject::connect(this, signalMember.constData(), object, member));
            }
        }
    } else if (object && member && member[0] == '2') {
        // The signal's own arguments are dropped, as exec() takes none. _execute() then finds the
        // emitting object through sender() and uses it as the asker.
        return static_cast<bool>(QObject::connect(object, member, this, SLOT(exec())));
    }

    // Reached for a null object or member, an unknown method code, or a slot that fits none of the
    // candidates. A connect() that fails returns false above without this message.
    LogMessage(LogMessage::Warning)
        .setInternal(true)
        .setText(QStringLiteral("Cannot connect signal/slot to NexalCommand"))
        .setDetails(QStringLiteral("Object: '%1' Signal/Slot: '%2' NexalCommand: '%3'")
                        .arg(object ? object->objectName() : QString(),
                             member ? QString::fromLatin1(member) : QString(), fullName()))
        .publish();
    return false;
}

bool NexalCommand::disconnectFromObject(const QObject *object, const char *member)
{
    if (!member)
        return false;
    // A null signal matches all signals of this command, so the caller need not know which one
    // connectToObject() picked.
    if (member[0] == '1')
        return QObject::disconnect(this, nullptr, object, member);
    // The null receiver member removes every connection from that signal to this command, not just
    // the one to exec().
    if (member[0] == '2')
        return QObject::disconnect(object, member, this, nullptr);
    return false;
}

// ---- asynchronous execution ----

NexalRequestId NexalCommand::exec(const QVariantList &arguments, const QByteArray &input,
                                  QObject *sender_obj)
{
    return _execute(arguments, input, sender_obj);
}

NexalRequestId NexalCommand::exec(const QVariantList &arguments, const QByteArray &input)
{
    return _execute(arguments, input, nullptr);
}

NexalRequestId NexalCommand::exec(const QVariantList &arguments)
{
    // The null array, as opposed to an empty one, selects execution without input data in
    // _execute().
    return _execute(arguments, QByteArray(), nullptr);
}

NexalRequestId NexalCommand::exec(const QVariant &argument, const QByteArray &input,
                                  QObject *sender_obj)
{
    return _execute(oneArgument(argument), input, sender_obj);
}

NexalRequestId NexalCommand::exec(const QVariant &argument, const QByteArray &input)
{
    return _execute(oneArgument(argument), input, nullptr);
}

NexalRequestId NexalCommand::exec(const QVariant &argument)
{
    return _execute(oneArgument(argument), QByteArray(), nullptr);
}

NexalRequestId NexalCommand::exec()
{
    return _execute(QVariantList(), QByteArray(), nullptr);
}

// Returns the request id, or 0 on failure. A failure is reported through responseToSender before
// this method returns, so the receiver may run before the caller has seen the 0; responseReceived
// and responseByReqId are not emitted for it.
NexalRequestId NexalCommand::_execute(const QVariantList &arguments, const QByteArray &input,
                                      QObject *senderObject)
{
    // Without an explicit asker, the object whose signal invoked the slot.
    QObject *asker = senderObject ? senderObject : sender();

    d_value *value = argumentTuple(arguments);
    if (!value) {
        LogMessage(LogMessage::Error)
            .setText(QStringLiteral("Cannot handle arguments for command execution for '%1'")
                         .arg(fullName()))
            .publish();
        emit responseToSender(QVariant(),
                              NexalRequestError(-10000, QStringLiteral(
                                                            "Cannot handle arguments for command execution")),
                              asker);
        return 0;
    }

    d_req *request = nullptr;
    QByteArray *copy = nullptr;
    if (input.isNull()) {
        request = d_exec_command_async(sdkObject(), value);
    } else {
        // An empty but not null array is input data of zero bytes.
        copy = new QByteArray(input.constData(), input.size());
        request = d_exec_command_inout_async(sdkObject(), value, copy->constData(), copy->size());
    }
    // The tuple is released whether or not a request was created, so the failure branch below has
    // only the input copy to free.
    d_value_delete(value);
    NexalController::instance()->noteRequestStarted(request);

    if (!request) {
        delete copy;
        LogMessage(LogMessage::Error)
            .setText(QStringLiteral("Error in command execution for '%1'").arg(fullName()))
            .publish();
        emit responseToSender(QVariant(),
                              NexalRequestError(-10000, QStringLiteral("Error in command execution")),
                              asker);
        return 0;
    }

    // The result has to be delivered after the entries below are made, because _handleNexalEvent()
    // finds the input copy and the asker only by this id.
    const NexalRequestId id = static_cast<NexalRequestId>(d_request_id(request));
    if (copy) {
        // Request ids are unique, so an id is never present twice; should it
        // be, the SDK still reads the new copy, which therefore stays too.
        m_inputs.insert(id, copy);
        NexalController::instance()->noteInputInFlight(id);
    }
    // The QPointer turns null if the asker is destroyed while the request is pending. An asker
    // already filed under the id is kept.
    if (asker && !m_senders.contains(id))
        m_senders.insert(id, QPointer<QObject>(asker));
    return id;
}

// ---- delivery ----

void NexalCommand::_handleNexalEvent(NexalEvent *event)
{
    // Events of another request type are rejected before the maps or m_currentResponse are
    // touched.
    if (event->requestType() != NexalRequestType::CMD_EXEC) {
        publishAssertCondition(QStringLiteral("!\"request_type != NexalRequestType::CMD_EXEC\""),
                               __LINE__, QString::fromUtf8(Q_FUNC_INFO), QStringLiteral(__FILE__));
        return;
    }

    const NexalRequestId id = static_cast<NexalRequestId>(event->requestId());
    // A receiver that runs an event loop may see a further result delivered
    // meanwhile; the outer one is current again afterwards.
    NexalEvent *const outerResponse = m_currentResponse;
    m_currentResponse = event;

    // The pointers are taken out before the entries are removed, since remove() would drop them
    // without freeing the arrays. All this happens before the signals, so receivers find the maps
    // already updated.
    const QList<QByteArray *> copies = m_inputs.values(id);
    m_inputs.remove(id);
    qDeleteAll(copies);

    const bool senderFound = m_senders.contains(id);
    // take() also removes the entry, so a further result with the same id would no longer reach
    // responseToSender.
    const QPointer<QObject> asker = m_senders.take(id);

    const NexalRequestError error = event->error();
    // Only negative codes count as failure and suppress the result; with a code of zero or above
    // the receivers get the event's result along with the error object.
    const QVariant response = error.code() < 0 ? QVariant() : event->result();

    // A receiver may delete the command; nothing of it is touched afterwards.
    const QPointer<NexalCommand> self(this);
    emit responseReceived(response, error);
    // The asker is tested only now because a receiver of responseReceived may have deleted it.
    if (self && senderFound && asker)
        emit responseToSender(response, error, asker.data());
    if (self)
        emit responseByReqId(response, error, id);
    if (self)
        m_currentResponse = outerResponse;
}

QByteArray NexalCommand::responseOutput() const
{
    // Meant to be called from a receiver during delivery. A slot connected through a queued
    // connection can run after m_currentResponse was restored and then does not see this event's
    // output.
    return m_currentResponse ? m_currentResponse->output() : QByteArray();
}

// ---- synchronous execution ----

namespace {

// Turns the result of a blocking execution into the QVariant returned; frees
// the argument value.
QVariant finishSynchronous(const NexalCommand *command, const d_value *result, d_value *arguments,
                           NexalRequestError *error)
{
    // The SDK owns the result, so only the arguments are freed, on each of the three ways out. The
    // error text is copied into a QString for the log and the caller.
    if (result && d_value_type(result) == D_VALUE_ERROR) {
        const int code = d_value_error_code(result);
        const QString text = QString::fromUtf8(d_value_error_text(result));
        LogMessage(LogMessage::Info)
            .setText(QStringLiteral("Request error for '%1'").arg(command->fullName()))
            .setDetails(QStringLiteral("ErrorCode:%1 ErrorMessage:%2").arg(code).arg(text))
            .publish();
        // The error object is written only on failure. After a success it keeps its earlier
        // content, so a caller reusing one must reset it first.
        if (error)
            *error = NexalRequestError(code, text);
        d_value_delete(arguments);
        return QVariant();
    }

    QVariant converted;
    if (!NexalImplHelper::variantFromDValue(result, &converted, -1)) {
        LogMessage(LogMessage::Error)
            .setText(QStringLiteral("Cannot convert command return value for '%1'")
                         .arg(command->fullName()))
            .publish();
        // The code -10000 marks failures raised in this class rather than by the controller, as in
        // _execute().
        if (error)
            *error = NexalRequestError(-10000, QStringLiteral("Cannot convert command return value"));
        d_value_delete(arguments);
        return QVariant();
    }
    d_value_delete(arguments);
    return converted;
}

} // namespace

// Emits no response signals and files no asker; the outcome reaches the caller only through the
// return value and the error argument. An invalid QVariant alone does not tell why a call failed.
QVariant NexalCommand::synchronousExec(const QVariantList &arguments, NexalRequestError *error)
{
    d_value *value = argumentTuple(arguments);
    if (!value) {
        LogMessage(LogMessage::Error)
            .setText(QStringLiteral(
                         "Cannot handle arguments for synchronous command execution for '%1'")
                         .arg(fullName()))
            .publish();
        if (error)
            *error = NexalRequestError(-10000, QStringLiteral("Cannot handle arguments"));
        return QVariant();
    }
    // Blocks until the controller answered; the result belongs to the SDK.
    const d_value *result = d_exec_command(sdkObject(), value);
    NexalController::instance()->noteSynchronousCall();
    return finishSynchronous(this, result, value, error);
}

QVariant NexalCommand::synchronousExec(const QVariant &argument, NexalRequestError *error)
{
    return synchronousExec(oneArgument(argument), error);
}

QVariant NexalCommand::synchronousExecInOut(const QVariantList &arguments, const QByteArray *input,
                                            QByteArray *output, bool *outputComplete,
                                            NexalRequestError *error)
{
    d_value *value = argumentTuple(arguments);
    if (!value) {
        LogMessage(LogMessage::Error)
            .setText(QStringLiteral("Cannot handle arguments for synchronous command execution "
                                    "(with in/out data) for '%1'")
                         .arg(fullName()))
            .publish();
        if (error)
            *error = NexalRequestError(-10000, QStringLiteral("Cannot handle arguments"));
        return QVariant();
    }

    if (output && !outputComplete && output->isEmpty())
        output->resize(kInOutOutputSize);
    // The SDK fills no output here: the output array keeps its contents and
    // size, so the output size it would report equals the array's size.
    const int outputSize = output ? output->size() : 0;
    // The input is passed without a copy, unlike in _execute(), because the caller's array
    // outlives this call. A null input pointer becomes a null buffer of size zero.
    const d_value *result =
        d_exec_command_inout(sdkObject(), value, input ? input->constData() : nullptr,
                             input ? input->size() : 0, 0, 0);
    NexalController::instance()->noteSynchronousCall();
    if (outputComplete)
        *outputComplete = (output ? output->size() : 0) >= outputSize;
    return finishSynchronous(this, result, value, error);
}

// ---- declaration ----

QList<QPair<QString, int>> NexalCommand::getCommandArgumentsSpecification() const
{
    // Zeroed so that a name the SDK does not fill in reads as null in the loop below.
    int types[kMaxArguments] = {};
    const char *names[kMaxArguments] = {};
    const int typeCount = d_command_args_types(sdkObject(), types, kMaxArguments);
    const int nameCount = d_command_args_names(sdkObject(), names, kMaxArguments);
    // Must come before the loop: a reported count of 60, for instance, would make it read past the
    // 50 array entries. Differing counts would pair names with the wrong types.
    if (typeCount != nameCount || typeCount > kMaxArguments) {
        LogMessage(LogMessage::Error)
            .setInternal(true)
            .setText(QStringLiteral(
                "size mismatch ore size too large in getCommandArgumentsSpecification"))
            .publish();
        return {};
    }
    QList<QPair<QString, int>> specification;
    for (int i = 0; i < typeCount; ++i) {
        // An argument without a name still gets an entry, with a null string, so list index and
        // argument position stay equal.
        specification.append(
            qMakePair(names[i] ? QString::fromUtf8(names[i]) : QString(), types[i]));
    }
    return specification;
}

} // namespace melix
