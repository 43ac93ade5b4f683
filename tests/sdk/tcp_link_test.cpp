// The TCP link: connection strings, the connect sequence and first prompt,
// prompt mode, time-outs, lost connections, the monitoring line's read loop
// and dispatch, input limits, keep-alive, and the sockets it reports with
// what a host that waits on them hears.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "link_fixture.h"
#include "testpeer/deadline.h"

namespace {

using testpeer::AcceptMode;
using testpeer::Greeting;
using testpeer::Line;
using testpeer::PushMode;
using testpeer::Reply;
using testpeer::Verb;

bool has_log(int level, const std::string &text)
{
    for (const auto &line : log_capture::lines())
        if (line.level == level && line.text == text)
            return true;
    return false;
}

bool has_log_starting(int level, const std::string &prefix)
{
    for (const auto &line : log_capture::lines())
        if (line.level == level && line.text.compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

int socket_option(int fd, int level, int name)
{
    int value = -1;
    socklen_t size = sizeof value;
    if (::getsockopt(fd, level, name, &value, &size) != 0)
        return -1;
    return value;
}

class TcpLink : public link_test
{
public:
    // Reconnects and checks that the line serves requests again.
    void expect_usable_after_reconnect()
    {
        ASSERT_EQ(d_connect(system), 0);
        EXPECT_EQ(describe_value(d_get_param(obj("ul"))), "int 3");
    }
};

TEST_F(TcpLink, ConnectionStringsAndPorts)
{
    const std::uint16_t cmd = controller->commandPort();
    const std::uint16_t mon = controller->monitorPort();
    set_up_link(true);
    EXPECT_EQ(std::string(d_conn_str(system)), "tcp://127.0.0.1:" + std::to_string(cmd) + "&" + std::to_string(mon));
    EXPECT_EQ(d_system_cmd_port(system), cmd);
    EXPECT_EQ(d_system_mon_port(system), mon);
    EXPECT_EQ(std::string(d_system_ip_addr(system)), "127.0.0.1");
    EXPECT_EQ(d_connection_state(system), 0);

    ASSERT_EQ(d_tcp_conn(system, "127.0.0.1", cmd, 0), 0);
    EXPECT_EQ(std::string(d_conn_str(system)), "tcp://127.0.0.1:" + std::to_string(cmd));
    EXPECT_EQ(d_system_mon_port(system), 0);

    ASSERT_EQ(d_tcp_conn(system, "::1", 1998, 1999), 0);
    EXPECT_EQ(std::string(d_conn_str(system)), "tcp://::1:1998&1999");
    EXPECT_EQ(std::string(d_system_ip_addr(system)), "::1");

    // Without a link, or with the settings of a serial link, there is no
    // TCP address.
    d_object *other = d_system_new();
    EXPECT_EQ(std::string(d_conn_str(other)), "");
    EXPECT_EQ(std::string(d_system_ip_addr(other)), "");
    EXPECT_EQ(d_system_cmd_port(other), 0);
    EXPECT_EQ(d_system_delete(other), 0);
}

TEST_F(TcpLink, UnknownHostFailsWithoutTouchingTheNetwork)
{
    for (const char *host : {"0.0.0.0", "no-such-host.invalid", "::", ""}) {
        ASSERT_EQ(d_tcp_conn(system, host, controller->commandPort(), controller->monitorPort()), 0) << host;
        const bool v6 = std::string(host) == "::";
        EXPECT_EQ(std::string(d_conn_str(system)),
                  std::string(v6 ? "tcp://:::" : "tcp://0.0.0.0:") + std::to_string(controller->commandPort()) + "&" +
                      std::to_string(controller->monitorPort()))
            << host;
        EXPECT_EQ(d_connect(system), -1) << host;
        const int id = d_request_id(d_connect_async(system));
        ASSERT_TRUE(wait_completed(id));
        EXPECT_EQ(only_completion(id).code, -1);
        EXPECT_EQ(only_completion(id).text, "Unknown host");
        EXPECT_EQ(d_connection_state(system), 0);
    }
    EXPECT_EQ(controller->connectionCount(Line::Command), 0);
    EXPECT_EQ(controller->connectionCount(Line::Monitor), 0);
}

TEST_F(TcpLink, ConnectOpensBothLinesAndReadsTheFirstPrompt)
{
    controller->setGreeting(Greeting{"Welcome\nto the controller\n", true, 50ms});
    set_up_link(true);
    std::vector<int> states;
    const int id = d_request_id(d_connect_async(system));
    states.push_back(d_connection_state(system));
    ASSERT_TRUE(pump_until([&] {
        states.push_back(d_connection_state(system));
        return !recorder::instance().of_id(id).empty();
    }));
    const completion_record done = only_completion(id);
    EXPECT_EQ(done.code, 0);
    EXPECT_EQ(done.text, "Success");
    EXPECT_EQ(done.result, "int 0");
    EXPECT_EQ(states.front(), 1);
    EXPECT_EQ(d_connection_state(system), 2);
    // The controller's greeting is the connect request's output; its last
    // line before the prompt is taken as the reply.
    EXPECT_EQ(recorder::instance().output_of(id), "Welcome\n");
    EXPECT_EQ(recorder::instance().traffic_on(0, 1), "Welcome\nto the controller\n\n> ");
    EXPECT_EQ(controller->connectionCount(Line::Command), 1);
    EXPECT_TRUE(controller->waitForConnections(Line::Monitor, 1, 5s));

    // A second connect is refused after the call has returned; the link
    // stays connected, and a new link cannot replace it.
    const std::string conn = d_conn_str(system);
    const int again = d_request_id(d_connect_async(system));
    EXPECT_TRUE(recorder::instance().of_id(again).empty());
    ASSERT_TRUE(wait_completed(again));
    EXPECT_EQ(only_completion(again).code, -24);
    EXPECT_EQ(only_completion(again).text, "Already connected");
    EXPECT_EQ(d_connect(system), -24);
    EXPECT_EQ(d_connection_state(system), 2);
    EXPECT_EQ(d_tcp_conn(system, "127.0.0.1", 1, 2), -18);
    EXPECT_EQ(d_serial_conn(system, "ttyS0", 9600, "8N1"), -18);
    EXPECT_EQ(std::string(d_conn_str(system)), conn);
    EXPECT_EQ(describe_value(d_get_param(obj("ul"))), "int 3");
    EXPECT_EQ(controller->connectionCount(Line::Command), 1);
}

TEST_F(TcpLink, PromptModeDoesNotWaitForTheController)
{
    controller->setGreeting(Greeting{"", false, 0ms});
    set_up_link(true);
    d_tcp_conn_prompt(system, 0x100);  // only the lowest byte counts: off
    d_link::set_timeout_scale(0.01);
    log_capture logs;
    EXPECT_EQ(d_connect(system), -25);
    EXPECT_TRUE(has_log(0, "Communication timeout"));

    d_link::set_timeout_scale(1.0);
    recorder::instance().clear();
    d_tcp_conn_prompt(system, 0x101);
    ASSERT_EQ(d_connect(system), 0);
    // The link supplied the prompt itself and reports it as received.
    EXPECT_EQ(recorder::instance().traffic_on(0, 1), "\n> ");
    controller->setValue("uptime", "17");
    EXPECT_EQ(describe_value(d_get_param(obj("uptime"))), "int 17");
    // The mode stays for the next connect.
    ASSERT_EQ(d_disconnect(system), 0);
    recorder::instance().clear();
    ASSERT_EQ(d_connect(system), 0);
    EXPECT_EQ(recorder::instance().traffic_on(0, 1), "\n> ");
}

TEST_F(TcpLink, APromptWithoutLineFeedIsNoFirstPrompt)
{
    controller->setGreeting(Greeting{"ready> ", false, 0ms});
    set_up_link(false);
    d_link::set_timeout_scale(0.01);
    log_capture logs;
    const int id = d_request_id(d_connect_async(system));
    ASSERT_TRUE(wait_completed(id));
    EXPECT_EQ(only_completion(id).code, -25);
    EXPECT_EQ(only_completion(id).text, "Operation canceled");
    EXPECT_TRUE(has_log(0, "Communication timeout"));
    EXPECT_EQ(d_connection_state(system), 0);
    EXPECT_TRUE(controller->waitForClosed(Line::Command, 5s));
}

TEST_F(TcpLink, FirstPromptAfterABannerOfManyReadsIsFoundWhereverTheReadsCut)
{
    // Megabytes of banner, then the prompt's three characters one read each:
    // every read searches what it added and the two characters before it.
    controller->setGreeting(Greeting{"", false, 0ms});
    set_up_link(false);
    const int id = d_request_id(d_connect_async(system));
    ASSERT_TRUE(controller->waitForConnections(Line::Command, 1, 5s));
    std::string banner;
    while (banner.size() < (std::size_t(4) << 20))
        banner += "a line that ends in no prompt > \n";
    banner += "the last line";
    controller->sendRaw(Line::Command, banner);
    ASSERT_TRUE(pump_until([&] { return controller->waitForSent(Line::Command, "the last line", 0ms); }, 30s));
    d_poll();
    for (const std::string piece : {"\n", ">", " "}) {
        EXPECT_TRUE(recorder::instance().of_id(id).empty()) << "before " << piece;
        controller->sendRaw(Line::Command, piece);
        ASSERT_TRUE(controller->waitForSent(Line::Command, piece, 5s));
        d_poll();
    }
    ASSERT_TRUE(wait_completed(id));
    EXPECT_EQ(only_completion(id).code, 0);
    EXPECT_EQ(recorder::instance().traffic_on(0, 1), banner + "\n> ");
    EXPECT_EQ(describe_value(d_get_param(obj("ul"))), "int 3");
}

TEST_F(TcpLink, RefusedConnectLeavesALinkThatConnectsLater)
{
    const std::uint16_t port = closed_port();
    ASSERT_EQ(d_tcp_conn(system, "127.0.0.1", port, 0), 0);
    const int id = d_request_id(d_connect_async(system));
    ASSERT_TRUE(wait_completed(id));
    EXPECT_EQ(only_completion(id).code, -25);
    EXPECT_EQ(only_completion(id).text, "Connection refused");
    EXPECT_EQ(d_connect(system), -25);
    EXPECT_EQ(d_connection_state(system), 0);

    // A controller appears on that port: the same link connects.
    testpeer::ControllerOptions options;
    options.commandPort = port;
    options.monitorLine = false;
    testpeer::ScriptedController late(
        testpeer::DeviceModel::fromFile(testpeer::ScriptedController::testDescriptionPath()), options);
    late.start();
    EXPECT_EQ(d_connect(system), 0);
    EXPECT_EQ(describe_value(d_get_param(obj("ul"))), "int 3");
    EXPECT_EQ(d_disconnect(system), 0);
    late.stop();
}

TEST_F(TcpLink, MonitoringLineThatCannotOpenFailsTheConnect)
{
    // The first prompt comes late, so the refusal is certainly first (a
    // connect answered before it would be followed by the line's loss).
    controller->setGreeting(Greeting{"", true, 200ms});
    ASSERT_EQ(d_tcp_conn(system, "127.0.0.1", controller->commandPort(), closed_port()), 0);
    log_capture logs;
    const int id = d_request_id(d_connect_async(system));
    ASSERT_TRUE(wait_completed(id));
    EXPECT_EQ(only_completion(id).code, -25);
    EXPECT_TRUE(has_log(2, "Cannot open monitor line: Connection refused"));
    EXPECT_EQ(d_connection_state(system), 0);
    EXPECT_TRUE(controller->waitForClosed(Line::Command, 5s));
    // The same link connects once both ports are right.
    set_up_link(true);
    expect_usable_after_reconnect();
}

TEST_F(TcpLink, ReplyTimeOutClosesTheLines)
{
    connect(true);
    d_link::set_timeout_scale(0.01);
    controller->script(Verb::ParamRef, "uptime", Reply::silence(), 1);
    log_capture logs;
    const d_value *v = d_get_param(obj("uptime"));
    EXPECT_EQ(describe_value(v), "error -25 Operation canceled");
    EXPECT_TRUE(has_log(0, "Communication timeout"));
    EXPECT_EQ(d_connection_state(system), 0);
    EXPECT_TRUE(controller->waitForClosed(Line::Command, 5s));
    EXPECT_TRUE(controller->waitForClosed(Line::Monitor, 5s));
    EXPECT_FALSE(has_log_starting(2, "Monitor line disconnected"));
    d_link::set_timeout_scale(1.0);
    expect_usable_after_reconnect();
}

TEST_F(TcpLink, OutputWithoutAPromptStillTimesOut)
{
    // The time-out runs from the telegram, whatever arrives before the
    // prompt: lines of output do not stop or restart it.
    connect(false);
    d_link::set_timeout_scale(0.01);
    controller->script(Verb::ParamRef, "uptime", Reply::rawBytes("first line\n"), 1);
    log_capture logs;
    const int id = d_request_id(d_get_param_async(obj("uptime")));
    ASSERT_TRUE(wait_completed(id));
    EXPECT_EQ(recorder::instance().output_of(id), "");
    EXPECT_EQ(only_completion(id).result, "error -25 Operation canceled");
    EXPECT_TRUE(has_log(0, "Communication timeout"));
    EXPECT_EQ(d_connection_state(system), 0);
}

TEST_F(TcpLink, SynchronousReadsTakeRepliesLongerThanOneReceive)
{
    // Replies of many receive areas, which the controller writes faster
    // than they are read: each arrives whole and within its time-out (3 s
    // here), whether or not a monitoring line keeps the loop busy.
    for (const bool monitored : {true, false}) {
        connect(monitored);
        d_link::set_timeout_scale(0.1);
        for (const std::size_t size : {std::size_t(65536 - 10), std::size_t(65536 * 5 + 123), std::size_t(900000)}) {
            std::string text;
            for (std::size_t i = 0; i < size; ++i)
                text += static_cast<char>('a' + i % 26);
            controller->setValue("laser1:label", "\"" + text + "\"");
            EXPECT_TRUE(describe_value(d_get_param(obj("laser1:label"))) == "str " + text) << size;
        }
        EXPECT_EQ(describe_value(d_get_param(obj("uptime"))).rfind("int ", 0), 0u);
        d_link::set_timeout_scale(1.0);
        ASSERT_EQ(d_disconnect(system), 0);
    }
}

TEST_F(TcpLink, CommandExecutionsWaitLongerThanReads)
{
    connect(false);
    // 30 s and 360 s scaled: a command survives a delay that a read does not.
    d_link::set_timeout_scale(0.005);  // 150 ms and 1.8 s
    controller->script(Verb::Exec, "system-summary", Reply::normal().after(500ms), 1);
    controller->script(Verb::ParamRef, "uptime", Reply::normal().after(500ms), 1);
    EXPECT_EQ(describe_value(d_exec_command(obj("system-summary"), nullptr)), "str ");
    EXPECT_EQ(d_connection_state(system), 2);
    EXPECT_EQ(describe_value(d_get_param(obj("uptime"))), "error -25 Operation canceled");
    EXPECT_EQ(d_connection_state(system), 0);
}

// Runs an action when the telegram of a request for the path is reported,
// that is just before it is written; every block is still recorded.
class telegram_hook
{
public:
    telegram_hook(const std::string &path, std::function<void()> action)
    {
        instance() = this;
        path_ = path;
        action_ = std::move(action);
        previous_ = d_set_comm_callback(&telegram_hook::on_comm);
    }
    ~telegram_hook()
    {
        d_set_comm_callback(previous_);
        instance() = nullptr;
    }
    telegram_hook(const telegram_hook &) = delete;
    telegram_hook &operator=(const telegram_hook &) = delete;

private:
    static telegram_hook *&instance()
    {
        static telegram_hook *hook = nullptr;
        return hook;
    }
    static void on_comm(d_object *system, int line, int direction, const unsigned char *data, int len)
    {
        telegram_hook *hook = instance();
        if (hook->previous_ != nullptr)
            hook->previous_(system, line, direction, data, len);
        const std::string bytes(reinterpret_cast<const char *>(data), static_cast<std::size_t>(len));
        if (line == 0 && direction == 0 && bytes.find("'" + hook->path_ + ")") != std::string::npos && hook->action_) {
            const std::function<void()> action = std::move(hook->action_);
            hook->action_ = nullptr;
            action();
        }
    }

    std::string path_;
    std::function<void()> action_;
    d_comm_callback previous_ = nullptr;
};

TEST_F(TcpLink, SynchronousReadTakesABufferedReplyWithAPushBeforeIt)
{
    // The controller pushes a value before the read's telegram goes out; the
    // subscriber of that push holds the host until the read's reply has
    // been sent too, so the read finds its reply waiting behind a push.
    controller->setPushMode(PushMode::Manual);
    connect(true);
    const char *const pushed = "laser1:dl:cc:current-act";
    const int sub = d_subscribe_param(obj(pushed), 100, 0.0);
    ASSERT_TRUE(controller->waitForSubscription(pushed, 5s));
    controller->setValue(pushed, "12.5");
    controller->setValue("uptime", "4711");
    std::vector<std::string> pushes;
    bool reply_waiting = false;
    recorder::instance().on_completion = [&](d_req *req, int, const char *) {
        if (d_request_id(req) != sub)
            return;
        pushes.push_back(describe_value(d_request_result(req)));
        reply_waiting = controller->waitForSent(Line::Command, "4711\n> ", 5s);
    };
    {
        telegram_hook hook("uptime", [&] {
            controller->push(pushed);
            ASSERT_TRUE(controller->waitForSent(Line::Monitor, "'laser1:dl:cc:current-act 12.5)", 5s));
        });
        EXPECT_EQ(describe_value(d_get_param(obj("uptime"))), "int 4711");
    }
    // The push reached its subscriber exactly once, inside the read or after.
    ASSERT_TRUE(pump_until([&] { return !pushes.empty(); }));
    recorder::instance().on_completion = nullptr;
    EXPECT_TRUE(reply_waiting);
    controller->setValue("uptime", "4712");
    EXPECT_EQ(describe_value(d_get_param(obj("uptime"))), "int 4712");
    EXPECT_EQ(pushes, std::vector<std::string>{"real 12.5"});
    EXPECT_EQ(d_connection_state(system), 2);
}

// Whether the socket has bytes to read, waiting up to the given time.
bool readable(int fd, int timeout_ms)
{
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, timeout_ms) > 0 && (entry.revents & POLLIN) != 0;
}

// Drives the loop the way a host that waits on the library's sockets before
// it polls does, until the condition holds; false when no socket announced
// anything before the deadline.
bool wait_on_sockets(const std::function<bool()> &condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(testpeer::kDeadlineMs);
    while (!condition()) {
        std::vector<pollfd> entries;
        int fds[8];
        const int count = std::min(d_active_socket_fds(fds, 8), 8);
        for (int i = 0; i < count; ++i)
            entries.push_back(pollfd{fds[i], POLLIN, 0});
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || ::poll(entries.data(), entries.size(), static_cast<int>(left.count())) <= 0)
            return condition();
        d_poll();
    }
    return true;
}

TEST_F(TcpLink, AReplyQuickerThanTheCallIsLeftOnTheSocketForTheHost)
{
    // An asynchronous read whose reply is on the socket before its call has
    // returned (here it is there before the call, and the telegram itself
    // goes unanswered): the call takes nothing off the socket, so a host
    // that waits on the sockets before it polls hears of the reply, and its
    // poll delivers it.
    connect(true);
    int fds[2] = {-1, -1};
    ASSERT_EQ(d_active_socket_fds(fds, 2), 2);
    controller->script(Verb::ParamRef, "uptime", Reply::silence(), 1);
    controller->sendRaw(Line::Command, "4711\n> ");
    ASSERT_TRUE(readable(fds[0], testpeer::kDeadlineMs));
    const int id = d_request_id(d_get_param_async(obj("uptime")));
    EXPECT_TRUE(readable(fds[0], 0));
    ASSERT_TRUE(wait_on_sockets([id] { return !recorder::instance().of_id(id).empty(); }));
    EXPECT_EQ(only_completion(id).result, "int 4711");
    EXPECT_EQ(recorder::instance().traffic_on(0, 1), "4711\n> ");

    // The next read goes the usual way.
    controller->setValue("uptime", "4712");
    const int next = d_request_id(d_get_param_async(obj("uptime")));
    ASSERT_TRUE(wait_on_sockets([next] { return !recorder::instance().of_id(next).empty(); }));
    EXPECT_EQ(only_completion(next).result, "int 4712");
}

TEST_F(TcpLink, EarlierDeadlinesNeverEndALaterReadAndItsOwnStillDoes)
{
    // Synchronous reads keep their deadlines without a timer: answered reads
    // for longer than a time-out leave nothing behind that ends a later read
    // early, and the read that gets no answer ends at its own time-out.
    connect(true);
    d_link::set_timeout_scale(0.01);  // 300 ms
    const auto timeout = d_link::timeout_duration(30);
    const auto start = std::chrono::steady_clock::now();
    int reads = 0;
    while (std::chrono::steady_clock::now() - start < 2 * timeout) {
        controller->setValue("uptime", std::to_string(reads));
        ASSERT_EQ(describe_value(d_get_param(obj("uptime"))), "int " + std::to_string(reads));
        ++reads;
    }
    controller->script(Verb::ParamRef, "uptime", Reply::silence(), 1);
    log_capture logs;
    const auto sent = std::chrono::steady_clock::now();
    EXPECT_EQ(describe_value(d_get_param(obj("uptime"))), "error -25 Operation canceled");
    EXPECT_GE(std::chrono::steady_clock::now() - sent, timeout);
    EXPECT_TRUE(has_log(0, "Communication timeout"));
    EXPECT_EQ(d_connection_state(system), 0);
    d_link::set_timeout_scale(1.0);
    expect_usable_after_reconnect();
}

TEST_F(TcpLink, SynchronousReadTimesOutWhileACallbackRunsTheLoop)
{
    // A subscriber called while a synchronous read waits runs the loop
    // itself, blocking: the read's deadline still ends it. The unanswered
    // read closes the lines, and the subscription hears of the loss.
    controller->setPushMode(PushMode::Manual);
    connect(true);
    const char *const pushed = "laser1:dl:cc:current-act";
    const int sub = d_subscribe_param(obj(pushed), 100, 0.0);
    ASSERT_TRUE(controller->waitForSubscription(pushed, 5s));
    d_link::set_timeout_scale(0.01);
    controller->script(Verb::ParamRef, "uptime", Reply::silence(), 1);

    // Should the deadline be lost, a push and a dropped command line end the
    // nested run and the read after a long while instead, and the checks
    // below fail.
    std::atomic<bool> settled{false};
    std::thread watchdog([&] {
        const auto until = std::chrono::steady_clock::now() + 30s;
        while (!settled && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(10ms);
        if (!settled) {
            controller->push(pushed);
            controller->drop(Line::Command);
        }
    });
    std::vector<std::string> seen;
    int nested_count = -1;
    recorder::instance().on_completion = [&](d_req *req, int, const char *) {
        if (d_request_id(req) != sub)
            return;
        seen.push_back(describe_value(d_request_result(req)));
        if (seen.size() == 1)
            nested_count = d_run_one();
    };
    log_capture logs;
    {
        telegram_hook hook("uptime", [&] { controller->push(pushed); });
        EXPECT_EQ(describe_value(d_get_param(obj("uptime"))), "error -25 Operation canceled");
    }
    settled = true;
    watchdog.join();
    recorder::instance().on_completion = nullptr;
    EXPECT_EQ(nested_count, 1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], "error -25 Not connected");
    EXPECT_TRUE(has_log(0, "Communication timeout"));
    EXPECT_EQ(d_connection_state(system), 0);
    d_link::set_timeout_scale(1.0);
    expect_usable_after_reconnect();
}

TEST_F(TcpLink, ConnectTimesOutWhenNoPromptComes)
{
    controller->setAcceptMode(Line::Command, AcceptMode::Hold);
    set_up_link(true);
    d_link::set_timeout_scale(0.01);
    log_capture logs;
    EXPECT_EQ(d_connect(system), -25);
    EXPECT_TRUE(has_log(0, "Communication timeout"));
    EXPECT_EQ(d_connection_state(system), 0);
    EXPECT_TRUE(controller->waitForClosed(Line::Monitor, 5s));
}

TEST_F(TcpLink, LostConnectionMidRequest)
{
    struct loss_case
    {
        const char *name;
        Reply reply;
        bool monitor;
    };
    const loss_case cases[] = {
        {"dropped", Reply::dropConnection(), true},
        {"half reply", Reply::rawBytes("42\n>", true), true},
        {"half line", Reply::rawBytes("4", true), false},
        {"output then close", Reply::rawBytes("some output\n", true), false},
    };
    for (const auto &c : cases) {
        connect(c.monitor);
        log_capture logs;
        controller->script(Verb::ParamRef, "uptime", c.reply, 1);
        const int id = d_request_id(d_get_param_async(obj("uptime")));
        ASSERT_TRUE(wait_completed(id)) << c.name;
        EXPECT_EQ(only_completion(id).code, -25) << c.name;
        EXPECT_EQ(only_completion(id).text, "End of file") << c.name;
        EXPECT_EQ(describe_value(d_get_param_cached(obj("uptime"))), "error -25 End of file") << c.name;
        EXPECT_EQ(d_connection_state(system), 0) << c.name;
        EXPECT_TRUE(controller->waitForClosed(Line::Command, 5s)) << c.name;
        if (c.monitor) {
            EXPECT_TRUE(controller->waitForClosed(Line::Monitor, 5s)) << c.name;
        }
        // The line's own closing is no monitoring-line failure.
        EXPECT_FALSE(has_log_starting(2, "Monitor line disconnected")) << c.name;
        EXPECT_FALSE(has_log(0, "Communication timeout")) << c.name;
    }
    expect_usable_after_reconnect();
}

TEST_F(TcpLink, MonitoringLineLostWhileIdle)
{
    connect(true);
    log_capture logs;
    controller->drop(Line::Monitor);
    ASSERT_TRUE(pump_until([&] { return d_connection_state(system) == 0; }));
    EXPECT_TRUE(has_log(2, "Monitor line disconnected: End of file"));
    EXPECT_TRUE(controller->waitForClosed(Line::Command, 5s));
    EXPECT_EQ(describe_value(d_get_param(obj("ul"))), "error -25 Not connected");
    expect_usable_after_reconnect();
}

TEST_F(TcpLink, MonitoringLineLostDuringARequest)
{
    connect(true);
    log_capture logs;
    controller->script(Verb::ParamRef, "uptime", Reply::silence(), 1);
    const int id = d_request_id(d_get_param_async(obj("uptime")));
    ASSERT_TRUE(controller->waitForReceived(Line::Command, "(param-ref 'uptime)\n", 5s));
    controller->drop(Line::Monitor);
    ASSERT_TRUE(wait_completed(id));
    EXPECT_EQ(only_completion(id).code, -25);
    EXPECT_TRUE(has_log(2, "Monitor line disconnected: End of file"));
    EXPECT_EQ(d_connection_state(system), 0);
}

TEST_F(TcpLink, DisconnectClosesBothLinesQuietly)
{
    connect(true);
    controller->setValue("uptime", "9");
    EXPECT_EQ(describe_value(d_get_param(obj("uptime"))), "int 9");
    log_capture logs;
    const int id = d_request_id(d_disconnect_async(system));
    EXPECT_EQ(d_connection_state(system), 1);  // closing
    ASSERT_TRUE(wait_completed(id));
    EXPECT_EQ(only_completion(id).code, 0);
    EXPECT_EQ(only_completion(id).text, "Success");
    EXPECT_EQ(d_connection_state(system), 0);
    EXPECT_TRUE(controller->waitForClosed(Line::Command, 5s));
    EXPECT_TRUE(controller->waitForClosed(Line::Monitor, 5s));
    d_poll();
    EXPECT_TRUE(log_capture::lines().empty()) << log_capture::texts().front();
    // A successful disconnect (and connect) empties the cached values.
    EXPECT_EQ(describe_value(d_get_param_cached(obj("uptime"))), "empty");
    EXPECT_EQ(d_disconnect(system), -25);
    const int again = d_request_id(d_disconnect_async(system));
    ASSERT_TRUE(wait_completed(again));
    EXPECT_EQ(only_completion(again).text, "Not connected");
    // The connection string survives.
    EXPECT_NE(std::string(d_conn_str(system)), "");
    expect_usable_after_reconnect();
    EXPECT_EQ(describe_value(d_get_param_cached(obj("uptime"))), "empty");
}

TEST_F(TcpLink, MonitoringLineDispatchLogsWhatNoSubscriptionTakes)
{
    connect(true);
    log_capture logs;
    struct dispatch_case
    {
        std::string line;
        int level;
        std::string log;
    };
    const dispatch_case cases[] = {
        {"(2021-06-01T12:00:00.500Z 'COMMAND_ERROR bad)\n", 1,
         "Error telegram reveived: (2021-06-01T12:00:00.500Z 'COMMAND_ERROR bad)\n"},
        {"(2021-06-01T12:00:00.500Z 'laser1:dl:cc:current-set 21.5)\n", 2,
         "Parameter 'laser1:dl:cc:current-set' is not subscribed"},
        {"(2021-06-01T12:00:00.500Z 'uptime)\n", 2, "Parameter 'uptime' is not subscribed"},
        {"(Error -10 (2021-06-01T12:00:00.500Z 'uptime) not readable)\n", 2, "Parameter 'uptime' is not subscribed"},
        {"garbage\n", 2, "Bad telegram received: garbage\n"},
        {"x'\n", 2, "Bad telegram received: x'\n"},
        {"(2021 'name-without-end\n", 2, "Bad telegram received: (2021 'name-without-end\n"},
        {"(2021 ' 5)\n", 2, "Bad telegram received: (2021 ' 5)\n"},
        {"'\n", 2, "Bad telegram received: '\n"},
    };
    for (const auto &c : cases) {
        log_capture::clear();
        controller->sendRaw(Line::Monitor, c.line);
        ASSERT_TRUE(pump_until([] { return !log_capture::lines().empty(); })) << c.line;
        ASSERT_EQ(log_capture::lines().size(), 1u) << c.line;
        const log_line &logged = log_capture::lines().front();
        EXPECT_EQ(logged.level, c.level) << c.line;
        EXPECT_EQ(logged.text, c.log) << c.line;
        EXPECT_EQ(logged.req, nullptr);
        EXPECT_EQ(logged.obj, nullptr);
    }
    // The traffic callback saw every line as received on the monitoring
    // line, and the line is still up.
    std::string all;
    for (const auto &c : cases)
        all += c.line;
    EXPECT_EQ(recorder::instance().traffic_on(1, 1), all);
    EXPECT_EQ(d_connection_state(system), 2);
    // Several lines in one block are taken one by one.
    log_capture::clear();
    controller->sendRaw(Line::Monitor, "a\nb\nc\n");
    ASSERT_TRUE(pump_until([] { return log_capture::lines().size() >= 3; }));
    EXPECT_EQ(log_capture::texts(), (std::vector<std::string>{"2 Bad telegram received: a\n",
                                                              "2 Bad telegram received: b\n",
                                                              "2 Bad telegram received: c\n"}));
}

TEST_F(TcpLink, InputBeyondTheLimitFailsTheLine)
{
    const std::string flood(d_link::max_input + (1 << 20), 'x');
    connect(true);
    log_capture logs;
    controller->script(Verb::ParamRef, "uptime", Reply::rawBytes(flood), 1);
    // Moving 65 MiB can outlast the reply time-out on a loaded machine; the
    // limit, not the time-out, must end the read.
    const double previous_scale = d_link::set_timeout_scale(10.0);
    const d_value *v = d_get_param(obj("uptime"));
    d_link::set_timeout_scale(previous_scale);
    EXPECT_EQ(describe_value(v), "error -25 No buffer space available");
    EXPECT_TRUE(has_log(0, "Input buffer limit exceeded on command line"));
    EXPECT_EQ(d_connection_state(system), 0);
    EXPECT_TRUE(controller->waitForClosed(Line::Command, 10s));

    expect_usable_after_reconnect();
    log_capture::clear();
    controller->sendRaw(Line::Monitor, flood);
    ASSERT_TRUE(pump_until([&] { return d_connection_state(system) == 0; }, 120s));
    EXPECT_TRUE(has_log(0, "Input buffer limit exceeded on monitoring line"));
    EXPECT_TRUE(has_log(2, "Monitor line disconnected: No buffer space available"));
    expect_usable_after_reconnect();
}

TEST_F(TcpLink, SocketsAndKeepAlive)
{
    EXPECT_EQ(d_active_socket_fds(nullptr, 0), 0);
    connect(true);
    int fds[4] = {-1, -1, -1, -1};
    ASSERT_EQ(d_active_socket_fds(fds, 4), 2);
    // Keep-alive goes on the monitoring line only.
    EXPECT_EQ(socket_option(fds[0], SOL_SOCKET, SO_KEEPALIVE), 0);
    EXPECT_EQ(socket_option(fds[1], SOL_SOCKET, SO_KEEPALIVE), 1);
    EXPECT_EQ(socket_option(fds[1], IPPROTO_TCP, TCP_KEEPIDLE), 3);
    EXPECT_EQ(socket_option(fds[1], IPPROTO_TCP, TCP_KEEPINTVL), 3);
    int one[1] = {-1};
    EXPECT_EQ(d_active_socket_fds(one, 1), 2);
    EXPECT_EQ(one[0], fds[0]);
    ASSERT_EQ(d_disconnect(system), 0);
    EXPECT_EQ(d_active_socket_fds(nullptr, 0), 0);

    // Polled: the command line alone, with keep-alive.
    connect(false);
    ASSERT_EQ(d_active_socket_fds(fds, 4), 1);
    EXPECT_EQ(socket_option(fds[0], SOL_SOCKET, SO_KEEPALIVE), 1);
    EXPECT_EQ(socket_option(fds[0], IPPROTO_TCP, TCP_KEEPIDLE), 3);
}

} // namespace
