#ifndef MELIXTEST_SUBSCRIPTIONS_H
#define MELIXTEST_SUBSCRIPTIONS_H

// Waiting for the program's subscriptions at the scripted controller with the
// event loop running: a subscription that queues behind a request in flight
// is sent from the program's event loop, so a wait that blocks the loop may
// never see it.

#include "melixtest/eventloop.h"
#include "testpeer/scriptedcontroller.h"

#include <algorithm>
#include <string>

namespace melixtest {

inline bool isSubscribed(const testpeer::ScriptedController &peer, const std::string &path)
{
    const auto list = peer.subscriptions();
    return std::any_of(list.begin(), list.end(),
                       [&](const testpeer::Subscription &subscription) { return subscription.path == path; });
}

inline bool waitForSubscription(const testpeer::ScriptedController &peer, const std::string &path,
                                int timeoutMs = testpeer::kDeadlineMs)
{
    return waitFor([&] { return isSubscribed(peer, path); }, timeoutMs);
}

inline bool waitForNoSubscription(const testpeer::ScriptedController &peer, const std::string &path,
                                  int timeoutMs = testpeer::kDeadlineMs)
{
    return waitFor([&] { return !isSubscribed(peer, path); }, timeoutMs);
}

} // namespace melixtest

#endif
