// The telegrams a controller pushes on the monitoring line: value and error
// telegrams, their time stamps, and the lines that are no telegram.
#include <string>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "telegram.h"
#include "value.h"

namespace {

// Milliseconds since 1970 of a parsed time (-1 when there is none).
long long epoch_ms(const boost::posix_time::ptime &time)
{
    d_value stamped = d_value::make_int(0);
    stamped.set_timestamp(time);
    return stamped.timestamp_ms();
}

// 2021-06-01T12:00:00.500Z
constexpr long long june_first_noon_ms = 1622548800500LL;

struct good_case
{
    const char *line;
    int kind;
    const char *name;
    const char *value;  // value telegrams
    const char *text;   // error telegrams
    long long time_ms;
};

TEST(PushedTelegram, ValueAndErrorTelegramsAreTakenApart)
{
    const good_case cases[] = {
        {"(2021-06-01T12:00:00.500Z 'laser1:temp 21.5)\n", 0, "laser1:temp", "21.5", "", june_first_noon_ms},
        {"(2021-06-01T12:00:00.500Z 'uptime 7)", 0, "uptime", "7", "", june_first_noon_ms},
        // White space around and inside the parentheses.
        {" \t( 2021-06-01T12:00:00.500Z 'uptime 7 )\r\n", 0, "uptime", "7", "", june_first_noon_ms},
        // A string with blanks and a closing parenthesis is one token.
        {"(2021-06-01T12:00:00.500Z 'laser1:label \"a (b) c\")\n", 0, "laser1:label", "\"a (b) c\"", "",
         june_first_noon_ms},
        // A tuple at the end keeps its own closing parenthesis.
        {"(2021-06-01T12:00:00.500Z 'last-reading (7 2.5 \"mA\" #t))\n", 0, "last-reading",
         "(7 2.5 \"mA\" #t)", "", june_first_noon_ms},
        // Tokens after the value are ignored.
        {"(2021-06-01T12:00:00.500Z 'uptime 7 8 9)\n", 0, "uptime", "7", "", june_first_noon_ms},
        {"(1970-01-01T00:00:01.500Z 'a 1)\n", 0, "a", "1", "", 1500},
        {"(Error -10 (2021-06-01T12:00:00.500Z 'laser1:temp) not readable)\n", -10, "laser1:temp", "",
         "not readable", june_first_noon_ms},
        {"(Error 5 (2021-06-01T12:00:00.500Z 'uptime) warn)", 5, "uptime", "", "warn", june_first_noon_ms},
        // An error text that ends in a closing parenthesis stays whole.
        {"(Error -13 (2021-06-01T12:00:00.500Z 'laser1:temp) value out of range (max 5))\n", -13, "laser1:temp",
         "", "value out of range (max 5)", june_first_noon_ms},
        {"(Error -13 (2021-06-01T12:00:00.500Z 'x) (see manual))\n", -13, "x", "", "(see manual)",
         june_first_noon_ms},
        // Blanks inside the time stamp and name group.
        {"(Error -1 ( 2021-06-01T12:00:00.500Z  'x ) gone  )\n", -1, "x", "", "gone", june_first_noon_ms},
    };
    for (const auto &c : cases) {
        const telegram_record record = parse_telegram(c.line);
        EXPECT_EQ(record.kind, c.kind) << c.line;
        EXPECT_EQ(std::string(record.name), c.name) << c.line;
        EXPECT_EQ(std::string(record.value), c.value) << c.line;
        EXPECT_EQ(record.text, c.text) << c.line;
        EXPECT_EQ(epoch_ms(record.time), c.time_ms) << c.line;
    }
}

TEST(PushedTelegram, AnythingElseIsAnInvalidTelegramNamingTheLine)
{
    const char *const lines[] = {
        "",
        "\n",
        "()",
        "(2021-06-01T12:00:00.500Z 'uptime 7",   // no closing parenthesis
        "2021-06-01T12:00:00.500Z 'uptime 7)",   // no opening parenthesis
        "(2021-06-01T12:00:00.500Z 'uptime)",    // no value
        "(2021-06-01T12:00:00.500Z uptime 7)",   // name without quote
        "(2021-06-01T12:00:00.500Z ' 7)",        // quote alone
        "(2021-06-01T12:00:00.50Z 'uptime 7)",   // time stamp of 23 characters
        "(2021-06-01T12:00:00.5000Z 'uptime 7)", // time stamp of 25 characters
        "(2021-06-01 12:00:00.500Z 'uptime 7)",
        "(Error -10 (2021-06-01T12:00:00.500Z 'x))",               // no text
        "(Error 0 (2021-06-01T12:00:00.500Z 'x) text)",             // code 0
        "(Error busy (2021-06-01T12:00:00.500Z 'x) text)",          // no code
        "(Error -10 2021-06-01T12:00:00.500Z 'x text)",             // group without parentheses
        "(Error -10 (2021-06-01T12:00:00.500Z) text)",              // group without name
        "(Error -10 (2021-06-01T12:00:00.500Z 'x y) text)",         // three parts in the group
        "(Error -10 (2021-06-01T12:00:00.500Z x) text)",            // name without quote
        "(Error -10 (2021-13-01T12:00:00.500Z 'x) text)",           // no such month
        "(Error -10)",
    };
    for (const char *line : lines) {
        const telegram_record record = parse_telegram(line);
        EXPECT_EQ(record.kind, -2) << line;
        EXPECT_EQ(record.text, std::string("Invalid telegram received: ") + line) << line;
    }
}

TEST(PushedTelegram, TimeStampsMustNameAnExistingUtcTime)
{
    struct stamp_case
    {
        const char *text;
        long long ms;  // -2: refused
    };
    const stamp_case cases[] = {
        {"2021-06-01T12:00:00.500Z", june_first_noon_ms},
        {"1970-01-01T00:00:00.000Z", 0},
        {"2024-02-29T23:59:59.999Z", 1709251199999LL},
        {"9999-12-31T23:59:59.999Z", 253402300799999LL},
        {"2023-02-29T00:00:00.000Z", -2},
        {"2021-04-31T00:00:00.000Z", -2},
        {"2021-00-01T00:00:00.000Z", -2},
        {"2021-06-00T00:00:00.000Z", -2},
        {"2021-06-01T24:00:00.000Z", -2},
        {"2021-06-01T12:60:00.000Z", -2},
        {"2021-06-01T12:00:60.000Z", -2},
        {"1399-12-31T23:59:59.999Z", -2},
        {"2021-06-01T12:00:00,500Z", -2},
        {"2021-06-01T12:00:00.500z", -2},
        {"2021/06/01T12:00:00.500Z", -2},
        {"2021-06-01T12:00:00.5a0Z", -2},
        {"+021-06-01T12:00:00.500Z", -2},
        {"2021-06-01T12:00:00.500", -2},
        {"2021-06-01T12:00:00.500Z ", -2},
    };
    for (const auto &c : cases) {
        boost::posix_time::ptime time;
        const bool ok = parse_timestamp(c.text, time);
        if (c.ms == -2) {
            EXPECT_FALSE(ok) << c.text;
            EXPECT_TRUE(time.is_not_a_date_time()) << c.text;
        } else {
            ASSERT_TRUE(ok) << c.text;
            EXPECT_EQ(epoch_ms(time), c.ms) << c.text;
        }
    }
}

} // namespace
