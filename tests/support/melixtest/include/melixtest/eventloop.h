#ifndef MELIXTEST_EVENTLOOP_H
#define MELIXTEST_EVENTLOOP_H

// Waiting in widget and device tests with the event loop running.

#include "testpeer/deadline.h"
#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QTest>
#include <QTimer>

#include <functional>

namespace melixtest {

// Runs the event loop until the condition holds or the deadline passes.
inline bool waitFor(const std::function<bool()> &condition, int timeoutMs = testpeer::kDeadlineMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// Runs the event loop until every event posted and every zero-delay timer
// started before the call has been delivered, and the events those posted in
// turn: a zero-delay timer started now fires after the ones started before
// it, and the call it queues runs after the events posted until then. Ends a
// check that something does NOT happen where only queued work of the code
// under test could make it happen (no device involved); with a device, use
// roundTrip (melixtest/roundtrip.h).
inline bool queuedEventsDelivered(int timeoutMs = testpeer::kDeadlineMs)
{
    QObject context;
    bool delivered = false;
    QTimer marker;
    marker.setSingleShot(true);
    marker.setInterval(0);
    QObject::connect(&marker, &QTimer::timeout, &context, [&] {
        QMetaObject::invokeMethod(&context, [&] { delivered = true; }, Qt::QueuedConnection);
    });
    marker.start();
    return QTest::qWaitFor([&] { return delivered; }, timeoutMs);
}

// Ends a check that a timer of the code under test was stopped, or never
// started: runs the event loop until the work queued so far has run and then
// a precise timer of a tenth more than the interval has fired. Qt fires
// timers in the order they fall due, so any timer of at most that interval
// (coarse ones may be up to 5 % late) that was running has fired by then.
inline bool timerIntervalPassed(int intervalMs, int timeoutMs = testpeer::kDeadlineMs)
{
    if (!queuedEventsDelivered(timeoutMs))
        return false;
    bool fired = false;
    QTimer control;
    control.setSingleShot(true);
    control.setTimerType(Qt::PreciseTimer);
    control.setInterval(intervalMs + intervalMs / 10 + 1);
    QObject::connect(&control, &QTimer::timeout, [&] { fired = true; });
    control.start();
    return QTest::qWaitFor([&] { return fired; }, timeoutMs) && queuedEventsDelivered(timeoutMs);
}

} // namespace melixtest

#endif // MELIXTEST_EVENTLOOP_H
