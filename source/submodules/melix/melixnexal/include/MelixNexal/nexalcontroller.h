#ifndef MELIXNEXAL_NEXALCONTROLLER_H
#define MELIXNEXAL_NEXALCONTROLLER_H

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <nexal.h>

class QTimer;

namespace melix {

class FoundNexalSystemEvent;
class NexalSystem;

// The process-wide driver of the SDK: installs its four callbacks, runs its
// event loop from a 10 ms timer and turns every callback into a Qt event
// posted to the Qt object of the SDK object concerned (or to itself), so that
// no receiver code ever runs inside the SDK. Also starts device discovery.
class NexalController : public QObject
{
    Q_OBJECT
public:
    // Created on first use, never deleted before the process exits.
    static NexalController *instance();

    // Installs the callbacks, reports every SDK log line and starts the poll
    // timer.
    void initialize();
    // Cancels a running discovery, removes the callbacks and stops the timer.
    void deinitialize();

    // Starts a discovery (target null or empty: broadcast) after canceling the
    // current one; returns its search id (1 for the first).
    unsigned int browseAsync(const char *target, bool flag);

    QString sdkVersion() const;

    // Whether device output of that request is being collected (from its
    // first output line until its completion).
    bool hasOutputBuffer(unsigned int requestId) const;

    // Input data of a command execution is read by the SDK when it sends the
    // request, which may be after the command object is gone (a system sends
    // what is queued before it disconnects). noteInputInFlight marks a request
    // whose input its command holds; adoptInput hands that input over when the
    // command goes, and it is freed when the request completes. adoptInput
    // answers false, and takes nothing, for a request that has completed.
    void noteInputInFlight(unsigned int requestId);
    bool adoptInput(unsigned int requestId, QByteArray *input);

signals:
    void systemDiscovered(uint searchID, melix::NexalSystem *system);

protected:
    void customEvent(QEvent *event) override;

private slots:
    void _pollTimerFired();
    void _socketActivated(int socket);

private:
    NexalController();
    ~NexalController() override;

    void pollWithinBudget();
    // The local date and time of an SDK time stamp (milliseconds since
    // 1970-01-01 UTC), made with the local offset from UTC read at most once
    // a second: asking the time zone for every value is far too slow when
    // hundreds of monitored values arrive each second.
    QDateTime localTimestamp(qint64 milliseconds);
    void _handleFoundSystem(FoundNexalSystemEvent *event);

    static void _dRequestCallbackHandler(d_req *request, int code, const char *text);
    static void _dOutputCallbackHandler(d_req *request, const char *data, int length);
    static void _dCommunicationCallbackHandler(d_object *system, int line, int direction,
                                               const unsigned char *data, int length);
    static void _dLogCallbackHandler(int level, d_req *request, d_object *object,
                                     const char *text);

    QTimer *m_pollTimer;
    unsigned int m_searchCounter = 0;
    d_req *m_browseRequest = nullptr;
    // The systems made for discovery results: they have no parent and the
    // controller hands them out without keeping them, so it frees those still
    // alive when it is deinitialised.
    QList<QPointer<NexalSystem>> m_discoveredSystems;
    QMap<unsigned int, QByteArray> m_outputBuffers;
    // Requests whose input is still to be read; the value is the input handed
    // over by a deleted command, null while the command holds it.
    QHash<unsigned int, QByteArray *> m_inputsInFlight;
    // The local zone's UTC offset and the span of instants [from, to) in which
    // the zone keeps it; re-read once a second, so a changed zone is noticed.
    QElapsedTimer m_utcOffsetAge;
    int m_utcOffsetSeconds = 0;
    qint64 m_utcOffsetFromMs = 0;
    qint64 m_utcOffsetToMs = 0;
};

} // namespace melix

#endif // MELIXNEXAL_NEXALCONTROLLER_H
