// A system of the SDK connected over loopback to the scripted controller,
// and recorders for what the SDK reports through its callbacks.
#ifndef SDK_TEST_LINK_FIXTURE_H
#define SDK_TEST_LINK_FIXTURE_H

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <gtest/gtest.h>

#include "link.h"
#include "log_capture.h"
#include "nexal.h"
#include "testpeer/scriptedcontroller.h"

using namespace std::chrono_literals;

// One completion as the request callback saw it.
struct completion_record
{
    d_req *req;
    int id;
    int type;
    int code;
    std::string text;
    int result_type;
    std::string result;  // the result's literal-like text, see describe_value
};

// One block of traffic as the traffic callback saw it.
struct traffic_record
{
    d_object *system;
    int line;
    int direction;
    std::string bytes;
};

// "error -10 text", "int 5", "real 1.5", "str abc", "bool 1", "empty", ...
// A loopback port on which nothing listens.
inline std::uint16_t closed_port()
{
    boost::asio::io_context context;
    boost::asio::ip::tcp::acceptor acceptor(
        context, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
    return acceptor.local_endpoint().port();
}

inline std::string describe_value(const d_value *v)
{
    if (v == nullptr)
        return "null";
    switch (d_value_type(v)) {
    case D_VALUE_EMPTY:
        return "empty";
    case D_VALUE_VOID:
        return "void";
    case D_VALUE_BOOL:
        return "bool " + std::to_string(d_value_bool(v));
    case D_VALUE_INT:
        return "int " + std::to_string(d_value_int(v));
    case D_VALUE_REAL: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "real %g", d_value_real(v));
        return buf;
    }
    case D_VALUE_STRING:
        return "str " + std::string(d_value_str(v), static_cast<std::size_t>(d_value_len(v)));
    case D_VALUE_BINARY:
        return "bin " + std::string(d_value_bin(v), static_cast<std::size_t>(d_value_len(v)));
    case D_VALUE_ATOMIC: {
        std::string out = "tuple(";
        for (int i = 0; i < d_value_atomic_size(v); ++i)
            out += (i ? ", " : "") + describe_value(d_value_atomic_element_const(v, static_cast<unsigned>(i)));
        return out + ")";
    }
    case D_VALUE_ERROR:
        return "error " + std::to_string(d_value_error_code(v)) + " " + d_value_error_text(v);
    default:
        return "type " + std::to_string(d_value_type(v));
    }
}

// Records the request, output and traffic callbacks; a test may add its
// own reaction to completions.
class recorder
{
public:
    static recorder &instance()
    {
        static recorder r;
        return r;
    }

    void install()
    {
        clear();
        d_set_req_callback(&recorder::on_request);
        d_set_output_callback(&recorder::on_output);
        d_set_comm_callback(&recorder::on_comm);
    }
    void uninstall()
    {
        d_set_req_callback(nullptr);
        d_set_output_callback(nullptr);
        d_set_comm_callback(nullptr);
        on_completion = nullptr;
    }
    void clear()
    {
        completions.clear();
        outputs.clear();
        traffic.clear();
    }

    // Completions of one request, in order.
    std::vector<completion_record> of(d_req *req) const
    {
        std::vector<completion_record> out;
        for (const auto &c : completions)
            if (c.req == req)
                out.push_back(c);
        return out;
    }
    std::vector<completion_record> of_id(int id) const
    {
        std::vector<completion_record> out;
        for (const auto &c : completions)
            if (c.id == id)
                out.push_back(c);
        return out;
    }
    // The output of one request, concatenated.
    std::string output_of(int id) const
    {
        std::string out;
        for (const auto &o : outputs)
            if (o.first == id)
                out += o.second;
        return out;
    }
    // Everything reported on a line in a direction, concatenated.
    std::string traffic_on(int line, int direction) const
    {
        std::string out;
        for (const auto &t : traffic)
            if (t.line == line && t.direction == direction)
                out += t.bytes;
        return out;
    }

    std::vector<completion_record> completions;
    std::vector<std::pair<int, std::string>> outputs;  // request id, bytes
    std::vector<traffic_record> traffic;
    std::function<void(d_req *, int, const char *)> on_completion;

private:
    static void on_request(d_req *req, int code, const char *text)
    {
        recorder &r = instance();
        r.completions.push_back({req, d_request_id(req), d_request_type(req), code, text != nullptr ? text : "(null)",
                                 d_value_type(d_request_result(req)), describe_value(d_request_result(req))});
        if (r.on_completion)
            r.on_completion(req, code, text);
    }
    static void on_output(d_req *req, const char *data, int len)
    {
        instance().outputs.emplace_back(d_request_id(req), std::string(data, static_cast<std::size_t>(len)));
    }
    static void on_comm(d_object *system, int line, int direction, const unsigned char *data, int len)
    {
        instance().traffic.push_back(
            {system, line, direction, std::string(reinterpret_cast<const char *>(data), static_cast<std::size_t>(len))});
    }
};

// Pumps the SDK's loop until the condition holds or the time is up.
inline bool pump_until(const std::function<bool()> &condition,
                       std::chrono::milliseconds timeout = std::chrono::milliseconds(5000))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (d_poll() == 0 && !condition())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A system built from the test description, a running scripted controller
// and the recorders.
class link_test : public ::testing::Test
{
public:
    virtual testpeer::ControllerOptions controller_options() { return {}; }

    void SetUp() override
    {
        controller = std::make_unique<testpeer::ScriptedController>(
            testpeer::DeviceModel::fromFile(testpeer::ScriptedController::testDescriptionPath()),
            controller_options());
        controller->start();
        recorder::instance().install();
        system = d_system_new();
        ASSERT_EQ(d_build_model_from_file(system, testpeer::ScriptedController::testDescriptionPath().c_str()), 0);
        previous_scale = d_link::set_timeout_scale(1.0);
        previous_mode = d_set_req_cancel_mode(1);
    }

    void TearDown() override
    {
        if (system != nullptr) {
            EXPECT_EQ(d_system_delete(system), 0);
        }
        recorder::instance().uninstall();
        d_link::set_timeout_scale(previous_scale);
        d_set_req_cancel_mode(previous_mode);
        d_poll();
        controller->stop();
    }

    // Sets up the TCP link (with or without monitoring line) without
    // connecting.
    void set_up_link(bool monitor = true)
    {
        ASSERT_EQ(d_tcp_conn(system, "127.0.0.1", controller->commandPort(),
                             monitor ? controller->monitorPort() : 0),
                  0);
    }

    // Sets up the link and connects synchronously.
    void connect(bool monitor = true, bool prompt = false)
    {
        set_up_link(monitor);
        if (prompt)
            d_tcp_conn_prompt(system, 1);
        ASSERT_EQ(d_connect(system), 0);
        ASSERT_EQ(d_connection_state(system), 2);
        // The connect completes with the command line's first prompt; tests
        // that act on the monitoring line need the controller to have
        // accepted it too.
        if (monitor) {
            ASSERT_TRUE(controller->waitFor(
                [this] { return controller->openConnections(testpeer::Line::Monitor) >= 1; }, 5s));
        }
        recorder::instance().clear();
        controller->clearTraffic();
    }

    d_object *obj(const char *path)
    {
        d_object *found = d_find_object(system, path);
        EXPECT_NE(found, nullptr) << path;
        return found;
    }

    // Waits for the first completion of the request with this id (request
    // handles are valid only until their completion has been delivered, so
    // tests keep ids).
    bool wait_completed(int id, std::chrono::milliseconds timeout = std::chrono::milliseconds(5000))
    {
        return pump_until([id] { return !recorder::instance().of_id(id).empty(); }, timeout);
    }
    completion_record only_completion(int id)
    {
        const auto found = recorder::instance().of_id(id);
        EXPECT_EQ(found.size(), 1u) << "request " << id;
        return found.empty() ? completion_record{} : found.front();
    }

    std::unique_ptr<testpeer::ScriptedController> controller;
    d_object *system = nullptr;
    double previous_scale = 1.0;
    int previous_mode = 1;
};

#endif
