// The monitoring line spoken over a plain socket: subscriptions, pushed telegrams and the user-level change.

#include "rawsocket.h"
#include "testpeer/scriptedcontroller.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <stdexcept>
#include <vector>

namespace testpeer {
namespace {

using namespace std::chrono_literals;

// Splits a pushed telegram into its time stamp and the rest; fails the test when the frame is wrong.
struct Telegram {
    // Stays empty when no telegram or no valid stamp was found.
    std::string stamp;
    std::string text;  // the telegram with the time stamp replaced by "S"
};

// A time stamp as the controller prints it: 2021-06-01T12:00:00.500Z.
bool isTimestamp(const std::string& text)
{
    const std::string pattern = "dddd-dd-ddTdd:dd:dd.dddZ";  // d: a digit
    // With equal lengths the loop can index both strings with i. The pattern has 24 characters,
    // the length split() cuts out.
    if (text.size() != pattern.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if (pattern[i] == 'd' ? !digit : text[i] != pattern[i]) return false;
    }
    return true;
}

// The search takes the last "(" at or before the first apostrophe. In (Error -10 (stamp 'ul) text)
// that is the inner one, and parentheses or apostrophes later in the value or message do not
// matter. With the stamp replaced by S, tests can compare whole telegrams without knowing the
// time.
Telegram split(const std::optional<std::string>& line)
{
    Telegram telegram;
    if (!line) {
        // ADD_FAILURE records the failure and goes on, because the ASSERT macros cannot be used in
        // a function that returns a value.
        ADD_FAILURE() << "no telegram arrived";
        return telegram;
    }
    // Value telegrams start with the stamp, error telegrams carry it after "(Error <code> (".
    std::size_t at = line->rfind('(', line->find('\''));
    if (at == std::string::npos || !isTimestamp(line->substr(at + 1, 24))) {
        ADD_FAILURE() << "no time stamp in " << *line;
        telegram.text = *line;
        return telegram;
    }
    telegram.stamp = line->substr(at + 1, 24);
    // The stamp covers the 24 characters after the parenthesis, so the rest of the line starts at
    // at + 25.
    telegram.text = line->substr(0, at + 1) + "S" + line->substr(at + 25);
    return telegram;
}

class MonitorLine : public ::testing::Test {
protected:
    // The controller must be started before its port is read. The wait is needed because a client
    // can be connected before the server has accepted it, and a push in that gap would be lost.
    void SetUp() override
    {
        controller = std::make_unique<ScriptedController>(
            DeviceModel::fromFile(ScriptedController::testDescriptionPath()), ControllerOptions{});
        controller->start();
        monitor = std::make_unique<RawSocket>(RawSocket::tcp(controller->monitorPort()));
        // Pushes go to the connections accepted so far.
        ASSERT_TRUE(controller->waitFor([&] { return controller->openConnections(Line::Monitor) == 1; }, 5s));
    }

    Telegram next() { return split(monitor->readUntil("\n")); }

    // Members are destroyed in reverse order, so the socket closes before its controller goes
    // away.
    std::unique_ptr<ScriptedController> controller;
    std::unique_ptr<RawSocket> monitor;
};

TEST_F(MonitorLine, PushesTheValueAtOnceWhenAdded)
{
    controller->setValue("laser1:dl:cc:current-set", "85.5");
    controller->setValue("serial-number", "\"SN 42\"");
    controller->setValue("last-reading", "(1 2.5 \"mA\" #t)");
    monitor->send("(add 'laser1:dl:cc:current-set 50 0.5)\n");
    const Telegram first = next();
    EXPECT_EQ(first.text, "(S 'laser1:dl:cc:current-set 85.5)\n");
    EXPECT_EQ(first.stamp.size(), 24u);
    // Both lines go out in one send. They are still handled one by one, and their telegrams come
    // in the same order.
    monitor->send("(add 'serial-number 100)\n(add 'last-reading 100)\n");
    EXPECT_EQ(next().text, "(S 'serial-number \"SN 42\")\n");
    EXPECT_EQ(next().text, "(S 'last-reading (1 2.5 \"mA\" #t))\n");

    const auto subscriptions = controller->subscriptions();
    ASSERT_EQ(subscriptions.size(), 3u);
    // Connections are numbered from 1 in the order they are accepted.
    EXPECT_EQ(subscriptions[0].connection, 1);
    EXPECT_EQ(subscriptions[0].path, "laser1:dl:cc:current-set");
    EXPECT_EQ(subscriptions[0].intervalMs, 50);
    EXPECT_EQ(subscriptions[0].threshold, "0.5");
    // A subscription without a third argument has an empty threshold.
    EXPECT_EQ(subscriptions[1].threshold, "");
}

TEST_F(MonitorLine, PushesChangesThatPassTheThreshold)
{
    controller->setValue("uptime", "100");
    monitor->send("(add 'uptime 10 5)\n");
    EXPECT_EQ(next().text, "(S 'uptime 100)\n");
    controller->setValue("uptime", "103");  // moved by less than the threshold: never pushed
    // The change is measured against the value pushed last: 106 is 6 away from 100, although only
    // 3 away from 103.
    controller->setValue("uptime", "106");
    EXPECT_EQ(next().text, "(S 'uptime 106)\n");
    controller->setValue("uptime", "110");
    controller->setValue("uptime", "250");
    // 110 is just 4 away from 106. Reading 250 next shows that it was skipped.
    EXPECT_EQ(next().text, "(S 'uptime 250)\n");

    monitor->send("(add 'system-label 10)\n");
    EXPECT_EQ(next().text, "(S 'system-label \"\")\n");
    controller->setValue("system-label", "\"lab\"");
    EXPECT_EQ(next().text, "(S 'system-label \"lab\")\n");
}

TEST_F(MonitorLine, PushesAsTheModeSays)
{
    controller->setPushMode(PushMode::Always);
    monitor->send("(add 'ul 10)\n");
    // The value does not change, so three equal telegrams can only come from pushing without
    // comparing.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(next().text, "(S 'ul 3)\n");
    monitor->send("(remove 'ul)\n");
    ASSERT_TRUE(controller->waitForNoSubscription("ul", 5s));

    controller->setPushMode(PushMode::Manual);
    controller->setValue("uptime", "1");
    monitor->send("(add 'uptime 10)\n");
    // The add must be handled while the value is still 1. Had it caused a push, a telegram with 1
    // would arrive before the one with 2.
    ASSERT_TRUE(controller->waitForSubscription("uptime", 5s));
    controller->setValue("uptime", "2");
    controller->push("uptime");
    Telegram pushed = next();
    // Telegrams of "ul" written before the remove may still be on their way.
    while (pushed.text == "(S 'ul 3)\n") pushed = next();
    EXPECT_EQ(pushed.text, "(S 'uptime 2)\n");  // nothing was pushed at the "(add"
}

TEST_F(MonitorLine, PushesErrorTelegrams)
{
    controller->setPushMode(PushMode::Manual);
    // This test has not subscribed to anything yet, so an error pushed by hand needs no
    // subscription.
    controller->pushError("laser1:dl:tc:temp-act", -10, "not readable");
    EXPECT_EQ(next().text, "(Error -10 (S 'laser1:dl:tc:temp-act) not readable)\n");

    // The error is set before pushing on change is switched on, so the very first telegram after
    // the add carries it instead of the value.
    controller->setPushError("uptime", -7, "sensor broken");
    controller->setPushMode(PushMode::OnChange);
    monitor->send("(add 'uptime 10)\n");
    EXPECT_EQ(next().text, "(Error -7 (S 'uptime) sensor broken)\n");
    controller->clearPushError("uptime");
    // Once the error is cleared the value follows by itself, without a new add.
    EXPECT_EQ(next().text, "(S 'uptime 0)\n");

    controller->sendRaw(Line::Monitor, "(2021-06-01T12:00:00.500Z 'laser1:temp 21.5)\n");
    // The raw line is compared directly and not through split(), since its stamp must arrive
    // unchanged too.
    EXPECT_EQ(monitor->readUntil("\n"), std::string("(2021-06-01T12:00:00.500Z 'laser1:temp 21.5)\n"));
}

TEST_F(MonitorLine, PushesAnyLiteralWithoutStoringIt)
{
    controller->setPushMode(PushMode::Manual);
    controller->setValue("uptime", "5");
    monitor->send("(add 'uptime 10)\n");
    ASSERT_TRUE(controller->waitForSubscription("uptime", 5s));
    const std::string huge = "\"" + std::string(1 << 20, 'x') + "\"";
    // None of these is a plain integer within range. The empty literal leaves nothing between the
    // space and the closing parenthesis, and the huge one is a quoted string of 1048576
    // characters.
    const std::string literals[] = {"\"not a number\"", "#t", "(1 2.5 \"mA\")", "&AAEC", "1e999", "", huge};
    for (const std::string& literal : literals) {
        controller->pushLiteral("uptime", literal);
        // The message shows only the first 20 characters, so a failure does not print the huge
        // literal again.
        EXPECT_EQ(next().text, "(S 'uptime " + literal + ")\n") << literal.substr(0, 20);
    }
    EXPECT_EQ(controller->value("uptime"), "5");

    // Pushing on change, the controller finds its value differs from the one pushed last and sends it again.
    controller->pushLiteral("uptime", "\"wrong\"");
    EXPECT_EQ(next().text, "(S 'uptime \"wrong\")\n");
    controller->setPushMode(PushMode::OnChange);
    EXPECT_EQ(next().text, "(S 'uptime 5)\n");
}

TEST_F(MonitorLine, PushesBurstsInFullAtTheirRate)
{
    controller->setPushMode(PushMode::Manual);
    controller->setValue("uptime", "7");
    struct Case {
        std::vector<std::string> literals;
        int perSecond;
        Milliseconds duration;
        std::vector<std::string> expected;  // the values, cycled
    };
    const Case cases[] = {
        {{"1", "2.5", "\"three\""}, 10000, 200ms, {"1", "2.5", "\"three\""}},
        {{}, 5000, 100ms, {"7"}},
    };
    for (const Case& c : cases) {
        // The clock starts before the call, so the whole burst falls into the measured time.
        const auto started = std::chrono::steady_clock::now();
        controller->pushBurst("uptime", c.literals, c.perSecond, c.duration);
        const std::size_t count = static_cast<std::size_t>(c.perSecond) * c.duration.count() / 1000;
        for (std::size_t i = 0; i < count; ++i) {
            const Telegram telegram = next();
            // ASSERT ends the test at the first wrong telegram. With EXPECT a single shift could
            // report thousands of failures.
            ASSERT_EQ(telegram.text, "(S 'uptime " + c.expected[i % c.expected.size()] + ")\n") << i;
        }
        // The last slice is due one slice before the end: the burst never comes all at once.
        EXPECT_GE(std::chrono::steady_clock::now() - started, c.duration - 10ms);
        // A push after the burst comes next: the burst sent no more than its count.
        controller->pushLiteral("uptime", "\"end\"");
        EXPECT_EQ(next().text, "(S 'uptime \"end\")\n");
    }
    // A rate or a duration of zero is refused with an exception.
    EXPECT_THROW(controller->pushBurst("uptime", {}, 0, 100ms), std::invalid_argument);
    EXPECT_THROW(controller->pushBurst("uptime", {}, 100, 0ms), std::invalid_argument);
}

TEST_F(MonitorLine, EndsABurstWithItsConnection)
{
    // A burst of 60 seconds is far from over when the connection closes, so only the closing can
    // end it.
    controller->pushBurst("uptime", {"1"}, 10000, 60000ms);
    // One opening parenthesis is enough to show that the burst has begun before the socket is
    // closed.
    ASSERT_TRUE(monitor->readUntil("(").has_value());
    monitor->close();
    ASSERT_TRUE(controller->waitForClosed(Line::Monitor, 5s));
    // A new connection gets no telegram of the old burst: the first thing it reads is its own push.
    RawSocket second = RawSocket::tcp(controller->monitorPort());
    ASSERT_TRUE(controller->waitFor([&] { return controller->openConnections(Line::Monitor) == 1; }, 5s));
    controller->pushLiteral("uptime", "2");
    EXPECT_EQ(split(second.readUntil("\n")).text, "(S 'uptime 2)\n");
}

TEST_F(MonitorLine, FollowsTheUserLevelOfTheLine)
{
    controller->setPassword(1, "a\"b");
    monitor->send("(add 'laser1:dl:cc:voltage-clip 20)\n");
    // The parameter has read level 1 and the line is still at 3, so the add is answered with an
    // error.
    EXPECT_EQ(next().text, "(Error -10 (S 'laser1:dl:cc:voltage-clip) parameter not readable)\n");
    monitor->send("(change-ul 1 \"wrong\")\n");
    EXPECT_EQ(next().text, "(Error -15 (S 'COMMAND_ERROR) wrong password)\n");
    // The password contains a quote, so it is escaped like any other string literal on the line.
    monitor->send("(change-ul 1 \"a\\\"b\")\n");
    ASSERT_TRUE(controller->waitFor([&] { return controller->monitorUserLevel() == 1; }, 5s));
    // The subscription survived the error: the value arrives after the level change without a
    // second add.
    EXPECT_EQ(next().text, "(S 'laser1:dl:cc:voltage-clip 0.0)\n");
    EXPECT_EQ(controller->commandUserLevel(), 3);  // the command line keeps its own level
}

// Errors about the line itself carry COMMAND_ERROR in place of a path. Each case reads its
// telegram before the next line is sent, so a missing or extra one shows up at the right case.
TEST_F(MonitorLine, RejectsWhatItDoesNotUnderstand)
{
    const std::pair<const char*, const char*> cases[] = {
        {"(add 'nope 50)", "(Error -3 (S 'COMMAND_ERROR) unknown object 'nope')\n"},
        {"(add 'ul)", "(Error -14 (S 'COMMAND_ERROR) wrong number of arguments)\n"},
        {"(add 'ul fast)", "(Error -13 (S 'COMMAND_ERROR) invalid value)\n"},
        {"(add ul 50)", "(Error -1 (S 'COMMAND_ERROR) syntax error)\n"},
        {"(subscribe 'ul 50)", "(Error -2 (S 'COMMAND_ERROR) unknown command)\n"},
        {"garbage", "(Error -1 (S 'COMMAND_ERROR) syntax error)\n"},
        {"(change-ul 9 \"\")", "(Error -13 (S 'COMMAND_ERROR) invalid value)\n"},
    };
    for (const auto& [line, telegram] : cases) {
        monitor->send(std::string(line) + "\n");
        EXPECT_EQ(next().text, telegram) << line;
    }
    // None of the refused lines may leave a subscription behind, not even those that name the
    // existing object "ul".
    EXPECT_TRUE(controller->subscriptions().empty());
}

TEST_F(MonitorLine, ForgetsSubscriptionsOfAClosedConnection)
{
    monitor->send("(add 'ul 1000)\n(add 'uptime 1000)\n");
    EXPECT_EQ(next().text, "(S 'ul 3)\n");
    EXPECT_EQ(next().text, "(S 'uptime 0)\n");
    RawSocket second = RawSocket::tcp(controller->monitorPort());
    second.send("(add 'ul 500)\n");
    // Both connections subscribe to "ul", and each subscription counts separately, which makes 3
    // with "uptime".
    ASSERT_TRUE(controller->waitFor([&] { return controller->subscriptions().size() == 3; }, 5s));
    monitor->close();
    // The controller notices the close a little later, so the test polls. Only the subscription of
    // connection 2 is left.
    ASSERT_TRUE(controller->waitFor([&] { return controller->subscriptions().size() == 1; }, 5s));
    EXPECT_EQ(controller->subscriptions()[0].connection, 2);
    EXPECT_EQ(controller->subscriptions()[0].intervalMs, 500);

    controller->drop(Line::Monitor);
    // A value here means the controller ended the connection. The text may hold telegrams not read
    // before, so it is not compared.
    EXPECT_TRUE(second.readToEnd().has_value());
    EXPECT_TRUE(controller->waitForNoSubscription("ul", 5s));
    // This counts the connections accepted so far, so it stays 2 after both are closed.
    EXPECT_EQ(controller->connectionCount(Line::Monitor), 2);
}

}  // namespace
}  // namespace testpeer
