// The serial link's settings grammar, its connection strings, the wire time
// of what it writes, echo removal, and setting and reading back a real port
// (the slave side of a pseudo terminal).
#include <pty.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <boost/asio/error.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/serial_port.hpp>

#include <gtest/gtest.h>

#include "serial_port_setup.h"
#include "serial_settings.h"

namespace {

using base = boost::asio::serial_port_base;

// One row of the grammar table. The four fields after accepted hold the expected parse result and
// are compared only when accepted is true, so rejected rows carry filler values there.
struct settings_case
{
    const char *text;
    bool accepted;
    unsigned data_bits;
    base::parity::type parity;
    base::stop_bits::type stop_bits;
    // An int rather than the enum, because the parser's flow is optional and the row needs a value
    // for "absent" as well.
    int flow;  // -1: not given
};

// Short names keep each table row on one line and readable next to the text it describes.
constexpr auto N = base::parity::none;
constexpr auto O = base::parity::odd;
constexpr auto E = base::parity::even;
constexpr auto S1 = base::stop_bits::one;
constexpr auto S15 = base::stop_bits::onepointfive;
constexpr auto S2 = base::stop_bits::two;
// Asio's flow control values start at zero, so -1 cannot collide with fc_none, fc_sw or fc_hw.
constexpr int no_flow = -1;
constexpr int fc_none = base::flow_control::none;
constexpr int fc_sw = base::flow_control::software;
constexpr int fc_hw = base::flow_control::hardware;

// Accepted rows cover one- and three-character stop bits, each with and without a flow suffix.
// Many rejected rows differ from an accepted text by one character, such as "8N1,n" or
// "8N1.5,hwx", so a parser that tests only a prefix or only the length fails here.
const settings_case k_settings[] = {
    // The five forms.
    {"8N1", true, 8, N, S1, no_flow},
    {"7E2", true, 7, E, S2, no_flow},
    {"5O1", true, 5, O, S1, no_flow},
    {"6N1.5", true, 6, N, S15, no_flow},
    {"8N1,no", true, 8, N, S1, fc_none},
    {"8O2,sw", true, 8, O, S2, fc_sw},
    {"8E1,hw", true, 8, E, S1, fc_hw},
    {"8E1.5,hw", true, 8, E, S15, fc_hw},
    {"7N1.5,no", true, 7, N, S15, fc_none},
    // Items outside their tables, case differences, wrong lengths.
    {"8n1", false, 0, N, S1, no_flow},
    {"9N1", false, 0, N, S1, no_flow},
    {"4N1", false, 0, N, S1, no_flow},
    {"8N3", false, 0, N, S1, no_flow},
    {"8N0", false, 0, N, S1, no_flow},
    {"8M1", false, 0, N, S1, no_flow},
    {"8N1;no", false, 0, N, S1, no_flow},
    {"8N1,xx", false, 0, N, S1, no_flow},
    {"8N1,NO", false, 0, N, S1, no_flow},
    {"8N1,Hw", false, 0, N, S1, no_flow},
    {"8N", false, 0, N, S1, no_flow},
    {"8", false, 0, N, S1, no_flow},
    {"8N1 ", false, 0, N, S1, no_flow},
    {" 8N1", false, 0, N, S1, no_flow},
    {"8N2.5", false, 0, N, S1, no_flow},
    {"8N1.0", false, 0, N, S1, no_flow},
    {"8N1,n", false, 0, N, S1, no_flow},
    {"8N15,no", false, 0, N, S1, no_flow},
    {"8N1.5,n", false, 0, N, S1, no_flow},
    {"8N1.5;hw", false, 0, N, S1, no_flow},
    {"8N1.5,hwx", false, 0, N, S1, no_flow},
    {"8N1,no,", false, 0, N, S1, no_flow},
    {"8N1,,no", false, 0, N, S1, no_flow},
    {"abcdefgh", false, 0, N, S1, no_flow},
};

TEST(SerialSettings, AcceptsTheFiveFormsAndNothingElse)
{
    for (const auto &c : k_settings) {
        SCOPED_TRACE(c.text);
        const auto framing = serial_framing::parse(c.text);
        // Fatal on purpose: a row wrongly rejected must end the test here, since the checks below
        // dereference the optional.
        ASSERT_EQ(framing.has_value(), c.accepted);
        if (!c.accepted)
            continue;
        EXPECT_EQ(framing->data_bits, c.data_bits);
        EXPECT_EQ(framing->parity, c.parity);
        EXPECT_EQ(framing->stop_bits, c.stop_bits);
        // "8N1" must leave flow empty while "8N1,no" must hold the value none. The first asks
        // nothing about flow control, the second asks for it to be off, and serial_check_applied
        // depends on that difference.
        if (c.flow == no_flow)
            EXPECT_FALSE(framing->flow.has_value());
        else
            EXPECT_EQ(framing->flow, std::optional<base::flow_control::type>(
                                         static_cast<base::flow_control::type>(c.flow)));
    }
}

TEST(SerialSettings, EmptyTextIsNoFraming)
{
    // The empty text means "only the baud rate"; the link never parses it,
    // and the parser does not take it for a framing.
    EXPECT_FALSE(serial_framing::parse("").has_value());
}

TEST(SerialSettings, ItemParsersCompareExactly)
{
    EXPECT_EQ(serial_framing::parse_data_bits("5"), std::optional<unsigned>(5));
    EXPECT_EQ(serial_framing::parse_data_bits("8"), std::optional<unsigned>(8));
    // A numeric conversion would read "08" as 8; the item has to match its text exactly.
    EXPECT_FALSE(serial_framing::parse_data_bits("08"));
    EXPECT_FALSE(serial_framing::parse_data_bits(""));
    EXPECT_EQ(serial_framing::parse_parity("E"), std::optional<base::parity::type>(E));
    EXPECT_FALSE(serial_framing::parse_parity("e"));
    EXPECT_FALSE(serial_framing::parse_parity("NN"));
    EXPECT_EQ(serial_framing::parse_stop_bits("1.5"), std::optional<base::stop_bits::type>(S15));
    EXPECT_FALSE(serial_framing::parse_stop_bits("1,5"));
    EXPECT_FALSE(serial_framing::parse_stop_bits("1."));
    EXPECT_EQ(serial_framing::parse_flow_control("sw"),
              std::optional<base::flow_control::type>(base::flow_control::software));
    // The grammar's word for no flow control is "no". "none" appears only in the string built from
    // a port reading.
    EXPECT_FALSE(serial_framing::parse_flow_control("none"));
    EXPECT_FALSE(serial_framing::parse_flow_control("s"));
}

TEST(SerialSettings, ConnectionStrings)
{
    // This overload joins its arguments without checking them: "8n1" is copied although the parser
    // rejects it, and an absolute path gives three slashes after "serial:".
    EXPECT_EQ(serial_conn_str("ttyUSB0", 115200, "8N1,no"), "serial://ttyUSB0@115200/8N1,no");
    EXPECT_EQ(serial_conn_str("/dev/ttyS1", 0, ""), "serial:///dev/ttyS1@0/");
    EXPECT_EQ(serial_conn_str("COM3", 9600, "8n1"), "serial://COM3@9600/8n1");

    // Only the rate is assigned, so the expected "8N1,none" also pins the default values of a
    // reading's other fields.
    serial_port_reading reading;
    reading.baud = 9600;
    EXPECT_EQ(serial_conn_str("ttyS0", reading), "serial://ttyS0@9600/8N1,none");
    // Aggregate order is baud, data bits, parity, stop bits, flow; reordering the struct's fields
    // would break these lines.
    reading = {19200, 7, E, S15, base::flow_control::software};
    EXPECT_EQ(serial_conn_str("ttyS0", reading), "serial://ttyS0@19200/7E1.5,sw");
    reading = {38400, 5, O, S2, base::flow_control::hardware};
    EXPECT_EQ(serial_conn_str("ttyS0", reading), "serial://ttyS0@38400/5O2,hw");
}

// The result is bytes * 10 / baud in whole seconds, rounded down: 959 bytes at 9600 are 9590 /
// 9600, which gives 0, and one byte more gives 1.
TEST(SerialSettings, WireTimeIsTenBitTimesPerByte)
{
    EXPECT_EQ(serial_wire_seconds(24000, 9600), 25);
    EXPECT_EQ(serial_wire_seconds(959, 9600), 0);
    EXPECT_EQ(serial_wire_seconds(960, 9600), 1);
    EXPECT_EQ(serial_wire_seconds(11520, 115200), 1);
    EXPECT_EQ(serial_wire_seconds(0, 300), 0);
    // No rate known: nothing added, no division by zero.
    EXPECT_EQ(serial_wire_seconds(1000000, 0), 0);
    // A negative rate counts as unknown, just like zero.
    EXPECT_EQ(serial_wire_seconds(1000000, -9600), 0);
    // Large outputs do not overflow.
    EXPECT_EQ(serial_wire_seconds(std::size_t(4) << 30, 50), (10ll << 32) / 50);
}

// One call of serial_remove_echo: the text still awaited as echo, a block as read from the port,
// and what both should be afterwards.
struct echo_case
{
    const char *name;
    std::string echo;      // before
    std::string received;  // one read
    // Bytes at the front of received that belong to the echo. A line end sent as "\n" but echoed
    // as "\r\n" counts two, so the 15 characters of "(param-ref 'x)\n" give 16.
    std::size_t skip;
    std::string echo_after;
};

// Three outcomes are covered. Matched text is skipped and leaves the echo; an echo not yet fully
// received keeps its remainder for the next read; a complete line that differs empties the echo,
// so later replies are not compared with it. The pair with "a> b" shows the carry-over: 19 bytes
// match first, then the remaining "b\")\n" matches 5.
const echo_case k_echo[] = {
    {"echo with cr lf, then reply", "(param-ref 'x)\n", "(param-ref 'x)\r\n42\n> ", 16, ""},
    {"echo with lf only", "(param-ref 'x)\n", "(param-ref 'x)\n42\n> ", 15, ""},
    {"no echo: mismatch empties", "(param-ref 'x)\n", "42\n> ", 0, ""},
    {"read holding only the echo line", "(param-ref 'x)\n", "(param-ref 'x)\r\n", 16, ""},
    {"two telegrams in echo, both echoed", "(param-ref 'a)\n(param-ref 'b)\n",
     "(param-ref 'a)\r\n(param-ref 'b)\r\n1\n> ", 32, ""},
    {"a reply is no echo of the next line", "(param-ref 'a)\n(param-ref 'b)\n", "(param-ref 'a)\r\n1\n> ", 16,
     ""},
    {"multi-line input data", "(exec 'c)\nAAAA\nBB#\n", "(exec 'c)\r\nAAAA\r\nBB#\r\n0\n> ", 22, ""},
    {"input lines arriving later", "(exec 'c)\nAAAA\nBB#\n", "(exec 'c)\r\n", 11, "AAAA\nBB#\n"},
    {"text without a line end stays", "(exec 'c)\nabc", "(exec 'c)\r\n0\n> ", 11, "abc"},
    {"empty echo", "", "42\n> ", 0, ""},
    {"blank lines after the echo", "(tree)\n\n", "(tree)\r\n\r\n0\n> ", 10, ""},
    {"read ending at a prompt inside the echo", "(param-set! 'l \"a> b\")\n", "(param-set! 'l \"a> ", 19,
     "b\")\n"},
    {"rest of that line in the next read", "b\")\n", "b\")\r\n0\n> ", 5, ""},
    {"a short reply that differs from the echo", "(param-ref 'x)\n", "> ", 0, ""},
    {"nothing received", "(param-ref 'x)\n", "", 0, "(param-ref 'x)\n"},
};

TEST(SerialEcho, RemovesTheControllersEcho)
{
    for (const auto &c : k_echo) {
        SCOPED_TRACE(c.name);
        // The function shortens its first argument in place, so each row works on a copy of the
        // constant table's text.
        std::string echo = c.echo;
        EXPECT_EQ(serial_remove_echo(echo, c.received.data(), c.received.size()), c.skip);
        EXPECT_EQ(echo, c.echo_after);
    }
}

// A pseudo-terminal pair whose slave side is opened as a serial port.
class PseudoTerminal : public ::testing::Test
{
protected:
    // If an assertion fails here, the test body is skipped but TearDown still runs, which is why
    // the descriptors start at -1 and the port is closed with an error argument instead of the
    // throwing overload.
    void SetUp() override
    {
        char name[256] = {};
        ASSERT_EQ(::openpty(&master_, &slave_, name, nullptr, nullptr), 0);
        path_ = name;
        boost::system::error_code error;
        // Opens the slave a second time by its path, so port_ owns a descriptor separate from
        // slave_ and both need closing.
        port_.open(path_, error);
        ASSERT_FALSE(error) << error.message();
    }
    void TearDown() override
    {
        boost::system::error_code ignored;
        port_.close(ignored);
        ::close(master_);
        ::close(slave_);
    }

    // Must stay declared before port_, which is constructed from it and has to be destroyed first.
    boost::asio::io_context io_;
    boost::asio::serial_port port_{io_};
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
};

TEST_F(PseudoTerminal, SetsAndReadsBackWhatThePortTakes)
{
    // The setters return an error code that converts to false on success, hence ASSERT_FALSE for a
    // call that should work.
    ASSERT_FALSE(serial_set_baud(port_, 9600));
    const auto framing = serial_framing::parse("8N2,hw");
    ASSERT_TRUE(framing);
    ASSERT_FALSE(serial_set_framing(port_, *framing));
    serial_port_reading reading;
    ASSERT_FALSE(serial_read_back(port_, reading));
    EXPECT_EQ(serial_conn_str("pty", reading), "serial://pty@9600/8N2,hw");
    // The framing goes in by pointer, so that null can mean that none was asked for, as in the
    // next test.
    EXPECT_FALSE(serial_check_applied(reading, 9600, &*framing));
}

TEST_F(PseudoTerminal, BaudZeroKeepsThePortsRate)
{
    ASSERT_FALSE(serial_set_baud(port_, 19200));
    ASSERT_FALSE(serial_set_baud(port_, 0));
    serial_port_reading reading;
    ASSERT_FALSE(serial_read_back(port_, reading));
    EXPECT_EQ(reading.baud, 19200u);
    // With rate 0 and no framing nothing was requested, so a reading of 19200 is no mismatch.
    EXPECT_FALSE(serial_check_applied(reading, 0, nullptr));
}

TEST_F(PseudoTerminal, RatesWithoutPlatformSettingFail)
{
    // 12345 is positive but has no termios speed constant; it fails with the same error as a
    // negative rate.
    EXPECT_EQ(serial_set_baud(port_, 12345), boost::asio::error::invalid_argument);
    EXPECT_EQ(serial_set_baud(port_, -9600), boost::asio::error::invalid_argument);
}

// The parser accepts "8N1.5" on every platform. The refusal comes only when it is applied, because
// termios can express one or two stop bits but nothing between.
TEST_F(PseudoTerminal, OneAndAHalfStopBitsAreRefusedOnThisPlatform)
{
    const auto framing = serial_framing::parse("8N1.5");
    ASSERT_TRUE(framing);
    EXPECT_EQ(serial_set_framing(port_, *framing), boost::asio::error::operation_not_supported);
}

TEST_F(PseudoTerminal, SettingsThePortIgnoresAreDetected)
{
    // A pseudo terminal accepts a parity without taking it.
    const auto framing = serial_framing::parse("8E1");
    ASSERT_TRUE(framing);
    const auto set = serial_set_framing(port_, *framing);
    serial_port_reading reading;
    ASSERT_FALSE(serial_read_back(port_, reading));
    // Setting the parity may also fail outright; then there is no silent loss to detect and the
    // test ends with the read-back alone.
    if (!set) {
        ASSERT_NE(reading.parity, E) << "this terminal takes parity; nothing to detect";
        EXPECT_EQ(serial_check_applied(reading, 0, &*framing), boost::asio::error::operation_not_supported);
    }
}

TEST(SerialCheck, ComparesEverySettingAskedFor)
{
    serial_port_reading reading{9600, 8, N, S1, base::flow_control::none};
    const auto plain = *serial_framing::parse("8N1");
    const auto with_flow = *serial_framing::parse("8N1,hw");
    // "8N1" names no flow control, so only rate, data bits, parity and stop bits are compared.
    EXPECT_FALSE(serial_check_applied(reading, 9600, &plain));
    EXPECT_FALSE(serial_check_applied(reading, 0, &plain));
    EXPECT_EQ(serial_check_applied(reading, 19200, &plain), boost::asio::error::operation_not_supported);
    // Differs from the passing check above only in asking for "hw" while the reading says none.
    EXPECT_EQ(serial_check_applied(reading, 9600, &with_flow), boost::asio::error::operation_not_supported);
    // Each text differs from the 8N1 reading in exactly one item, so a comparison left out of the
    // check shows up under its own trace.
    for (const char *text : {"7N1", "8O1", "8E1", "8N2", "8N1.5"}) {
        SCOPED_TRACE(text);
        const auto other = *serial_framing::parse(text);
        EXPECT_EQ(serial_check_applied(reading, 9600, &other), boost::asio::error::operation_not_supported);
    }
}

// Any slash makes the name a path that is kept as given, even a relative one; only bare names get
// "/dev/" in front.
TEST(SerialDevicePath, NamesWithoutSlashAreDevices)
{
    EXPECT_EQ(serial_device_path("ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(serial_device_path("/dev/pts/3"), "/dev/pts/3");
    EXPECT_EQ(serial_device_path("./port"), "./port");
}

} // namespace
