#ifndef MELIXTEST_ROUNDTRIP_H
#define MELIXTEST_ROUNDTRIP_H

// Ends a check that something does NOT happen at a round trip to the
// controller instead of after a pause.

#include "melixtest/eventloop.h"
#include "testpeer/deadline.h"

#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalobject.h>
#include <MelixNexal/nexalparameter.h>
#include <MelixNexal/nexalrequesterror.h>
#include <MelixNexal/nexalrequesttype.h>
#include <MelixNexal/nexalsystem.h>

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTest>
#include <QVariant>

#include "testpeer/scriptedcontroller.h"

#include <chrono>
#include <string>

namespace melixtest {

// One read of the parameter through the device layer, waited for until its
// result (a value or an error) has been delivered.
inline bool readAnswered(melix::NexalParameter *probe, int timeoutMs)
{
    QObject context;
    bool answered = false;
    QObject::connect(probe,
                     qOverload<QVariant, QDateTime, melix::NexalRequestError, melix::NexalParameterRequestType>(
                         &melix::NexalParameter::valueChanged),
                     &context,
                     [&](const QVariant &, const QDateTime &, const melix::NexalRequestError &,
                         melix::NexalParameterRequestType type) {
                         if (type == melix::NexalParameterRequestType::GET)
                             answered = true;
                     });
    return probe->query() && QTest::qWaitFor([&] { return answered; }, timeoutMs);
}

// Ends a check that something does NOT happen on a connected system: reads
// one of its parameters twice in turn through the device layer, each time
// until the result (a value or an error) has been delivered. Work the code
// under test has queued runs first, so its requests go out before the reads.
// Requests and replies travel in order on the command line, and the device
// layer hands results on in the order they arrive: after the first read, the
// controller has handled every telegram sent before it and their results
// have been delivered, so requests made in reaction to those have been sent;
// after the second, those have been handled and answered as well. Nothing
// else may read the same parameter meanwhile (its result would be taken for
// the probe's own): name another one where the code under test reads
// "serial-number". False when the system has no such parameter, no request
// was made or no result came before the deadline.
inline bool roundTrip(const melix::NexalObject &system, const QString &path = QStringLiteral("serial-number"),
                      int timeoutMs = testpeer::kDeadlineMs)
{
    auto *probe = qobject_cast<melix::NexalParameter *>(
        system.findNexalObject(path, &melix::NexalParameter::staticMetaObject));
    return probe && queuedEventsDelivered(timeoutMs) && readAnswered(probe, timeoutMs)
           && queuedEventsDelivered(timeoutMs) && readAnswered(probe, timeoutMs)
           && queuedEventsDelivered(timeoutMs);
}

// Ends a check that the code under test started no connection to the
// controller: once the work queued so far has run, connects the system to the
// controller over TCP itself and makes a round trip on that connection. The
// controller accepts connections in the order they were opened, so it has
// then accepted any connection opened before the test's own (count them
// there). False when the connection or the round trip did not come about,
// for example because the system was connecting or connected already.
inline bool ownConnectionRoundTrip(melix::NexalSystem &system, quint16 commandPort, quint16 monitorPort,
                                   const QString &probe = QStringLiteral("serial-number"),
                                   int timeoutMs = testpeer::kDeadlineMs)
{
    if (!queuedEventsDelivered(timeoutMs))
        return false;
    QObject context;
    bool connected = false;
    QObject::connect(&system, &melix::AbstractSystem::connected, &context, [&] { connected = true; });
    return system.connectTcpAsync(QStringLiteral("127.0.0.1"), commandPort, monitorPort)
           && QTest::qWaitFor([&] { return connected; }, timeoutMs) && roundTrip(system, probe, timeoutMs);
}

// Ends a check that a subscription was NOT started or ended on the
// monitoring line: once the work queued so far has run, subscribes a marker
// parameter that nothing else monitors, waits until the controller holds the
// subscription and ends it again. Subscriptions travel in order on the
// monitoring line, so the controller has then received every "(add" and
// "(remove" sent before the marker's. False when the marker is monitored
// already or the controller did not see it come and go before the deadline.
inline bool monitorRoundTrip(const melix::NexalObject &system, const testpeer::ScriptedController &peer,
                             const QString &marker, int timeoutMs = testpeer::kDeadlineMs)
{
    using namespace std::chrono_literals;
    auto *parameter = qobject_cast<melix::ActualNexalParameter *>(
        system.findNexalObject(marker, &melix::ActualNexalParameter::staticMetaObject));
    const std::string path = marker.toStdString();
    if (!parameter || !queuedEventsDelivered(timeoutMs) || peer.waitForSubscription(path, 0ms))
        return false;
    QObject subscriber;
    if (!parameter->subscribe(&subscriber, nullptr, 1000, 0.0)
        || !QTest::qWaitFor([&] { return peer.waitForSubscription(path, 0ms); }, timeoutMs))
        return false;
    return parameter->unsubscribe(&subscriber, nullptr)
           && QTest::qWaitFor([&] { return peer.waitForNoSubscription(path, 0ms); }, timeoutMs);
}

// Counts the updates the controller pushed for a parameter (values and
// errors) that have been delivered since the counter was made. Waiting for a
// count ends a check that pushed telegrams changed nothing: telegrams of the
// monitoring line arrive in the order they were pushed, and reactions to an
// update that need the command line end at roundTrip.
class MonitorUpdates
{
public:
    explicit MonitorUpdates(melix::NexalParameter *parameter)
    {
        QObject::connect(parameter,
                         qOverload<QVariant, QDateTime, melix::NexalRequestError,
                                   melix::NexalParameterRequestType>(&melix::NexalParameter::valueChanged),
                         &m_context,
                         [this](const QVariant &, const QDateTime &, const melix::NexalRequestError &,
                                melix::NexalParameterRequestType type) {
                             if (type == melix::NexalParameterRequestType::MONITOR_UPDATE)
                                 ++m_count;
                         });
    }
    MonitorUpdates(const MonitorUpdates &) = delete;
    MonitorUpdates &operator=(const MonitorUpdates &) = delete;

    int count() const { return m_count; }
    // Runs the event loop until count updates have arrived.
    bool waitFor(int count, int timeoutMs = testpeer::kDeadlineMs)
    {
        return QTest::qWaitFor([&] { return m_count >= count; }, timeoutMs);
    }

private:
    QObject m_context;
    int m_count = 0;
};

} // namespace melixtest

#endif // MELIXTEST_ROUNDTRIP_H
