// The command line spoken over a plain socket: every reply byte for byte.

#include "rawsocket.h"
#include "testpeer/deadline.h"
#include "testpeer/scriptedcontroller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>

namespace testpeer {
namespace {

using namespace std::chrono_literals;

// Runs a scripted controller on a TCP port and checks what a client on that port reads, down to
// the prompt that ends a reply. Each test gets a fresh controller from SetUp, changes it through
// direct calls (values, scripts, limits, greetings), and then sends telegrams through a raw
// socket. connect takes the greeting off the line, and ask pairs one telegram with one prompt.
// Tests that send several telegrams at once, or expect silence or a closed line, use the socket's
// own send and read calls. After the replies, many tests also look at the controller's records of
// values, executions and traffic.
class CommandLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A new controller for each test keeps scripts, user levels and connection counts from
        // leaking into the next one; the exact count of 6 in DropsTheConnectionWhenScripted
        // depends on that.
        controller = std::make_unique<ScriptedController>(
            DeviceModel::fromFile(ScriptedController::testDescriptionPath()), ControllerOptions{});
        controller->start();
    }

    // Reads the greeting prompt before handing out the socket. If it stayed unread, the first ask
    // would return the bare greeting and each later reply would be compared with the telegram
    // after its own. Tests that change the greeting or the accept mode open the socket directly
    // instead.
    RawSocket connect()
    {
        RawSocket socket = RawSocket::tcp(controller->commandPort());
        EXPECT_EQ(socket.readUntil(kPrompt), std::optional<std::string>(kPrompt));
        return socket;
    }

    // Returns the reply with its prompt still attached, so expected texts must end in kPrompt. A
    // read that yields nothing becomes "<no reply>", which fails the comparison with a readable
    // message. It suits one telegram with one prompt; after a silenced reply it would pick up the
    // prompt of a later telegram.
    static std::string ask(RawSocket& socket, const std::string& telegram)
    {
        socket.send(telegram + "\n");
        return socket.readUntil(kPrompt).value_or("<no reply>");
    }

    std::unique_ptr<ScriptedController> controller;
};

TEST_F(CommandLine, AnswersEveryTelegramAsTheControllerDoes)
{
    // The value and the set value are given different numbers, so that param-ref (85.5) and
    // param-gsv (86) can be told apart in the first two rows.
    controller->setValue("laser1:dl:cc:current-set", "85.5");
    controller->setSetValue("laser1:dl:cc:current-set", "86");
    // The short name and the one under general are set separately: the first is read by itself,
    // the second as the first field of the list that 'general returns.
    controller->setValue("serial-number", "\"SN 42\"");
    controller->setValue("general:serial-number", "\"SN 42\"");
    controller->setValue("general:system-label", "\"lab\"");
    controller->setValue("laser1:dl:lock:candidates", "&AAEC");

    // Rows are pairs of telegram and reply without the prompt. A name of the wrong kind counts as
    // unknown: reading the command 'change-ul and executing the parameter current-set both give
    // -3. A list with too few fields is an invalid value (-13), as (1 2.5) is for last-reading,
    // which has four. A bare 0 is answered with 0.
    const std::pair<const char*, const char*> cases[] = {
        {"(param-ref 'laser1:dl:cc:current-set)", "85.5"},
        {"(param-gsv 'laser1:dl:cc:current-set)", "86"},
        {"(param-gsv 'laser1:dl:cc:current-act)", "0.0"},
        {"(param-ref 'serial-number)", "\"SN 42\""},
        {"(param-ref 'laser1:dl:lock:candidates)", "&AAEC"},
        {"(param-ref 'general)", "(\"SN 42\" \"lab\" \"\" \"\")"},
        {"(param-ref 'ul)", "3"},
        {"(param-ref 'last-reading)", "(0 0.0 \"\" #f)"},
        {"(param-ref 'cbc:board:scope:channel1:enabled)", "#f"},
        {"(param-ref 'laser1:dl:cc:voltage-clip)", "Error: -10 parameter not readable"},
        {"(param-ref 'nope)", "Error: -3 unknown object 'nope'"},
        {"(param-ref 'change-ul)", "Error: -3 unknown object 'change-ul'"},
        {"(param-ref 'ul extra)", "Error: -1 syntax error"},
        {"(param-set! 'emission #t)", "Error: -11 parameter not writable"},
        {"(param-set! 'laser1:dl:cc:enabled 5)", "Error: -13 invalid value"},
        {"(param-set! 'laser1:dl:cc:current-clip 1.0)", "Error: -11 parameter not writable"},
        {"(param-set! 'laser1 ())", "Error: -11 parameter not writable"},
        {"(param-set! 'last-reading (1 2.5))", "Error: -13 invalid value"},
        {"(param-ref laser1:dl:cc:current-set)", "Error: -1 syntax error"},
        {"hello", "Error: -1 syntax error"},
        {"(frobnicate 'x)", "Error: -2 unknown command"},
        {"0", "0"},
        {"(exec 'laser1:dl:lock:open)", "()"},
        {"(exec 'laser1:dl:lock:select-lockpoint)", "Error: -14 wrong number of arguments"},
        {"(exec 'laser1:dl:lock:select-lockpoint x)", "Error: -13 invalid value"},
        {"(exec 'laser1:dl:lock:select-lockpoint 2)", "0"},
        {"(exec 'laser1:dl:motor:calibration:set 1 2 3 4 5)", "Error: -12 command not executable"},
        {"(exec 'system-summary)", "\"\""},
        {"(exec 'laser1:dl:cc:current-set)", "Error: -3 unknown object 'laser1:dl:cc:current-set'"},
    };
    // The rows share one connection, so a refused telegram must also leave the line in order for
    // the row after it.
    RawSocket socket = connect();
    for (const auto& [telegram, reply] : cases)
        EXPECT_EQ(ask(socket, telegram), std::string(reply) + kPrompt) << telegram;
}

TEST_F(CommandLine, StoresWrittenValues)
{
    RawSocket socket = connect();
    // The literals are spelled just as the controller prints them, because they are compared as
    // text after the write. In the label the line feed travels as a backslash and an n; a real
    // line feed would end the telegram early.
    const std::pair<const char*, const char*> writes[] = {
        {"laser1:dl:cc:current-set", "90.25"},     {"laser1:dl:cc:enabled", "#t"},
        {"laser1:label", "\"say \\\"hi\\\"\\n\""}, {"laser1:dl:lock:background-trace", "&AAECAw=="},
        {"last-reading", "(7 2.5 \"mA\" #t)"},     {"cbc:board:scope:channel2:input", "-3"},
    };
    for (const auto& [path, literal] : writes) {
        EXPECT_EQ(ask(socket, std::string("(param-set! '") + path + " " + literal + ")"), std::string("0") + kPrompt);
        // Looks at the stored value directly, so a controller that merely echoed the literal to
        // the client would not pass.
        EXPECT_EQ(controller->value(path), literal);
        EXPECT_EQ(ask(socket, std::string("(param-ref '") + path + ")"), literal + std::string(kPrompt));
        // A write moves the set value too: both param-ref and param-gsv return the new literal.
        EXPECT_EQ(ask(socket, std::string("(param-gsv '") + path + ")"), literal + std::string(kPrompt));
    }
}

TEST_F(CommandLine, ChangesTheUserLevelOfOneConnection)
{
    controller->setPassword(1, "secret");
    // Two connections show that the level belongs to the connection: the first goes to 1 while the
    // second still reads 3 and is still refused voltage-clip.
    RawSocket first = connect();
    RawSocket second = connect();
    EXPECT_EQ(ask(first, "(exec 'change-ul 1 \"wrong\")"), std::string("Error: -15 wrong password") + kPrompt);
    // A successful change answers with the new level, not with 0.
    EXPECT_EQ(ask(first, "(exec 'change-ul 1 \"secret\")"), std::string("1") + kPrompt);
    EXPECT_EQ(controller->commandUserLevel(), 1);
    EXPECT_EQ(ask(first, "(param-ref 'ul)"), std::string("1") + kPrompt);
    EXPECT_EQ(ask(first, "(param-ref 'laser1:dl:cc:voltage-clip)"), std::string("0.0") + kPrompt);
    // Level 1 opens voltage-clip but not this parameter, so the check compares levels per
    // parameter and does not simply open everything once the level has changed.
    EXPECT_EQ(ask(first, "(param-ref 'laser1:dl:cc:feedforward-factor)"),
              std::string("Error: -10 parameter not readable") + kPrompt);
    EXPECT_EQ(ask(second, "(param-ref 'ul)"), std::string("3") + kPrompt);
    EXPECT_EQ(ask(second, "(param-ref 'laser1:dl:cc:voltage-clip)"),
              std::string("Error: -10 parameter not readable") + kPrompt);
    // An empty password comes with a line feed as input data; the next telegram is answered as usual.
    first.send("(exec 'change-ul 3 \"\")\n\n");
    EXPECT_EQ(first.readUntil(kPrompt), std::string("3") + kPrompt);
    EXPECT_EQ(ask(first, "(param-ref 'ul)"), std::string("3") + kPrompt);
    // Here just the telegram's own line feed follows the empty password, and the answer still
    // comes, so the extra line feed is optional. Level 7 is refused as a value, whatever the
    // password.
    EXPECT_EQ(ask(first, "(exec 'change-ul 7 \"\")"), std::string("Error: -13 invalid value") + kPrompt);
}

TEST_F(CommandLine, ListsThePresentObjects)
{
    controller->setPresent("laser1:dl:motor", false);
    RawSocket socket = connect();
    const std::string listing = ask(socket, "(tree)");
    // The first line has no line feed before it, so it is compared at position 0 over its 11
    // characters. The searches below put a line feed in front, which makes them match whole lines
    // and not the end of a longer path.
    EXPECT_EQ(listing.compare(0, 11, "ul integer\n"), 0) << listing;
    EXPECT_NE(listing.find("\nlaser1:dl:cc:current-set real\n"), std::string::npos);
    EXPECT_NE(listing.find("\nlaser1:dl:tc:temp-range range\n"), std::string::npos);
    EXPECT_NE(listing.find("\nchange-ul command\n"), std::string::npos);
    EXPECT_NE(listing.find("\ncbc subsystem\n"), std::string::npos);
    // Paths of children begin with the path of their parent, so this one search covers the whole
    // motor branch.
    EXPECT_EQ(listing.find("laser1:dl:motor"), std::string::npos);
    const std::string tail = std::string("\n0") + kPrompt;
    EXPECT_EQ(listing.compare(listing.size() - tail.size(), tail.size(), tail), 0);
    // Each object line ends in a line feed, and the prompt brings one more, which the 1 takes off.
    // The final 0 adds none of its own.
    const std::size_t lines = static_cast<std::size_t>(std::count(listing.begin(), listing.end(), '\n')) - 1;
    std::size_t present = 0;
    // rfind with position 0 is a prefix test. The model still holds the absent motor objects, so
    // they have to be left out of the count by hand.
    for (const auto& object : controller->model().objects())
        if (object.path.rfind("laser1:dl:motor", 0) != 0) ++present;
    EXPECT_EQ(lines, present);
    EXPECT_EQ(ask(socket, "(param-ref 'laser1:dl:motor:position-act)"),
              std::string("Error: -3 unknown object 'laser1:dl:motor:position-act'") + kPrompt);

    // A scripted listing replaces the object lines, while the closing 0 and the prompt are still
    // added by the controller.
    controller->setTreeListing(std::vector<std::string>{"laser1 x", "laser1:dl y"});
    EXPECT_EQ(ask(socket, "(tree)"), std::string("laser1 x\nlaser1:dl y\n0") + kPrompt);
}

TEST_F(CommandLine, ReadsBase64InputData)
{
    RawSocket socket = connect();
    // The sizes sit on the edges of the 76-character line: 0 bytes give no text at all, 57 bytes
    // give exactly one full line, and 75 bytes give 100 characters, one full line and a rest of
    // 24.
    for (std::size_t size : {0u, 57u, 75u}) {
        std::string bytes;
        // A repeatable pattern that includes a zero byte and bytes above 127 (i = 4 gives 148), so
        // text handling that stops at zero or loses the high bit would show.
        for (std::size_t i = 0; i < size; ++i) bytes += static_cast<char>((i * 37) & 0xFF);
        const std::string encoded = Literal::base64Encode(bytes);
        std::string input;
        std::size_t at = 0;
        for (; at + 76 <= encoded.size(); at += 76) input += encoded.substr(at, 76) + "\n";
        // The # ends the data and follows the last partial line directly. With 57 bytes the rest
        // is empty, and the # stands on a line of its own.
        input += encoded.substr(at) + "#\n";
        socket.send("(exec 'laser1:config:import \"cfg\")\n" + input);
        EXPECT_EQ(socket.readUntil(kPrompt), std::string("0") + kPrompt) << size;
        // The execution is looked up after the reply has been read, so the command has already
        // run. The record keeps the argument with its quotes, the decoded bytes in input, and the
        // text as sent, line feeds and # included, in inputText.
        const Execution last = controller->executions().back();
        EXPECT_EQ(last.path, "laser1:config:import");
        EXPECT_EQ(last.argumentTokens, std::vector<std::string>{"\"cfg\""});
        EXPECT_EQ(last.input, bytes) << size;
        EXPECT_EQ(last.inputText, input) << size;
    }
}

TEST_F(CommandLine, ReadsTextInputData)
{
    RawSocket socket = connect();
    // The input data is read even when the command is refused.
    socket.send("(exec 'service-script)\nline\n#\n");
    // If the refused command left its data on the line, "line" and "#" would be taken as telegrams
    // and their error replies would upset the next ask.
    EXPECT_EQ(socket.readUntil(kPrompt), std::string("Error: -12 command not executable") + kPrompt);
    // A refused command is recorded as well, with its error code as the status.
    EXPECT_EQ(controller->executions().back().status, errors::kNotExecutable);
    // At level 1 the same command is allowed, which the next telegram relies on.
    EXPECT_EQ(ask(socket, "(exec 'change-ul 1 \"\")"), std::string("1") + kPrompt);
    // An empty line is part of the data; a line holding just # ends it and is not stored.
    socket.send("(exec 'service-script)\nline 1\n\nline 3\n#\n");
    EXPECT_EQ(socket.readUntil(kPrompt), std::string("0") + kPrompt);
    EXPECT_EQ(controller->executions().back().input, "line 1\n\nline 3\n");

    // In this mode the first line feed ends the data, so no # is sent, and the line feed stays in
    // the stored input.
    controller->setTextInputEnd("service-script", TextInputEnd::OneLine);
    socket.send("(exec 'service-script)\nabc\n");
    EXPECT_EQ(socket.readUntil(kPrompt), std::string("0") + kPrompt);
    EXPECT_EQ(controller->executions().back().input, "abc\n");
}

TEST_F(CommandLine, PrintsCommandOutputBeforeTheReply)
{
    // One entry lacks a line feed and the other has one, yet both come out as one line each: the
    // controller adds the line feed where it is missing.
    controller->setCommandOutput("error-log", {"first", "second\n"});
    std::string report;
    for (int i = 0; i < 100; ++i) report += static_cast<char>(i * 7);
    // Bytes go out as base64 followed by a line feed, then the result. The result 100 is set by
    // hand to match the length of the report.
    controller->setCommandOutputBytes("laser1:config:export", report);
    controller->setCommandResult("laser1:config:export", "100");
    RawSocket socket = connect();
    EXPECT_EQ(ask(socket, "(exec 'error-log)"), std::string("first\nsecond\n()") + kPrompt);
    EXPECT_EQ(ask(socket, "(exec 'laser1:config:export \"cfg\")"), Literal::base64Encode(report) + "\n100" + kPrompt);
}

TEST_F(CommandLine, ComputesCommandRepliesFromTheArguments)
{
    // This fixed result is hidden while a handler is set and comes back at the end, once the
    // handler is removed.
    controller->setCommandResult("laser1:dl:lock:select-lockpoint", "7");
    controller->setCommandHandler("laser1:dl:lock:select-lockpoint", [](const std::vector<std::string>& arguments) {
        const long index = std::strtol(arguments.at(0).c_str(), nullptr, 10);
        // Must come before the cast below, where -1 would turn into a huge string length.
        if (index < 0) return std::string("Error: -13 invalid value");
        return Literal::binary(std::string(static_cast<std::size_t>(index), 'x'));
    });
    controller->setCommandOutput("laser1:dl:lock:select-lockpoint", {"note"});
    RawSocket socket = connect();
    EXPECT_EQ(ask(socket, "(exec 'laser1:dl:lock:select-lockpoint 3)"),
              std::string("note\n&") + Literal::base64Encode("xxx") + kPrompt);
    EXPECT_EQ(controller->executions().back().status, 0);
    EXPECT_EQ(ask(socket, "(exec 'laser1:dl:lock:select-lockpoint -1)"),
              std::string("note\nError: -13 invalid value") + kPrompt);
    // An error text returned by the handler is also taken over as the recorded status, -13 here.
    // The output line is still printed ahead of it.
    EXPECT_EQ(controller->executions().back().status, -13);
    // The controller's own checks come first: the handler never sees a wrong argument count.
    EXPECT_EQ(ask(socket, "(exec 'laser1:dl:lock:select-lockpoint)"),
              std::string("Error: -14 wrong number of arguments") + kPrompt);

    // A null handler removes the current one, so the same telegram now gives 7. The path is
    // checked even then, as the exception in the last step shows.
    controller->setCommandHandler("laser1:dl:lock:select-lockpoint", nullptr);
    EXPECT_EQ(ask(socket, "(exec 'laser1:dl:lock:select-lockpoint 3)"), std::string("note\n7") + kPrompt);
    EXPECT_THROW(controller->setCommandHandler("laser1:nope", nullptr), std::invalid_argument);
}

TEST_F(CommandLine, AnswersWithScriptedReplies)
{
    const std::string path = "laser1:dl:cc:current-set";
    // An empty scriptPath matches whatever path the telegram names. response leaves out the
    // prompt, which is added in the comparison.
    struct Case {
        Verb verb;
        std::string scriptPath;
        Reply reply;
        std::string telegram;
        std::string response;
    };
    // The rows cover replies made from an error code, a whole line, a value and the normal answer,
    // some with output lines in front. Verb::Other catches a command the controller does not know,
    // and Verb::Any matches param-gsv too.
    const Case cases[] = {
        {Verb::ParamRef, path, Reply::error(-10, "parameter not readable"), "(param-ref '" + path + ")",
         "Error: -10 parameter not readable"},
        {Verb::ParamRef, "", Reply::line("Error: busy"), "(param-ref 'ul)", "Error: busy"},
        {Verb::ParamRef, "ul", Reply::line("error: -3"), "(param-ref 'ul)", "error: -3"},
        {Verb::Exec, "laser1:dl:lock:open", Reply::value("()").withOutput({"a", "b"}), "(exec 'laser1:dl:lock:open)",
         "a\nb\n()"},
        {Verb::ParamSet, path, Reply::value("1"), "(param-set! '" + path + " 3.5)", "1"},
        {Verb::ParamRef, path, Reply::normal().withOutput({"note"}).after(20ms), "(param-ref '" + path + ")",
         "note\n0.0"},
        {Verb::Tree, "", Reply::value("abc"), "(tree)", "abc"},
        {Verb::Other, "", Reply::value("42"), "(whatever)", "42"},
        {Verb::Any, "", Reply::value("#t"), "(param-gsv 'emission)", "#t"},
    };
    RawSocket socket = connect();
    for (const auto& c : cases) {
        // These scripts have no use count, so the old one is cleared to make sure that each row is
        // answered by its own script alone.
        controller->clearScripts();
        controller->script(c.verb, c.scriptPath, c.reply);
        EXPECT_EQ(ask(socket, c.telegram), c.response + kPrompt) << c.telegram;
    }
    EXPECT_EQ(controller->value(path), "0.0");  // a scripted reply has no effect
}

TEST_F(CommandLine, UsesTheNewestScriptAsOftenAsAllowed)
{
    // The last argument is the number of uses. The newer script answers first with 2, then the
    // older one with 1, and once both are used up the real value 0 returns.
    controller->script(Verb::ParamRef, "uptime", Reply::value("1"), 1);
    controller->script(Verb::ParamRef, "uptime", Reply::value("2"), 1);
    RawSocket socket = connect();
    EXPECT_EQ(ask(socket, "(param-ref 'uptime)"), std::string("2") + kPrompt);
    EXPECT_EQ(ask(socket, "(param-ref 'uptime)"), std::string("1") + kPrompt);
    EXPECT_EQ(ask(socket, "(param-ref 'uptime)"), std::string("0") + kPrompt);
}

TEST_F(CommandLine, KeepsTheOrderOfRepliesAcrossSilenceAndDelay)
{
    controller->script(Verb::ParamRef, "emission", Reply::silence(), 1);
    controller->script(Verb::ParamRef, "uptime", Reply::normal().after(50ms), 1);
    RawSocket socket = connect();
    // Sent in one go, so ul is waiting while the uptime reply is still delayed by 50 ms. Its 3
    // must not overtake the 0.
    socket.send("(param-ref 'emission)\n(param-ref 'uptime)\n(param-ref 'ul)\n");
    // Silence leaves out the prompt as well as the reply, so just two prompts follow the three
    // telegrams.
    EXPECT_EQ(socket.readUntil(std::string("3") + kPrompt), std::string("0") + kPrompt + "3" + kPrompt);
}

TEST_F(CommandLine, AHeldReplyWaitsForItsGateAndTheLaterRepliesBehindIt)
{
    const std::string path = "laser1:dl:cc:current-set";
    // The gate is shared between the script and the test, and atomic because it is set here while
    // the controller is polling it or waiting on it elsewhere.
    auto open = std::make_shared<std::atomic<bool>>(false);
    controller->script(Verb::ParamSet, path, Reply::normal().heldUntil(open), 1);
    RawSocket socket = connect();
    socket.send("(param-set! '" + path + " 90.5)\n(param-ref 'ul)\n");
    // Both requests read and the write carried out, while nothing but the
    // greeting has been written.
    const std::chrono::milliseconds deadline(testpeer::kDeadlineMs);
    ASSERT_TRUE(controller->waitFor(
        [&] { return controller->received(Line::Command).find("(param-ref 'ul)") != std::string::npos; }, deadline));
    // Receiving a telegram and acting on it are separate steps, so the new value needs a wait of
    // its own. It also shows that just the reply is held, not the write.
    ASSERT_TRUE(controller->waitFor([&] { return controller->value(path) == "90.5"; }, deadline));
    EXPECT_EQ(controller->sent(Line::Command), kPrompt);
    *open = true;
    EXPECT_EQ(socket.readUntil(std::string("3") + kPrompt, deadline),
              std::optional<std::string>(std::string("0") + kPrompt + "3" + kPrompt));
}

TEST_F(CommandLine, DropsTheConnectionWhenScripted)
{
    struct Case {
        const char* name;
        std::function<void(ScriptedController&)> prepare;
        const char* before;  // answered normally first, or empty
        const char* until;   // what arrives before the end
    };
    // The output limit of 3 lets "3", the line feed and ">" through and cuts the prompt there. The
    // input limit of 15 is exactly the length of (param-ref 'ul), which leaves its line feed
    // outside.
    const Case cases[] = {
        {"drop", [](ScriptedController& c) { c.script(Verb::ParamRef, "", Reply::dropConnection(), 1); }, "", ""},
        {"half reply", [](ScriptedController& c) { c.script(Verb::ParamRef, "", Reply::rawBytes("42\n>", true), 1); },
         "", "42\n>"},
        {"after requests", [](ScriptedController& c) { c.dropAfterRequests(1); }, "(param-ref 'ul)", ""},
        {"output limit", [](ScriptedController& c) { c.limitOutput(Line::Command, 3); }, "", "3\n>"},
        {"input limit", [](ScriptedController& c) { c.limitInput(Line::Command, 15); }, "", ""},
    };
    for (const auto& c : cases) {
        RawSocket socket = connect();
        // Runs after connect has read the greeting, so the greeting uses up none of the output
        // limit and is not hit by a drop.
        c.prepare(*controller);
        if (*c.before) {
            EXPECT_EQ(ask(socket, c.before), std::string("3") + kPrompt) << c.name;
        }
        socket.send("(param-ref 'ul)\n");
        EXPECT_EQ(socket.readToEnd(), std::optional<std::string>(c.until)) << c.name;
        // Waits until the controller has closed its side too, before the next row opens a
        // connection.
        EXPECT_TRUE(controller->waitForClosed(Line::Command, 5s)) << c.name;
    }
    // The input limit took the telegram without its line feed, so it was never answered.
    const std::string received = controller->received(Line::Command);
    // The record runs on across connections: the 16 bytes are the line feed of the previous row's
    // telegram and the 15 characters of this one.
    EXPECT_EQ(received.substr(received.size() - 16), "\n(param-ref 'ul)");
    RawSocket socket = connect();
    controller->drop(Line::Command);
    EXPECT_EQ(socket.readToEnd(), std::optional<std::string>(""));
    // Five rows and the connection just dropped make six.
    EXPECT_EQ(controller->connectionCount(Line::Command), 6);
}

TEST_F(CommandLine, RefusesOrHoldsConnectionsWhenAsked)
{
    controller->setAcceptMode(Line::Command, AcceptMode::Close);
    // Opened directly, because connect would expect a greeting that does not come in this mode.
    RawSocket refused = RawSocket::tcp(controller->commandPort());
    EXPECT_EQ(refused.readToEnd(), std::optional<std::string>(""));

    controller->setAcceptMode(Line::Command, AcceptMode::Hold);
    RawSocket held = RawSocket::tcp(controller->commandPort());
    held.send("(param-ref 'ul)\n");
    // The refused connection counts too, so the held one is the second. The wait is needed because
    // the client may finish connecting before the controller has accepted it.
    ASSERT_TRUE(controller->waitForConnections(Line::Command, 2, 5s));
    EXPECT_EQ(controller->openConnections(Line::Command), 1);
    controller->drop(Line::Command);
    EXPECT_EQ(held.readToEnd(), std::optional<std::string>(""));  // nothing was ever written

    controller->setAcceptMode(Line::Command, AcceptMode::Serve);
    RawSocket served = connect();
    EXPECT_EQ(ask(served, "(param-ref 'ul)"), std::string("3") + kPrompt);
}

TEST_F(CommandLine, GreetsAsConfigured)
{
    struct Case {
        Greeting greeting;
        std::string first;  // what arrives first, the reply to "(param-ref 'ul)" included
    };
    // With no prompt in the greeting, the first prompt to arrive is the one after the reply 3. In
    // the last row the telegram is sent during the 30 ms delay, and the greeting must still come
    // before its reply.
    const Case cases[] = {
        {Greeting{"Welcome\n", true, 0ms}, std::string("Welcome\n") + kPrompt},
        {Greeting{"", false, 0ms}, std::string("3") + kPrompt},
        {Greeting{"", true, 30ms}, kPrompt},
    };
    for (const auto& c : cases) {
        controller->setGreeting(c.greeting);
        RawSocket socket = RawSocket::tcp(controller->commandPort());
        socket.send("(param-ref 'ul)\n");
        EXPECT_EQ(socket.readUntil(kPrompt), std::optional<std::string>(c.first)) << c.greeting.banner;
    }
}

TEST_F(CommandLine, RecordsTheTrafficOfTheLine)
{
    RawSocket socket = connect();
    socket.send("(param-ref 'ul)\n");
    ASSERT_TRUE(controller->waitForReceived(Line::Command, "(param-ref 'ul)\n", 5s));
    EXPECT_EQ(socket.readUntil(kPrompt), std::string("3") + kPrompt);
    EXPECT_EQ(controller->received(Line::Command), "(param-ref 'ul)\n");
    // Written bytes are recorded once their write is done, which may come
    // after the host has read them.
    ASSERT_TRUE(controller->waitForSent(Line::Command, std::string("3") + kPrompt, 5s));
    EXPECT_EQ(controller->sent(Line::Command), std::string(kPrompt) + "3" + kPrompt);

    // Starts the record afresh, so the empty check at the end proves that raw bytes sent by the
    // controller are not counted as received.
    controller->clearTraffic();
    controller->sendRaw(Line::Command, std::string("garbage\x01\xff", 9));
    EXPECT_EQ(socket.readUntil(std::string("\x01\xff", 2)), std::string("garbage\x01\xff", 9));
    EXPECT_TRUE(controller->waitForSent(Line::Command, "garbage", 5s));
    EXPECT_EQ(controller->received(Line::Command), "");
}

}  // namespace
}  // namespace testpeer
