#ifndef MELIXTEST_CONTROLLERWAITS_H
#define MELIXTEST_CONTROLLERWAITS_H

// Waiting for what the scripted controller receives or sees with the event
// loop running. The device layer writes its telegrams from the event loop
// (a request or subscription queued behind one in flight, a connect, a
// close), so the controller's own waits, which block the calling thread,
// may never see them when called from the thread that runs Qt.

#include "melixtest/eventloop.h"
#include "testpeer/deadline.h"
#include "testpeer/scriptedcontroller.h"

#include <chrono>
#include <cstddef>
#include <string>

namespace melixtest {

// The controller has received the text on the line.
inline bool waitForReceived(const testpeer::ScriptedController &peer, testpeer::Line line,
                            const std::string &text, int timeoutMs = testpeer::kDeadlineMs)
{
    return waitFor([&] { return peer.waitForReceived(line, text, std::chrono::milliseconds(0)); }, timeoutMs);
}

// The controller has handled at least count executions of commands.
inline bool waitForExecutions(const testpeer::ScriptedController &peer, std::size_t count,
                              int timeoutMs = testpeer::kDeadlineMs)
{
    return waitFor([&] { return peer.waitForExecutions(count, std::chrono::milliseconds(0)); }, timeoutMs);
}

// The controller has accepted at least count connections of the line.
inline bool waitForConnections(const testpeer::ScriptedController &peer, testpeer::Line line, int count,
                               int timeoutMs = testpeer::kDeadlineMs)
{
    return waitFor([&] { return peer.waitForConnections(line, count, std::chrono::milliseconds(0)); },
                   timeoutMs);
}

// No connection of the line is open at the controller.
inline bool waitForClosed(const testpeer::ScriptedController &peer, testpeer::Line line,
                          int timeoutMs = testpeer::kDeadlineMs)
{
    return waitFor([&] { return peer.waitForClosed(line, std::chrono::milliseconds(0)); }, timeoutMs);
}

} // namespace melixtest

#endif // MELIXTEST_CONTROLLERWAITS_H
