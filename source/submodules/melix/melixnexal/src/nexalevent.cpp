/*
 * Carries what the SDK reports to the Qt objects that handle it: the controller's callbacks build
 * these events and post them, and the receiver reads them once its event loop delivers them. Each
 * class registers its own event type, by which a receiver tells them apart before casting.
 * Payloads are passed to the constructors, except a text result, which is set afterwards as UTF-8
 * bytes and decoded at the first read.
 */
#include "MelixNexal/nexalevent.h"

namespace melix {

// Registered in this order when the program's static data are initialised.
const QEvent::Type NexalEvent::Type = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type NexalSystemCommunicationEvent::Type =
    static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type NexalSystemActivityEvent::Type =
    static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type NexalSdkLogEvent::Type = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type FoundNexalSystemEvent::Type =
    static_cast<QEvent::Type>(QEvent::registerEventType());

NexalEvent::NexalEvent(QObject *target, NexalRequestType requestType, int requestId,
                       const NexalRequestError &error, const QVariant &result,
                       const QDateTime &timestamp, const QByteArray &output)
    : QEvent(Type)
    , m_target(target)
    , m_requestType(requestType)
    , m_requestId(requestId)
    , m_error(error)
    , m_result(result)
    , m_timestamp(timestamp)
    , m_output(output)
{
}

NexalEvent::~NexalEvent() = default;

// Decodes pending text once and keeps the QVariant. The bytes are then released, so a large text
// is not held in both forms, and later calls return the stored result.
QVariant NexalEvent::result() const
{
    if (m_textPending) {
        m_result = QVariant(QString::fromUtf8(m_utf8));
        m_utf8 = QByteArray();
        m_textPending = false;
    }
    return m_result;
}

// Replaces the result given to the constructor. Even empty bytes are marked as pending, so
// result() then yields a valid empty string, not an invalid QVariant.
void NexalEvent::setTextResult(const QByteArray &utf8)
{
    m_utf8 = utf8;
    m_textPending = true;
    m_result = QVariant();
}

NexalSystemCommunicationEvent::NexalSystemCommunicationEvent(bool monitoringLine, bool received,
                                                             const QByteArray &bytes)
    : QEvent(Type)
    , m_monitoringLine(monitoringLine)
    , m_received(received)
    , m_bytes(bytes)
{
}

NexalSystemCommunicationEvent::~NexalSystemCommunicationEvent() = default;

NexalSystemActivityEvent::NexalSystemActivityEvent()
    : QEvent(Type)
{
}

NexalSystemActivityEvent::~NexalSystemActivityEvent() = default;

int NexalSdkLogEvent::logLevelOfSdkLevel(int sdkLevel)
{
    switch (sdkLevel) {
    case 1:
        return LogMessage::Info;
    case 2:
        return LogMessage::Warning;
    default:
        // 0 (line errors) and 3 (errors); the SDK emits nothing else.
        return LogMessage::Error;
    }
}

NexalSdkLogEvent::NexalSdkLogEvent(int sdkLevel, const QString &message)
    : QEvent(Type)
    , m_record(logLevelOfSdkLevel(sdkLevel))
{
    m_record.setText(QStringLiteral("(SDK-Log) %1").arg(message));
}

NexalSdkLogEvent::~NexalSdkLogEvent() = default;

// Holds the bare handle; the matching NexalSystem is looked up or made when the controller handles
// the event.
FoundNexalSystemEvent::FoundNexalSystemEvent(d_object *system, const NexalRequestError &error)
    : QEvent(Type)
    , m_system(system)
    , m_error(error)
{
}

FoundNexalSystemEvent::~FoundNexalSystemEvent() = default;

} // namespace melix
