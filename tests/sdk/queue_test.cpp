// The request queue: dispatch order, synchronous requests overtaking
// asynchronous ones, the cancel modes, cancellation, connects, requests
// without a line, synchronous calls nested in callbacks, and ending the
// traffic of a system that is deleted or rebuilt.
#include <map>
#include <string>
#include <vector>

#include "link_fixture.h"

namespace {

using testpeer::Line;
using testpeer::Reply;
using testpeer::Verb;

// The telegrams the controller received, one per line feed.
std::vector<std::string> telegrams(const std::string &received)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t lf = received.find('\n'); lf != std::string::npos; lf = received.find('\n', start)) {
        out.push_back(received.substr(start, lf - start));
        start = lf + 1;
    }
    return out;
}

class Queue : public link_test
{
public:
    // Keeps the line busy: a read of "uptime" that the controller answers
    // after the delay, or (without delay) only when release() answers it.
    int occupy_line(std::chrono::milliseconds delay = 0ms)
    {
        controller->script(Verb::ParamRef, "uptime",
                           delay.count() > 0 ? Reply::normal().after(delay) : Reply::silence(), 1);
        const int id = d_request_id(d_get_param_async(obj("uptime")));
        EXPECT_TRUE(controller->waitForReceived(Line::Command, "(param-ref 'uptime)\n", 5s));
        return id;
    }
    void release() { controller->sendRaw(Line::Command, "1\n> "); }
    bool wait_all(const std::vector<int> &ids)
    {
        return pump_until([&] {
            for (int id : ids)
                if (recorder::instance().of_id(id).empty())
                    return false;
            return true;
        });
    }
};

TEST_F(Queue, SynchronousRequestsOvertakeWaitingAsynchronousOnes)
{
    connect();
    d_set_req_cancel_mode(0);
    const int busy = occupy_line(300ms);
    std::vector<int> waiting;
    for (int i = 0; i < 10; ++i)
        waiting.push_back(d_request_id(d_get_param_async(obj("laser1:dl:cc:current-set"))));
    EXPECT_EQ(describe_value(d_get_param(obj("ul"))), "int 3");
    waiting.push_back(busy);
    ASSERT_TRUE(wait_all(waiting));
    const std::vector<std::string> order = telegrams(controller->received(Line::Command));
    ASSERT_EQ(order.size(), 12u);
    EXPECT_EQ(order[0], "(param-ref 'uptime)");
    EXPECT_EQ(order[1], "(param-ref 'ul)");
    for (std::size_t i = 2; i < order.size(); ++i)
        EXPECT_EQ(order[i], "(param-ref 'laser1:dl:cc:current-set)");
}

TEST_F(Queue, CancelModesDecideWhichWaitingDuplicatesAreCanceled)
{
    // Each step: 'W' writes x, 'w' writes another parameter, 'G' reads x.
    struct mode_case
    {
        int mode;
        std::string steps;
        std::string canceled;  // per step: 'c' canceled, '.' sent
    };
    const mode_case cases[] = {
        {1, "WW", "c."},   {1, "WWW", "cc."}, {1, "WG", ".."},   {1, "Ww", ".."},
        {1, "WGW", "..."}, {2, "WGW", "c.."}, {2, "WWGW", "cc.."}, {0, "WWW", "..."},
    };
    connect();
    for (const auto &c : cases) {
        controller->clearTraffic();
        recorder::instance().clear();
        d_set_req_cancel_mode(c.mode);
        const int busy = occupy_line();
        std::vector<int> ids;
        for (char step : c.steps) {
            d_req *req = step == 'W'   ? d_set_param_real_async(obj("laser1:dl:cc:current-set"), 1.5)
                         : step == 'w' ? d_set_param_real_async(obj("laser1:dl:cc:current-clip"), 2.5)
                                       : d_get_param_async(obj("laser1:dl:cc:current-set"));
            ids.push_back(d_request_id(req));
        }
        ids.push_back(busy);
        release();
        ASSERT_TRUE(wait_all(ids)) << c.mode << " " << c.steps;
        std::string outcome;
        int sent = 0;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const completion_record done = only_completion(ids[i]);
            outcome += done.code == -26 ? 'c' : '.';
            if (done.code == -26) {
                EXPECT_EQ(done.text, "Request canceled");
                EXPECT_EQ(done.result, "error -26 Request canceled");
            } else {
                ++sent;
            }
        }
        EXPECT_EQ(outcome, c.canceled) << "mode " << c.mode << " " << c.steps;
        // Canceled requests never reach the line.
        EXPECT_EQ(static_cast<int>(telegrams(controller->received(Line::Command)).size()), sent + 1)
            << "mode " << c.mode << " " << c.steps;
    }
}

TEST_F(Queue, AWriteOnAnIdleLineIsNotCanceledByTheNext)
{
    connect();
    d_set_req_cancel_mode(1);
    const int first = d_request_id(d_set_param_real_async(obj("laser1:dl:cc:current-set"), 1.0));
    const int second = d_request_id(d_set_param_real_async(obj("laser1:dl:cc:current-set"), 2.0));
    ASSERT_TRUE(wait_all({first, second}));
    EXPECT_EQ(only_completion(first).code, 0);
    EXPECT_EQ(only_completion(second).code, 0);
    EXPECT_EQ(controller->value("laser1:dl:cc:current-set"), "2");
}

TEST_F(Queue, CancelModeExportKeepsOnlyValidModes)
{
    EXPECT_EQ(d_set_req_cancel_mode(2), 1);
    EXPECT_EQ(d_set_req_cancel_mode(7), 2);
    EXPECT_EQ(d_set_req_cancel_mode(-1), 2);
    EXPECT_EQ(d_set_req_cancel_mode(0), 2);
    EXPECT_EQ(d_set_req_cancel_mode(1), 0);
}

TEST_F(Queue, CancelingQueuedAndRunningRequests)
{
    connect();
    d_set_req_cancel_mode(0);
    controller->setValue("uptime", "77");
    controller->script(Verb::ParamRef, "uptime", Reply::silence(), 1);
    d_req *on_wire = d_get_param_async(obj("uptime"));
    const int on_wire_id = d_request_id(on_wire);
    ASSERT_TRUE(controller->waitForReceived(Line::Command, "(param-ref 'uptime)\n", 5s));
    d_req *queued = d_gsv_param_async(obj("laser1:dl:cc:current-set"));
    const int queued_id = d_request_id(queued);
    EXPECT_EQ(d_request_cancel(queued), 0);
    EXPECT_EQ(d_request_cancel(on_wire), 0);
    EXPECT_EQ(d_request_cancel(queued), 0);  // again: no change, still 0
    release();
    ASSERT_TRUE(wait_all({on_wire_id, queued_id}));
    // The reply on the wire is read and discarded.
    EXPECT_EQ(only_completion(on_wire_id).code, -26);
    EXPECT_EQ(only_completion(on_wire_id).text, "Request canceled");
    EXPECT_EQ(only_completion(queued_id).code, -26);
    EXPECT_EQ(telegrams(controller->received(Line::Command)), std::vector<std::string>{"(param-ref 'uptime)"});
    // The line is idle again and serves the next request.
    EXPECT_EQ(describe_value(d_get_param(obj("uptime"))), "int 77");
}

TEST_F(Queue, AConnectCancelsEverythingQueuedBeforeIt)
{
    // The controller sends its first prompt only when the test says so.
    controller->setGreeting(testpeer::Greeting{"", false, 0ms});
    set_up_link(true);
    d_set_req_cancel_mode(0);
    const int first_connect = d_request_id(d_connect_async(system));
    EXPECT_EQ(d_connection_state(system), 1);
    const int read = d_request_id(d_get_param_async(obj("ul")));
    const int write = d_request_id(d_set_param_real_async(obj("laser1:dl:cc:current-set"), 1.0));
    const int second_connect = d_request_id(d_connect_async(system));
    ASSERT_TRUE(controller->waitForConnections(Line::Command, 1, 5s));
    controller->sendRaw(Line::Command, "\n> ");
    ASSERT_TRUE(wait_all({first_connect, read, write, second_connect}));
    EXPECT_EQ(only_completion(read).code, -26);
    EXPECT_EQ(only_completion(write).code, -26);
    // The connect that was under way is canceled too (the connection
    // stands); the new one finds the link connected.
    EXPECT_EQ(only_completion(first_connect).code, -26);
    EXPECT_EQ(only_completion(second_connect).code, -24);
    EXPECT_EQ(d_connection_state(system), 2);
    EXPECT_EQ(controller->received(Line::Command), "");
    // The connect on the wire completes when its exchange ends; the queue
    // pass after it finishes the canceled ones, then runs the new connect.
    std::vector<int> order;
    for (const auto &c : recorder::instance().completions)
        order.push_back(c.id);
    EXPECT_EQ(order, (std::vector<int>{first_connect, read, write, second_connect}));
}

TEST_F(Queue, RequestsOfASystemWithoutLinkCompleteAsCanceled)
{
    const int read = d_request_id(d_get_param_async(obj("ul")));
    const int exec = d_request_id(d_exec_command_async(obj("laser1:dl:lock:open"), nullptr));
    const int tree = d_request_id(d_adapt_tree_async(system));
    ASSERT_TRUE(wait_all({read, exec, tree}));
    for (int id : {read, exec, tree}) {
        EXPECT_EQ(only_completion(id).code, -26);
        EXPECT_EQ(only_completion(id).text, "Request canceled");
    }
    EXPECT_EQ(d_connect(system), -26);
    EXPECT_EQ(d_disconnect(system), -26);
}

TEST_F(Queue, ARebuiltTreeSettlesTheRequestsOfItsSubsystemsFirst)
{
    // A subsystem is a system of its own, without link: a request on it
    // completes as canceled, at the latest when its tree is rebuilt.
    d_object *sub = obj("cbc");
    ASSERT_EQ(d_object_type(sub), D_OBJECT_SUBSYSTEM);
    const int id = d_request_id(d_connect_async(sub));
    ASSERT_EQ(d_build_model_from_file(system, testpeer::ScriptedController::testDescriptionPath().c_str()), 0);
    EXPECT_EQ(only_completion(id).code, -26);
    d_poll();
    EXPECT_EQ(recorder::instance().of_id(id).size(), 1u);
    EXPECT_NE(d_find_object(system, "cbc"), nullptr);
}

TEST_F(Queue, ALostLineSettlesEveryWaitingRequest)
{
    connect();
    d_set_req_cancel_mode(0);
    controller->script(Verb::ParamRef, "uptime", Reply::dropConnection().after(100ms), 1);
    const int dropped = d_request_id(d_get_param_async(obj("uptime")));
    std::vector<int> waiting;
    for (const char *path : {"ul", "laser1:dl:cc:current-set", "emission", "laser1:label"})
        waiting.push_back(d_request_id(d_get_param_async(obj(path))));
    std::vector<int> all = waiting;
    all.push_back(dropped);
    ASSERT_TRUE(wait_all(all));
    EXPECT_EQ(only_completion(dropped).result, "error -25 End of file");
    for (int id : waiting)
        EXPECT_EQ(only_completion(id).result, "error -25 Not connected") << id;
}

TEST_F(Queue, ASynchronousCallWhoseLineDropsReturnsNotConnected)
{
    connect();
    controller->script(Verb::ParamRef, "uptime", Reply::dropConnection().after(100ms), 1);
    const int dropped = d_request_id(d_get_param_async(obj("uptime")));
    EXPECT_EQ(describe_value(d_get_param(obj("ul"))), "error -25 Not connected");
    EXPECT_EQ(describe_value(d_get_param_cached(obj("ul"))), "error -25 Not connected");
    ASSERT_TRUE(wait_all({dropped}));
    EXPECT_EQ(only_completion(dropped).code, -25);
    EXPECT_EQ(d_set_param_real(obj("laser1:dl:cc:current-set"), 1.0), -25);
}

TEST_F(Queue, SynchronousCallsNestInCallbacks)
{
    connect();
    d_set_req_cancel_mode(0);
    controller->setValue("uptime", "11");
    controller->setValue("emission", "#t");
    controller->setValue("laser1:dl:cc:current-set", "12.5");
    controller->setValue("laser1:label", "\"head\"");

    const int outer = d_request_id(d_get_param_async(obj("uptime")));
    const int inner = d_request_id(d_get_param_async(obj("emission")));
    std::map<int, std::string> seen;
    std::vector<int> order;
    int inner_poll = -1;
    recorder::instance().on_completion = [&](d_req *req, int, const char *) {
        const int id = d_request_id(req);
        order.push_back(id);
        if (id == outer) {
            // Waits while the inner request completes in the same loop.
            seen[id] = describe_value(d_get_param(obj("laser1:dl:cc:current-set")));
        } else if (id == inner) {
            seen[id] = describe_value(d_get_param(obj("laser1:label")));
            // A poll inside a callback counts its own completions.
            const int late = d_request_id(d_get_param_async(obj("ul")));
            inner_poll = 0;
            while (recorder::instance().of_id(late).empty())
                inner_poll += d_poll_one();
        }
    };
    ASSERT_TRUE(wait_all({outer, inner}));
    EXPECT_EQ(seen[outer], "real 12.5");
    EXPECT_EQ(seen[inner], "str head");
    EXPECT_EQ(inner_poll, 1);
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], outer);
    EXPECT_EQ(order[1], inner);
    EXPECT_EQ(only_completion(outer).result, "int 11");
    EXPECT_EQ(only_completion(inner).result, "bool 1");
    // The line is fine afterwards.
    recorder::instance().on_completion = nullptr;
    EXPECT_EQ(describe_value(d_get_param(obj("ul"))), "int 3");
}

TEST_F(Queue, ASynchronousCallDeliversOtherCompletionsMeanwhile)
{
    connect();
    d_set_req_cancel_mode(0);
    const int busy = occupy_line(200ms);
    const int after = d_request_id(d_exec_command_async(obj("laser1:dl:lock:open"), nullptr));
    EXPECT_EQ(describe_value(d_get_param(obj("ul"))), "int 3");
    // The read on the wire completed during the synchronous call; the one
    // queued behind the synchronous read is delivered later.
    EXPECT_EQ(recorder::instance().of_id(busy).size(), 1u);
    ASSERT_TRUE(wait_all({after}));
}

TEST_F(Queue, DeletingAConnectedSystemRunsItsRequestsFirst)
{
    connect();
    d_set_req_cancel_mode(0);
    const int busy = occupy_line(100ms);
    const int write = d_request_id(d_set_param_real_async(obj("laser1:dl:cc:current-set"), 4.5));
    const int exec = d_request_id(d_exec_command_async(obj("laser1:dl:lock:open"), nullptr));
    ASSERT_EQ(d_system_delete(system), 0);
    system = nullptr;
    for (int id : {busy, write, exec})
        EXPECT_EQ(only_completion(id).code, 0) << id;
    EXPECT_EQ(controller->value("laser1:dl:cc:current-set"), "4.5");
    EXPECT_TRUE(controller->waitForClosed(Line::Command, 5s));
    EXPECT_TRUE(controller->waitForClosed(Line::Monitor, 5s));
    EXPECT_EQ(d_system_delete(system), -8);
}

// A controller that leaves a request unanswered does not hold up the
// deletion: after a moment its lines close as on a reply time-out (one that
// would last an hour here), and the read on the wire and the write behind it
// fail.
TEST_F(Queue, DeletingASystemGivesUpOnAControllerThatDoesNotAnswer)
{
    struct hour_long_timeouts
    {
        double previous = d_link::set_timeout_scale(120.0);
        ~hour_long_timeouts() { d_link::set_timeout_scale(previous); }
    } timeouts;
    connect();
    d_set_req_cancel_mode(0);
    const int busy = occupy_line();
    const int write = d_request_id(d_set_param_real_async(obj("laser1:dl:cc:current-set"), 4.5));
    ASSERT_EQ(d_system_delete(system), 0);
    system = nullptr;
    EXPECT_EQ(only_completion(busy).code, -25);
    EXPECT_EQ(only_completion(write).code, -25);
    EXPECT_NE(controller->value("laser1:dl:cc:current-set"), "4.5");
    EXPECT_TRUE(controller->waitForClosed(Line::Command, 5s));
    EXPECT_TRUE(controller->waitForClosed(Line::Monitor, 5s));
}

// A controller that answers slowly but keeps answering is waited for, however
// long the requests take together: only a quiet line ends the wait.
TEST_F(Queue, DeletingASystemWaitsForAControllerThatKeepsAnswering)
{
    connect();
    d_set_req_cancel_mode(0);
    const int busy = occupy_line(700ms);
    controller->script(Verb::ParamRef, "laser1:dl:cc:current-set", Reply::normal().after(700ms), 1);
    controller->script(Verb::Exec, "laser1:dl:lock:open", Reply::normal().after(700ms), 1);
    const int read = d_request_id(d_get_param_async(obj("laser1:dl:cc:current-set")));
    const int exec = d_request_id(d_exec_command_async(obj("laser1:dl:lock:open"), nullptr));
    ASSERT_EQ(d_system_delete(system), 0);
    system = nullptr;
    for (int id : {busy, read, exec})
        EXPECT_EQ(only_completion(id).code, 0) << id;
    EXPECT_EQ(controller->executions().size(), 1u);
}

TEST_F(Queue, RebuildingTheModelEndsTheTrafficFirst)
{
    connect();
    d_set_req_cancel_mode(0);
    const int busy = occupy_line(100ms);
    const int read = d_request_id(d_get_param_async(obj("laser1:dl:cc:current-set")));
    ASSERT_EQ(d_build_model_from_file(system, testpeer::ScriptedController::testDescriptionPath().c_str()), 0);
    EXPECT_EQ(only_completion(busy).code, 0);
    EXPECT_EQ(only_completion(read).code, 0);
    // Still connected, with the new tree.
    EXPECT_EQ(d_connection_state(system), 2);
    EXPECT_EQ(describe_value(d_get_param(obj("ul"))), "int 3");
}

TEST_F(Queue, RequestRecordsNameTheirKindAndTarget)
{
    connect();
    d_value *v = d_value_new();
    d_value_set_real(v, 1.0);
    struct record_case
    {
        d_req *req;
        int type;
        d_object *target;
    };
    const record_case cases[] = {
        {d_get_param_async(obj("ul")), D_REQ_PARAM_GET, obj("ul")},
        {d_gsv_param_async(obj("ul")), D_REQ_PARAM_GSV, obj("ul")},
        {d_set_param_async(obj("laser1:dl:cc:current-set"), v), D_REQ_PARAM_SET, obj("laser1:dl:cc:current-set")},
        {d_exec_command_async(obj("laser1:dl:lock:open"), nullptr), D_REQ_CMD_EXEC, obj("laser1:dl:lock:open")},
        {d_adapt_tree_async(system), D_REQ_TREE, system},
        {d_disconnect_async(system), D_REQ_DISCONNECT, system},
        {d_connect_async(system), D_REQ_CONNECT, system},
    };
    d_value_delete(v);
    std::vector<int> ids;
    for (const auto &c : cases) {
        EXPECT_EQ(d_request_type(c.req), c.type);
        EXPECT_EQ(d_request_object(c.req), c.target);
        EXPECT_EQ(d_value_type(d_request_result(c.req)), D_VALUE_EMPTY);
        ids.push_back(d_request_id(c.req));
    }
    ASSERT_TRUE(wait_all(ids));
    for (std::size_t i = 1; i < ids.size(); ++i)
        EXPECT_EQ(ids[i], ids[i - 1] + 1);
}

} // namespace
