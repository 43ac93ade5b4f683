// Discovery against the scripted controller's UDP responder.
//
// The library always sends its query to UDP port 60010. The responder
// listens there on a loopback address of the test process's own, and every
// query goes to that address as the target: nothing is ever broadcast, and
// two test processes never meet.
#include <sys/socket.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/error.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <gtest/gtest.h>

#include "discovery.h"
#include "log_capture.h"
#include "nexal.h"
#include "testpeer/loopbackaddress.h"
#include "testpeer/scriptedcontroller.h"

namespace {

using namespace std::chrono_literals;
using testpeer::ControllerOptions;
using testpeer::DeviceModel;
using testpeer::DiscoveryIdentity;
using testpeer::Line;
using testpeer::ScriptedController;

// Runs UDP discovery through the library's C functions against a scripted controller in the same
// process, then checks the completions, the system objects and the log lines that result. The
// fixture starts the controller on this address and installs a callback that appends each
// completion to one static list; a test scripts the replies, calls browse and pumps d_poll until
// the list has grown far enough. Systems, the callback and the discovery itself belong to the
// library and outlive a test, so tear-down has to end the discovery, delete the systems and put
// the callback back.
const std::string k_responder_address = testpeer::processLoopbackAddress();

// What one callback call reported. The values are read during the call because the request gives
// its object only while that system is being reported. The text is copied; the request and object
// pointers are borrowed from the library.
struct completion
{
    d_req *req;
    int id;
    int type;
    int code;
    std::string text;
    d_object *object;
};

// Static, because the callback is a plain function with no context argument through which a list
// could be handed in. An append may move the elements, so a reference into the list must not be
// used across a further completion.
std::vector<completion> &completions()
{
    static std::vector<completion> list;
    return list;
}

void record_completion(d_req *req, int code, const char *text)
{
    // A std::string must not be built from a null pointer, so a missing text is recorded as
    // "(null)" and shows up in a failed comparison.
    completions().push_back({req, d_request_id(req), d_request_type(req), code, text != nullptr ? text : "(null)",
                             d_request_object(req)});
}

// Gathers the top-level objects, which the library lists under a null parent. The result is a
// copy, so TearDown can delete systems while iterating without asking a deleted object for its
// next sibling.
std::vector<d_object *> systems()
{
    std::vector<d_object *> out;
    for (d_object *s = d_first_child(nullptr); s != nullptr; s = d_next_child(s))
        out.push_back(s);
    return out;
}

// True when the discovery port on the responder's address can be bound as
// the responder binds it (sharing the port with other sockets that allow
// it); otherwise why not: a program of the machine's own holds the port on
// every address.
bool discovery_port_free(std::string &why)
{
    boost::asio::io_context context;
    boost::asio::ip::udp::socket probe(context);
    boost::system::error_code error;
    probe.open(boost::asio::ip::udp::v4(), error);
    // Each step runs only if the one before succeeded, so the error that ends up in the message is
    // that of the first failing step. The probe socket closes on return, before the controller
    // binds the same port.
    if (!error)
        probe.set_option(boost::asio::socket_base::reuse_address(true), error);
    if (!error)
        probe.bind({boost::asio::ip::make_address(k_responder_address), k_discovery_port}, error);
    if (error)
        why = "the discovery responder cannot bind " + k_responder_address + ":60010 (" + error.message()
              + "); the library queries only that port";
    return !error;
}

class DiscoveryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The check comes before the controller is created: a skip leaves peer_ null, which is how
        // TearDown, which runs even then, knows that there is nothing to undo.
        std::string why;
        if (!discovery_port_free(why))
            GTEST_SKIP() << why;
        ControllerOptions options;
        options.discovery = true;
        options.discoveryPort = testpeer::kDiscoveryPort;
        options.discoveryAddress = k_responder_address;
        peer_ = std::make_unique<ScriptedController>(
            DeviceModel::fromFile(ScriptedController::testDescriptionPath()), options);
        peer_->start();
        // Entries of an earlier test go before the new callback can add any, so index 0 is this
        // test's first completion.
        completions().clear();
        previous_callback_ = d_set_req_callback(&record_completion);
    }

    void TearDown() override
    {
        if (!peer_)
            return;
        // Ends the discovery first; the poll after it lets an aborted receive run while the
        // request and the systems still exist.
        d_browse_shutdown();
        d_poll();
        for (d_object *s : systems()) {
            // State 0 is disconnected; any other state is ended before the system is deleted. The
            // controller is still running here, since it is stopped last.
            if (d_connection_state(s) != 0)
                d_disconnect(s);
            d_system_delete(s);
        }
        d_set_req_callback(previous_callback_);
        // The entries hold pointers to systems deleted just above.
        completions().clear();
        peer_->stop();
    }

    // Runs the library's loop until the condition holds or the time is up.
    static bool pump_until(const std::function<bool()> &condition, std::chrono::milliseconds timeout = 5s)
    {
        // The steady clock is not affected by changes of the system time, so the limit holds even
        // if the clock is set during a run.
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            // Polling comes before the first check, and the check before the deadline, so the
            // condition is tested at least once whatever the timeout.
            d_poll();
            if (condition())
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // d_poll returns at once when nothing is ready; the short sleep keeps the wait from
            // using a whole core.
            std::this_thread::sleep_for(1ms);
        }
    }

    // Waits for at least this many completions. A test that must rule out further ones checks the
    // exact size afterwards.
    static bool pump_until_completions(std::size_t count)
    {
        return pump_until([count] { return completions().size() >= count; });
    }

    static bool pump_until_logged(const std::string &line)
    {
        return pump_until([&line] {
            for (const auto &text : log_capture::texts()) {
                if (text == line)
                    return true;
            }
            return false;
        });
    }

    d_req *browse()
    {
        d_req *req = d_browse_async(k_responder_address.c_str(), 1);
        // An ASSERT macro returns without a value and cannot be used in a function that returns
        // one, so this records a failure and hands the pointer on.
        EXPECT_NE(req, nullptr);
        return req;
    }

    // Null when SetUp skipped the test.
    std::unique_ptr<ScriptedController> peer_;
    d_req_callback previous_callback_ = nullptr;
};

TEST_F(DiscoveryTest, FindsTheControllerAndConnectsToIt)
{
    d_req *req = browse();
    ASSERT_NE(req, nullptr);
    // 6 is the request type of a discovery; the callback must report the same number as the
    // request does before it completes.
    EXPECT_EQ(d_request_type(req), 6);
    EXPECT_EQ(d_request_object(req), nullptr);
    ASSERT_TRUE(pump_until_completions(1));

    const completion &c = completions()[0];
    EXPECT_EQ(c.req, req);
    EXPECT_EQ(c.type, 6);
    EXPECT_EQ(c.code, 0);
    EXPECT_EQ(c.text, "Success");
    ASSERT_NE(c.object, nullptr);
    // The found system is the request's object only while it is reported.
    EXPECT_EQ(d_request_object(req), nullptr);
    EXPECT_EQ(systems(), std::vector<d_object *>{c.object});

    // A default identity equals what the controller sends when a test has set none, so its fields
    // serve as the expected values.
    const DiscoveryIdentity identity;
    d_object *system = c.object;
    EXPECT_STREQ(d_system_serial_number(system), identity.serialNumber.c_str());
    EXPECT_STREQ(d_system_firmware_version(system), identity.firmwareVersion.c_str());
    EXPECT_STREQ(d_system_nexal_version(system), identity.protocolVersion.c_str());
    EXPECT_STREQ(d_system_type(system), identity.systemType.c_str());
    EXPECT_STREQ(d_system_model(system), identity.systemModel.c_str());
    EXPECT_STREQ(d_system_label(system), identity.systemLabel.c_str());
    EXPECT_EQ(d_system_xml_provider_port(system), 0);
    // The address is the one named in the reply. The sender's address is used only when the reply
    // has no usable one, as the next test shows.
    EXPECT_STREQ(d_system_ip_addr(system), "127.0.0.1");
    EXPECT_EQ(d_system_cmd_port(system), peer_->commandPort());
    EXPECT_EQ(d_system_mon_port(system), peer_->monitorPort());
    EXPECT_EQ(d_connection_state(system), 0);

    EXPECT_EQ(peer_->received(Line::Discovery), "whoareyou?");
    // One browse sends one query; there is no repeat while the reply is on its way.
    EXPECT_EQ(peer_->discoveryQueries(), 1);

    // The system is ready to connect.
    EXPECT_EQ(d_connect(system), 0);
    // State 2 is connected, after state 0 above.
    EXPECT_EQ(d_connection_state(system), 2);
    EXPECT_EQ(d_disconnect(system), 0);
}

// Replies that leave out trailing fields, or name an unusable address, still give a system that
// can be connected to. The missing address is filled in from the sender and the missing ports from
// defaults.
TEST_F(DiscoveryTest, ShortRepliesUseTheUsualOrTheirOwnPorts)
{
    log_capture log;
    // The outer parentheses of the raw literal are part of its delimiters, so the first telegram
    // has a single pair, like the others. Its quoted "Kyr pro" is one field despite the space.
    peer_->setDiscoveryReplies(std::vector<std::string>{
        R"x((SN123 1.2.3 2.3 Kyr "Kyr pro" lab))x",
        "(Palvexo-DRT-0042 1.2.3 2.3 Kyr \"Kyr pro\" lab)",
        "(SN9 1 2 t m l 4711 nowhere 2001 0)",
    });
    browse();
    ASSERT_TRUE(pump_until_completions(3));

    struct expected
    {
        const char *serial;
        int cmd;
        int mon;
        std::string conn;
        int xml;
    };
    const std::string tcp = "tcp://" + k_responder_address;
    // The first two replies differ only in the serial number, so that alone selects between 1998
    // with 1999 and 50000 without a monitor port. The third gives its own: 4711 for XML, 2001 for
    // commands and 0 for monitoring. A monitor port of 0 leaves the "&" part out of the connection
    // string.
    const expected rows[] = {
        {"SN123", 1998, 1999, tcp + ":1998&1999", 0},
        {"Palvexo-DRT-0042", 50000, 0, tcp + ":50000", 0},
        {"SN9", 2001, 0, tcp + ":2001", 4711},
    };
    // Checked before the loop, which indexes both lists up to 2.
    ASSERT_EQ(systems().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const completion &c = completions()[i];
        EXPECT_EQ(c.code, 0);
        ASSERT_NE(c.object, nullptr);
        // Systems are listed in the order in which their replies arrived.
        EXPECT_EQ(c.object, systems()[i]);
        EXPECT_STREQ(d_system_serial_number(c.object), rows[i].serial);
        EXPECT_STREQ(d_system_ip_addr(c.object), k_responder_address.c_str());
        EXPECT_EQ(d_system_cmd_port(c.object), rows[i].cmd);
        EXPECT_EQ(d_system_mon_port(c.object), rows[i].mon);
        EXPECT_STREQ(d_conn_str(c.object), rows[i].conn.c_str());
        EXPECT_EQ(d_system_xml_provider_port(c.object), rows[i].xml);
    }
    EXPECT_STREQ(d_system_model(completions()[0].object), "Kyr pro");
    EXPECT_STREQ(d_system_nexal_version(completions()[0].object), "2.3");
    // Field 7 of the last reply is no address.
    EXPECT_EQ(log_capture::texts(),
              std::vector<std::string>{"1 Invalid IP address in telegram, use the sender address"});
}

// A reply with a port out of range or a broken form must cost one log line and nothing else: no
// completion, no system and no end to the request.
TEST_F(DiscoveryTest, MalformedRepliesAreLoggedAndChangeNothing)
{
    log_capture log;
    // In order: monitor port 70000 above 65535, command port -5 below 0, XML port 65536 just one
    // too high, two fields only, no parentheses, and an empty datagram. The accepted "(GOOD 1 2)"
    // has three fields, one more than the rejected fourth entry.
    const std::vector<std::string> bad = {
        "(SN 1 2 t m l 0 127.0.0.1 1998 70000)",
        "(SN 1 2 t m l 0 127.0.0.1 -5 1999)",
        "(SN 1 2 t m l 65536)",
        "(SN123 1.2.3)",
        "garbage",
        "",
    };
    std::vector<std::string> replies = bad;
    // A good reply last: when it has been reported, the others have been
    // handled too.
    replies.push_back("(GOOD 1 2)");
    peer_->setDiscoveryReplies(replies);
    d_req *req = browse();
    ASSERT_TRUE(pump_until_completions(1));

    // The pump stops at one or more; this rules out a completion for a bad reply.
    ASSERT_EQ(completions().size(), 1u);
    EXPECT_EQ(completions()[0].code, 0);
    // The first three replies carry the readable serial SN, yet no such system exists: a bad port
    // leaves nothing half-made behind.
    ASSERT_EQ(systems().size(), 1u);
    EXPECT_STREQ(d_system_serial_number(systems()[0]), "GOOD");

    EXPECT_EQ(log_capture::texts(), (std::vector<std::string>{
                                        "2 Monitor port is no integer in range [0..65535]",
                                        "2 Command port is no integer in range [0..65535]",
                                        "2 xml-provider-port is not a valid port number [0..65535]",
                                        "2 Invalid telegram received: (SN123 1.2.3)",
                                        "2 Invalid telegram received: garbage",
                                        "2 Invalid telegram received: ",
                                    }));
    // The log callback is handed the discovery request with each of these lines, so a client can
    // tell which request a bad reply belongs to.
    for (const auto &line : log_capture::lines())
        EXPECT_EQ(line.req, req) << line.text;

    // A malformed reply leaves the request waiting and cancelable.
    d_request_cancel(req);
    ASSERT_TRUE(pump_until_completions(2));
    // -26 is the code of a canceled request.
    EXPECT_EQ(completions()[1].code, -26);
}

TEST_F(DiscoveryTest, SecondReplyUpdatesTheSameSystem)
{
    peer_->setDiscoveryReplies(std::vector<std::string>{
        "(SN1 1.0 2.3 Kyr first one 0 127.0.0.1 4000 4001)",
        "(SN1 1.1 2.3 Kyr second two 8080 127.0.0.1 4000 4002)",
        "(SN1 1.1 2.3 Kyr other port 0 127.0.0.1 4100 4001)",
    });
    browse();
    ASSERT_TRUE(pump_until_completions(3));

    ASSERT_EQ(systems().size(), 2u);
    d_object *first = completions()[0].object;
    EXPECT_EQ(completions()[1].object, first);
    EXPECT_NE(completions()[2].object, first);
    EXPECT_STREQ(d_system_firmware_version(first), "1.1");
    EXPECT_STREQ(d_system_model(first), "second");
    EXPECT_STREQ(d_system_label(first), "two");
    EXPECT_EQ(d_system_xml_provider_port(first), 8080);
    // The link stays the first one.
    EXPECT_EQ(d_system_mon_port(first), 4001);
}

// A system created by the client beforehand is filled in by a matching reply instead of being
// doubled.
TEST_F(DiscoveryTest, ReplyMergesIntoAnExistingSystem)
{
    d_object *known = d_system_new();
    // The monitor port is 0 here while the reply names a real one, so the match cannot depend on
    // it.
    ASSERT_EQ(d_tcp_conn(known, "127.0.0.1", peer_->commandPort(), 0), 0);
    const std::string conn = d_conn_str(known);
    d_object *other = d_system_new();
    // Shares the address and the monitor port with the reply but is one off in the command port,
    // so it must stay untouched.
    ASSERT_EQ(d_tcp_conn(other, "127.0.0.1", peer_->commandPort() + 1, peer_->monitorPort()), 0);

    browse();
    ASSERT_TRUE(pump_until_completions(1));

    EXPECT_EQ(completions()[0].object, known);
    // Comparing the whole list also shows that the reply added no third system.
    EXPECT_EQ(systems(), (std::vector<d_object *>{known, other}));
    const DiscoveryIdentity identity;
    EXPECT_STREQ(d_system_serial_number(known), identity.serialNumber.c_str());
    EXPECT_STREQ(d_system_label(known), identity.systemLabel.c_str());
    EXPECT_STREQ(d_system_serial_number(other), "");
    // The known system keeps its link: still no monitoring line.
    EXPECT_EQ(d_conn_str(known), conn);
    EXPECT_EQ(d_system_mon_port(known), 0);
}

// While a system is connected, a reply may not overwrite its identity, but it is still reported
// with code 0 and the XML provider port is still taken over.
TEST_F(DiscoveryTest, ConnectedSystemKeepsItsIdentity)
{
    d_object *known = d_system_new();
    ASSERT_EQ(d_tcp_conn(known, "127.0.0.1", peer_->commandPort(), peer_->monitorPort()), 0);
    ASSERT_EQ(d_connect(known), 0);

    DiscoveryIdentity identity;
    identity.serialNumber = "SPOOFED";
    identity.systemLabel = "not me";
    identity.xmlProviderPort = 8080;
    // Only the identity changes; the ports in the reply stay those of the running controller, so
    // it still matches the known system.
    peer_->setDiscoveryIdentity(identity);
    browse();
    ASSERT_TRUE(pump_until_completions(1));

    EXPECT_EQ(completions()[0].code, 0);
    EXPECT_EQ(completions()[0].object, known);
    EXPECT_EQ(systems(), std::vector<d_object *>{known});
    // Empty because this system was made by hand and no reply has filled it in yet.
    EXPECT_STREQ(d_system_serial_number(known), "");
    EXPECT_STREQ(d_system_label(known), "");
    EXPECT_STREQ(d_system_firmware_version(known), "");
    EXPECT_EQ(d_system_xml_provider_port(known), 8080);
    EXPECT_EQ(d_connection_state(known), 2);

    // Once disconnected, the next reply updates it again.
    ASSERT_EQ(d_disconnect(known), 0);
    browse();
    // The first discovery is still receiving, so the new browse may add its cancellation as the
    // second entry. Waiting for a last entry with code 0 skips over that one.
    ASSERT_TRUE(pump_until([] {
        return completions().size() >= 2 && completions().back().code == 0;
    }));
    EXPECT_STREQ(d_system_serial_number(known), "SPOOFED");
    EXPECT_STREQ(d_system_label(known), "not me");
}

TEST_F(DiscoveryTest, SecondBrowseCancelsTheFirstInsideTheCall)
{
    peer_->setDiscoverySilent(true);
    d_req *first = browse();
    // The id is kept because the second browse replaces the request; afterwards the first one is
    // told apart by number, not by pointer.
    const int first_id = d_request_id(first);
    // The query has to arrive before the silence is lifted, or the controller could still answer
    // the first one. No poll is needed for this, as the query leaves inside the browse call.
    ASSERT_TRUE(peer_->waitForDiscoveryQueries(1, 5s));
    d_poll();
    EXPECT_TRUE(completions().empty());

    peer_->setDiscoverySilent(false);
    d_req *second = browse();
    // Checked with no poll in between: the cancellation is delivered by the second browse call
    // itself, so a client must expect its callback to run there.
    ASSERT_EQ(completions().size(), 1u) << "the first request completes inside the second call";
    EXPECT_EQ(completions()[0].id, first_id);
    EXPECT_EQ(completions()[0].type, 6);
    EXPECT_EQ(completions()[0].code, -26);
    EXPECT_EQ(completions()[0].text, "Request canceled");
    ASSERT_NE(second, nullptr);
    const int second_id = d_request_id(second);
    EXPECT_NE(second_id, first_id);

    ASSERT_TRUE(pump_until_completions(2));
    EXPECT_EQ(completions()[1].id, second_id);
    EXPECT_EQ(completions()[1].code, 0);
    EXPECT_EQ(peer_->discoveryQueries(), 2);
}

// Canceling closes the socket immediately but reports through the loop, and a repeated cancel
// returns 0 without a second completion.
TEST_F(DiscoveryTest, CanceledRequestCompletesOnceAndStopsReceiving)
{
    peer_->setDiscoverySilent(true);
    d_req *req = browse();
    ASSERT_TRUE(peer_->waitForDiscoveryQueries(1, 5s));
    // A null array with size 0 only asks for the number of open sockets.
    EXPECT_EQ(d_active_socket_fds(nullptr, 0), 1);

    EXPECT_EQ(d_request_cancel(req), 0);
    // The socket is closed at once; the completion comes from the loop.
    EXPECT_EQ(d_active_socket_fds(nullptr, 0), 0);
    EXPECT_TRUE(completions().empty());
    ASSERT_TRUE(pump_until_completions(1));
    EXPECT_EQ(completions()[0].code, -26);
    EXPECT_EQ(completions()[0].text, "Request canceled");
    EXPECT_EQ(d_request_cancel(req), 0);
    d_poll();
    EXPECT_EQ(completions().size(), 1u);
}

// Shutdown differs from cancel: the socket closes, but the waiting request gets no completion at
// all.
TEST_F(DiscoveryTest, ShutdownWithAReceivePending)
{
    log_capture log;
    peer_->setDiscoverySilent(true);
    d_req *req = browse();
    ASSERT_TRUE(peer_->waitForDiscoveryQueries(1, 5s));
    ASSERT_EQ(d_active_socket_fds(nullptr, 0), 1);

    d_browse_shutdown();
    EXPECT_EQ(d_active_socket_fds(nullptr, 0), 0);
    // The aborted receive runs on a socket that is still alive and ends the
    // receiving without a completion.
    d_poll();
    // The second poll shows that the first left nothing behind that could still report or log.
    d_poll();
    EXPECT_TRUE(completions().empty());
    EXPECT_TRUE(log_capture::lines().empty());
    EXPECT_EQ(current_browse_request(), req) << "the request stays in its slot";
    // Shutting down again with no socket open must be accepted.
    d_browse_shutdown();

    // A new discovery works as before.
    peer_->setDiscoverySilent(false);
    d_req *next = browse();
    ASSERT_TRUE(pump_until_completions(1));
    // The first entry belongs to the new request. The one that was shut down is replaced without
    // the -26 that a request still receiving would get.
    EXPECT_EQ(completions()[0].req, next);
    EXPECT_EQ(completions()[0].code, 0);
}

// The callback closes the discovery that is just reporting to it, so the library has to return
// from the callback into a receive step whose socket is gone.
TEST_F(DiscoveryTest, ShutdownFromTheCompletionCallback)
{
    static bool shut_down;
    // Set here as well, because a static keeps its value when the test is repeated in one process.
    // It is static so that the lambda needs no capture and converts to a plain function pointer.
    shut_down = false;
    d_set_req_callback([](d_req *req, int code, const char *text) {
        // Recorded first, while the request still gives the system being reported.
        record_completion(req, code, text);
        d_browse_shutdown();
        shut_down = true;
    });
    // Two replies to one query, so the second is there to be read if receiving went on after the
    // shutdown.
    peer_->setDiscoveryReplies(std::vector<std::string>{"(A 1 2)", "(B 1 2 t m l 0 127.0.0.1 5000)"});
    browse();
    ASSERT_TRUE(pump_until_completions(1));
    EXPECT_TRUE(shut_down);
    // The second reply is never read.
    d_poll();
    d_poll();
    EXPECT_EQ(completions().size(), 1u);
    EXPECT_EQ(d_active_socket_fds(nullptr, 0), 0);
}

TEST_F(DiscoveryTest, BrowseFromTheCompletionCallbackReplacesTheDiscovery)
{
    static int calls;
    calls = 0;
    d_set_req_callback([](d_req *req, int code, const char *text) {
        record_completion(req, code, text);
        // Only the first completion starts a new discovery; without the counter each reply would
        // start another one without end.
        if (++calls == 1)
            d_browse_async(k_responder_address.c_str(), 0);
    });
    peer_->setDiscoveryReplies(std::vector<std::string>{"(A 1 2)"});
    d_req *first = browse();
    const int first_id = d_request_id(first);
    ASSERT_TRUE(pump_until([] { return completions().size() >= 2; }));
    // The first discovery ended with its reply; the second found the same
    // system again.
    EXPECT_EQ(completions()[0].id, first_id);
    EXPECT_EQ(completions()[1].code, 0);
    EXPECT_NE(completions()[1].id, first_id);
    EXPECT_EQ(completions()[1].object, completions()[0].object);
    d_poll();
    // Still two: replacing the discovery from within its own completion adds no cancellation for
    // it.
    EXPECT_EQ(completions().size(), 2u);
    // The one socket left is that of the second discovery.
    EXPECT_EQ(d_active_socket_fds(nullptr, 0), 1);
}

TEST_F(DiscoveryTest, ActiveSocketsListTheDiscoverySocketFirst)
{
    d_object *system = d_system_new();
    ASSERT_EQ(d_tcp_conn(system, "127.0.0.1", peer_->commandPort(), peer_->monitorPort()), 0);
    ASSERT_EQ(d_connect(system), 0);
    peer_->setDiscoverySilent(true);
    browse();

    int fds[3] = {-1, -1, -1};
    // One discovery socket plus the command and monitor connections. The type checks below tell
    // them apart: datagram first, then two streams.
    ASSERT_EQ(d_active_socket_fds(fds, 3), 3);
    int type = 0;
    socklen_t length = sizeof type;
    ASSERT_EQ(getsockopt(fds[0], SOL_SOCKET, SO_TYPE, &type, &length), 0);
    EXPECT_EQ(type, SOCK_DGRAM);
    for (int i = 1; i < 3; ++i) {
        ASSERT_EQ(getsockopt(fds[i], SOL_SOCKET, SO_TYPE, &type, &length), 0);
        EXPECT_EQ(type, SOCK_STREAM);
    }
    int rcvbuf = 0;
    // getsockopt writes the length back, so it is set anew before each option of interest.
    length = sizeof rcvbuf;
    ASSERT_EQ(getsockopt(fds[0], SOL_SOCKET, SO_RCVBUF, &rcvbuf, &length), 0);
    // A lower bound, since Linux reports twice the size that was requested.
    EXPECT_GE(rcvbuf, 106496);
    int broadcast = 0;
    length = sizeof broadcast;
    ASSERT_EQ(getsockopt(fds[0], SOL_SOCKET, SO_BROADCAST, &broadcast, &length), 0);
    // Broadcasting is enabled on the socket even though this target is a single address.
    EXPECT_EQ(broadcast, 1);
}

// A bad target still yields a request. The failure arrives as a completion with code -20 from the
// loop, so clients handle it in one place, their callback.
TEST_F(DiscoveryTest, UnusableTargetsFailFromTheLoop)
{
    struct row
    {
        const char *target;
        std::string text;
        const char *log;   // level-3 line, or null
    };
    // Taken from Boost rather than written out, because the wording comes from the system.
    const std::string address_family =
        boost::system::error_code(boost::asio::error::address_family_not_supported).message();
    // The first two do not parse as addresses (256 is above 255) and are not looked up as host
    // names. The third parses, and fails only when the socket is used, which is why it alone is
    // logged.
    const row rows[] = {
        {"not-an-address", boost::system::error_code(boost::asio::error::invalid_argument).message(), nullptr},
        {"127.0.0.256", boost::system::error_code(boost::asio::error::invalid_argument).message(), nullptr},
        // The socket is IPv4 only.
        {"::1", address_family, "3 Discovery socket error: "},
    };
    for (const row &r : rows) {
        log_capture log;
        // Each row starts from an empty list, so index 0 and the size of 1 refer to this target.
        completions().clear();
        d_req *req = d_browse_async(r.target, 0);
        ASSERT_NE(req, nullptr) << r.target;
        EXPECT_TRUE(completions().empty()) << r.target;
        ASSERT_TRUE(pump_until_completions(1)) << r.target;
        EXPECT_EQ(completions()[0].req, req);
        EXPECT_EQ(completions()[0].code, -20) << r.target;
        EXPECT_EQ(completions()[0].text, r.text) << r.target;
        const d_value *result = d_request_result(req);
        // The request's result is an error value, type 8, carrying the same code as the
        // completion.
        EXPECT_EQ(d_value_type(result), 8);
        EXPECT_EQ(d_value_error_code(result), -20);
        if (r.log != nullptr) {
            ASSERT_EQ(log_capture::texts().size(), 1u) << r.target;
            EXPECT_EQ(log_capture::texts()[0], r.log + address_family);
        } else {
            EXPECT_TRUE(log_capture::lines().empty()) << r.target;
        }
        // The failed discovery gives its socket back without a shutdown or cancel by the client.
        EXPECT_EQ(d_active_socket_fds(nullptr, 0), 0) << r.target;
        d_poll();
        EXPECT_EQ(completions().size(), 1u) << r.target;
    }
    EXPECT_EQ(peer_->discoveryQueries(), 0);
}

// Waiting on a discovery is refused with -20 at once, although the request is active and the
// controller silent.
TEST_F(DiscoveryTest, NoSynchronousWaitOnDiscovery)
{
    peer_->setDiscoverySilent(true);
    browse();
    d_browse_req *req = current_browse_request();
    ASSERT_NE(req, nullptr);
    EXPECT_EQ(req->wait(), -20);
    // The internal request gives back what browse() passed in: the target address, and its second
    // argument 1 as the flag.
    EXPECT_EQ(req->target_address(), k_responder_address);
    EXPECT_TRUE(req->flag());
    std::string query;
    req->write_request(query);
    EXPECT_EQ(query, "whoareyou?");
}

} // namespace
