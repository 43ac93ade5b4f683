#include "MelixNexal/nexalcontroller.h"

#include "MelixNexal/nexalevent.h"
#include "MelixNexal/nexalimplhelper.h"
#include "MelixNexal/nexalobject.h"
#include "MelixNexal/nexalrequesterror.h"
#include "MelixNexal/nexalrequesttype.h"
#include "MelixNexal/nexalsystem.h"

#include <MelixMain/logmessage.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QSocketNotifier>
#include <QTimeZone>
#include <QTimer>

#include <poll.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <limits>
#include <stdexcept>
#include <vector>

namespace melix {

namespace {

constexpr int kPollIntervalMs = 10;
constexpr std::chrono::milliseconds kPollBudget(100);
constexpr qint64 kUtcOffsetRefreshMs = 1000;

// Whether the socket holds bytes (or its end) that nobody has read.
bool hasUnreadInput(int socket)
{
    pollfd entry{socket, POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0 && (entry.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

// The number of bytes the socket holds unread (0 at its end).
int bytesWaiting(int socket)
{
    int count = 0;
    return ::ioctl(socket, FIONREAD, &count) == 0 ? count : 0;
}

// The Qt object registered as the SDK object's user data.
NexalObject *qtObjectOf(d_object *object)
{
    return object ? static_cast<NexalObject *>(d_object_user_data(object)) : nullptr;
}

} // namespace

NexalController *NexalController::instance()
{
    // Intentionally never deleted: the SDK may call back until the process
    // ends, and a QObject must not outlive its application's event dispatcher
    // in a destructor run at exit.
    static NexalController *const controller = new NexalController();
    return controller;
}

NexalController::NexalController()
    : m_pollTimer(new QTimer(this))
    , m_soonTimer(new QTimer(this))
{
    registerNexalMetaTypes();
    qRegisterMetaType<melix::NexalSystem *>("melix::NexalSystem*");
    m_pollTimer->setInterval(kPollIntervalMs);
    m_pollTimer->setSingleShot(false);
    QObject::connect(m_pollTimer, &QTimer::timeout, this, &NexalController::_pollTimerFired);
    m_soonTimer->setInterval(0);
    m_soonTimer->setSingleShot(true);
    QObject::connect(m_soonTimer, &QTimer::timeout, this, &NexalController::_serviceSoonFired);
}

NexalController::~NexalController() = default;

void NexalController::initialize()
{
    d_set_req_callback(&NexalController::_dRequestCallbackHandler);
    d_set_output_callback(&NexalController::_dOutputCallbackHandler);
    d_set_comm_callback(&NexalController::_dCommunicationCallbackHandler);
    d_set_log_callback(&NexalController::_dLogCallbackHandler);
    d_set_log_level(0);
    m_serving = true;
    service();
}

void NexalController::deinitialize()
{
    if (m_browseRequest)
        d_request_cancel(m_browseRequest);
    d_set_req_callback(nullptr);
    d_set_output_callback(nullptr);
    d_set_comm_callback(nullptr);
    d_set_log_callback(nullptr);
    stopServing();
    const QList<QPointer<NexalSystem>> discovered = std::exchange(m_discoveredSystems, {});
    for (const QPointer<NexalSystem> &system : discovered)
        delete system.data();
}

unsigned int NexalController::browseAsync(const char *target, bool flag)
{
    if (m_browseRequest)
        d_request_cancel(m_browseRequest);
    m_browseRequest = d_browse_async(target, flag ? 1 : 0);
    // A discovery has no time-out to serve: its replies arrive on its socket,
    // which is watched from now on, and a start that fails completes from the
    // SDK's loop in the next pass.
    noteSynchronousCall();
    ++m_searchCounter;
    return m_searchCounter;
}

QString NexalController::sdkVersion() const
{
    return QString::fromUtf8(d_version());
}

bool NexalController::hasOutputBuffer(unsigned int requestId) const
{
    return m_outputBuffers.contains(requestId);
}

void NexalController::noteInputInFlight(unsigned int requestId)
{
    m_inputsInFlight.insert(requestId, nullptr);
}

bool NexalController::adoptInput(unsigned int requestId, QByteArray *input)
{
    const auto it = m_inputsInFlight.find(requestId);
    if (it == m_inputsInFlight.end())
        return false;
    delete it.value();
    it.value() = input;
    return true;
}

void NexalController::noteRequestStarted(const d_req *request)
{
    if (!request)
        return;
    m_openRequests.insert(d_request_id(const_cast<d_req *>(request)));
    updatePollTimer();
}

void NexalController::noteSynchronousCall()
{
    if (!m_serving)
        return;
    // Sockets the call closed must not be watched when the event loop next
    // waits; work it left in the SDK's loop is done from there.
    updateSocketNotifiers();
    serviceSoon();
}

void NexalController::setSteadyService(QObject *system, bool steady)
{
    if (!system)
        return;
    if (steady && !m_steadySystems.contains(system)) {
        m_steadySystems.insert(system);
        QObject::connect(system, &QObject::destroyed, this, [this, system] {
            m_steadySystems.remove(system);
            updatePollTimer();
        });
    } else if (!steady && m_steadySystems.remove(system)) {
        QObject::disconnect(system, &QObject::destroyed, this, nullptr);
    }
    updatePollTimer();
}

bool NexalController::pollWithinBudget()
{
    const auto start = std::chrono::steady_clock::now();
    while (d_poll_one() != 0) {
        if (std::chrono::steady_clock::now() - start >= kPollBudget)
            return false;
    }
    return true;
}

void NexalController::service()
{
    if (!m_serving)
        return;
    // A pass cut short leaves ready work behind that no socket may announce.
    if (!pollWithinBudget())
        serviceSoon();
    // A socket whose input has been read since is watched again.
    for (auto it = m_unreadSockets.begin(); it != m_unreadSockets.end();) {
        if (hasUnreadInput(*it))
            ++it;
        else
            it = m_unreadSockets.erase(it);
    }
    updateSocketNotifiers();
    updatePollTimer();
    emit serviced();
}

void NexalController::serviceSoon()
{
    if (m_serving && !m_soonTimer->isActive())
        m_soonTimer->start();
}

void NexalController::updateSocketNotifiers()
{
    std::vector<int> sockets(8);
    int count = d_active_socket_fds(sockets.data(), unsigned(sockets.size()));
    if (count > int(sockets.size())) {
        sockets.resize(std::size_t(count));
        count = d_active_socket_fds(sockets.data(), unsigned(sockets.size()));
    }
    sockets.resize(std::size_t(std::max(0, std::min(count, int(sockets.size())))));

    // Sockets no longer reported: their notifiers go (not at once, as this may
    // run inside one's activation), and are disabled first, so that the event
    // loop never waits on a handle the SDK has closed.
    for (auto it = m_notifiers.begin(); it != m_notifiers.end();) {
        if (std::find(sockets.begin(), sockets.end(), it.key()) == sockets.end()) {
            it.value()->setEnabled(false);
            it.value()->deleteLater();
            m_unreadSockets.remove(it.key());
            it = m_notifiers.erase(it);
        } else {
            ++it;
        }
    }
    for (const int socket : sockets) {
        QSocketNotifier *&notifier = m_notifiers[socket];
        if (!notifier) {
            notifier = new QSocketNotifier(socket, QSocketNotifier::Read, this);
            QObject::connect(notifier, &QSocketNotifier::activated, this,
                             [this, socket] { _socketActivated(socket); });
        }
        notifier->setEnabled(!m_unreadSockets.contains(socket));
    }
}

void NexalController::updatePollTimer()
{
    const bool needed = m_serving
        && (!m_openRequests.isEmpty() || !m_steadySystems.isEmpty() || !m_unreadSockets.isEmpty());
    if (needed && !m_pollTimer->isActive())
        m_pollTimer->start();
    else if (!needed && m_pollTimer->isActive())
        m_pollTimer->stop();
}

void NexalController::stopServing()
{
    m_serving = false;
    m_pollTimer->stop();
    m_soonTimer->stop();
    for (QSocketNotifier *notifier : qAsConst(m_notifiers)) {
        notifier->setEnabled(false);
        notifier->deleteLater();
    }
    m_notifiers.clear();
    m_unreadSockets.clear();
    m_openRequests.clear();
}

namespace {

// The local zone's offset at an instant, with the span of instants around it in
// which the zone keeps that offset (bounded by its previous and next transitions).
struct LocalOffsetSpan
{
    int offsetSeconds;
    qint64 fromMs;
    qint64 toMs;
};

LocalOffsetSpan localOffsetAround(qint64 milliseconds)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    if (!zone.isValid()) {
        // A zone the time-zone database cannot name (a bare rule in TZ): the C
        // library's local time still knows the offset, but not where it changes,
        // so the span is the instant alone.
        const int offset =
            QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::LocalTime).offsetFromUtc();
        return LocalOffsetSpan{offset, milliseconds, milliseconds + 1};
    }
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
    LocalOffsetSpan span{zone.offsetFromUtc(at), std::numeric_limits<qint64>::min(),
                         std::numeric_limits<qint64>::max()};
    if (!zone.hasTransitions())
        return span;
    // A transition exactly at the instant already belongs to it.
    const QTimeZone::OffsetData previous = zone.previousTransition(at.addMSecs(1));
    if (previous.atUtc.isValid())
        span.fromMs = previous.atUtc.toMSecsSinceEpoch();
    const QTimeZone::OffsetData next = zone.nextTransition(at);
    if (next.atUtc.isValid())
        span.toMs = next.atUtc.toMSecsSinceEpoch();
    return span;
}

} // namespace

QDateTime NexalController::localTimestamp(qint64 milliseconds)
{
    // Pushed values arrive many times a second and nearly all lie in the span
    // cached around "now"; a stamp from another daylight-saving period gets the
    // offset of its own instant.
    if (!m_utcOffsetAge.isValid() || m_utcOffsetAge.elapsed() >= kUtcOffsetRefreshMs) {
        const LocalOffsetSpan now = localOffsetAround(QDateTime::currentMSecsSinceEpoch());
        m_utcOffsetSeconds = now.offsetSeconds;
        m_utcOffsetFromMs = now.fromMs;
        m_utcOffsetToMs = now.toMs;
        m_utcOffsetAge.start();
    }
    int offsetSeconds = m_utcOffsetSeconds;
    if (milliseconds < m_utcOffsetFromMs || milliseconds >= m_utcOffsetToMs)
        offsetSeconds = localOffsetAround(milliseconds).offsetSeconds;
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::OffsetFromUTC, offsetSeconds);
}

void NexalController::_pollTimerFired()
{
    service();
}

void NexalController::_serviceSoonFired()
{
    service();
}

void NexalController::_socketActivated(int socket)
{
    const int waiting = bytesWaiting(socket);
    service();
    // Input the pass left unread may have no read waiting for it in the SDK
    // (a late reply on an idle command line, or the line's end): watching the
    // socket would wake the loop again at once and forever. It is served by
    // the timer instead until its input has been read; should the pass have
    // read it and more have arrived meanwhile, that waits at most one tick. A pass cut short by
    // its budget decides nothing: its continuation follows at once.
    QSocketNotifier *notifier = m_notifiers.value(socket);
    if (notifier && !m_soonTimer->isActive() && hasUnreadInput(socket)
        && bytesWaiting(socket) >= waiting) {
        m_unreadSockets.insert(socket);
        notifier->setEnabled(false);
        updatePollTimer();
    }
}

void NexalController::customEvent(QEvent *event)
{
    if (event->type() == FoundNexalSystemEvent::Type) {
        _handleFoundSystem(static_cast<FoundNexalSystemEvent *>(event));
        return;
    }
    if (event->type() == NexalSdkLogEvent::Type)
        static_cast<NexalSdkLogEvent *>(event)->record().publish();
}

void NexalController::_handleFoundSystem(FoundNexalSystemEvent *event)
{
    const NexalRequestError error = event->error();
    if (error.code() != 0) {
        const QString kind =
            error.code() < 0 ? QStringLiteral("Error") : QStringLiteral("Warning");
        const QString text = QStringLiteral("%1Nr.: %2 - %1Msg.: %3")
                                 .arg(kind)
                                 .arg(error.code())
                                 .arg(error.text());
        LogMessage(LogMessage::Debug)
            .setText(QStringLiteral("Browse request error: %1").arg(text))
            .publish();
        return;
    }

    d_object *found = event->system();
    if (!found)
        return;
    auto *system = qobject_cast<NexalSystem *>(qtObjectOf(found));
    if (!system) {
        system = new NexalSystem(found);
        m_discoveredSystems.append(system);
    }
    emit systemDiscovered(m_searchCounter, system);
}

void NexalController::_dRequestCallbackHandler(d_req *request, int code, const char *text)
{
    NexalController *controller = instance();

    const int sdkType = d_request_type(request);
    NexalRequestType type = NexalRequestType::INVALID;
    try {
        type = toNexalRequestType(sdkType);
    } catch (const std::invalid_argument &) {
        LogMessage(LogMessage::Error)
            .setInternal(true)
            .setText(QStringLiteral("Unknown/Invalid request type (%1)").arg(sdkType))
            .publish();
        type = NexalRequestType::INVALID;
    }

    const NexalRequestError error(code, QString::fromUtf8(text ? text : ""));
    const int requestId = d_request_id(request);
    // The timer serving its time-out stops at the end of the pass when no
    // other request is open.
    controller->m_openRequests.remove(requestId);
    // Output collected for the request ends with its completion, whoever
    // takes it; only command executions deliver it.
    const QByteArray output = controller->m_outputBuffers.take(static_cast<unsigned int>(requestId));
    // The request's input has been sent; a copy left by a deleted command goes.
    delete controller->m_inputsInFlight.take(static_cast<unsigned int>(requestId));

    if (type == NexalRequestType::BROWSE) {
        QCoreApplication::postEvent(controller,
                                    new FoundNexalSystemEvent(d_request_object(request), error));
        return;
    }

    d_object *object = d_request_object(request);
    NexalObject *receiver = nullptr;
    if (!object) {
        publishAssertCondition(QStringLiteral("request_object != nullptr"), __LINE__,
                               QString::fromUtf8(Q_FUNC_INFO), QStringLiteral(__FILE__));
    } else {
        receiver = qtObjectOf(object);
    }

    if (code == -26 && receiver && receiver->objectKind() != NexalObjectKindCommand) {
        LogMessage(LogMessage::Debug)
            .setText(QStringLiteral("Request of type '%1' for '%2' canceled")
                         .arg(sdkType)
                         .arg(receiver->fullName()))
            .publish();
        return;
    }

    QVariant result;
    // A text result (a pushed label may be megabytes) is only copied here; it
    // is converted in the later pass that delivers it.
    QByteArray textResult;
    bool isText = false;
    QDateTime timestamp;
    if (code == 0 && object) {
        int expectedType = -1;
        if (d_object_type(object) == D_OBJECT_PARAM) {
            expectedType = d_param_type(object);
            if (expectedType == -1)
                expectedType = D_VALUE_ERROR;
        }
        const d_value *value = d_request_result(request);
        bool converted = false;
        if (value && d_value_type(value) == D_VALUE_STRING
            && (expectedType == -1 || expectedType == D_VALUE_STRING)) {
            textResult = QByteArray(d_value_str(value), d_value_len(value));
            isText = converted = true;
        } else {
            converted = NexalImplHelper::variantFromDValue(value, &result, expectedType);
        }
        if (converted) {
            // A value without time stamp of its own (every result but those of
            // subscriptions) keeps a null time stamp rather than one before 1970.
            const long long milliseconds = d_value_timestamp(value);
            if (milliseconds >= 0)
                timestamp = controller->localTimestamp(milliseconds);
        }
    }

    if (!receiver)
        return;
    auto *event = new NexalEvent(receiver, type, requestId, error, result, timestamp,
                                 type == NexalRequestType::CMD_EXEC ? output : QByteArray());
    if (isText)
        event->setTextResult(textResult);
    QCoreApplication::postEvent(receiver, event);
}

void NexalController::_dOutputCallbackHandler(d_req *request, const char *data, int length)
{
    NexalController *controller = instance();
    const unsigned int requestId = static_cast<unsigned int>(d_request_id(request));
    QByteArray &buffer = controller->m_outputBuffers[requestId];
    if (data && length > 0)
        buffer.append(data, length);
}

void NexalController::_dCommunicationCallbackHandler(d_object *system, int line, int direction,
                                                     const unsigned char *data, int length)
{
    NexalObject *receiver = qtObjectOf(system);
    if (!receiver) {
        LogMessage(LogMessage::FatalError)
            .setInternal(true)
            .setText(QStringLiteral("melix_nexal_system == NULL"))
            .setSource(__LINE__, QString::fromUtf8(Q_FUNC_INFO), QStringLiteral(__FILE__))
            .publish();
        return;
    }
    // A pushed value of megabytes is one block of traffic: its bytes are
    // copied and posted only for a receiver of the line's traffic (the
    // communication display while shown), and never read as text here; the
    // activity light needs no more than one notice per pass.
    const bool monitoringLine = line != 0;
    auto *qtSystem = qobject_cast<NexalSystem *>(receiver);
    if (qtSystem && !qtSystem->showsTraffic(monitoringLine)) {
        if (qtSystem->takeActivityNotice())
            QCoreApplication::postEvent(receiver, new NexalSystemActivityEvent());
        return;
    }
    QByteArray bytes;
    if (data && length > 0)
        bytes = QByteArray(reinterpret_cast<const char *>(data), length);
    QCoreApplication::postEvent(receiver,
                                new NexalSystemCommunicationEvent(monitoringLine, direction != 0, bytes));
}

void NexalController::_dLogCallbackHandler(int level, d_req *request, d_object *object,
                                           const char *text)
{
    Q_UNUSED(request)
    Q_UNUSED(object)
    QCoreApplication::postEvent(instance(),
                                new NexalSdkLogEvent(level, QString::fromUtf8(text ? text : "")));
}

} // namespace melix
