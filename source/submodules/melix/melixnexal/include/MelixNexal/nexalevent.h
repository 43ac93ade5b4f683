#ifndef MELIXNEXAL_NEXALEVENT_H
#define MELIXNEXAL_NEXALEVENT_H

#include "MelixNexal/nexalrequesterror.h"
#include "MelixNexal/nexalrequesttype.h"

#include <MelixMain/logmessage.h>

#include <QByteArray>
#include <QDateTime>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <nexal.h>

namespace melix {

// The events the controller posts from inside the SDK's callbacks. They carry
// SDK results, traffic, log lines and discovered systems to the GUI thread,
// where the receiver's customEvent() handles them after the SDK call returned.
// Each class has its own event type, registered with Qt when the program's
// static data are initialised; receivers compare QEvent::type() with it.

// The result of one SDK request, posted to the Qt object of the request's SDK
// object.
class NexalEvent : public QEvent
{
public:
    static const QEvent::Type Type;

    NexalEvent(QObject *target, NexalRequestType requestType, int requestId,
               const NexalRequestError &error, const QVariant &result,
               const QDateTime &timestamp, const QByteArray &output);
    ~NexalEvent() override;

    // The receiver; null when it was deleted meanwhile.
    QObject *target() const { return m_target.data(); }
    NexalRequestType requestType() const { return m_requestType; }
    int requestId() const { return m_requestId; }
    // Completion code and text: 0 success, > 0 warning, < 0 error.
    NexalRequestError error() const { return m_error; }
    // The converted result; invalid on errors and when the conversion failed.
    // A text result is converted from its UTF-8 bytes when it is first asked
    // for, in the pass of the event loop that delivers it.
    QVariant result() const;
    // Makes the result the text of the UTF-8 bytes, converted when asked for.
    void setTextResult(const QByteArray &utf8);
    // The result's time stamp; null when there is no result or it has none.
    QDateTime timestamp() const { return m_timestamp; }
    // Command executions: what the device printed before its reply.
    QByteArray output() const { return m_output; }

private:
    QPointer<QObject> m_target;
    NexalRequestType m_requestType;
    int m_requestId;
    NexalRequestError m_error;
    mutable QVariant m_result;
    // A text result's bytes until they are converted.
    mutable QByteArray m_utf8;
    mutable bool m_textPending = false;
    QDateTime m_timestamp;
    QByteArray m_output;
};

// One block of raw traffic on a line of a system, posted to the system. It
// carries the block's bytes only when the system has a receiver of the line's
// traffic; they are read as text only when the receiver gets them.
class NexalSystemCommunicationEvent : public QEvent
{
public:
    static const QEvent::Type Type;

    NexalSystemCommunicationEvent(bool monitoringLine, bool received, const QByteArray &bytes);
    ~NexalSystemCommunicationEvent() override;

    bool isMonitoringLine() const { return m_monitoringLine; }
    // True for received bytes, false for sent ones.
    bool isReceived() const { return m_received; }
    // The bytes of the block; empty when nobody listened to the line.
    QByteArray bytes() const { return m_bytes; }
    // The bytes read as Latin-1.
    QString text() const { return QString::fromLatin1(m_bytes); }

private:
    bool m_monitoringLine;
    bool m_received;
    QByteArray m_bytes;
};

// Traffic on the lines of a system while nobody shows or logs its text: one
// such event at a time is on its way to the system, which announces the
// activity once for all the traffic it stands for.
class NexalSystemActivityEvent : public QEvent
{
public:
    static const QEvent::Type Type;

    NexalSystemActivityEvent();
    ~NexalSystemActivityEvent() override;
};

// One SDK log line as a complete log record, posted to the controller, which
// publishes it.
class NexalSdkLogEvent : public QEvent
{
public:
    static const QEvent::Type Type;

    // Level of the record for an SDK log level: the SDK reports its line errors
    // (communication time-outs, lines that cannot be written or closed) at its
    // level 0, so they become Error records like every level above 2; levels 1
    // and 2 become Info and Warning.
    static int logLevelOfSdkLevel(int sdkLevel);

    // The record: the level above, the text "(SDK-Log) <message>", not internal.
    NexalSdkLogEvent(int sdkLevel, const QString &message);
    ~NexalSdkLogEvent() override;

    LogMessage &record() { return m_record; }
    const LogMessage &record() const { return m_record; }

private:
    LogMessage m_record;
};

// One completion of a discovery: the system found (null on errors) and the
// completion's outcome. Posted to the controller.
class FoundNexalSystemEvent : public QEvent
{
public:
    static const QEvent::Type Type;

    FoundNexalSystemEvent(d_object *system, const NexalRequestError &error);
    ~FoundNexalSystemEvent() override;

    d_object *system() const { return m_system; }
    NexalRequestError error() const { return m_error; }

private:
    d_object *m_system;
    NexalRequestError m_error;
};

} // namespace melix

#endif // MELIXNEXAL_NEXALEVENT_H
