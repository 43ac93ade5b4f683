// The loop frame of the run and poll exports, nesting, d_stop and the
// synchronous wait step. Handlers are posted to the library's own loop; a
// handler "completes" by counting a completion as a request does.
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <gtest/gtest.h>

#include "event_loop.h"
#include "nexal.h"

namespace {

// Checks how the run and poll exports count completions, stop, nest and block, using small
// handlers posted to the library's one loop. Each export returns the completions counted while it
// ran, not the handlers, so handlers that count none, one or two tell the rules apart. The loop is
// shared by all the tests, so the fixture drains it before each one and expects a run depth of 0
// after it. Log lines reach a global list, since the log callback takes no context.
event_loop &loop()
{
    return event_loop::instance();
}

// Only queues the handler; it runs in a later run or poll call, in the order of posting.
template <class F>
void post(F f)
{
    boost::asio::post(loop().context(), std::move(f));
}

std::vector<std::string> g_log;

void capture_log(int level, d_req *, d_object *, const char *text)
{
    g_log.push_back(std::to_string(level) + " " + text);
}

class EventLoop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Leave nothing behind from an earlier test.
        while (loop().poll_ready() != 0) {
        }
        g_log.clear();
        d_set_log_callback(capture_log);
        d_set_log_level(0);
    }
    void TearDown() override
    {
        d_set_log_callback(nullptr);
        d_set_log_level(2);
        EXPECT_EQ(loop().run_depth(), 0);
    }
};

// An io_context that has run out of work stays stopped until it is restarted. The poll at the end
// shows that the four empty calls did not leave the loop in that state.
TEST_F(EventLoop, NothingToDoReturnsZeroAndLeavesTheLoopUsable)
{
    EXPECT_EQ(d_poll(), 0);
    EXPECT_EQ(d_poll_one(), 0);
    EXPECT_EQ(d_run(), 0);
    EXPECT_EQ(d_run_one(), 0);

    bool ran = false;
    post([&] {
        ran = true;
        loop().count_completion();
    });
    EXPECT_EQ(d_poll(), 1);
    EXPECT_TRUE(ran);
}

// A stop with no call running is remembered and used up by the next call, which returns 0 and
// leaves the handler queued. The call after that runs it. The loop checks this for each of the
// four exports.
TEST_F(EventLoop, StopWithoutARunningCallAffectsOnlyTheNextCall)
{
    for (int (*call)() : {d_run, d_poll, d_poll_one, d_run_one}) {
        int runs = 0;
        post([&] {
            ++runs;
            loop().count_completion();
        });
        d_stop();
        EXPECT_EQ(call(), 0);
        EXPECT_EQ(runs, 0);
        EXPECT_EQ(call(), 1);
        EXPECT_EQ(runs, 1);
    }
}

// The handler that stops still has its completion counted, hence 1. The other handler is kept, not
// dropped, and runs in the next poll.
TEST_F(EventLoop, StopFromAHandlerEndsTheRunAfterThatHandler)
{
    bool second = false;
    post([] {
        loop().count_completion();
        d_stop();
    });
    post([&] {
        second = true;
        loop().count_completion();
    });
    EXPECT_EQ(d_run(), 1);
    EXPECT_FALSE(second);
    EXPECT_EQ(d_poll(), 1);
    EXPECT_TRUE(second);
}

// The first handler counts nothing, so without the stop d_poll_one would go on to the second and
// return 1.
TEST_F(EventLoop, StopFromAHandlerEndsTheSingleSteps)
{
    bool second = false;
    post([] { d_stop(); });
    post([&] {
        second = true;
        loop().count_completion();
    });
    EXPECT_EQ(d_poll_one(), 0);
    EXPECT_FALSE(second);
    EXPECT_EQ(d_poll_one(), 1);
    EXPECT_TRUE(second);
}

// Handler a counts nothing, so the first call continues to b and ends there; c waits for the
// second call.
TEST_F(EventLoop, PollOneReturnsAfterTheFirstHandlerThatCompleted)
{
    std::vector<char> order;
    post([&] { order.push_back('a'); });
    post([&] {
        order.push_back('b');
        loop().count_completion();
    });
    post([&] {
        order.push_back('c');
        loop().count_completion();
    });
    EXPECT_EQ(d_poll_one(), 1);
    EXPECT_EQ(order, (std::vector<char>{'a', 'b'}));
    EXPECT_EQ(d_poll_one(), 1);
    EXPECT_EQ(d_poll_one(), 0);
    EXPECT_EQ(order, (std::vector<char>{'a', 'b', 'c'}));
}

TEST_F(EventLoop, PollOneRunsHandlersWithoutCompletionsUntilNoneIsReady)
{
    int runs = 0;
    post([&] { ++runs; });
    post([&] { ++runs; });
    EXPECT_EQ(d_poll_one(), 0);
    EXPECT_EQ(runs, 2);
}

// "One" limits the handlers that complete, not the completions: a single handler counting two
// gives 2.
TEST_F(EventLoop, OneHandlerMayDeliverSeveralCompletions)
{
    post([] {
        loop().count_completion();
        loop().count_completion();
    });
    EXPECT_EQ(d_poll_one(), 2);
}

// The outer handler counts one, then its nested poll runs the second handler and returns 1 for its
// own share. The outer call returns the total of 2.
TEST_F(EventLoop, NestedPollFromACallbackSharesTheCounter)
{
    int inner = -1;
    int depth_inside = 0;
    post([&] {
        loop().count_completion();
        depth_inside = loop().run_depth();
        inner = d_poll_one();
    });
    post([] { loop().count_completion(); });
    EXPECT_EQ(d_poll_one(), 2);
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(depth_inside, 1);
    EXPECT_EQ(loop().run_depth(), 0);
}

TEST_F(EventLoop, NestedPollInsideARunKeepsGoing)
{
    int inner = -1;
    post([&] {
        // Queued behind the handler posted before d_run. The nested poll runs both and returns 2,
        // and the count below brings the run to 3.
        post([] { loop().count_completion(); });
        inner = d_poll();
        loop().count_completion();
    });
    post([] { loop().count_completion(); });
    EXPECT_EQ(d_run(), 3);
    EXPECT_EQ(inner, 2);
    EXPECT_EQ(d_poll(), 0);
}

TEST_F(EventLoop, RunOneBlocksUntilATimerFires)
{
    // Nothing is ready for 5 ms, so a call that did not block would return 0 here.
    boost::asio::steady_timer timer(loop().context(), std::chrono::milliseconds(5));
    bool fired = false;
    timer.async_wait([&](const boost::system::error_code &ec) {
        fired = !ec;
        loop().count_completion();
    });
    EXPECT_EQ(d_run_one(), 1);
    EXPECT_TRUE(fired);
}

TEST_F(EventLoop, RunWorksUntilNoWorkIsLeft)
{
    boost::asio::steady_timer first(loop().context(), std::chrono::milliseconds(2));
    boost::asio::steady_timer second(loop().context(), std::chrono::milliseconds(4));
    int fired = 0;
    auto handler = [&](const boost::system::error_code &) {
        ++fired;
        loop().count_completion();
    };
    // Due at different times: the run must go on waiting after the first has fired.
    first.async_wait(handler);
    second.async_wait(handler);
    EXPECT_EQ(d_run(), 2);
    EXPECT_EQ(fired, 2);
}

TEST_F(EventLoop, WaitStepBlocksOutermostAndPollsWhenNested)
{
    boost::asio::steady_timer timer(loop().context(), std::chrono::milliseconds(3));
    bool fired = false;
    timer.async_wait([&](const boost::system::error_code &) { fired = true; });
    EXPECT_TRUE(loop().wait_step());
    EXPECT_TRUE(fired);

    // Nested: nothing is ready, so the step returns at once.
    boost::asio::steady_timer later(loop().context(), std::chrono::hours(1));
    later.async_wait([](const boost::system::error_code &) {});
    // Starts as true, so false at the end proves that the handler ran and its step found nothing.
    bool nested_ran = true;
    post([&] { nested_ran = loop().wait_step(); });
    EXPECT_EQ(d_poll(), 0);
    EXPECT_FALSE(nested_ran);
    // Canceling queues the wait's handler with an error; the poll delivers it, so no pending wait
    // is left for the step below.
    later.cancel();
    EXPECT_EQ(d_poll(), 0);

    // With nothing at all, the outermost step returns too.
    EXPECT_FALSE(loop().wait_step());
    EXPECT_EQ(loop().run_depth(), 0);
}

TEST_F(EventLoop, PollReadyRunsWhatIsReadyAndRestoresTheDepth)
{
    int runs = 0;
    post([&] { ++runs; });
    post([&] { ++runs; });
    // Counts handlers, not completions: d_poll would return 0 for these two.
    EXPECT_EQ(loop().poll_ready(), 2u);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(loop().run_depth(), 0);
}

// The exception must not reach the caller of d_poll. It becomes one log line of level 3, the depth
// returns to 0 and later handlers run.
TEST_F(EventLoop, AHandlerThatThrowsIsLoggedAndTheLoopGoesOn)
{
    post([] { throw std::runtime_error("boom"); });
    EXPECT_EQ(d_poll(), 0);
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_EQ(g_log[0], "3 Event loop handler failed: boom");
    EXPECT_EQ(loop().run_depth(), 0);

    post([] { loop().count_completion(); });
    EXPECT_EQ(d_poll(), 1);
}

// Compared with the values before, since earlier tests in the process have already used the same
// counters.
TEST_F(EventLoop, RequestIdsRiseByOneAndCompletionsAreCounted)
{
    const int first = loop().next_request_id();
    EXPECT_GE(first, 1);
    EXPECT_EQ(loop().next_request_id(), first + 1);
    EXPECT_EQ(loop().next_request_id(), first + 2);

    const int before = loop().completed_request_count();
    loop().count_completion();
    EXPECT_EQ(loop().completed_request_count(), before + 1);
}

} // namespace
