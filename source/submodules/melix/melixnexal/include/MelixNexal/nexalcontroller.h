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
#include <QSet>
#include <QString>

#include <nexal.h>

class QSocketNotifier;
class QTimer;

namespace melix {

class FoundNexalSystemEvent;
class NexalSystem;

// The process-wide driver of the SDK: installs its four callbacks, runs its
// event loop when one of the SDK's sockets has something to read, and every
// 10 ms only while a request the device layer started is still open (so that
// its time-out is served on time) or a line is polled, and turns every
// callback into a Qt event posted to the Qt object of the SDK object
// concerned (or to itself), so that no receiver code ever runs inside the
// SDK. With nothing arriving and nothing open, nothing wakes the program.
// Also starts device discovery.
class NexalController : public QObject
{
    Q_OBJECT
public:
    // Created on first use, never deleted before the process exits.
    static NexalController *instance();

    // Installs the callbacks, reports every SDK log line and starts serving
    // the SDK.
    void initialize();
    // Cancels a running discovery, removes the callbacks and stops serving
    // the SDK (timers and socket notifiers).
    void deinitialize();

    // An asynchronous request has been started (the device layer notes each
    // of its own; whoever starts one straight at the SDK notes it too): the
    // SDK is served every 10 ms until the request completes, so that its
    // time-out, or a completion the SDK delivers from its loop rather than
    // on a socket, is served on time. Null is ignored.
    void noteRequestStarted(const d_req *request);
    // A synchronous SDK call has returned: its sockets may have changed and
    // work may wait in the SDK's loop, so the set of watched sockets is
    // brought up to date now and the SDK is served once more from the event
    // loop.
    void noteSynchronousCall();
    // While a system needs steady service (a line whose subscriptions the SDK
    // polls itself), the SDK is served every 10 ms. A destroyed system drops
    // out by itself.
    void setSteadyService(QObject *system, bool steady);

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
    // After every pass through the SDK's loop: state read from the SDK (such
    // as a system's connection) may have changed.
    void serviced();

protected:
    void customEvent(QEvent *event) override;

private slots:
    void _pollTimerFired();
    void _socketActivated(int socket);
    void _serviceSoonFired();

private:
    NexalController();
    ~NexalController() override;

    // Runs the SDK's ready handlers for at most the time budget; false when
    // the budget ran out before they were done.
    bool pollWithinBudget();
    // One pass: the SDK's ready handlers, then the watched sockets and the
    // need for the timer brought up to date, then serviced().
    void service();
    // Watches exactly the sockets the SDK reports now.
    void updateSocketNotifiers();
    // Runs the 10 ms timer while a request is open, a system needs steady
    // service or a socket holds input nobody reads, and stops it otherwise.
    void updatePollTimer();
    void serviceSoon();
    void stopServing();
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
    // A zero-delay pass after a synchronous call or a pass cut short by its
    // budget.
    QTimer *m_soonTimer;
    bool m_serving = false;
    // Ids of the open asynchronous requests the device layer started.
    QSet<int> m_openRequests;
    QSet<QObject *> m_steadySystems;
    // One read notifier per socket the SDK reported, keyed by its handle.
    QHash<int, QSocketNotifier *> m_notifiers;
    // Sockets left with unread input after their notifier's pass: served by
    // the timer, not watched, until the input is read.
    QSet<int> m_unreadSockets;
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
