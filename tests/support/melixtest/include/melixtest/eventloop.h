#ifndef MELIXTEST_EVENTLOOP_H
#define MELIXTEST_EVENTLOOP_H

// Waiting in widget and device tests with the event loop running.

#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>

#include <functional>

namespace melixtest {

// Runs the event loop until the condition holds or the deadline passes.
inline bool waitFor(const std::function<bool()> &condition, int timeoutMs = 10000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// Lets posted events and zero timers run for a while, for checks that
// something does NOT happen.
inline void settle(int rounds = 30)
{
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
    }
}

} // namespace melixtest

#endif // MELIXTEST_EVENTLOOP_H
