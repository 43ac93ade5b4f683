// The serial link against the scripted controller behind a pseudo terminal:
// connect handshake and drain, settings, echo removal, requests, time-outs,
// port errors, disconnect and reconnect.
#include <dirent.h>
#include <termios.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "link.h"
#include "log_capture.h"
#include "nexal.h"
#include "serial_link.h"
#include "system.h"
#include "testpeer/scriptedcontroller.h"

namespace {

using namespace std::chrono_literals;
using testpeer::ControllerOptions;
using testpeer::DeviceModel;
using testpeer::Line;
using testpeer::Reply;
using testpeer::ScriptedController;
using testpeer::Verb;

const std::string k_handshake = std::string("\x03\x12", 2) + "0\n";

struct traffic_block
{
    int line;
    int direction;
    std::string bytes;
};

struct completion
{
    int id;
    int type;
    int code;
    std::string text;
};

struct output_block
{
    int id;
    std::string bytes;
};

std::vector<traffic_block> &traffic()
{
    static std::vector<traffic_block> blocks;
    return blocks;
}

std::vector<completion> &completions()
{
    static std::vector<completion> done;
    return done;
}

std::vector<output_block> &outputs()
{
    static std::vector<output_block> blocks;
    return blocks;
}

void record_traffic(d_object *, int line, int direction, const unsigned char *data, int len)
{
    traffic().push_back({line, direction, std::string(reinterpret_cast<const char *>(data), std::size_t(len))});
}

void record_completion(d_req *req, int code, const char *text)
{
    completions().push_back({d_request_id(req), d_request_type(req), code, text != nullptr ? text : "(null)"});
}

void record_output(d_req *req, const char *data, int len)
{
    outputs().push_back({d_request_id(req), std::string(data, std::size_t(len))});
}

// Number of this process's descriptors open on path (also once the device
// node has gone with the other side of the pseudo terminal).
int descriptors_on(const std::string &path)
{
    int count = 0;
    DIR *dir = ::opendir("/proc/self/fd");
    if (dir == nullptr)
        return -1;
    while (dirent *entry = ::readdir(dir)) {
        char target[PATH_MAX] = {};
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
        const std::string opened(target, n > 0 ? std::size_t(n) : 0);
        if (opened == path || opened == path + " (deleted)")
            ++count;
    }
    ::closedir(dir);
    return count;
}

// Everything received on line 0 while the test ran.
std::string received_bytes()
{
    std::string all;
    for (const auto &block : traffic()) {
        if (block.line == 0 && block.direction == 1)
            all += block.bytes;
    }
    return all;
}

std::string sent_bytes()
{
    std::string all;
    for (const auto &block : traffic()) {
        if (block.line == 0 && block.direction == 0)
            all += block.bytes;
    }
    return all;
}

bool has_log(int level, const std::string &text)
{
    for (const auto &line : log_capture::lines()) {
        if (line.level == level && line.text == text)
            return true;
    }
    return false;
}

class SerialLink : public ::testing::Test
{
protected:
    void SetUp() override { start_peer(true); }

    void start_peer(bool echo)
    {
        if (peer_)
            peer_->stop();
        ControllerOptions options;
        options.serial = true;
        options.serialEcho = echo;
        options.monitorLine = false;
        peer_ = std::make_unique<ScriptedController>(
            DeviceModel::fromFile(ScriptedController::testDescriptionPath()), options);
        peer_->start();
        path_ = peer_->serialPath();
        ASSERT_FALSE(path_.empty());
        baseline_fds_ = descriptors_on(path_);

        if (system_ == nullptr) {
            system_ = d_system_new();
            ASSERT_EQ(d_build_model_from_file(system_, ScriptedController::testDescriptionPath().c_str()), 0);
        }
        traffic().clear();
        completions().clear();
        outputs().clear();
        d_set_comm_callback(&record_traffic);
        d_set_req_callback(&record_completion);
        d_set_output_callback(&record_output);
    }

    void TearDown() override
    {
        d_link::set_timeout_scale(1.0);
        if (system_ != nullptr)
            d_system_delete(system_);
        d_set_comm_callback(nullptr);
        d_set_req_callback(nullptr);
        d_set_output_callback(nullptr);
        if (peer_)
            peer_->stop();
    }

    d_object *object(const char *path)
    {
        d_object *found = d_find_object(system_, path);
        EXPECT_NE(found, nullptr) << path;
        return found;
    }

    // Drives the loop until the condition holds or the time is up.
    bool run_until(const std::function<bool()> &condition, std::chrono::milliseconds timeout = 5s)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            if (d_poll() == 0 && !condition())
                std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // Runs the request to its completion and returns it. The handle must
    // not have completed yet (it is freed after its completion).
    completion finish(d_req *req, std::chrono::milliseconds timeout = 5s)
    {
        return finish_id(d_request_id(req), timeout);
    }

    // The same by request id, for requests that may have completed already
    // (request handles are reused once freed; ids are not).
    completion finish_id(int id, std::chrono::milliseconds timeout = 5s)
    {
        const auto find = [id]() -> const completion * {
            for (const auto &c : completions()) {
                if (c.id == id)
                    return &c;
            }
            return nullptr;
        };
        EXPECT_TRUE(run_until([&find] { return find() != nullptr; }, timeout)) << "request " << id;
        if (const completion *c = find())
            return *c;
        return {id, -1, INT_MIN, "no completion"};
    }

    completion connect_with(int baud, const char *settings)
    {
        EXPECT_EQ(d_serial_conn(system_, path_.c_str(), baud, settings), 0);
        return finish(d_connect_async(system_));
    }

    std::string conn_str_for(const std::string &rest) const { return "serial://" + path_ + "@" + rest; }

    std::unique_ptr<ScriptedController> peer_;
    d_object *system_ = nullptr;
    std::string path_;
    int baseline_fds_ = 0;
};

// ---- connect -----------------------------------------------------------------------------------------

TEST_F(SerialLink, ConnectionStringBeforeConnectShowsTheTextAsGiven)
{
    ASSERT_EQ(d_serial_conn(system_, path_.c_str(), 9600, "8n1"), 0);
    EXPECT_STREQ(d_conn_str(system_), conn_str_for("9600/8n1").c_str());
    EXPECT_EQ(d_connection_state(system_), 0);
    // The port stays closed until a connect runs.
    EXPECT_EQ(descriptors_on(path_), baseline_fds_);
}

TEST_F(SerialLink, ConnectGreetsThePortAndDiscardsItsAnswer)
{
    log_capture logs;
    const completion connected = connect_with(9600, "8N1");
    EXPECT_EQ(connected.code, 0);
    EXPECT_EQ(connected.text, "Success");
    EXPECT_EQ(d_connection_state(system_), 2);
    EXPECT_EQ(peer_->serialHandshakes(), 1);
    EXPECT_EQ(peer_->received(Line::Serial), k_handshake);
    EXPECT_STREQ(d_conn_str(system_), conn_str_for("9600/8N1,none").c_str());
    EXPECT_EQ(descriptors_on(path_), baseline_fds_ + 1);

    // The handshake is reported as sent; the controller's echo and answer
    // to it ("0", prompt) are drained and never reported.
    ASSERT_EQ(traffic().size(), 1u);
    EXPECT_EQ(traffic()[0].line, 0);
    EXPECT_EQ(traffic()[0].direction, 0);
    EXPECT_EQ(traffic()[0].bytes, k_handshake);
    ASSERT_TRUE(peer_->waitForSent(Line::Serial, std::string("0\r\n0") + testpeer::kPrompt, 1s));
    EXPECT_TRUE(logs.lines().empty());

    // The first request after the connect sees only its own reply.
    const d_value *uptime = d_get_param(object("uptime"));
    ASSERT_EQ(d_value_type(uptime), D_VALUE_INT);
}

TEST_F(SerialLink, ConnectWhileConnectedAndRequestsWhileDisconnected)
{
    ASSERT_EQ(connect_with(9600, "").code, 0);
    const completion again = finish(d_connect_async(system_));
    EXPECT_EQ(again.code, -24);
    EXPECT_EQ(again.text, "Already connected");
    EXPECT_EQ(d_connection_state(system_), 2);
    EXPECT_EQ(d_serial_conn(system_, path_.c_str(), 9600, ""), -18);

    ASSERT_EQ(d_disconnect(system_), 0);
    const completion read = finish(d_get_param_async(object("uptime")));
    EXPECT_EQ(read.code, -25);
    EXPECT_EQ(read.text, "Not connected");
    const completion disconnect = finish(d_disconnect_async(system_));
    EXPECT_EQ(disconnect.code, -25);
    EXPECT_EQ(disconnect.text, "Not connected");
}

// Settings the grammar refuses: the connect fails before the port is
// configured, and the port is closed again.
TEST_F(SerialLink, SettingsOutsideTheGrammarFailTheConnect)
{
    for (const char *settings : {"8n1", "9N1", "8N3", "8N1;no", "8N1,xx", "8N", "8N1,none", "8N1.5,"}) {
        SCOPED_TRACE(settings);
        log_capture logs;
        const completion connected = connect_with(9600, settings);
        EXPECT_EQ(connected.code, -25);
        EXPECT_EQ(connected.text, "Invalid serial port settings");
        EXPECT_EQ(d_connection_state(system_), 0);
        EXPECT_EQ(descriptors_on(path_), baseline_fds_);
        EXPECT_TRUE(logs.lines().empty());
        EXPECT_STREQ(d_conn_str(system_), conn_str_for(std::string("9600/") + settings).c_str());
    }
    EXPECT_EQ(peer_->serialHandshakes(), 0);
    EXPECT_TRUE(peer_->received(Line::Serial).empty());
}

// Settings of the grammar that the pseudo terminal carries: the connection
// string is read back from the port.
TEST_F(SerialLink, AcceptedSettingsAreReadBackIntoTheConnectionString)
{
    struct accepted
    {
        int baud;
        const char *settings;
        const char *conn_str;
    };
    const accepted cases[] = {
        {9600, "8N1", "9600/8N1,none"},       {19200, "8N1,no", "19200/8N1,none"},
        {115200, "8N2", "115200/8N2,none"},   {57600, "8N2,hw", "57600/8N2,hw"},
        {4800, "8N1,sw", "4800/8N1,sw"},      {38400, "8N1,no", "38400/8N1,none"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.settings);
        const completion connected = connect_with(c.baud, c.settings);
        ASSERT_EQ(connected.code, 0) << connected.text;
        EXPECT_STREQ(d_conn_str(system_), conn_str_for(c.conn_str).c_str());
        ASSERT_EQ(d_disconnect(system_), 0);
        EXPECT_EQ(descriptors_on(path_), baseline_fds_);
    }
    EXPECT_EQ(peer_->serialHandshakes(), int(std::size(cases)));
}

TEST_F(SerialLink, EmptySettingsSetOnlyTheBaudRate)
{
    ASSERT_EQ(connect_with(9600, "8N2,hw").code, 0);
    ASSERT_EQ(d_disconnect(system_), 0);
    ASSERT_EQ(connect_with(2400, "").code, 0);
    EXPECT_STREQ(d_conn_str(system_), conn_str_for("2400/8N2,hw").c_str());
}

TEST_F(SerialLink, BaudZeroKeepsThePortsRate)
{
    ASSERT_EQ(connect_with(300, "8N1").code, 0);
    ASSERT_EQ(d_disconnect(system_), 0);
    ASSERT_EQ(connect_with(0, "8N1,no").code, 0);
    EXPECT_STREQ(d_conn_str(system_), conn_str_for("300/8N1,none").c_str());
    const d_value *uptime = d_get_param(object("uptime"));
    EXPECT_EQ(d_value_type(uptime), D_VALUE_INT);
}

// Settings the port cannot carry: one and a half stop bits (termios has no
// such setting), a parity or character size the pseudo terminal does not
// take, a rate without a platform setting. The connect fails with -25 and
// the system's text, logged as a port error, and the port is closed again.
TEST_F(SerialLink, SettingsThePortCannotCarryFailAsPortErrors)
{
    struct refused
    {
        int baud;
        const char *settings;
        const char *text;  // null: whatever the platform answers
    };
    const refused cases[] = {
        {9600, "8N1.5", "Operation not supported"},
        {9600, "8E1.5,hw", "Operation not supported"},
        {9600, "8E1", "Operation not supported"},
        {9600, "8O2,no", "Operation not supported"},
        {9600, "5N1", nullptr},
        {9600, "7N1", nullptr},
        {12345, "8N1", "Invalid argument"},
        {-9600, "", "Invalid argument"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.baud) + " " + c.settings);
        log_capture logs;
        const completion connected = connect_with(c.baud, c.settings);
        EXPECT_EQ(connected.code, -25);
        if (c.text != nullptr) {
            EXPECT_EQ(connected.text, c.text);
        }
        EXPECT_TRUE(has_log(3, "Error on serial port: " + connected.text)) << connected.text;
        EXPECT_EQ(d_connection_state(system_), 0);
        EXPECT_EQ(descriptors_on(path_), baseline_fds_);
    }
    EXPECT_EQ(peer_->serialHandshakes(), 0);
}

TEST_F(SerialLink, PortThatDoesNotExist)
{
    for (const std::string name : {"/dev/nexal-no-such-port", "nexal-no-such-port"}) {
        SCOPED_TRACE(name);
        log_capture logs;
        ASSERT_EQ(d_serial_conn(system_, name.c_str(), 9600, "8N1"), 0);
        const completion connected = finish(d_connect_async(system_));
        EXPECT_EQ(connected.code, -25);
        EXPECT_EQ(connected.text, "No such file or directory");
        EXPECT_TRUE(has_log(3, "Error on serial port: No such file or directory"));
        EXPECT_EQ(d_connection_state(system_), 0);
        EXPECT_STREQ(d_conn_str(system_), ("serial://" + name + "@9600/8N1").c_str());
    }
}

TEST_F(SerialLink, SynchronousConnectAndDisconnect)
{
    ASSERT_EQ(d_serial_conn(system_, path_.c_str(), 9600, "8N1"), 0);
    EXPECT_EQ(d_connect(system_), 0);
    EXPECT_EQ(d_connection_state(system_), 2);
    EXPECT_EQ(d_disconnect(system_), 0);
    EXPECT_EQ(d_connection_state(system_), 0);
    EXPECT_EQ(descriptors_on(path_), baseline_fds_);
    // Another connect opens the port anew and greets it again.
    EXPECT_EQ(d_connect(system_), 0);
    EXPECT_EQ(peer_->serialHandshakes(), 2);
    EXPECT_EQ(descriptors_on(path_), baseline_fds_ + 1);
}

TEST_F(SerialLink, DisconnectAnswersSuccessAndClosesThePort)
{
    ASSERT_EQ(connect_with(9600, "8N1").code, 0);
    d_req *req = d_disconnect_async(system_);
    EXPECT_EQ(d_connection_state(system_), 2);  // busy until the close has run
    const completion closed = finish(req);
    EXPECT_EQ(closed.code, 0);
    EXPECT_EQ(closed.text, "Success");
    EXPECT_EQ(d_connection_state(system_), 0);
    EXPECT_EQ(descriptors_on(path_), baseline_fds_);
    const d_value *uptime = d_get_param(object("uptime"));
    ASSERT_EQ(d_value_type(uptime), D_VALUE_ERROR);
    EXPECT_EQ(d_value_error_code(uptime), -25);
}

// ---- requests over the line ----------------------------------------------------------------------------

TEST_F(SerialLink, ReadsWritesAndExecutesOverAnEchoingLine)
{
    ASSERT_EQ(connect_with(115200, "8N1").code, 0);
    peer_->setValue("uptime", "4711");
    traffic().clear();

    const d_value *uptime = d_get_param(object("uptime"));
    ASSERT_EQ(d_value_type(uptime), D_VALUE_INT);
    EXPECT_EQ(d_value_int(uptime), 4711);
    EXPECT_EQ(sent_bytes(), "(param-ref 'uptime)\n");
    // What the port delivered is reported as received, echo included.
    EXPECT_EQ(received_bytes(), std::string("(param-ref 'uptime)\r\n4711") + testpeer::kPrompt);

    EXPECT_EQ(d_set_param_real(object("laser1:dl:cc:current-set"), 90.5), 0);
    EXPECT_EQ(peer_->value("laser1:dl:cc:current-set"), "90.5");

    peer_->setCommandResult("system-summary", "\"all fine\"");
    const d_value *summary = d_exec_command(object("system-summary"), nullptr);
    ASSERT_EQ(d_value_type(summary), D_VALUE_STRING);
    EXPECT_STREQ(d_value_str(summary), "all fine");

    // Output lines before the reply reach the output callback; the echo of
    // the telegram does not.
    peer_->setCommandOutput("laser1:config:list", {"first", "second"});
    d_req *list = d_exec_command_async(object("laser1:config:list"), nullptr);
    const int list_id = d_request_id(list);
    const completion listed = finish(list);
    EXPECT_EQ(listed.code, 0);
    std::string printed;
    for (const auto &block : outputs()) {
        EXPECT_EQ(block.id, list_id);
        printed += block.bytes;
    }
    EXPECT_EQ(printed, "first\nsecond\n");

    // A device error reply.
    peer_->script(Verb::ParamRef, "laser1:emission", Reply::error(-10, "parameter not readable"), 1);
    const completion refused = finish(d_get_param_async(object("laser1:emission")));
    EXPECT_EQ(refused.code, -10);
    EXPECT_EQ(refused.text, "parameter not readable");
    EXPECT_EQ(d_connection_state(system_), 2);
}

TEST_F(SerialLink, ControllerWithoutEcho)
{
    start_peer(false);
    ASSERT_EQ(connect_with(9600, "8N1").code, 0);
    peer_->setValue("uptime", "12");
    const d_value *uptime = d_get_param(object("uptime"));
    ASSERT_EQ(d_value_type(uptime), D_VALUE_INT);
    EXPECT_EQ(d_value_int(uptime), 12);
    EXPECT_EQ(d_set_param_str(object("laser1:label"), "no echo"), 0);
    EXPECT_EQ(peer_->value("laser1:label"), "\"no echo\"");
    EXPECT_EQ(finish(d_get_param_async(object("laser1:label"))).code, 0);
    EXPECT_STREQ(d_value_str(d_get_param_cached(object("laser1:label"))), "no echo");
    EXPECT_TRUE(outputs().empty());
}

// A written string that holds the prompt's two characters: the read ends
// inside the echo of the telegram, which must not be taken for the reply.
TEST_F(SerialLink, TelegramHoldingThePromptCharacters)
{
    ASSERT_EQ(connect_with(9600, "8N1").code, 0);
    d_req *write = d_set_param_str_async(object("laser1:label"), "a> b");
    const completion written = finish(write);
    EXPECT_EQ(written.code, 0);
    EXPECT_EQ(written.text, "");
    EXPECT_EQ(peer_->value("laser1:label"), "\"a> b\"");
    EXPECT_TRUE(outputs().empty());

    const d_value *label = d_get_param(object("laser1:label"));
    ASSERT_EQ(d_value_type(label), D_VALUE_STRING);
    EXPECT_STREQ(d_value_str(label), "a> b");
}

TEST_F(SerialLink, ReplyArrivingAfterTheEchoInASecondRead)
{
    ASSERT_EQ(connect_with(9600, "8N1").code, 0);
    peer_->setValue("uptime", "99");
    peer_->script(Verb::ParamRef, "uptime", Reply::normal().after(150ms), 1);
    traffic().clear();
    const completion read = finish(d_get_param_async(object("uptime")));
    ASSERT_EQ(read.code, 0);
    std::vector<std::string> received;
    for (const auto &block : traffic()) {
        if (block.direction == 1)
            received.push_back(block.bytes);
    }
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], "(param-ref 'uptime)\r\n");
    EXPECT_EQ(received[1], std::string("99") + testpeer::kPrompt);
}

TEST_F(SerialLink, RequestsInARowEachLoseTheirEcho)
{
    ASSERT_EQ(connect_with(9600, "8N1").code, 0);
    // Every request runs: none replaces a waiting one.
    const int previous_mode = d_set_req_cancel_mode(0);
    std::vector<int> ids;
    for (int i = 0; i < 5; ++i) {
        ids.push_back(d_request_id(d_set_param_int_async(object("laser1:dl:motor:position-set"), 100 + i)));
        ids.push_back(d_request_id(d_get_param_async(object("laser1:dl:motor:position-set"))));
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const completion done = finish_id(ids[i]);
        EXPECT_EQ(done.code, 0) << done.text;
    }
    d_set_req_cancel_mode(previous_mode);
    EXPECT_EQ(d_value_int(d_get_param_cached(object("laser1:dl:motor:position-set"))), 104);
    EXPECT_EQ(peer_->value("laser1:dl:motor:position-set"), "104");
    EXPECT_TRUE(outputs().empty());
}

TEST_F(SerialLink, CommandWithBase64InputData)
{
    ASSERT_EQ(connect_with(9600, "8N1").code, 0);
    const std::string data(100, 'z');
    d_value *name = d_value_new();
    d_value_set_str(name, "cfg");
    d_req *req = d_exec_command_inout_async(object("laser1:config:import"), name, data.data(), unsigned(data.size()));
    d_value_delete(name);
    const completion done = finish(req);
    EXPECT_EQ(done.code, 0) << done.text;
    ASSERT_TRUE(peer_->waitForExecutions(1, 1s));
    EXPECT_EQ(peer_->executions().back().input, data);
    EXPECT_TRUE(outputs().empty());
}

// Bytes the controller sends while the line is idle (noise on the wire)
// come before the next echo: the echo is not recognised, the noise and the
// echo reach the output callback as lines before the reply, and the reply
// is still found. The line stays up and the next request is clean again.
TEST_F(SerialLink, NoiseWhileIdleReachesOnlyTheOutputOfTheNextRequest)
{
    ASSERT_EQ(connect_with(9600, "8N1").code, 0);
    log_capture logs;
    peer_->setValue("uptime", "31");
    const std::string noise = "\x01noise\xff\n";
    peer_->sendRaw(Line::Serial, noise);
    ASSERT_TRUE(peer_->waitForSent(Line::Serial, noise, 1s));

    const completion read = finish(d_get_param_async(object("uptime")));
    EXPECT_EQ(read.code, 0);
    EXPECT_EQ(d_value_int(d_get_param_cached(object("uptime"))), 31);
    std::string printed;
    for (const auto &block : outputs())
        printed += block.bytes;
    EXPECT_EQ(printed.compare(0, noise.size(), noise), 0) << printed;
    EXPECT_EQ(d_connection_state(system_), 2);
    EXPECT_TRUE(logs.lines().empty());

    outputs().clear();
    peer_->setValue("uptime", "32");
    EXPECT_EQ(finish(d_get_param_async(object("uptime"))).code, 0);
    EXPECT_EQ(d_value_int(d_get_param_cached(object("uptime"))), 32);
    EXPECT_TRUE(outputs().empty());
}

TEST_F(SerialLink, RequestCanceledOnTheWire)
{
    ASSERT_EQ(connect_with(9600, "8N1").code, 0);
    peer_->setValue("uptime", "5");
    peer_->script(Verb::ParamRef, "uptime", Reply::normal().after(100ms), 1);
    d_req *req = d_get_param_async(object("uptime"));
    EXPECT_EQ(d_request_cancel(req), 0);
    const completion canceled = finish(req);
    EXPECT_EQ(canceled.code, -26);
    EXPECT_EQ(canceled.text, "Request canceled");
    EXPECT_EQ(d_connection_state(system_), 2);
    // The reply was read and discarded: the next request gets its own.
    peer_->setValue("uptime", "6");
    const d_value *uptime = d_get_param(object("uptime"));
    ASSERT_EQ(d_value_type(uptime), D_VALUE_INT);
    EXPECT_EQ(d_value_int(uptime), 6);
}

// Without a monitoring line the queue polls subscriptions as requests on
// the port; a lost port shows as polls failing with -25.
TEST_F(SerialLink, SubscriptionsArePolledOverThePort)
{
    ASSERT_EQ(connect_with(115200, "8N1").code, 0);
    peer_->setValue("uptime", "7");
    const int id = d_subscribe_param(object("uptime"), 50, 0.0);
    ASSERT_NE(id, 0);
    const auto updates = [id] {
        std::vector<completion> found;
        for (const auto &c : completions()) {
            if (c.id == id)
                found.push_back(c);
        }
        return found;
    };
    ASSERT_TRUE(run_until([&] { return !updates().empty(); }));
    EXPECT_EQ(updates().front().code, 0);
    EXPECT_EQ(updates().front().type, D_REQ_MONITOR);
    EXPECT_TRUE(peer_->waitForReceived(Line::Serial, "(param-ref 'uptime)\n", 1s));

    peer_->setValue("uptime", "8");
    ASSERT_TRUE(run_until([&] { return updates().size() >= 2; }));
    EXPECT_EQ(updates().back().code, 0);
    EXPECT_EQ(d_value_int(d_get_param_cached(object("uptime"))), 8);

    peer_->drop(Line::Serial);
    ASSERT_TRUE(run_until([&] {
        const auto all = updates();
        return all.back().code == -25 && all.back().text == "Not connected";
    }));
    EXPECT_EQ(d_connection_state(system_), 0);
    EXPECT_EQ(d_unsubscribe_param(object("uptime")), 0);
}

// ---- port errors -------------------------------------------------------------------------------------

TEST_F(SerialLink, PeerClosingThePortWhileIdle)
{
    ASSERT_EQ(connect_with(9600, "8N1").code, 0);
    log_capture logs;
    peer_->drop(Line::Serial);
    const completion read = finish(d_get_param_async(object("uptime")));
    EXPECT_EQ(read.code, -25);
    // The write and the read may both fail; the port error is logged once.
    int port_errors = 0;
    for (const auto &line : log_capture::lines())
        port_errors += line.level == 3 && line.text.rfind("Error on serial port: ", 0) == 0;
    EXPECT_EQ(port_errors, 1);
    EXPECT_EQ(d_connection_state(system_), 0);
    EXPECT_EQ(descriptors_on(path_), baseline_fds_);
}

TEST_F(SerialLink, PeerClosingThePortDuringARequest)
{
    ASSERT_EQ(connect_with(9600, "8N1").code, 0);
    log_capture logs;
    peer_->script(Verb::ParamRef, "uptime", Reply::silence(), 1);
    d_req *req = d_get_param_async(object("uptime"));
    ASSERT_TRUE(run_until([this] { return peer_->received(Line::Serial).find("uptime") != std::string::npos; }));
    peer_->drop(Line::Serial);
    const completion read = finish(req);
    EXPECT_EQ(read.code, -25);
    EXPECT_TRUE(has_log(3, "Error on serial port: " + read.text)) << read.text;
    EXPECT_EQ(d_connection_state(system_), 0);
    EXPECT_EQ(descriptors_on(path_), baseline_fds_);
}

// The controller closes the port while the link drains its answer to the
// handshake: the connect fails as a port error and the port is closed.
TEST_F(SerialLink, PortFailingDuringTheDrainFailsTheConnect)
{
    log_capture logs;
    peer_->dropAfterRequests(0);  // the handshake's "0" line closes the line
    ASSERT_EQ(d_serial_conn(system_, path_.c_str(), 9600, "8N1"), 0);
    const completion connected = finish(d_connect_async(system_));
    EXPECT_EQ(connected.code, -25);
    EXPECT_NE(connected.text, "Operation canceled");
    EXPECT_TRUE(has_log(3, "Error on serial port: " + connected.text)) << connected.text;
    EXPECT_EQ(peer_->serialHandshakes(), 1);
    EXPECT_EQ(d_connection_state(system_), 0);
    EXPECT_EQ(descriptors_on(path_), baseline_fds_);
    // Only the handshake was reported.
    ASSERT_EQ(traffic().size(), 1u);
    EXPECT_EQ(traffic()[0].bytes, k_handshake);
}

// A controller that sends more than the input buffer holds without ending
// a line: the line fails like a broken port.
TEST_F(SerialLink, InputBeyondTheBufferLimitFailsTheLine)
{
    ASSERT_EQ(connect_with(115200, "8N1").code, 0);
    log_capture logs;
    peer_->script(Verb::ParamRef, "uptime", Reply::rawBytes(std::string((std::size_t(64) << 20) + 70000, 'x')), 1);
    // Moving 64 MiB through the pseudo terminal can outlast the reply time-out
    // on a loaded machine; the limit, not the time-out, must end the read.
    const double previous_scale = d_link::set_timeout_scale(10.0);
    const completion read = finish(d_get_param_async(object("uptime")), 280s);
    d_link::set_timeout_scale(previous_scale);
    EXPECT_EQ(read.code, -25);
    EXPECT_TRUE(has_log(0, "Input buffer limit exceeded on serial port"));
    EXPECT_TRUE(has_log(3, "Error on serial port: " + read.text)) << read.text;
    EXPECT_EQ(d_connection_state(system_), 0);
    EXPECT_EQ(descriptors_on(path_), baseline_fds_);
}

// ---- time-outs ---------------------------------------------------------------------------------------

// Makes every reply time-out last scale times as long for one test.
class timeout_scale
{
public:
    explicit timeout_scale(double scale) : previous_(d_link::set_timeout_scale(scale)) {}
    ~timeout_scale() { d_link::set_timeout_scale(previous_); }
    timeout_scale(const timeout_scale &) = delete;
    timeout_scale &operator=(const timeout_scale &) = delete;

private:
    double previous_;
};

// A time-out fails the request with -25, leaves the link disconnected with
// the port closed, and the next connect works at once.
TEST_F(SerialLink, TimeoutClosesThePortAndTheNextConnectWorks)
{
    ASSERT_EQ(connect_with(9600, "8N1").code, 0);
    timeout_scale fast(0.01);  // 30 s become 300 ms
    log_capture logs;
    peer_->script(Verb::ParamRef, "uptime", Reply::silence(), 1);
    const auto started = std::chrono::steady_clock::now();
    const completion read = finish(d_get_param_async(object("uptime")));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 290ms);
    EXPECT_EQ(read.code, -25);
    EXPECT_EQ(read.text, "Operation canceled");
    // Nothing is logged: unlike a broken port, a time-out is no port error.
    EXPECT_TRUE(logs.lines().empty()) << logs.texts().front();
    EXPECT_EQ(d_connection_state(system_), 0);
    EXPECT_EQ(descriptors_on(path_), baseline_fds_);
    const d_value *cached = d_get_param_cached(object("uptime"));
    ASSERT_EQ(d_value_type(cached), D_VALUE_ERROR);
    EXPECT_EQ(d_value_error_code(cached), -25);

    // The next connect opens the port anew and the line works.
    ASSERT_EQ(d_connect(system_), 0);
    EXPECT_EQ(peer_->serialHandshakes(), 2);
    peer_->setValue("uptime", "8");
    const d_value *uptime = d_get_param(object("uptime"));
    ASSERT_EQ(d_value_type(uptime), D_VALUE_INT);
    EXPECT_EQ(d_value_int(uptime), 8);
}

TEST_F(SerialLink, SynchronousRequestTimingOut)
{
    ASSERT_EQ(d_serial_conn(system_, path_.c_str(), 9600, "8N1"), 0);
    ASSERT_EQ(d_connect(system_), 0);
    timeout_scale fast(0.01);
    peer_->script(Verb::ParamRef, "uptime", Reply::silence(), 1);
    const d_value *uptime = d_get_param(object("uptime"));
    ASSERT_EQ(d_value_type(uptime), D_VALUE_ERROR);
    EXPECT_EQ(d_value_error_code(uptime), -25);
    EXPECT_EQ(d_connection_state(system_), 0);
    EXPECT_EQ(d_connect(system_), 0);
}

// Reaches the reply timer of the link the test installs itself.
class probe_link : public d_serial_link
{
public:
    using d_serial_link::d_serial_link;

    // Time left until the reply time-out.
    std::chrono::steady_clock::duration time_left()
    {
        std::lock_guard<std::recursive_mutex> guard(mutex_);
        return reply_timer_.expiry() - std::chrono::steady_clock::now();
    }
};

// The time-out grows with the time the telegram needs on the wire, at the
// rate read back from the port when the link was given baud 0.
TEST_F(SerialLink, TimeoutGrowsWithWireTimeAtTheRateReadBack)
{
    ASSERT_EQ(connect_with(300, "8N1").code, 0);
    ASSERT_EQ(d_disconnect(system_), 0);

    auto *system = static_cast<d_system *>(system_);
    auto link = std::make_shared<probe_link>(system, path_, 0, "8N1");
    system->set_link(link);
    ASSERT_EQ(d_connect(system_), 0);
    EXPECT_STREQ(d_conn_str(system_), conn_str_for("300/8N1,none").c_str());

    timeout_scale fast(0.01);
    peer_->script(Verb::ParamSet, "laser1:label", Reply::silence(), 1);
    // 30 000 characters and the telegram around them: 1001 s at 300 baud
    // and the request's own 30 s, 10.31 s when scaled. The time-out is
    // armed when the telegram is handed to the port.
    d_req *req = d_set_param_str_async(object("laser1:label"), std::string(30000, 'x').c_str());
    EXPECT_GT(link->time_left(), 10000ms);
    EXPECT_LE(link->time_left(), 10310ms);
    // Once everything is written, the reply has the request's own time
    // (300 ms scaled), well before the 10 s are up.
    const completion written = finish(req, 5s);
    EXPECT_EQ(written.code, -25);
    EXPECT_TRUE(peer_->waitForReceived(Line::Serial, std::string(30000, 'x'), 1s));
}

// A port that reports the rate 0 adds no wire time and divides by nothing.
TEST_F(SerialLink, BaudZeroOnAPortWithoutRate)
{
    {
        const int fd = ::open(path_.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd, 0);
        termios settings{};
        ASSERT_EQ(::tcgetattr(fd, &settings), 0);
        ::cfsetispeed(&settings, B0);
        ::cfsetospeed(&settings, B0);
        ASSERT_EQ(::tcsetattr(fd, TCSANOW, &settings), 0);
        ::close(fd);
    }
    auto *system = static_cast<d_system *>(system_);
    auto link = std::make_shared<probe_link>(system, path_, 0, "");
    system->set_link(link);
    ASSERT_EQ(d_connect(system_), 0);
    EXPECT_STREQ(d_conn_str(system_), conn_str_for("0/8N1,none").c_str());

    // The request's own 30 s, 3 s when scaled, and nothing for the wire.
    timeout_scale fast(0.1);
    peer_->script(Verb::ParamSet, "laser1:label", Reply::silence(), 1);
    d_req *req = d_set_param_str_async(object("laser1:label"), std::string(30000, 'x').c_str());
    EXPECT_GT(link->time_left(), 2000ms);
    EXPECT_LE(link->time_left(), 3000ms);
    // The controller closes the port rather than let the test wait.
    peer_->drop(Line::Serial);
    EXPECT_EQ(finish(req).code, -25);
}

} // namespace
