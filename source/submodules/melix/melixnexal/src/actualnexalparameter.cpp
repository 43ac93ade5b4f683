/*
 * Ties a device parameter to the SDK object behind it. Synchronous calls return the SDK's answer
 * directly, while setValue, query and readAsync start a request whose outcome arrives later in
 * _handleNexalEvent. That handler turns the outcome into signals, the typed ones of the subclass
 * before the general QVariant ones, and then answers a waiting readAsync caller. The SDK type
 * decides which typed signals go out, so the class of the object has to match it. Receivers may
 * delete the parameter during a signal, which is why guarded pointers are checked between
 * emissions.
 */
#include "MelixNexal/actualnexalparameter.h"

#include "MelixNexal/nexalcontroller.h"
#include "MelixNexal/nexalevent.h"
#include "MelixNexal/nexalimplhelper.h"

#include <MelixMain/logmessage.h>

#include <QTimer>
#include <QTimerEvent>

#include <climits>
#include <stdexcept>

namespace melix {

namespace {

// The retry schedule: the first period, the later ones and the ticks at which
// they begin, and the tick that ends the retries.
constexpr int retryFirstPeriodMs = 1500;
// Counting starts at 1 and each timer event adds 1. Ticks 2 to 20 come every 1.5 s (28.5 s), ticks
// 21 to 35 every 10 s (150 s) and ticks 36 to 40 every 30 s (150 s), so the retries end after
// about 328.5 s.
constexpr int retrySecondPeriodMs = 10000;
constexpr int retryThirdPeriodMs = 30000;
constexpr int retrySecondPeriodTick = 20;
constexpr int retryThirdPeriodTick = 35;
// This tick ends the retries without another query. With the immediate query at the start and
// ticks 2 to 39, at most 39 queries are made.
constexpr int retryLastTick = 40;

// A macro rather than a function, so that the line and function reported are those of the failed
// check.
#define MELIX_PARAMETER_ASSERT(conditionText)                                                   \
    publishAssertCondition(QStringLiteral(conditionText), __LINE__,                              \
                           QString::fromUtf8(Q_FUNC_INFO), QStringLiteral(__FILE__))

// Emits the typed signals of Param: the one- and four-argument forms of the
// value converted to T, or, without value, the four-argument form with T's
// empty value and a null time stamp.
template <typename Param, typename T>
bool emitTyped(Param *typed, const QVariant *value, const QDateTime &timestamp,
               const NexalRequestError &error, NexalParameterRequestType requestType)
{
    // A null value marks an error. Only the four-argument form goes out then, so a slot bound to
    // the one-argument form does not take the empty value for a real one.
    if (value) {
        const T converted = qvariant_cast<T>(*value);
        // A receiver may delete the parameter.
        const QPointer<Param> self(typed);
        emit typed->valueChanged(converted);
        if (self)
            emit typed->valueChanged(converted, timestamp, error, requestType);
    } else {
        emit typed->valueChanged(T(), QDateTime(), error, requestType);
    }
    // True means that the signals were emitted, even if a receiver has deleted the parameter
    // meanwhile. Callers must check their own guarded pointer.
    return true;
}

} // namespace

ActualNexalParameter::ActualNexalParameter(QObject *parent, d_object *sdkObject,
                                           const QString &name)
    : SubscriptionHandlingNexalParameter(parent, sdkObject, name)
{
}

ActualNexalParameter::~ActualNexalParameter()
{
    // Reads still waiting hear that they will get no result, on a later pass
    // of the event loop (never from inside this destructor).
    for (const PendingRead &read : qAsConst(m_pendingReads)) {
        if (!read.context)
            continue;
        // The callback is copied because m_pendingReads is destroyed with the parameter before the
        // timer fires. Binding the timer to the context drops the call if the context is deleted
        // first.
        const ReadResult done = read.done;
        QTimer::singleShot(0, read.context.data(), [done] {
            done(QVariant(), NexalRequestError(-26, QStringLiteral("Request canceled")));
        });
    }
}

// The type is asked from the SDK at every call. The -1 of a failed lookup becomes D_VALUE_ERROR,
// which the switches in this class handle in their default branch.
int ActualNexalParameter::dType() const
{
    const int type = d_param_type(sdkObject());
    if (type == -1) {
        MELIX_PARAMETER_ASSERT("!\"d_param_type(_nexal_object) == -1\"");
        return D_VALUE_ERROR;
    }
    return type;
}

int ActualNexalParameter::readLevel() const
{
    return d_param_read_level(sdkObject());
}

int ActualNexalParameter::writeLevel() const
{
    return d_param_write_level(sdkObject());
}

QString ActualNexalParameter::typeName() const
{
    switch (dType()) {
    case D_VALUE_BOOL:
        return QStringLiteral("Bool Parameter");
    case D_VALUE_INT:
        return QStringLiteral("Integer Parameter");
    case D_VALUE_REAL:
        return QStringLiteral("Real Parameter");
    case D_VALUE_STRING:
        return QStringLiteral("String Parameter");
    case D_VALUE_BINARY:
        return QStringLiteral("Binary Parameter");
    case D_VALUE_ATOMIC:
        return QStringLiteral("Atomic Parameter");
    default:
        return QStringLiteral("UNKNOWN");
    }
}

int ActualNexalParameter::objectKind() const
{
    switch (dType()) {
    case D_VALUE_BOOL:
        return NexalObjectKindBoolParameter;
    case D_VALUE_INT:
        return NexalObjectKindIntParameter;
    case D_VALUE_REAL:
        return NexalObjectKindRealParameter;
    case D_VALUE_STRING:
        return NexalObjectKindStringParameter;
    case D_VALUE_BINARY:
        return NexalObjectKindBinaryParameter;
    case D_VALUE_ATOMIC:
        return NexalObjectKindAtomicParameter;
    default:
        return NexalObjectKindNode;
    }
}

// An unknown get type leaves value null and so ends in the same -10000 answer as a value that
// cannot be converted. Every failure returns an invalid QVariant, and error, when given, is also
// reset to code 0 on success.
QVariant ActualNexalParameter::genericSynchronousGetVariant(NexalRequestError *error, int getType)
{
    const d_value *value = nullptr;
    switch (getType) {
    case SynchronousGetDeviceValue:
        value = d_get_param(sdkObject());
        break;
    case SynchronousGetCachedValue:
        value = d_get_param_cached(sdkObject());
        break;
    case SynchronousGetSetValue:
        value = d_gsv_param(sdkObject());
        break;
    default:
        break;
    }
    // The cached read is the one form not reported to the controller; an unknown get type is
    // reported although no SDK call was made.
    if (getType != SynchronousGetCachedValue)
        NexalController::instance()->noteSynchronousCall();

    // The SDK delivers a failed read as a value of the error type, so this has to be checked
    // before the conversion, which would otherwise replace the SDK's code and text with -10000.
    if (value && d_value_type(value) == D_VALUE_ERROR) {
        if (error) {
            *error = NexalRequestError(d_value_error_code(value),
                                       QString::fromUtf8(d_value_error_text(value)));
        }
        return QVariant();
    }

    QVariant result;
    if (value && NexalImplHelper::variantFromDValue(value, &result, dType())) {
        if (error)
            *error = NexalRequestError(0, QString());
        return result;
    }
    if (error)
        *error = NexalRequestError(-10000, QStringLiteral("Cannot convert parameter value"));
    return QVariant();
}

// Two kinds of failure come back as negative codes: -1 when the value does not convert to the
// parameter's type, in which case the SDK is not called, and the SDK's own code otherwise. Codes
// of 0 and above are returned without a log entry.
int ActualNexalParameter::synchronousSetParamVariant(QVariant value)
{
    d_value *sdkValue = nullptr;
    if (!NexalImplHelper::dValueFromVariant(value, &sdkValue, dType(),
                                            NexalImplHelper::CheckConvertible, false)) {
        LogMessage(LogMessage::Error)
            .setText(QStringLiteral(
                         "Cannot convert given value to set parameter value synchronously for '%1'")
                         .arg(fullName()))
            .publish();
        return -1;
    }
    const int code = d_set_param(sdkObject(), sdkValue);
    NexalController::instance()->noteSynchronousCall();
    // The converted value belongs to this method and is released whether or not the SDK accepted
    // it.
    d_value_delete(sdkValue);
    if (code < 0) {
        LogMessage(LogMessage::Error)
            .setText(QStringLiteral(
                         "Cannot set parameter value synchronously for '%1' - Nexal-Error-Code: %2")
                         .arg(fullName())
                         .arg(code))
            .publish();
    }
    return code;
}

// True means that the request was started, not that the device took the value. The outcome arrives
// in _handleNexalEvent as a SET result, which then queries the parameter for the value it really
// holds.
bool ActualNexalParameter::setValue(QVariant value)
{
    d_value *sdkValue = nullptr;
    if (!NexalImplHelper::dValueFromVariant(value, &sdkValue, dType(),
                                            NexalImplHelper::CheckConvertible, false)) {
        LogMessage(LogMessage::Error)
            .setText(QStringLiteral("Cannot convert given value to set parameter value for '%1'")
                         .arg(fullName()))
            .publish();
        return false;
    }
    // The SDK copies the value into its request.
    const d_req *request = d_set_param_async(sdkObject(), sdkValue);
    NexalController::instance()->noteRequestStarted(request);
    // Released before the request is checked, so that a refused request does not leak the value.
    d_value_delete(sdkValue);
    if (!request) {
        LogMessage(LogMessage::Error)
            .setText(QStringLiteral("Cannot set parameter value for '%1'").arg(fullName()))
            .publish();
        return false;
    }
    return true;
}

// True means that the request is on its way; the value or the error arrives later through
// _handleNexalEvent.
bool ActualNexalParameter::query()
{
    if (const d_req *request = d_get_param_async(sdkObject())) {
        NexalController::instance()->noteRequestStarted(request);
        return true;
    }
    LogMessage(LogMessage::Error)
        .setText(QStringLiteral("Cannot query parameter '%1'").arg(fullName()))
        .publish();
    return false;
}

// Asks for the value and remembers the callback under the request's id, by which _handleNexalEvent
// finds it again. The value signals go out as for any other read. Without a context or a callback
// nothing is requested and nobody is told.
void ActualNexalParameter::readAsync(QObject *context, ReadResult done)
{
    if (!context || !done)
        return;
    if (d_req *request = d_get_param_async(sdkObject())) {
        NexalController::instance()->noteRequestStarted(request);
        m_pendingReads.insert(d_request_id(request), PendingRead{context, std::move(done)});
        return;
    }
    // A request that cannot be started is answered through the event loop, so that done does not
    // run before readAsync has returned.
    const NexalRequestError error(-10000, QStringLiteral("Cannot query parameter '%1'").arg(fullName()));
    QTimer::singleShot(0, context, [done, error] { done(QVariant(), error); });
}

// Calling this again while retries are running starts the schedule from the beginning, because
// both the tick count and the timer are reset.
void ActualNexalParameter::queryUntilSuccessOrTimeout()
{
    m_retryTicks = 1;
    m_retryTimer.start(retryFirstPeriodMs, this);
    // An inaccessible parameter is not queried, but the timer keeps running, so a later tick
    // queries it once it has become accessible.
    if (!isInaccessible())
        query();
}

// Requests already started are not cancelled; their results still arrive. The tick count may stay
// as it is, since queryUntilSuccessOrTimeout sets it anew.
void ActualNexalParameter::stopQueryRetry()
{
    m_retryTimer.stop();
}

void ActualNexalParameter::timerEvent(QTimerEvent *event)
{
    // Timer events that are not from the retry timer are passed on to the base class, which would
    // otherwise not hear of timers of its own.
    if (event->timerId() != m_retryTimer.timerId() || !m_retryTimer.isActive()) {
        SubscriptionHandlingNexalParameter::timerEvent(event);
        return;
    }

    const int tick = ++m_retryTicks;
    if (tick >= retryLastTick) {
        m_retryTimer.stop();
        // The retries end in either case, but an inaccessible parameter was not being asked at
        // this point, so no timeout is reported for it.
        if (!isInaccessible()) {
            LogMessage(LogMessage::Warning)
                .setInternal(true)
                .setText(QStringLiteral("queryUntilSuccessOrTimeout for parameter '%1' timed out")
                             .arg(fullName()))
                .publish();
        }
        return;
    }
    // The later period is tested first because tick 35 and above also satisfy the test for tick
    // 20. Restarting the timer at every tick from 20 on does not distort the schedule, since a new
    // period begins at that moment anyway.
    if (tick >= retryThirdPeriodTick)
        m_retryTimer.start(retryThirdPeriodMs, this);
    else if (tick >= retrySecondPeriodTick)
        m_retryTimer.start(retrySecondPeriodMs, this);

    if (!isInaccessible())
        query();
}

// The SDK takes a signed interval, so larger values are capped: 3000000000 ms becomes 2147483647
// ms instead of turning negative in the cast.
bool ActualNexalParameter::subscribeAtSdk(unsigned int interval_ms, double threshold)
{
    const int interval = interval_ms > static_cast<unsigned int>(INT_MAX)
                             ? INT_MAX
                             : static_cast<int>(interval_ms);
    const bool subscribed = d_subscribe_param(sdkObject(), interval, threshold) != 0;
    // The subscription's telegram may still be on its way out.
    NexalController::instance()->noteSynchronousCall();
    return subscribed;
}

// The SDK's two calls report success in opposite ways: subscribing succeeds with a nonzero result,
// unsubscribing with 0. Both are turned into true for success here.
bool ActualNexalParameter::unsubscribeAtSdk()
{
    const bool unsubscribed = d_unsubscribe_param(sdkObject()) == 0;
    NexalController::instance()->noteSynchronousCall();
    return unsubscribed;
}

// Picks the typed signals by the SDK type and checks by cast that this object is of the matching
// class. A mismatch or an unknown type is reported as an assertion and answered with false, upon
// which the callers leave out the general signals too. A null value asks for the error form.
bool ActualNexalParameter::emitTypedSignals(const QVariant *value, const QDateTime &timestamp,
                                            const NexalRequestError &error,
                                            NexalParameterRequestType requestType)
{
    switch (dType()) {
    case D_VALUE_BOOL:
        if (auto *typed = qobject_cast<NexalBoolParameter *>(this))
            return emitTyped<NexalBoolParameter, bool>(typed, value, timestamp, error, requestType);
        MELIX_PARAMETER_ASSERT("!\"bool_param\"");
        return false;
    case D_VALUE_INT:
        if (auto *typed = qobject_cast<NexalIntParameter *>(this))
            return emitTyped<NexalIntParameter, int>(typed, value, timestamp, error, requestType);
        MELIX_PARAMETER_ASSERT("!\"int_param\"");
        return false;
    case D_VALUE_REAL:
        if (auto *typed = qobject_cast<NexalRealParameter *>(this))
            return emitTyped<NexalRealParameter, double>(typed, value, timestamp, error,
                                                         requestType);
        MELIX_PARAMETER_ASSERT("!\"real_param\"");
        return false;
    case D_VALUE_STRING:
        if (auto *typed = qobject_cast<NexalStringParameter *>(this))
            return emitTyped<NexalStringParameter, QString>(typed, value, timestamp, error,
                                                            requestType);
        MELIX_PARAMETER_ASSERT("!\"string_param\"");
        return false;
    case D_VALUE_BINARY:
        if (auto *typed = qobject_cast<NexalBinaryParameter *>(this))
            return emitTyped<NexalBinaryParameter, QByteArray>(typed, value, timestamp, error,
                                                               requestType);
        MELIX_PARAMETER_ASSERT("!\"binary_param\"");
        return false;
    case D_VALUE_ATOMIC:
        if (auto *typed = qobject_cast<NexalAtomicParameter *>(this))
            return emitTyped<NexalAtomicParameter, QVariantList>(typed, value, timestamp, error,
                                                                 requestType);
        MELIX_PARAMETER_ASSERT("!\"atomic_param\"");
        return false;
    default:
        MELIX_PARAMETER_ASSERT("!\"this->dType() has returned a bad type\"");
        return false;
    }
}

// The form that always asks for a log entry; the handler below uses propagateError directly to
// keep failures of awaited reads out of the log.
void ActualNexalParameter::_propagateError(const NexalRequestError &error,
                                           NexalParameterRequestType requestType)
{
    propagateError(error, requestType, true);
}

// Publishes an error through the four-argument signals, typed form first. True means that both
// went out and the parameter still exists, so a caller may go on using its members. False means
// that it was deleted or that its class does not match the SDK type; nothing is logged then.
bool ActualNexalParameter::propagateError(const NexalRequestError &error,
                                          NexalParameterRequestType requestType, bool logged)
{
    // A receiver may delete the parameter.
    const QPointer<ActualNexalParameter> self(this);
    if (!emitTypedSignals(nullptr, QDateTime(), error, requestType) || !self)
        return false;
    emit NexalParameter::valueChanged(QVariant(), QDateTime(), error, requestType);
    if (!self)
        return false;
    if (logged) {
        LogMessage(LogMessage::Warning)
            .setText(QStringLiteral("Request error for '%1'").arg(fullName()))
            .setDetails(QStringLiteral("ErrorCode:%1 ErrorMessage:%2").arg(error.code()).arg(error.text()))
            .publish();
    }
    return true;
}

// Handles the outcome of a request in this order: errors below 0, write results, reads without a
// usable value, and reads with a value. Apart from write results, each path ends by answering the
// readAsync caller, if there is one.
void ActualNexalParameter::_handleNexalEvent(NexalEvent *event)
{
    NexalParameterRequestType requestType = NexalParameterRequestType::OTHER;
    try {
        requestType = toNexalParameterRequestType(event->requestType());
    } catch (const std::invalid_argument &) {
        // A request type this side does not know does not discard the event: its value or error is
        // still published, marked as OTHER.
        requestType = NexalParameterRequestType::OTHER;
    }

    // A read of readAsync: its caller hears the outcome once the value
    // signals have gone out, and its failure is not logged here.
    const PendingRead read = m_pendingReads.take(event->requestId());
    const bool awaited = bool(read.done);
    // Captures the local entry and not this, so it can still be called after the parameter has
    // been deleted.
    const auto answer = [&read](const QVariant &value, const NexalRequestError &outcome) {
        if (read.context && read.done)
            read.done(value, outcome);
    };
    // Receivers of the signals below may delete the parameter; nothing of it
    // is touched afterwards.
    const QPointer<ActualNexalParameter> self(this);

    const NexalRequestError error = event->error();
    if (error.code() < 0) {
        // Code -25 ends the retries, while other errors leave the timer running for another
        // attempt. The timer is touched only after propagateError has returned true, which shows
        // that the parameter still exists.
        if (propagateError(error, requestType, !awaited) && error.code() == -25)
            m_retryTimer.stop();
        answer(QVariant(), error);
        return;
    }

    if (requestType == NexalParameterRequestType::SET) {
        // A code above 0 does not count as a failed write: it is published and logged, and the
        // value is read back all the same. The method leaves early if the parameter was deleted or
        // its type did not match.
        if (error.code() > 0 && !propagateError(error, requestType, true))
            return;
        // The device may have clipped or ignored the value: read back what it
        // holds now; that value arrives as a get result.
        query();
        return;
    }

    const QVariant value = event->result();
    if (!value.isValid()) {
        // A successful read whose value does not fit this side's type (an
        // integer beyond 32 bits, for example) is reported, not dropped.
        if (error.code() == 0) {
            const NexalRequestError unconvertible(-10000, QStringLiteral("Cannot convert parameter value"));
            propagateError(unconvertible, requestType, !awaited);
            answer(QVariant(), unconvertible);
            return;
        }
        // A code above 0 without a value emits no signal and is passed on to the readAsync caller
        // alone.
        answer(QVariant(), error);
        return;
    }

    // The typed signals come first, then the general one-argument form and the general
    // four-argument form, with a check for deletion before each step. If the class does not match
    // the SDK type, no general signal follows and the retries go on.
    if (emitTypedSignals(&value, event->timestamp(), error, requestType) && self) {
        emit NexalParameter::valueChanged(value);
        if (self)
            emit NexalParameter::valueChanged(value, event->timestamp(), error, requestType);
        // A valid value ends the retries whichever read or update brought it, not just the answer
        // to a query made by the retry timer.
        if (self && m_retryTimer.isActive())
            m_retryTimer.stop();
    }
    // This is reached even when a receiver has deleted the parameter or the typed signals could
    // not be emitted, so the caller still gets the value.
    answer(value, error);
}

// Connects a widget's slot ('1') or signal ('2') to the typed members first and falls back to the
// general QVariant forms. A negative result of the helpers means that the signatures do not fit
// and the next form is tried. Any other result is final: 1 is a connection made, and a typed form
// that fits but fails to connect gives false without a fallback.
bool ActualNexalParameter::connectTypedOrGeneral(const QObject *object, const char *member,
                                                 const char *valueSignal,
                                                 const char *recordSignal, const char *setter)
{
    if (member && member[0] == '1') {
        // The one-argument form is tried before the record form. A slot bound to it receives
        // values but no errors, because errors are emitted through the four-argument forms alone.
        int made = connectSignalToSlotIfCompatible(valueSignal, object, member);
        if (made < 0)
            made = connectSignalToSlotIfCompatible(recordSignal, object, member);
        if (made >= 0)
            return made == 1;
    } else if (member && member[0] == '2') {
        // For a widget's signal the direction is reversed: the signal drives the typed setter of
        // this parameter.
        const int made = connectSignalToSetterIfCompatible(object, member, setter);
        if (made >= 0)
            return made == 1;
    }
    return NexalParameter::connectToObject(object, member);
}

// ---- typed parameters ---------------------------------------------------------------

#define MELIX_RECORD_SIGNAL(type)                                                               \
    "2valueChanged(" type ", QDateTime, melix::NexalRequestError, melix::NexalParameterRequestType)"

NexalBoolParameter::NexalBoolParameter(QObject *parent, d_object *sdkObject, const QString &name)
    : ActualNexalParameter(parent, sdkObject, name)
{
}

NexalBoolParameter::~NexalBoolParameter() = default;

bool NexalBoolParameter::connectToObject(const QObject *object, const char *member)
{
    // Qt compares signatures as text, so these strings have to match the declared signals and
    // slots, including the melix:: prefix in the record form.
    return connectTypedOrGeneral(object, member, "2valueChanged(bool)", MELIX_RECORD_SIGNAL("bool"),
                                 "1setValue(bool)");
}

bool NexalBoolParameter::setValue(bool value)
{
    // The qualified call goes to the base class's QVariant form, so the typed setter shares its
    // conversion, request and logging.
    return ActualNexalParameter::setValue(QVariant(value));
}

// An invalid QVariant converts to false, so a caller has to pass error to tell a failed read from
// a real false.
bool NexalBoolParameter::synchronousGetCachedBoolParam(NexalRequestError *error)
{
    return synchronousGetParamCachedVariant(error).toBool();
}

bool NexalBoolParameter::synchronousGetBoolParam(NexalRequestError *error)
{
    return synchronousGetParamVariant(error).toBool();
}

// Goes straight to the SDK's bool setter, without the QVariant conversion. Unlike
// synchronousSetParamVariant it logs nothing on failure, so the returned code is the one sign of
// it.
int NexalBoolParameter::synchronousSetBoolParam(bool value)
{
    const int code = d_set_param_bool(sdkObject(), value ? 1 : 0);
    NexalController::instance()->noteSynchronousCall();
    return code;
}

NexalIntParameter::NexalIntParameter(QObject *parent, d_object *sdkObject, const QString &name)
    : ActualNexalParameter(parent, sdkObject, name)
{
}

NexalIntParameter::~NexalIntParameter() = default;

bool NexalIntParameter::connectToObject(const QObject *object, const char *member)
{
    return connectTypedOrGeneral(object, member, "2valueChanged(int)", MELIX_RECORD_SIGNAL("int"),
                                 "1setValue(int)");
}

// Asynchronous like the QVariant form: true says that a request was started, and the value the
// device holds arrives through the signals.
bool NexalIntParameter::setValue(int value)
{
    return ActualNexalParameter::setValue(QVariant(value));
}

// An invalid QVariant converts to 0, which is also a possible value; error tells the two apart.
int NexalIntParameter::synchronousGetCachedIntParam(NexalRequestError *error)
{
    return synchronousGetParamCachedVariant(error).toInt();
}

int NexalIntParameter::synchronousGetIntParam(NexalRequestError *error)
{
    return synchronousGetParamVariant(error).toInt();
}

NexalRealParameter::NexalRealParameter(QObject *parent, d_object *sdkObject, const QString &name)
    : ActualNexalParameter(parent, sdkObject, name)
{
}

NexalRealParameter::~NexalRealParameter() = default;

bool NexalRealParameter::connectToObject(const QObject *object, const char *member)
{
    return connectTypedOrGeneral(object, member, "2valueChanged(double)",
                                 MELIX_RECORD_SIGNAL("double"), "1setValue(double)");
}

bool NexalRealParameter::setValue(double value)
{
    return ActualNexalParameter::setValue(QVariant(value));
}

// A failed read shows as 0.0 here, so error is needed to tell it from a measured zero.
double NexalRealParameter::synchronousGetCachedRealParam(NexalRequestError *error)
{
    return synchronousGetParamCachedVariant(error).toDouble();
}

double NexalRealParameter::synchronousGetRealParam(NexalRequestError *error)
{
    return synchronousGetParamVariant(error).toDouble();
}

NexalStringParameter::NexalStringParameter(QObject *parent, d_object *sdkObject,
                                           const QString &name)
    : ActualNexalParameter(parent, sdkObject, name)
{
}

NexalStringParameter::~NexalStringParameter() = default;

bool NexalStringParameter::connectToObject(const QObject *object, const char *member)
{
    return connectTypedOrGeneral(object, member, "2valueChanged(QString)",
                                 MELIX_RECORD_SIGNAL("QString"), "1setValue(QString)");
}

bool NexalStringParameter::setValue(QString value)
{
    return ActualNexalParameter::setValue(QVariant(value));
}

// An invalid QVariant gives a null string, which compares equal to an empty one; error shows
// whether the read failed.
QString NexalStringParameter::synchronousGetCachedStringParam(NexalRequestError *error)
{
    return synchronousGetParamCachedVariant(error).toString();
}

QString NexalStringParameter::synchronousGetStringParam(NexalRequestError *error)
{
    return synchronousGetParamVariant(error).toString();
}

NexalBinaryParameter::NexalBinaryParameter(QObject *parent, d_object *sdkObject,
                                           const QString &name)
    : ActualNexalParameter(parent, sdkObject, name)
{
}

NexalBinaryParameter::~NexalBinaryParameter() = default;

bool NexalBinaryParameter::connectToObject(const QObject *object, const char *member)
{
    return connectTypedOrGeneral(object, member, "2valueChanged(QByteArray)",
                                 MELIX_RECORD_SIGNAL("QByteArray"), "1setValue(QByteArray)");
}

bool NexalBinaryParameter::setValue(QByteArray value)
{
    return ActualNexalParameter::setValue(QVariant(value));
}

NexalAtomicParameter::NexalAtomicParameter(QObject *parent, d_object *sdkObject,
                                           const QString &name)
    : ActualNexalParameter(parent, sdkObject, name)
{
}

NexalAtomicParameter::~NexalAtomicParameter() = default;

bool NexalAtomicParameter::connectToObject(const QObject *object, const char *member)
{
    // The spelling QVariantList matters: Qt does not resolve type aliases when it compares
    // signatures, so a widget slot declared with QList<QVariant> does not match this text.
    return connectTypedOrGeneral(object, member, "2valueChanged(QVariantList)",
                                 MELIX_RECORD_SIGNAL("QVariantList"), "1setValue(QVariantList)");
}

bool NexalAtomicParameter::setValue(QVariantList value)
{
    // The list is wrapped as a single QVariant, so the atomic value is written as a whole in one
    // request and not element by element.
    return ActualNexalParameter::setValue(QVariant(value));
}

} // namespace melix
