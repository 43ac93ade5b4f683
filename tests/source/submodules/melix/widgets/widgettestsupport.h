#ifndef MELIXWIDGETS_TESTS_WIDGETTESTSUPPORT_H
#define MELIXWIDGETS_TESTS_WIDGETTESTSUPPORT_H

// Shared fixtures of the widget toolkit's tests: a log capture, waits with a
// deadline and the test device description. Checks that something does NOT
// happen end at melixtest::roundTrip (with a system connected) or
// melixtest::queuedEventsDelivered (without).

#include "melixtest/eventloop.h"
#include "melixtest/logcapture.h"
#include "melixtest/roundtrip.h"
#include "testpeer/deadline.h"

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
inline bool waitFor(const std::function<bool()> &condition, int timeoutMs = testpeer::kDeadlineMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// The description of the scripted controller's test device.
QByteArray testDeviceXml();

} // namespace widgettest

#endif // MELIXWIDGETS_TESTS_WIDGETTESTSUPPORT_H
