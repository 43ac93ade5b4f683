// The user level: its change through the description's "change-ul" command
// and the monitoring-line telegram, the result codes, and reading it.
#include <string>

#include "link_fixture.h"

namespace {

using testpeer::Line;
using testpeer::Reply;
using testpeer::Verb;

// Exercises changing and reading the user level by comparing the exact text that reaches the
// controller with the result codes and the cached "ul" value. A test prepares passwords or
// scripted replies, connects with or without a monitoring line, then calls d_change_user_level and
// d_user_level. A granted change goes out on the command line and, where there is a monitoring
// line, is repeated there. The granted level then stays in the cache of "ul", so reading it causes
// no traffic until a refused change or an unusable reply invalidates it.
class UserLevel : public link_test
{
};

TEST_F(UserLevel, ChangingTellsBothLines)
{
    controller->setPassword(1, "secret");
    connect(true);
    // Nothing is cached yet, so this call causes the "(param-ref 'ul)" that heads the expected
    // command traffic below.
    EXPECT_EQ(d_user_level(system), 3);  // read from the device
    EXPECT_EQ(d_change_user_level(system, 1, "secret"), 0);
    EXPECT_EQ(controller->received(Line::Command), "(param-ref 'ul)\n(exec 'change-ul 1 \"secret\")\n");
    // The monitoring telegram may arrive after the change has returned, hence the wait; the
    // comparison that follows shows that it was the only one.
    ASSERT_TRUE(controller->waitForReceived(Line::Monitor, "(change-ul 1 \"secret\")\n", 5s));
    EXPECT_EQ(controller->received(Line::Monitor), "(change-ul 1 \"secret\")\n");
    // Having received the telegram does not mean the controller has acted on it yet, so its level
    // is waited for separately.
    ASSERT_TRUE(controller->waitFor([&] { return controller->monitorUserLevel() == 1; }, 5s));
    EXPECT_EQ(controller->commandUserLevel(), 1);
    // The granted level is kept: no further read.
    EXPECT_EQ(d_user_level(system), 1);
    EXPECT_EQ(describe_value(d_get_param_cached(obj("ul"))), "int 1");
    // The text is the same as before the second read, which proves that the level came from the
    // cache.
    EXPECT_EQ(controller->received(Line::Command), "(param-ref 'ul)\n(exec 'change-ul 1 \"secret\")\n");
    // The password never reaches the traffic callback.
    EXPECT_EQ(recorder::instance().traffic_on(1, 0), "");
    EXPECT_EQ(recorder::instance().traffic_on(0, 0).find("(change-ul"), std::string::npos);
}

TEST_F(UserLevel, ResultCodes)
{
    controller->setPassword(1, "secret");
    connect(true);
    struct level_case
    {
        const char *name;
        unsigned level;
        const char *password;
        Reply script;
        bool scripted;
        int result;
        std::string ul;  // the cached "ul" afterwards
    };
    // When the device grants 3 instead of the requested 2, the call returns -22 but the cache
    // takes 3, the level the device reported. A refusal or a reply that is no integer leaves no
    // known level, so the cache holds error -20. An empty last column skips the cache check.
    const level_case cases[] = {
        {"granted", 2, "", Reply::normal(), false, 0, "int 2"},
        {"wrong password", 1, "wrong", Reply::normal(), false, -15, "error -20 Invalidated user level"},
        {"another level granted", 2, "x", Reply::value("3"), true, -22, "int 3"},
        {"reply no integer", 2, "x", Reply::value("yes"), true, -2, "error -20 Invalidated user level"},
        {"level above 4", 5, "", Reply::normal(), false, -1, ""},
    };
    for (const auto &c : cases) {
        controller->clearScripts();
        if (c.scripted)
            controller->script(Verb::Exec, "change-ul", c.script, 1);
        EXPECT_EQ(d_change_user_level(system, c.level, c.password), c.result) << c.name;
        if (!c.ul.empty()) {
            EXPECT_EQ(describe_value(d_get_param_cached(obj("ul"))), c.ul) << c.name;
        }
    }
    // Level 4 (read only) is passed on like the others.
    controller->clearTraffic();
    EXPECT_EQ(d_change_user_level(system, 4, "x"), 0);
    EXPECT_EQ(controller->received(Line::Command), "(exec 'change-ul 4 \"x\")\n");
    EXPECT_EQ(d_user_level(system), 4);
    // A level above 4 makes no traffic at all.
    controller->clearTraffic();
    EXPECT_EQ(d_change_user_level(system, 7, "x"), -1);
    EXPECT_EQ(controller->received(Line::Command), "");
    // After an invalidation the level is read from the device again.
    EXPECT_EQ(d_change_user_level(system, 1, "wrong"), -15);
    controller->clearTraffic();
    // The refused change to level 1 left the device at 4, so the fresh read gives 4 again.
    EXPECT_EQ(d_user_level(system), 4);
    EXPECT_EQ(controller->received(Line::Command), "(param-ref 'ul)\n");
}

TEST_F(UserLevel, AnEmptyPasswordComesWithOneLineFeedOfInput)
{
    connect(true);
    EXPECT_EQ(d_change_user_level(system, 3, ""), 0);
    // The first line feed ends the telegram and the second is the extra input; the monitoring
    // telegram below has only the first.
    EXPECT_EQ(controller->received(Line::Command), "(exec 'change-ul 3 \"\")\n\n");
    ASSERT_TRUE(controller->waitForReceived(Line::Monitor, "(change-ul 3 \"\")\n", 5s));
    // The next telegram is answered as usual.
    EXPECT_EQ(describe_value(d_get_param(obj("ul"))), "int 3");
}

TEST_F(UserLevel, APasswordCannotAddTelegrams)
{
    // The password holds a quote, a closing parenthesis, line feeds and a backslash, which sent
    // unescaped would end the string and start a telegram of their own.
    controller->setPassword(1, "a\")\n(remove 'ul)\n\\");
    connect(true);
    EXPECT_EQ(d_change_user_level(system, 1, "a\")\n(remove 'ul)\n\\"), 0);
    // Quotes and backslashes get a backslash in front and a line feed becomes a backslash and an
    // n, so the whole password stays on one line. The part a") plus line feed turns into the six
    // characters a\")\n.
    const std::string literal = "\"a\\\")\\n(remove 'ul)\\n\\\\\"";
    EXPECT_EQ(controller->received(Line::Command), "(exec 'change-ul 1 " + literal + ")\n");
    ASSERT_TRUE(controller->waitForReceived(Line::Monitor, "(change-ul 1 " + literal + ")\n", 5s));
    // Comparing all the received text, not just searching it, shows that no "(remove 'ul)" arrived
    // as a separate line.
    EXPECT_EQ(controller->received(Line::Monitor), "(change-ul 1 " + literal + ")\n");
    ASSERT_TRUE(controller->waitFor([&] { return controller->monitorUserLevel() == 1; }, 5s));
}

TEST_F(UserLevel, APolledLinkHasNoMonitoringTelegram)
{
    connect(false);
    // The change succeeds on the command line alone; the missing monitoring line is no error.
    EXPECT_EQ(d_change_user_level(system, 2, "pw"), 0);
    EXPECT_EQ(controller->received(Line::Command), "(exec 'change-ul 2 \"pw\")\n");
    EXPECT_EQ(controller->connectionCount(Line::Monitor), 0);
    EXPECT_EQ(d_user_level(system), 2);
}

TEST_F(UserLevel, NotConnectedOrNoUsableCommand)
{
    // Not connected: -25, nothing sent; no level known.
    set_up_link(true);
    EXPECT_EQ(d_change_user_level(system, 1, "x"), -25);
    EXPECT_EQ(d_user_level(system), -1);
    EXPECT_EQ(controller->connectionCount(Line::Command), 0);

    struct description_case
    {
        const char *name;
        const char *xml;
    };
    // A usable command sits directly in the system, returns an integer and takes exactly an
    // integer and a string, in that order. Each description breaks this in one way; the one inside
    // a subsystem has the right signature but the wrong place.
    const description_case cases[] = {
        {"no command", R"(<system name="s"><module><param name="ul" type="integer"/></module></system>)"},
        {"a parameter", R"(<system name="s"><module><param name="change-ul" type="integer"/></module></system>)"},
        {"returns a string", R"(<system name="s"><module><cmd name="change-ul"><ret type="string"/>
            <arg name="l" type="integer"/><arg name="p" type="string"/></cmd></module></system>)"},
        {"one argument", R"(<system name="s"><module><cmd name="change-ul"><ret type="integer"/>
            <arg name="l" type="integer"/></cmd></module></system>)"},
        {"three arguments", R"(<system name="s"><module><cmd name="change-ul"><ret type="integer"/>
            <arg name="l" type="integer"/><arg name="p" type="string"/><arg name="x" type="string"/></cmd></module></system>)"},
        {"swapped arguments", R"(<system name="s"><module><cmd name="change-ul"><ret type="integer"/>
            <arg name="p" type="string"/><arg name="l" type="integer"/></cmd></module></system>)"},
        {"inside a subsystem", R"(<system name="s"><subsystem name="sub"><module><cmd name="change-ul"><ret type="integer"/>
            <arg name="l" type="integer"/><arg name="p" type="string"/></cmd></module></subsystem></system>)"},
    };
    connect(true);
    for (const auto &c : cases) {
        // The model is replaced while the link stays up, so the result is -3 for the command and
        // not the -25 of a missing connection.
        ASSERT_EQ(d_build_model_from_str(system, c.xml), 0) << c.name;
        EXPECT_EQ(d_change_user_level(system, 1, "x"), -3) << c.name;
    }
    EXPECT_EQ(controller->received(Line::Command), "");
    EXPECT_EQ(controller->received(Line::Monitor), "");
    // Without "ul" there is no level to read.
    EXPECT_EQ(d_user_level(system), -1);
}

TEST_F(UserLevel, AReadThatFailsGivesNoLevel)
{
    connect(true);
    // The script covers a single reply, so the second read below gets the device's normal answer.
    controller->script(Verb::ParamRef, "ul", Reply::error(-10, "parameter not readable"), 1);
    EXPECT_EQ(d_user_level(system), -1);
    EXPECT_EQ(describe_value(d_get_param_cached(obj("ul"))), "error -10 parameter not readable");
    // The cached error does not count as a known level, so this call asks the device again.
    EXPECT_EQ(d_user_level(system), 3);
}

} // namespace
