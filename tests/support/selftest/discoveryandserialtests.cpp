// The discovery responder over UDP and the command line behind the serial pseudo terminal.

#include "rawsocket.h"
#include "testpeer/scriptedcontroller.h"

#include <gtest/gtest.h>

#include <memory>

namespace testpeer {
namespace {

using namespace std::chrono_literals;

// Returns a controller that is already running, so callers can ask for its ports or serial path
// right away. The caller owns it, and each call loads its own model, so values set in one test do
// not reach another.
std::unique_ptr<ScriptedController> startController(ControllerOptions options)
{
    auto controller = std::make_unique<ScriptedController>(
        DeviceModel::fromFile(ScriptedController::testDescriptionPath()), std::move(options));
    controller->start();
    return controller;
}

ControllerOptions withDiscovery()
{
    ControllerOptions options;
    options.discovery = true;
    return options;
}

TEST(Discovery, AnswersWhoAreYouWithItsIdentity)
{
    auto controller = startController(withDiscovery());
    RawSocket udp = RawSocket::udp();
    udp.sendTo(controller->discoveryPort(), "whoareyou?");
    // The ports are read back from the running controller, so the expected text does not depend on
    // fixed numbers.
    const std::string expected = "(SN-TEST-0001 1.0.0 1.0 \"KYR pro\" 1:DL* \"test controller\" 0 127.0.0.1 " +
                                 std::to_string(controller->commandPort()) + " " +
                                 std::to_string(controller->monitorPort()) + ")";
    // Receiving the reply first makes sure the query has been handled before the counter and the
    // log are read.
    EXPECT_EQ(udp.receiveDatagram(), std::optional<std::string>(expected));
    EXPECT_EQ(controller->discoveryReply(), expected);
    EXPECT_EQ(controller->discoveryQueries(), 1);
    EXPECT_EQ(controller->received(Line::Discovery), "whoareyou?");
}

TEST(Discovery, SendsTheConfiguredFields)
{
    auto controller = startController(withDiscovery());
    struct Case {
        DiscoveryIdentity identity;
        std::string reply;
    };
    // The last number is how many fields are sent, counted from the front: with 3 the reply ends
    // after "y", and the -1 ports never show. Empty fields and those with spaces or parentheses
    // are quoted, so "a (b)" stays one field while m goes out bare.
    DiscoveryIdentity six{"SN123", "1.2.3", "2.3", "Kyr", "Kyr pro", "lab", 0, "", -1, -1, 6};
    DiscoveryIdentity three{"Palvexo-DRT-0042", "x", "y", "", "", "", 0, "", -1, -1, 3};
    DiscoveryIdentity all{"SN", "1", "2", "", "m", "a (b)", 8080, "10.0.0.5", 1998, 0, 10};
    const Case cases[] = {
        {six, "(SN123 1.2.3 2.3 Kyr \"Kyr pro\" lab)"},
        {three, "(Palvexo-DRT-0042 x y)"},
        {all, "(SN 1 2 \"\" m \"a (b)\" 8080 10.0.0.5 1998 0)"},
    };
    RawSocket udp = RawSocket::udp();
    for (const auto& c : cases) {
        controller->setDiscoveryIdentity(c.identity);
        udp.sendTo(controller->discoveryPort(), "whoareyou?");
        EXPECT_EQ(udp.receiveDatagram(), std::optional<std::string>(c.reply));
    }
}

// Only the exact query counts: of the three datagrams sent while silent, the empty one and "hello"
// leave the counter alone, so it reaches 1 here and 2 at the end.
TEST(Discovery, SendsScriptedDatagramsOrStaysSilent)
{
    auto controller = startController(withDiscovery());
    RawSocket udp = RawSocket::udp();
    controller->setDiscoverySilent(true);
    controller->setDiscoveryReplies(std::vector<std::string>{"(never sent)"});
    udp.sendTo(controller->discoveryPort(), "");
    udp.sendTo(controller->discoveryPort(), "hello");
    udp.sendTo(controller->discoveryPort(), "whoareyou?");
    // The controller must have handled the query while still silent. Without this wait the silence
    // could be lifted first, and the old query would be answered as well.
    ASSERT_TRUE(controller->waitForDiscoveryQueries(1, 5s));

    // The new replies are set before the silence ends, so "(never sent)" cannot go out in between.
    // One query yields both datagrams, in the order of the list.
    controller->setDiscoveryReplies(std::vector<std::string>{"(SN1 fw)", "garbage"});
    controller->setDiscoverySilent(false);
    udp.sendTo(controller->discoveryPort(), "whoareyou?");
    EXPECT_EQ(udp.receiveDatagram(), std::optional<std::string>("(SN1 fw)"));
    EXPECT_EQ(udp.receiveDatagram(), std::optional<std::string>("garbage"));
    EXPECT_EQ(controller->discoveryQueries(), 2);
}

ControllerOptions withSerial(bool echo)
{
    ControllerOptions options;
    options.serial = true;
    options.serialEcho = echo;
    options.monitorLine = false;
    return options;
}

TEST(SerialLine, AnswersTheHandshakeAndEchoesEveryLine)
{
    auto controller = startController(withSerial(true));
    ASSERT_FALSE(controller->serialPath().empty());
    RawSocket port = RawSocket::terminal(controller->serialPath());
    port.send(std::string("\x03\x12") + "0\n");
    // The two control bytes are not echoed. What comes back is the echoed "0" with its line end as
    // "\r\n", then the answer 0 and the prompt.
    EXPECT_EQ(port.readUntil(kPrompt), std::string("0\r\n0") + kPrompt);
    EXPECT_EQ(controller->serialHandshakes(), 1);

    port.send("(param-ref 'ul)\n");
    EXPECT_EQ(port.readUntil(kPrompt), std::string("(param-ref 'ul)\r\n3") + kPrompt);

    // 75 bytes encode to 100 characters, which are sent as one line of 76 and one of 24. The "#"
    // behind the second line ends the data, and only then do the answer 0 and the prompt follow.
    const std::string encoded = Literal::base64Encode(std::string(75, 'x'));
    const std::string telegram = "(exec 'laser1:config:import \"a\")";
    port.send(telegram + "\n" + encoded.substr(0, 76) + "\n" + encoded.substr(76) + "#\n");
    EXPECT_EQ(port.readUntil(kPrompt),
              telegram + "\r\n" + encoded.substr(0, 76) + "\r\n" + encoded.substr(76) + "#\r\n0" + kPrompt);
    EXPECT_EQ(controller->executions().back().input, std::string(75, 'x'));

    // An interrupt drops the half-typed line.
    port.send("(param-ref 'upt" + std::string("\x03\x12") + "(param-ref 'uptime)\n");
    // The dropped text does not appear in the echo either: the first thing read is the line typed
    // after the interrupt.
    EXPECT_EQ(port.readUntil(kPrompt), std::string("(param-ref 'uptime)\r\n0") + kPrompt);
    // An interrupt in the middle of a line counts as a handshake too.
    EXPECT_EQ(controller->serialHandshakes(), 2);
}

// The inner scope closes the first port before the second is opened. The value 5 set through the
// first must still be there, and the log holds the lines of both sessions.
TEST(SerialLine, ServesTheReopenedPortWithoutEcho)
{
    auto controller = startController(withSerial(false));
    {
        RawSocket port = RawSocket::terminal(controller->serialPath());
        port.send("(param-set! 'laser1:dl:cc:current-set 5)\n");
        EXPECT_EQ(port.readUntil(kPrompt), std::string("0") + kPrompt);
    }
    RawSocket port = RawSocket::terminal(controller->serialPath());
    port.send("(param-ref 'laser1:dl:cc:current-set)\n");
    EXPECT_EQ(port.readUntil(kPrompt), std::string("5") + kPrompt);
    EXPECT_EQ(controller->received(Line::Serial),
              "(param-set! 'laser1:dl:cc:current-set 5)\n(param-ref 'laser1:dl:cc:current-set)\n");
}

TEST(ScriptedControllerLifecycle, StopsTwiceAndRefusesUnknownPaths)
{
    auto controller = startController(ControllerOptions{});
    RawSocket socket = RawSocket::tcp(controller->commandPort());
    // The prompt is read here so that the check after stop() can expect an empty rest.
    EXPECT_EQ(socket.readUntil(kPrompt), std::optional<std::string>(kPrompt));
    EXPECT_THROW(controller->setValue("no:such:parameter", "1"), std::invalid_argument);
    EXPECT_THROW(controller->setValue("laser1", "()"), std::invalid_argument);
    EXPECT_THROW(controller->setCommandResult("uptime", "1"), std::invalid_argument);
    EXPECT_THROW(controller->setPresent("nothing", false), std::invalid_argument);
    controller->stop();
    // A value rather than nullopt means the connection really ended, and the empty text means
    // nothing more was sent.
    EXPECT_EQ(socket.readToEnd(), std::optional<std::string>(""));
    // Stopping a controller that has already stopped must have no effect.
    controller->stop();

    ControllerOptions taken;
    auto first = startController(ControllerOptions{});
    // The first controller still holds this port, so binding it again fails. The error comes from
    // start(), not from the constructor.
    taken.commandPort = first->commandPort();
    ScriptedController second(DeviceModel::fromFile(ScriptedController::testDescriptionPath()), taken);
    EXPECT_THROW(second.start(), std::runtime_error);
}

}  // namespace
}  // namespace testpeer
