#ifndef MELIXWIDGETS_TESTS_WIDGETTESTSUPPORT_H
#define MELIXWIDGETS_TESTS_WIDGETTESTSUPPORT_H

// Shared fixtures of the widget toolkit's tests: a log capture, waits with a
// deadline and the test device description.

#include "melixtest/logcapture.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QTest>

#include <functional>
#include <vector>

namespace widgettest {

// Records published during a test; Fatal Error records do not end the process.
using LogCapture = melixtest::LogCapture;

// Waits for the condition while the event loop runs; false after the deadline.
inline bool waitFor(const std::function<bool()> &condition, int timeoutMs = 10000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// Lets posted events and zero timers run for a short while (for checks that
// something does NOT happen; the condition-based waits are used otherwise).
inline void settle(int rounds = 20)
{
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
    }
}

// The description of the scripted controller's test device.
QByteArray testDeviceXml();

} // namespace widgettest

#endif // MELIXWIDGETS_TESTS_WIDGETTESTSUPPORT_H
