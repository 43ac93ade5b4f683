// Lifetimes of requests across a replaced link, a connect taken while the
// previous one is still settling, a system deleted from inside a completion
// callback or with an overdue poll, and a reply that meets its time-out:
// every request still gets its completion, the queue never stays blocked,
// deleting never hangs, and nothing runs on a system that is gone.
#include <cstdint>
#include <string>

#include "link_fixture.h"

namespace {

using testpeer::Greeting;
using testpeer::Line;
using testpeer::PushMode;
using testpeer::Reply;
using testpeer::Verb;

class Lifetimes : public link_test
{
public:
    void SetUp() override
    {
        link_test::SetUp();
        controller->setPushMode(PushMode::Manual);
    }

    void TearDown() override
    {
        // The tests' reactions refer to their own locals.
        recorder::instance().on_completion = nullptr;
        link_test::TearDown();
    }

    // The link is usable: a synchronous read answers with the controller's
    // value.
    void expect_usable()
    {
        controller->setValue("uptime", "41");
        EXPECT_EQ(describe_value(d_get_param(obj("uptime"))), "int 41");
    }
};

// A request handed to a disconnected link is failed from the event loop; a
// new link set up before that happens must not swallow the failure.
TEST_F(Lifetimes, RefusedRequestCompletesWhenTheLinkIsReplaced)
{
    set_up_link(true);
    const int id = d_request_id(d_get_param_async(obj("uptime")));
    ASSERT_EQ(d_tcp_conn(system, "127.0.0.1", controller->commandPort(), controller->monitorPort()), 0);
    ASSERT_TRUE(wait_completed(id, 2000ms));
    EXPECT_EQ(only_completion(id).code, -25);
    EXPECT_EQ(only_completion(id).text, "Not connected");
    ASSERT_EQ(d_connect(system), 0);
    expect_usable();
}

// The monitoring line goes down while a read is on the command line, and
// the host sets up a new link as soon as it hears of the loss (from the
// subscription's -25): the read still fails with -25, and requests on the
// new link are not held up behind it.
TEST_F(Lifetimes, RequestOnTheWireCompletesWhenTheLinkIsReplaced)
{
    connect(true);
    const int sub = d_subscribe_param(obj("laser1:dl:cc:current-set"), 100, 0.0);
    ASSERT_TRUE(controller->waitForSubscription("laser1:dl:cc:current-set", 5s));
    controller->script(Verb::ParamRef, "uptime", Reply::silence(), 1);
    const int id = d_request_id(d_get_param_async(obj("uptime")));
    ASSERT_TRUE(controller->waitForReceived(Line::Command, "(param-ref 'uptime)\n", 5s));

    int relinked = 1;
    recorder::instance().on_completion = [&](d_req *req, int code, const char *) {
        if (d_request_id(req) == sub && code == -25 && relinked == 1)
            relinked = d_tcp_conn(system, "127.0.0.1", controller->commandPort(), controller->monitorPort());
    };
    controller->drop(Line::Monitor);
    ASSERT_TRUE(pump_until([&] { return relinked != 1; }));
    EXPECT_EQ(relinked, 0);
    ASSERT_TRUE(wait_completed(id, 2000ms));
    EXPECT_EQ(only_completion(id).code, -25);
    recorder::instance().on_completion = nullptr;

    const int connect_id = d_request_id(d_connect_async(system));
    ASSERT_TRUE(wait_completed(connect_id, 2000ms));
    EXPECT_EQ(only_completion(connect_id).code, 0);
    expect_usable();
}

// The monitoring line is refused while the command line still waits for
// the first prompt, and the host connects again as soon as it hears of the
// loss: the first connect is still failed by its command line, and the
// second one is taken only after that.
TEST_F(Lifetimes, ConnectAgainWhileTheRefusedConnectIsStillSettling)
{
    controller->setGreeting(Greeting{"", true, 200ms});
    ASSERT_EQ(d_tcp_conn(system, "127.0.0.1", controller->commandPort(), closed_port()), 0);
    const int sub = d_subscribe_param(obj("uptime"), 100, 0.0);
    int again = 0;
    recorder::instance().on_completion = [&](d_req *req, int code, const char *) {
        if (d_request_id(req) == sub && code == -25 && again == 0)
            again = d_request_id(d_connect_async(system));
    };
    const int first = d_request_id(d_connect_async(system));
    ASSERT_TRUE(pump_until([&] { return again != 0; }));
    ASSERT_TRUE(wait_completed(first, 2000ms));
    EXPECT_EQ(only_completion(first).code, -25);
    ASSERT_TRUE(wait_completed(again, 2000ms));
    EXPECT_EQ(only_completion(again).code, -25);
    recorder::instance().on_completion = nullptr;
    EXPECT_EQ(d_connection_state(system), 0);
}

// A host may delete the system from inside a completion callback: the
// request (or subscription) whose completion is being delivered does not
// keep the deletion waiting for itself.
TEST_F(Lifetimes, DeletingTheSystemFromACompletionCallback)
{
    enum class source { request, polled_subscription, pushed_subscription };
    for (const source from : {source::request, source::polled_subscription, source::pushed_subscription}) {
        SCOPED_TRACE(static_cast<int>(from));
        if (system == nullptr) {
            system = d_system_new();
            ASSERT_EQ(d_build_model_from_file(system, testpeer::ScriptedController::testDescriptionPath().c_str()), 0);
        }
        connect(from != source::polled_subscription);
        controller->setValue("uptime", "17");
        int id = 0;
        if (from == source::request) {
            id = d_request_id(d_get_param_async(obj("uptime")));
        } else {
            id = d_subscribe_param(obj("uptime"), 50, 0.0);
            if (from == source::pushed_subscription) {
                ASSERT_TRUE(controller->waitForSubscription("uptime", 5s));
                controller->push("uptime");
            }
        }
        // Another subscription, due much later, still ends with -26, and a
        // request waiting behind still runs first.
        const int other = d_subscribe_param(obj("laser1:dl:cc:current-set"), 5000, 0.0);
        const int behind = d_request_id(d_get_param_async(obj("laser1:dl:cc:current-set")));

        int deleted = 1;
        recorder::instance().on_completion = [&](d_req *req, int code, const char *) {
            if (d_request_id(req) == id && code == 0 && deleted == 1) {
                d_object *doomed = system;
                system = nullptr;
                deleted = d_system_delete(doomed);
            }
        };
        ASSERT_TRUE(pump_until([&] { return deleted != 1; }, 5000ms));
        recorder::instance().on_completion = nullptr;
        EXPECT_EQ(deleted, 0);
        EXPECT_EQ(recorder::instance().of_id(behind).size(), 1u);
        ASSERT_FALSE(recorder::instance().of_id(other).empty());
        EXPECT_EQ(recorder::instance().of_id(other).back().code, -26);
        EXPECT_EQ(d_last_param_update(), nullptr);
        d_poll();
    }
}

} // namespace

namespace {

// A polled subscription whose next poll is overdue when its system is
// deleted: the queue's subscription timer, armed and expired by then, must
// not reach the deleted system when the loop runs it afterwards.
TEST_F(Lifetimes, DeletingAPolledSystemWithAnOverduePoll)
{
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        if (system == nullptr) {
            system = d_system_new();
            ASSERT_EQ(d_build_model_from_file(system, testpeer::ScriptedController::testDescriptionPath().c_str()), 0);
        }
        connect(false);
        const int id = d_subscribe_param(obj("uptime"), 50, 0.0);
        ASSERT_TRUE(wait_completed(id));
        // The loop is not run while the next poll falls due.
        const auto overdue = std::chrono::steady_clock::now() + 80ms;
        while (std::chrono::steady_clock::now() < overdue)
            std::this_thread::sleep_for(5ms);
        d_object *doomed = system;
        system = nullptr;
        ASSERT_EQ(d_system_delete(doomed), 0);
        d_poll();
        d_poll();
    }
}

} // namespace

namespace {

// The reply and the end of its time-out are seen by the same turn of the
// loop: the reply wins, and the expired wait does not close the line under
// the next request.
TEST_F(Lifetimes, AReplyArrivingAsItsTimeOutEndsKeepsTheLine)
{
    connect(true);
    d_link::set_timeout_scale(0.001);  // 30 s become 30 ms
    controller->setValue("uptime", "5");
    controller->script(Verb::ParamRef, "uptime", Reply::normal().after(5ms), 1);
    controller->clearTraffic();
    const int id = d_request_id(d_get_param_async(obj("uptime")));
    // Both the reply and the expiry are there before the loop runs again:
    // the reply has been handed to the line, and the time-out, armed before
    // the request went out, has run out.
    ASSERT_TRUE(controller->waitForReceived(Line::Command, "(param-ref 'uptime)\n", 5s));
    const auto expired = std::chrono::steady_clock::now() + 31ms;
    ASSERT_TRUE(controller->waitForSent(Line::Command, "5\n> ", 5s));
    while (std::chrono::steady_clock::now() < expired)
        std::this_thread::sleep_until(expired);
    ASSERT_TRUE(wait_completed(id));
    EXPECT_EQ(only_completion(id).code, 0);
    d_link::set_timeout_scale(1.0);
    d_poll();
    EXPECT_EQ(d_connection_state(system), 2);
    expect_usable();
}

} // namespace
