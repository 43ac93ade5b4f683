// Parameter subscriptions against the scripted controller: the "(add" and
// "(remove" telegrams, pushed values and errors with their time stamps,
// polled subscriptions with threshold suppression, and what happens when
// the lines go down and come back.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's count of allocated bytes (its allocator replaces
// the C library's, whose counts then stay empty).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "link_fixture.h"

namespace {

using testpeer::Line;
using testpeer::PushMode;
using testpeer::Reply;
using testpeer::Verb;

// 2021-06-01T12:00:00.500Z
constexpr const char *stamp = "2021-06-01T12:00:00.500Z";
constexpr long long stamp_ms = 1622548800500LL;

std::string value_line(const std::string &path, const std::string &literal)
{
    return std::string("(") + stamp + " '" + path + " " + literal + ")\n";
}

std::string error_line(const std::string &path, int code, const std::string &text)
{
    return "(Error " + std::to_string(code) + " (" + stamp + " '" + path + ") " + text + ")\n";
}

// Bytes the process has allocated and not freed, as its allocator counts them.
std::size_t heap_in_use()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

std::size_t occurrences(const std::string &haystack, const std::string &needle)
{
    std::size_t count = 0;
    for (std::size_t pos = haystack.find(needle); pos != std::string::npos; pos = haystack.find(needle, pos + 1))
        ++count;
    return count;
}

long long now_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

class Subscriptions : public link_test
{
public:
    void SetUp() override
    {
        link_test::SetUp();
        // Values reach the line only when a test sends them.
        controller->setPushMode(PushMode::Manual);
    }

    int subscribe(const char *path, int interval_ms = 100, double threshold = 0.0)
    {
        return d_subscribe_param(obj(path), interval_ms, threshold);
    }

    static std::vector<completion_record> updates(int id) { return recorder::instance().of_id(id); }

    static bool wait_updates(int id, std::size_t count,
                             std::chrono::milliseconds timeout = std::chrono::milliseconds(5000))
    {
        return pump_until([&] { return updates(id).size() >= count; }, timeout);
    }

    // Polls of the parameter the SDK has written on the command line.
    static std::size_t polls_sent(const std::string &path)
    {
        return occurrences(recorder::instance().traffic_on(0, 0), "(param-ref '" + path + ")\n");
    }

    // Waits until two more polls of the parameter have been written: the
    // first of them was written after this call began, and its reply has
    // been handled before the second was written (the command line carries
    // one request at a time).
    static bool wait_poll_answered(const std::string &path)
    {
        const std::size_t before = polls_sent(path);
        return pump_until([&] { return polls_sent(path) >= before + 2; });
    }

    // The waits below drive the library's loop meanwhile: telegrams queued
    // behind a write in progress go out when its completion has run.
    bool wait_subscribed(const char *path, int connection = 1)
    {
        return pump_until([&] {
            for (const auto &s : controller->subscriptions())
                if (s.path == path && s.connection == connection)
                    return true;
            return false;
        });
    }

    bool wait_received(Line line, const std::string &text)
    {
        return pump_until([&] { return controller->received(line).find(text) != std::string::npos; });
    }
};

// ---------------------------------------------------------------------------
// Subscribing on a link with a monitoring line

TEST_F(Subscriptions, AddTelegramsCarryTheIntervalAndTheThreshold)
{
    connect(true);
    log_capture logs;
    struct add_case
    {
        const char *path;
        int interval;
        double threshold;
        std::string telegram;
        bool ignored_threshold;  // logged as ignored
    };
    const add_case cases[] = {
        {"uptime", 100, 0.0, "(add 'uptime 100 0)\n", false},
        {"uptime", 10, 2.9, "(add 'uptime 50 2)\n", false},
        {"uptime", 0, -2.9, "(add 'uptime 50 -2)\n", false},
        {"uptime", 51, 1e30, "(add 'uptime 51 9223372036854775807)\n", false},
        {"laser1:dl:cc:current-set", 250, 0.1, "(add 'laser1:dl:cc:current-set 250 0.10000000000000001)\n", false},
        {"laser1:dl:cc:current-set", 49, 1e20, "(add 'laser1:dl:cc:current-set 50 1e+20)\n", false},
        {"laser1:dl:cc:current-set", 50, 0.0, "(add 'laser1:dl:cc:current-set 50 0)\n", false},
        {"cbc:board:temp-act-baseplate", 1000, 1.5, "(add 'cbc:board:temp-act-baseplate 1000 1.5)\n", false},
        {"laser1:label", 100, 0.5, "(add 'laser1:label 100)\n", true},
        {"laser1:label", 100, 0.0, "(add 'laser1:label 100)\n", false},
        {"emission", 60000, 0.0, "(add 'emission 60000)\n", false},
        {"last-reading", 200, 3.0, "(add 'last-reading 200)\n", true},
        {"laser1:dl:lock:background-trace", 500, 0.0, "(add 'laser1:dl:lock:background-trace 500)\n", false},
    };
    for (const auto &c : cases) {
        controller->clearTraffic();
        recorder::instance().clear();
        log_capture::clear();
        const int id = subscribe(c.path, c.interval, c.threshold);
        EXPECT_NE(id, 0) << c.telegram;
        ASSERT_TRUE(wait_received(Line::Monitor, c.telegram)) << c.telegram;
        EXPECT_EQ(controller->received(Line::Monitor), c.telegram);
        EXPECT_EQ(controller->received(Line::Command), "");
        EXPECT_EQ(recorder::instance().traffic_on(1, 0), c.telegram);
        if (c.ignored_threshold) {
            ASSERT_EQ(log_capture::lines().size(), 1u) << c.telegram;
            const log_line &logged = log_capture::lines().front();
            EXPECT_EQ(logged.level, 2);
            EXPECT_EQ(logged.text, "Threshold ignored for non-numeric parameter");
            ASSERT_NE(logged.req, nullptr);
            EXPECT_EQ(d_request_id(logged.req), id);
            EXPECT_EQ(logged.obj, obj(c.path));
        } else {
            EXPECT_TRUE(log_capture::lines().empty()) << c.telegram << log_capture::texts().front();
        }
    }
}

TEST_F(Subscriptions, SubscribingAgainKeepsOneSubscriptionAndItsHandle)
{
    connect(true);
    const int first = subscribe("uptime", 100, 0.0);
    ASSERT_TRUE(wait_received(Line::Monitor, "(add 'uptime 100 0)\n"));
    const int again = subscribe("uptime", 500, 3.0);
    EXPECT_EQ(again, first);
    ASSERT_TRUE(wait_received(Line::Monitor, "(add 'uptime 500 3)\n"));
    const int other = subscribe("laser1:dl:cc:current-act");
    EXPECT_NE(other, 0);
    EXPECT_NE(other, first);

    // The handle is the request id of the subscription's completions.
    controller->sendRaw(Line::Monitor, value_line("uptime", "12"));
    ASSERT_TRUE(wait_updates(first, 1));
    const completion_record update = updates(first).front();
    EXPECT_EQ(update.type, D_REQ_MONITOR);
    EXPECT_EQ(d_request_object(update.req), obj("uptime"));
    EXPECT_EQ(d_last_param_update(), update.req);

    EXPECT_EQ(d_unsubscribe_param(obj("uptime")), 0);
    EXPECT_EQ(d_unsubscribe_param(obj("uptime")), -1);
    EXPECT_EQ(d_unsubscribe_param(obj("laser1:dl:cc:current-act")), 0);
    EXPECT_EQ(d_unsubscribe_param(obj("laser1:dl:cc:current-set")), -1);
    EXPECT_EQ(d_last_param_update(), nullptr);
}

TEST_F(Subscriptions, PushedValuesCarryTheDevicesTimeStamp)
{
    connect(true);
    struct push_case
    {
        const char *path;
        std::string literal;
        std::string value;
    };
    const push_case cases[] = {
        {"laser1:dl:cc:current-set", "21.5", "real 21.5"},
        {"uptime", "42", "int 42"},
        {"laser1:label", "\"a (b) c\"", "str a (b) c"},
        {"emission", "#t", "bool 1"},
        {"laser1:dl:lock:background-trace", "&AAEC", std::string("bin \0\1\2", 7)},
        {"cbc:board:temp-act-baseplate", "-3e-2", "real -0.03"},
        // A tuple ends the telegram with two closing parentheses; every
        // element is there.
        {"last-reading", "(7 2.5 \"mA\" #t)", "tuple(int 7, real 2.5, str mA, bool 1)"},
        {"laser1:dl:tc:temp-range", "(10.5 40)", "tuple(real 10.5, real 40)"},
    };
    for (const auto &c : cases) {
        const int id = subscribe(c.path);
        ASSERT_TRUE(wait_subscribed(c.path)) << c.path;
        controller->sendRaw(Line::Monitor, value_line(c.path, c.literal));
        ASSERT_TRUE(wait_updates(id, 1)) << c.path;
        const completion_record update = only_completion(id);
        EXPECT_EQ(update.code, 0) << c.path;
        EXPECT_EQ(update.text, "Success") << c.path;
        EXPECT_EQ(update.result, c.value) << c.path;
        const d_value *cached = d_get_param_cached(obj(c.path));
        EXPECT_EQ(describe_value(cached), c.value) << c.path;
        EXPECT_EQ(d_value_timestamp(cached), stamp_ms) << c.path;
        for (int i = 0; i < d_value_atomic_size(cached); ++i) {
            EXPECT_EQ(d_value_timestamp(d_value_atomic_element_const(cached, static_cast<unsigned>(i))), stamp_ms)
                << c.path << " element " << i;
        }
        ASSERT_NE(d_last_param_update(), nullptr);
        EXPECT_EQ(d_request_id(d_last_param_update()), id) << c.path;
    }

    // The controller's own telegrams carry the current time.
    controller->setValue("uptime", "99");
    const long long before = now_ms();
    controller->push("uptime");
    const int id = subscribe("uptime");
    ASSERT_TRUE(wait_updates(id, 2));
    EXPECT_EQ(updates(id).back().result, "int 99");
    const long long pushed = d_value_timestamp(d_get_param_cached(obj("uptime")));
    EXPECT_GE(pushed, before - 1000);
    EXPECT_LE(pushed, now_ms() + 1000);
}

TEST_F(Subscriptions, ErrorTelegramsCompleteWithTheDevicesCodeAndText)
{
    connect(true);
    const int id = subscribe("uptime");
    ASSERT_TRUE(wait_subscribed("uptime"));
    struct error_case
    {
        std::string line;
        int code;
        std::string text;
    };
    const error_case cases[] = {
        {error_line("uptime", -10, "not readable"), -10, "not readable"},
        {error_line("uptime", -13, "value out of range (max 5)"), -13, "value out of range (max 5)"},
        {error_line("uptime", 3, "(busy)"), 3, "(busy)"},
        {testpeer::ScriptedController::errorTelegram(stamp, "uptime", -10, "parameter not readable"), -10,
         "parameter not readable"},
    };
    std::size_t seen = 0;
    for (const auto &c : cases) {
        controller->sendRaw(Line::Monitor, c.line);
        ASSERT_TRUE(wait_updates(id, ++seen)) << c.line;
        const completion_record update = updates(id).back();
        EXPECT_EQ(update.code, c.code) << c.line;
        EXPECT_EQ(update.text, c.text) << c.line;
        EXPECT_EQ(update.result, "error " + std::to_string(c.code) + " " + c.text) << c.line;
        const d_value *cached = d_get_param_cached(obj("uptime"));
        EXPECT_EQ(describe_value(cached), update.result) << c.line;
        EXPECT_EQ(d_value_timestamp(cached), -1) << c.line;
    }
    // The controller's error pushes take the same way.
    controller->pushError("uptime", -11, "gone");
    ASSERT_TRUE(wait_updates(id, ++seen));
    EXPECT_EQ(updates(id).back().code, -11);
    EXPECT_EQ(updates(id).back().text, "gone");
}

TEST_F(Subscriptions, BadTelegramsReachTheSubscriberAsInvalid)
{
    connect(true);
    const int id = subscribe("uptime");
    ASSERT_TRUE(wait_subscribed("uptime"));
    log_capture logs;
    struct bad_case
    {
        std::string line;
        int code;
        std::string text;
    };
    const bad_case cases[] = {
        // A time stamp of 23 characters.
        {"(2021-06-01T12:00:00.50Z 'uptime 5)\n", -2, "Invalid telegram received: (2021-06-01T12:00:00.50Z 'uptime 5)\n"},
        {"(2021-06-01T12:00:00.500Z 'uptime)\n", -2, "Invalid telegram received: (2021-06-01T12:00:00.500Z 'uptime)\n"},
        {"x 'uptime 5\n", -2, "Invalid telegram received: x 'uptime 5\n"},
        {"(Error 0 (2021-06-01T12:00:00.500Z 'uptime) text)\n", -2,
         "Invalid telegram received: (Error 0 (2021-06-01T12:00:00.500Z 'uptime) text)\n"},
        // A telegram whose value is no literal of the parameter's type.
        {value_line("uptime", "abc"), -2, "Invalid integer literal"},
        {value_line("uptime", "1.5"), -2, "Invalid integer literal"},
    };
    std::size_t seen = 0;
    for (const auto &c : cases) {
        controller->sendRaw(Line::Monitor, c.line);
        ASSERT_TRUE(wait_updates(id, ++seen)) << c.line;
        EXPECT_EQ(updates(id).back().code, c.code) << c.line;
        EXPECT_EQ(updates(id).back().text, c.text) << c.line;
        EXPECT_EQ(describe_value(d_get_param_cached(obj("uptime"))), "error -2 " + c.text) << c.line;
    }
    // Nothing was logged, and the line is still up.
    EXPECT_TRUE(log_capture::lines().empty());
    EXPECT_EQ(d_connection_state(system), 2);
    controller->sendRaw(Line::Monitor, value_line("uptime", "5"));
    ASSERT_TRUE(wait_updates(id, ++seen));
    EXPECT_EQ(updates(id).back().result, "int 5");
}

TEST_F(Subscriptions, ManyPushedLinesInOneBlockArriveInOrder)
{
    connect(true);
    const int uptime = subscribe("uptime");
    const int current = subscribe("laser1:dl:cc:current-act");
    ASSERT_TRUE(wait_subscribed("uptime"));
    ASSERT_TRUE(wait_subscribed("laser1:dl:cc:current-act"));
    std::string block;
    std::vector<std::string> expected;
    for (int i = 0; i < 2000; ++i) {
        if (i % 3 == 0) {
            block += value_line("laser1:dl:cc:current-act", std::to_string(i) + ".5");
            expected.push_back("real " + std::to_string(i) + ".5");
        } else {
            block += value_line("uptime", std::to_string(i));
            expected.push_back("int " + std::to_string(i));
        }
    }
    controller->sendRaw(Line::Monitor, block);
    ASSERT_TRUE(pump_until([&] { return recorder::instance().completions.size() >= expected.size(); }));
    std::vector<std::string> got;
    for (const auto &c : recorder::instance().completions) {
        EXPECT_TRUE(c.id == uptime || c.id == current);
        got.push_back(c.result);
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(recorder::instance().traffic_on(1, 1), block);
}

TEST_F(Subscriptions, LongPushedStringsArriveWholeAndShortOnesAfterThemToo)
{
    // A pushed string of several read chunks with escapes at its start, in
    // its middle and at its end, then a shorter and a short one: each
    // arrives as it was sent, with nothing left over from a longer one.
    connect(true);
    const int id = subscribe("laser1:label");
    ASSERT_TRUE(wait_subscribed("laser1:label"));
    std::string run;
    for (std::size_t i = 0; i < 150000; ++i)
        run += static_cast<char>('a' + i % 26);
    struct push_case
    {
        std::string literal;
        std::string value;
    };
    const push_case cases[] = {
        {"\"\\\"" + run + "\\x41" + run + "\\n" + run + "\\\\\"",
         "str \"" + run + "A" + run + "\n" + run + "\\"},
        {"\"" + run + "\\t\"", "str " + run + "\t"},
        {"\"a\\\"b\"", "str a\"b"},
    };
    std::size_t seen = 0;
    for (const auto &c : cases) {
        controller->sendRaw(Line::Monitor, value_line("laser1:label", c.literal));
        ASSERT_TRUE(wait_updates(id, ++seen));
        EXPECT_EQ(updates(id).back().code, 0);
        EXPECT_TRUE(updates(id).back().result == c.value) << c.value.size();
        EXPECT_TRUE(describe_value(d_get_param_cached(obj("laser1:label"))) == c.value);
    }
}

TEST_F(Subscriptions, AHugePushedLineIsNotHeldOnceOrdinaryLinesFollowIt)
{
    // A pushed string of 16 MiB makes the monitoring line's buffers grow;
    // the next ordinary value of the parameter replaces it. Then the library
    // holds what it held before the huge one, not a buffer of its size (the
    // copies the recorder and the controller keep of the traffic are dropped
    // before each count).
    connect(true);
    const int id = subscribe("laser1:label");
    ASSERT_TRUE(wait_subscribed("laser1:label"));
    const std::size_t huge = std::size_t(16) << 20;
    const std::string lines[] = {
        value_line("laser1:label", "\"first\""),
        value_line("laser1:label", "\"" + std::string(huge, 'x') + "\""),
        value_line("laser1:label", "\"second\""),
    };
    std::size_t before = 0;
    for (const std::string &line : lines) {
        controller->sendRaw(Line::Monitor, line);
        ASSERT_TRUE(wait_updates(id, 1, std::chrono::milliseconds(120000)));
        recorder::instance().clear();
        controller->clearTraffic();
        if (before == 0)
            before = heap_in_use();
    }
    EXPECT_EQ(describe_value(d_get_param_cached(obj("laser1:label"))), "str second");
    const std::size_t after = heap_in_use();
    EXPECT_LT(after, before + huge / 8) << "before " << before << " after " << after;
}

TEST_F(Subscriptions, UnsubscribingSendsRemoveAndEndsTheSubscription)
{
    connect(true);
    const int id = subscribe("uptime");
    ASSERT_TRUE(wait_subscribed("uptime"));
    controller->sendRaw(Line::Monitor, value_line("uptime", "8"));
    ASSERT_TRUE(wait_updates(id, 1));
    EXPECT_EQ(d_request_id(d_last_param_update()), id);

    controller->clearTraffic();
    EXPECT_EQ(d_unsubscribe_param(obj("uptime")), 0);
    // Completed before the call returned.
    ASSERT_EQ(updates(id).size(), 2u);
    EXPECT_EQ(updates(id).back().code, -26);
    EXPECT_EQ(updates(id).back().text, "Request canceled");
    EXPECT_EQ(d_last_param_update(), nullptr);
    ASSERT_TRUE(wait_received(Line::Monitor, "(remove 'uptime)\n"));
    EXPECT_EQ(controller->received(Line::Monitor), "(remove 'uptime)\n");
    ASSERT_TRUE(controller->waitForNoSubscription("uptime", 5s));
    // The cached value keeps the last pushed value.
    EXPECT_EQ(describe_value(d_get_param_cached(obj("uptime"))), "int 8");

    // Later lines for it reach no one.
    log_capture logs;
    controller->sendRaw(Line::Monitor, value_line("uptime", "9"));
    ASSERT_TRUE(pump_until([] { return !log_capture::lines().empty(); }));
    EXPECT_EQ(log_capture::texts(), std::vector<std::string>{"2 Parameter 'uptime' is not subscribed"});
    EXPECT_EQ(updates(id).size(), 2u);
    EXPECT_EQ(d_unsubscribe_param(obj("uptime")), -1);

    // Subscribing again makes a new subscription.
    const int fresh = subscribe("uptime");
    EXPECT_NE(fresh, id);
    ASSERT_TRUE(wait_subscribed("uptime"));
}

TEST_F(Subscriptions, UnsubscribingWhileDisconnectedSendsNothing)
{
    set_up_link(true);
    const int id = subscribe("uptime");
    EXPECT_NE(id, 0);
    EXPECT_EQ(d_unsubscribe_param(obj("uptime")), 0);
    EXPECT_EQ(d_unsubscribe_param(obj("uptime")), -1);
    d_poll();
    EXPECT_TRUE(updates(id).empty());
    ASSERT_EQ(d_connect(system), 0);
    const int other = subscribe("emission");
    ASSERT_TRUE(wait_received(Line::Monitor, "(add 'emission 100)\n"));
    EXPECT_EQ(controller->received(Line::Monitor), "(add 'emission 100)\n");
    EXPECT_NE(other, id);
}

// ---------------------------------------------------------------------------
// Connections that end and return

TEST_F(Subscriptions, SubscriptionsAreSentAgainAfterEveryConnect)
{
    set_up_link(true);
    // Made while disconnected: nothing is sent yet.
    const int uptime = subscribe("uptime", 200, 1.0);
    EXPECT_EQ(d_connection_state(system), 0);
    ASSERT_EQ(d_connect(system), 0);
    ASSERT_TRUE(wait_subscribed("uptime", 1));
    const int label = subscribe("laser1:label", 300);
    ASSERT_TRUE(wait_subscribed("laser1:label", 1));
    EXPECT_EQ(controller->received(Line::Monitor), "(add 'uptime 200 1)\n(add 'laser1:label 300)\n");

    // A disconnect tells the first subscription once.
    ASSERT_EQ(d_disconnect(system), 0);
    ASSERT_TRUE(pump_until([&] { return !updates(uptime).empty(); }));
    EXPECT_EQ(updates(uptime).back().code, -25);
    EXPECT_EQ(updates(uptime).back().text, "Not connected");
    EXPECT_TRUE(updates(label).empty());

    // The next connect sends both again, without a call by the host, and
    // the values flow again.
    controller->clearTraffic();
    ASSERT_EQ(d_connect(system), 0);
    ASSERT_TRUE(wait_subscribed("uptime", 2));
    ASSERT_TRUE(wait_subscribed("laser1:label", 2));
    EXPECT_EQ(controller->received(Line::Monitor), "(add 'uptime 200 1)\n(add 'laser1:label 300)\n");
    controller->setValue("laser1:label", "\"back\"");
    controller->push("laser1:label");
    ASSERT_TRUE(wait_updates(label, 1));
    EXPECT_EQ(updates(label).back().result, "str back");
}

TEST_F(Subscriptions, MonitoringLineLostWhileIdle)
{
    connect(true);
    controller->setPushMode(PushMode::OnChange);
    controller->setValue("uptime", "1");
    controller->setValue("emission", "#f");
    const int uptime = subscribe("uptime");
    const int emission = subscribe("emission");
    ASSERT_TRUE(wait_updates(uptime, 1));
    ASSERT_TRUE(wait_updates(emission, 1));
    recorder::instance().clear();

    log_capture logs;
    controller->drop(Line::Monitor);
    ASSERT_TRUE(pump_until([&] { return d_connection_state(system) == 0; }));
    d_poll();
    // Only the first subscription hears of it.
    ASSERT_EQ(recorder::instance().completions.size(), 1u);
    EXPECT_EQ(recorder::instance().completions.front().id, uptime);
    EXPECT_EQ(recorder::instance().completions.front().code, -25);
    EXPECT_EQ(recorder::instance().completions.front().text, "Not connected");
    EXPECT_TRUE(controller->waitForClosed(Line::Command, 5s));

    // Both are restored on the next connect; the controller pushes their
    // values at once.
    controller->setValue("uptime", "2");
    ASSERT_EQ(d_connect(system), 0);
    ASSERT_TRUE(wait_updates(emission, 1));
    ASSERT_TRUE(pump_until([&] { return updates(uptime).size() >= 2; }));
    EXPECT_EQ(updates(uptime).back().result, "int 2");
    EXPECT_EQ(updates(emission).back().result, "bool 0");
}

TEST_F(Subscriptions, DeletingTheSystemEndsEverySubscription)
{
    connect(true);
    const int uptime = subscribe("uptime");
    const int emission = subscribe("emission");
    ASSERT_TRUE(wait_subscribed("uptime"));
    ASSERT_TRUE(wait_subscribed("emission"));
    controller->clearTraffic();
    ASSERT_EQ(d_system_delete(system), 0);
    system = nullptr;
    ASSERT_EQ(updates(uptime).size(), 1u);
    ASSERT_EQ(updates(emission).size(), 1u);
    EXPECT_EQ(updates(uptime).front().code, -26);
    EXPECT_EQ(updates(emission).front().text, "Request canceled");
    // The first "(remove" goes out at once; the line closes right after it,
    // which ends the rest on the controller's side as well.
    EXPECT_TRUE(controller->waitForReceived(Line::Monitor, "(remove 'uptime)\n", 5s));
    EXPECT_TRUE(controller->waitForClosed(Line::Monitor, 5s));
    EXPECT_TRUE(controller->waitForClosed(Line::Command, 5s));
}

TEST_F(Subscriptions, DeletingAPolledSystemEndsEverySubscription)
{
    connect(false);
    const int uptime = subscribe("uptime", 50);
    const int emission = subscribe("emission", 50);
    ASSERT_TRUE(wait_updates(uptime, 1));
    ASSERT_TRUE(wait_updates(emission, 1));
    ASSERT_EQ(d_system_delete(system), 0);
    system = nullptr;
    ASSERT_EQ(updates(uptime).size(), 2u);
    ASSERT_EQ(updates(emission).size(), 2u);
    EXPECT_EQ(updates(uptime).back().code, -26);
    EXPECT_EQ(updates(emission).back().code, -26);
    EXPECT_EQ(d_last_param_update(), nullptr);
    EXPECT_TRUE(controller->waitForClosed(Line::Command, 5s));
}

// ---------------------------------------------------------------------------
// Polled subscriptions (no monitoring line)

TEST_F(Subscriptions, PolledSubscriptionsAskOnTheCommandLine)
{
    connect(false);
    controller->setValue("uptime", "5");
    const long long before = now_ms();
    const int id = subscribe("uptime", 50, 0.0);
    ASSERT_TRUE(wait_updates(id, 1));
    const completion_record update = updates(id).front();
    EXPECT_EQ(update.code, 0);
    EXPECT_EQ(update.text, "Success");
    EXPECT_EQ(update.result, "int 5");
    EXPECT_EQ(update.type, D_REQ_MONITOR);
    // A polled value is stamped with the time it arrived.
    const long long stamped = d_value_timestamp(d_get_param_cached(obj("uptime")));
    EXPECT_GE(stamped, before - 1000);
    EXPECT_LE(stamped, now_ms() + 1000);
    EXPECT_EQ(d_request_id(d_last_param_update()), id);

    EXPECT_TRUE(wait_received(Line::Command, "(param-ref 'uptime)\n"));
    EXPECT_EQ(controller->connectionCount(Line::Monitor), 0);
    // Polling goes on at the interval.
    ASSERT_TRUE(wait_poll_answered("uptime"));
    ASSERT_TRUE(wait_poll_answered("uptime"));
    // Requests still get their turn between the polls.
    EXPECT_EQ(describe_value(d_get_param(obj("laser1:dl:cc:current-set"))), "real 0");
}

TEST_F(Subscriptions, PolledValuesBelowTheThresholdAreNotReported)
{
    connect(false);
    struct step
    {
        std::string literal;
        bool reported;
    };
    struct threshold_case
    {
        const char *path;
        double threshold;
        std::vector<step> steps;
        const char *last;  // the last reported value
    };
    const threshold_case cases[] = {
        {"uptime", 5.9, {{"100", true}, {"103", false}, {"106", true}, {"102", false}, {"100", true}}, "int 100"},
        {"uptime", 0.0, {{"7", true}, {"7", false}, {"8", true}}, "int 8"},
        {"laser1:dl:cc:current-set",
         0.5,
         {{"1.0", true}, {"1.4", false}, {"1.75", true}, {"1.75", false}, {"1.3", false}, {"1.2", true}},
         "real 1.2"},
        {"laser1:label", 2.0, {{"\"a\"", true}, {"\"a\"", false}, {"\"b\"", true}}, "str b"},
        {"last-reading", 0.0, {{"(1 1.5 \"V\" #f)", true}, {"(1 1.5 \"V\" #f)", false}, {"(1 1.5 \"V\" #t)", true}},
         "tuple(int 1, real 1.5, str V, bool 1)"},
    };
    for (const auto &c : cases) {
        controller->setValue(c.path, c.steps.front().literal);
        const int id = subscribe(c.path, 50, c.threshold);
        // A subscription that has just ended may still be in the list and is
        // then taken up again.
        std::size_t reported = updates(id).size();
        for (const auto &s : c.steps) {
            controller->setValue(c.path, s.literal);
            ASSERT_TRUE(wait_poll_answered(c.path)) << c.path << " " << s.literal;
            if (s.reported)
                ++reported;
            EXPECT_EQ(updates(id).size(), reported) << c.path << " " << s.literal;
        }
        EXPECT_EQ(updates(id).back().result, c.last) << c.path;
        EXPECT_EQ(describe_value(d_get_param_cached(obj(c.path))), c.last) << c.path;
        EXPECT_EQ(d_unsubscribe_param(obj(c.path)), 0);
        ASSERT_TRUE(wait_updates(id, reported + 1)) << c.path;
        EXPECT_EQ(updates(id).back().code, -26) << c.path;
    }
}

TEST_F(Subscriptions, PolledErrors)
{
    connect(false);
    // An error reply fails the poll: every one is reported.
    controller->script(Verb::ParamRef, "uptime", Reply::error(-10, "parameter not readable"));
    const int id = subscribe("uptime", 50, 0.0);
    ASSERT_TRUE(wait_updates(id, 3));
    for (const auto &update : updates(id)) {
        EXPECT_EQ(update.code, -10);
        EXPECT_EQ(update.text, "parameter not readable");
        EXPECT_EQ(update.result, "error -10 parameter not readable");
    }
    EXPECT_EQ(describe_value(d_get_param_cached(obj("uptime"))), "error -10 parameter not readable");

    controller->clearScripts();
    controller->setValue("uptime", "4");
    ASSERT_TRUE(pump_until([&] { return updates(id).back().code == 0; }));
    EXPECT_EQ(updates(id).back().result, "int 4");

    // A reply that is no literal of the type is reported once while it
    // lasts: the same error again is no news.
    controller->script(Verb::ParamRef, "uptime", Reply::value("x"));
    const std::size_t before = updates(id).size();
    ASSERT_TRUE(wait_updates(id, before + 1));
    EXPECT_EQ(updates(id).back().code, -2);
    EXPECT_EQ(updates(id).back().text, "Invalid integer literal");
    ASSERT_TRUE(wait_poll_answered("uptime"));
    ASSERT_TRUE(wait_poll_answered("uptime"));
    EXPECT_EQ(updates(id).size(), before + 1);
}

TEST_F(Subscriptions, ParametersThatCannotBeReadNowAreNotPolled)
{
    connect(false);
    // voltage-clip needs the service level; the level is not known yet.
    const int clip = subscribe("laser1:dl:cc:voltage-clip", 50);
    const int uptime = subscribe("uptime", 50);
    ASSERT_TRUE(wait_updates(uptime, 1));
    ASSERT_TRUE(wait_poll_answered("uptime"));
    EXPECT_EQ(polls_sent("laser1:dl:cc:voltage-clip"), 0u);
    // Known to be the normal level: still not.
    EXPECT_EQ(d_user_level(system), 3);
    ASSERT_TRUE(wait_poll_answered("uptime"));
    EXPECT_EQ(polls_sent("laser1:dl:cc:voltage-clip"), 0u);
    EXPECT_TRUE(updates(clip).empty());

    controller->setValue("laser1:dl:cc:voltage-clip", "12.5");
    ASSERT_EQ(d_change_user_level(system, 1, ""), 0);
    ASSERT_TRUE(wait_updates(clip, 1));
    EXPECT_EQ(updates(clip).front().result, "real 12.5");
}

TEST_F(Subscriptions, PolledSubscriptionsFailWhileDisconnectedAndResumeAfterAConnect)
{
    connect(false);
    controller->setValue("uptime", "1");
    const int id = subscribe("uptime", 50);
    ASSERT_TRUE(wait_updates(id, 1));
    ASSERT_EQ(d_disconnect(system), 0);
    // The polls fail as they come due.
    ASSERT_TRUE(pump_until([&] { return updates(id).size() >= 3; }));
    for (std::size_t i = 1; i < updates(id).size(); ++i) {
        EXPECT_EQ(updates(id)[i].code, -25);
        EXPECT_EQ(updates(id)[i].text, "Not connected");
    }
    // After the next connect (which empties the cached values) the value
    // is reported again, even though it did not change.
    ASSERT_EQ(d_connect(system), 0);
    const std::size_t before = updates(id).size();
    ASSERT_TRUE(pump_until([&] {
        const auto all = updates(id);
        return all.size() > before && all.back().code == 0;
    }));
    EXPECT_EQ(updates(id).back().result, "int 1");
}

TEST_F(Subscriptions, PolledAndPushedLinksMakeOneSubscriptionPerParameter)
{
    // The subscription takes the kind of the link it meets at each connect.
    set_up_link(false);
    controller->setValue("uptime", "3");
    const int id = subscribe("uptime", 50);
    ASSERT_EQ(d_connect(system), 0);
    ASSERT_TRUE(wait_updates(id, 1));
    EXPECT_EQ(controller->connectionCount(Line::Monitor), 0);
    ASSERT_EQ(d_disconnect(system), 0);
    set_up_link(true);
    ASSERT_EQ(d_connect(system), 0);
    ASSERT_TRUE(wait_subscribed("uptime"));
    EXPECT_EQ(controller->received(Line::Monitor), "(add 'uptime 50 0)\n");
    controller->sendRaw(Line::Monitor, value_line("uptime", "4"));
    ASSERT_TRUE(pump_until([&] { return !updates(id).empty() && updates(id).back().result == "int 4"; }));
    EXPECT_EQ(d_value_timestamp(d_get_param_cached(obj("uptime"))), stamp_ms);
}

TEST_F(Subscriptions, SubscribingAgainOnAPolledLinkMovesTheNextPoll)
{
    connect(false);
    controller->setValue("uptime", "1");
    const int id = subscribe("uptime", 50);
    ASSERT_TRUE(wait_updates(id, 1));

    // A minute instead of 50 ms: the next poll moves a minute later, while
    // another subscription keeps its pace.
    EXPECT_EQ(subscribe("uptime", 60000), id);
    const std::size_t slowed = polls_sent("uptime");
    subscribe("emission", 50);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(wait_poll_answered("emission"));
    EXPECT_EQ(polls_sent("uptime"), slowed);

    // Back to 50 ms: due again at once.
    controller->setValue("uptime", "2");
    EXPECT_EQ(subscribe("uptime", 50), id);
    ASSERT_TRUE(pump_until([&] { return updates(id).back().result == "int 2"; }));
    EXPECT_GT(polls_sent("uptime"), slowed);
}

TEST_F(Subscriptions, OnlyParametersCanBeSubscribed)
{
    connect(true);
    EXPECT_EQ(d_subscribe_param(nullptr, 100, 0.0), 0);
    EXPECT_EQ(d_subscribe_param(system, 100, 0.0), 0);
    EXPECT_EQ(d_subscribe_param(obj("laser1:dl:store"), 100, 0.0), 0);
    EXPECT_EQ(d_unsubscribe_param(nullptr), -1);
    EXPECT_EQ(d_unsubscribe_param(system), -1);
    EXPECT_EQ(d_unsubscribe_param(obj("laser1:dl:store")), -1);
    d_poll();
    EXPECT_EQ(controller->received(Line::Monitor), "");

    // A subscription has no synchronous wait.
    const int id = subscribe("uptime");
    ASSERT_TRUE(wait_subscribed("uptime"));
    controller->sendRaw(Line::Monitor, value_line("uptime", "3"));
    ASSERT_TRUE(wait_updates(id, 1));
    EXPECT_EQ(updates(id).front().req->wait(), -20);
    EXPECT_EQ(updates(id).size(), 1u);
}

// ---------------------------------------------------------------------------
// Ending a subscription from its own callback

TEST_F(Subscriptions, UnsubscribingFromTheSubscriptionsOwnCallback)
{
    for (const bool monitor : {false, true}) {
        SCOPED_TRACE(monitor ? "monitoring line" : "polled");
        if (d_connection_state(system) != 0) {
            ASSERT_EQ(d_disconnect(system), 0);
        }
        connect(monitor);
        controller->setValue("uptime", "17");
        d_object *uptime = obj("uptime");
        const int id = subscribe("uptime", 50);
        int unsubscribed = 1;
        recorder::instance().on_completion = [&](d_req *req, int code, const char *) {
            if (d_request_id(req) == id && code == 0)
                unsubscribed = d_unsubscribe_param(uptime);
        };
        if (monitor) {
            ASSERT_TRUE(wait_subscribed("uptime"));
            controller->sendRaw(Line::Monitor, value_line("uptime", "17"));
        }
        ASSERT_TRUE(wait_updates(id, 2));
        EXPECT_EQ(unsubscribed, 0);
        EXPECT_EQ(updates(id)[0].result, "int 17");
        EXPECT_EQ(updates(id)[1].code, -26);
        recorder::instance().on_completion = nullptr;
        // Gone from the queue (on a polled link at its next pass).
        ASSERT_TRUE(pump_until([] { return d_last_param_update() == nullptr; }));
        EXPECT_EQ(d_unsubscribe_param(uptime), -1);
        if (monitor) {
            EXPECT_TRUE(wait_received(Line::Monitor, "(remove 'uptime)\n"));
        }
        EXPECT_EQ(updates(id).size(), 2u);
    }
}

} // namespace
