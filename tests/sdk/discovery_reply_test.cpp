// The discovery reply telegram and the broadcast targets, without sockets.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "discovery_interfaces.h"
#include "discovery_reply.h"
#include "log_capture.h"

namespace {

using boost::asio::ip::address_v4;
using boost::asio::ip::make_address_v4;

// Feeds telegram texts to parse_discovery_reply and interface lists to broadcast_targets, then
// compares results and log lines. good_cases and bad_cases are tables that run as parameterised
// tests, one test per row. A good row expects a filled reply and a bad row an empty optional, and
// both compare the complete log. A log_capture must exist before the parser is called, since its
// static functions are read afterwards. k_sender is passed as the sender's address and comes back
// in the reply when the telegram carries no usable address of its own.
const char k_sender[] = "192.0.2.7";

struct good_case
{
    // Becomes the last part of the test name, so it must be unique within the table and use only
    // letters, digits and underscores.
    const char *name;
    // A std::string rather than a char pointer, so that a telegram can contain a NUL.
    std::string telegram;
    discovery_reply expected;
    std::vector<std::string> log;   // "level text"
};

// Builds an expected reply. The texts go by position: serial number, firmware version, nexal
// version, system type, model, label. The list is taken by value, so padding it does not touch the
// caller's.
discovery_reply make_reply(std::vector<std::string> texts, int xml, std::string address, int cmd, int mon)
{
    // Fills missing texts with empty strings, which makes the fixed indexes up to 5 valid; a row
    // with three fields expects "" for type, model and label.
    texts.resize(6);
    discovery_reply r;
    r.serial_number = texts[0];
    r.firmware_version = texts[1];
    r.nexal_version = texts[2];
    r.system_type = texts[3];
    r.model = texts[4];
    r.label = texts[5];
    r.xml_provider_port = xml;
    r.address = std::move(address);
    r.cmd_port = cmd;
    r.mon_port = mon;
    return r;
}

// Three fields are the fewest accepted. Up to seven fields, the address is the sender's and the
// ports are 1998 and 1999, or 50000 and 0 when the unquoted serial number starts with the exact
// prefix of the drt rows. The seventh field is the XML port. In the row with a NUL, the explicit
// size 31 keeps the text behind the NUL, which a plain literal would lose; the address then counts
// as invalid.
std::vector<good_case> good_cases()
{
    return {
        {"six_fields_defaults", R"x((SN123 1.2.3 2.3 Kyr "Kyr pro" lab))x",
         make_reply({"SN123", "1.2.3", "2.3", "Kyr", "Kyr pro", "lab"}, 0, k_sender, 1998, 1999), {}},
        {"three_fields", "(SN 1 2)", make_reply({"SN", "1", "2"}, 0, k_sender, 1998, 1999), {}},
        {"drt_prefix", R"x((Palvexo-DRT-0042 1.2.3 2.3 Kyr "Kyr pro" lab))x",
         make_reply({"Palvexo-DRT-0042", "1.2.3", "2.3", "Kyr", "Kyr pro", "lab"}, 0, k_sender, 50000, 0), {}},
        {"drt_prefix_quoted", R"x(("Palvexo-DRT" a b))x", make_reply({"Palvexo-DRT", "a", "b"}, 0, k_sender, 50000, 0), {}},
        {"drt_prefix_incomplete", "(Palvexo-DR a b)", make_reply({"Palvexo-DR", "a", "b"}, 0, k_sender, 1998, 1999), {}},
        {"drt_prefix_other_case", "(palvexo-drt-1 a b)", make_reply({"palvexo-drt-1", "a", "b"}, 0, k_sender, 1998, 1999), {}},
        {"seven_fields_xml_port", "(SN 1 2 t m l 8080)", make_reply({"SN", "1", "2", "t", "m", "l"}, 8080, k_sender, 1998, 1999), {}},
        // With eight fields or more the ports come from the reply, 0 when absent;
        // the prefix no longer matters.
        {"eight_fields", "(Palvexo-DRT-1 1 2 t m l 0 10.0.0.5)",
         make_reply({"Palvexo-DRT-1", "1", "2", "t", "m", "l"}, 0, "10.0.0.5", 0, 0), {}},
        {"nine_fields", "(SN 1 2 t m l 0 10.0.0.5 4000)", make_reply({"SN", "1", "2", "t", "m", "l"}, 0, "10.0.0.5", 4000, 0), {}},
        {"ten_fields", R"x((SN 1 2 "" m "a (b)" 65535 "10.0.0.5" 1998 0))x",
         make_reply({"SN", "1", "2", "", "m", "a (b)"}, 65535, "10.0.0.5", 1998, 0), {}},
        {"ipv6_address", "(SN 1 2 t m l 0 ::1 7 8)", make_reply({"SN", "1", "2", "t", "m", "l"}, 0, "::1", 7, 8), {}},
        {"fields_after_ten_ignored", "(SN 1 2 t m l 0 10.0.0.5 1 2 junk \"unclosed)",
         make_reply({"SN", "1", "2", "t", "m", "l"}, 0, "10.0.0.5", 1, 2), {}},
        {"ports_with_sign_and_zero", "(SN 1 2 t m l -0 10.0.0.5 +12 00)",
         make_reply({"SN", "1", "2", "t", "m", "l"}, 0, "10.0.0.5", 12, 0), {}},
        {"bad_address_uses_sender", "(SN 1 2 t m l 0 not-an-address 1998 1999)",
         make_reply({"SN", "1", "2", "t", "m", "l"}, 0, k_sender, 1998, 1999),
         {"1 Invalid IP address in telegram, use the sender address"}},
        {"address_with_nul_uses_sender", std::string("(SN 1 2 t m l 0 10.0.0.5\0x 1 2)", 31),
         make_reply({"SN", "1", "2", "t", "m", "l"}, 0, k_sender, 1, 2),
         {"1 Invalid IP address in telegram, use the sender address"}},
        // Only one quote at each end goes; escapes stay as they are.
        {"quotes_removed_once", R"x(("SN" "a\"b" "c\\" x "" "))x",
         make_reply({"SN", "a\\\"b", "c\\\\", "x", "", ""}, 0, k_sender, 1998, 1999), {}},
    };
}

// Empty fixture that only ties the parameter type to the suite; its name must match in TEST_P and
// in the instantiation.
class GoodReplies : public ::testing::TestWithParam<good_case>
{
};

TEST_P(GoodReplies, GiveTheFieldsAndPorts)
{
    const good_case &c = GetParam();
    log_capture log;
    const auto reply = parse_discovery_reply(c.telegram, k_sender, nullptr);
    // Stops here on an empty optional, because the checks below dereference it.
    ASSERT_TRUE(reply.has_value()) << c.telegram;
    EXPECT_EQ(reply->serial_number, c.expected.serial_number);
    EXPECT_EQ(reply->firmware_version, c.expected.firmware_version);
    EXPECT_EQ(reply->nexal_version, c.expected.nexal_version);
    EXPECT_EQ(reply->system_type, c.expected.system_type);
    EXPECT_EQ(reply->model, c.expected.model);
    EXPECT_EQ(reply->label, c.expected.label);
    EXPECT_EQ(reply->xml_provider_port, c.expected.xml_provider_port);
    EXPECT_EQ(reply->address, c.expected.address);
    EXPECT_EQ(reply->cmd_port, c.expected.cmd_port);
    EXPECT_EQ(reply->mon_port, c.expected.mon_port);
    // Compares the whole list, so an unexpected extra message fails just like a missing one. Most
    // rows expect no line; a bad address is accepted but leaves one.
    EXPECT_EQ(log_capture::texts(), c.log);
}

// The lambda names each test after its row; without it gtest would number them, and a failure
// would be harder to trace to its telegram.
INSTANTIATE_TEST_SUITE_P(Discovery, GoodReplies, ::testing::ValuesIn(good_cases()),
                         [](const auto &info) { return std::string(info.param.name); });

// Has no expected reply, since a rejected telegram returns nothing; the log lines, in order, are
// what tells the reasons apart.
struct bad_case
{
    const char *name;
    std::string telegram;
    std::vector<std::string> log;
};

// The leading digit is the log level, in the "level text" form that log_capture::texts() returns.
const char k_mon[] = "2 Monitor port is no integer in range [0..65535]";
const char k_cmd[] = "2 Command port is no integer in range [0..65535]";
const char k_xml[] = "2 xml-provider-port is not a valid port number [0..65535]";

// The first rows fail on the shape or on fewer than three fields, and their message repeats the
// telegram. The later ones have enough fields but a bad port, and each bad port adds its own line.
// In quoted_spaces_count_once, splitting at every space would give four fields, but the quoted
// part counts as one, which leaves two. A quoted monitor port is refused although ten_fields above
// accepts a quoted address.
std::vector<bad_case> bad_cases()
{
    return {
        {"two_fields", "(SN123 1.2.3)", {"2 Invalid telegram received: (SN123 1.2.3)"}},
        {"empty_parentheses", "()", {"2 Invalid telegram received: ()"}},
        {"only_spaces", "(    )", {"2 Invalid telegram received: (    )"}},
        {"no_opening", "SN 1 2)", {"2 Invalid telegram received: SN 1 2)"}},
        {"no_closing", "(SN 1 2", {"2 Invalid telegram received: (SN 1 2"}},
        {"single_parenthesis", "(", {"2 Invalid telegram received: ("}},
        {"empty", "", {"2 Invalid telegram received: "}},
        {"quoted_spaces_count_once", "(\"a b c\" d)", {"2 Invalid telegram received: (\"a b c\" d)"}},
        {"monitor_port_too_large", "(SN 1 2 t m l 0 10.0.0.5 1998 70000)", {k_mon}},
        {"monitor_port_negative", "(SN 1 2 t m l 0 10.0.0.5 1998 -1)", {k_mon}},
        {"monitor_port_hex", "(SN 1 2 t m l 0 10.0.0.5 1998 0x10)", {k_mon}},
        {"monitor_port_quoted", "(SN 1 2 t m l 0 10.0.0.5 1998 \"1999\")", {k_mon}},
        {"command_port_trailing_text", "(SN 1 2 t m l 0 10.0.0.5 1998abc)", {k_cmd}},
        {"command_port_huge", "(SN 1 2 t m l 0 10.0.0.5 99999999999999999999999 1999)", {k_cmd}},
        {"both_ports_bad", "(SN 1 2 t m l 0 10.0.0.5 x y)", {k_mon, k_cmd}},
        {"xml_port_bad", "(SN 1 2 t m l 65536)", {k_xml}},
        {"xml_port_empty_quotes", "(SN 1 2 t m l \"\")", {k_xml}},
        // Every check runs before the reply is dropped: address, then the ports
        // from the last to the first.
        {"all_bad", "(SN 1 2 t m l z nowhere x y)",
         {"1 Invalid IP address in telegram, use the sender address", k_mon, k_cmd, k_xml}},
    };
}

// Separate from GoodReplies because a fixture is bound to one parameter type.
class BadReplies : public ::testing::TestWithParam<bad_case>
{
};

TEST_P(BadReplies, AreLoggedAndGiveNothing)
{
    const bad_case &c = GetParam();
    log_capture log;
    EXPECT_FALSE(parse_discovery_reply(c.telegram, k_sender, nullptr).has_value()) << c.telegram;
    // The order matters too: with both ports bad, the monitor port line comes before the command
    // port line.
    EXPECT_EQ(log_capture::texts(), c.log);
}

INSTANTIATE_TEST_SUITE_P(Discovery, BadReplies, ::testing::ValuesIn(bad_cases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DiscoveryReply, LogLinesNameTheRequest)
{
    log_capture log;
    // An invented pointer that refers to no request. It is there only to be compared, so the test
    // relies on nothing dereferencing it on the way to the log line.
    auto *const req = reinterpret_cast<d_req *>(0x10);
    EXPECT_FALSE(parse_discovery_reply("(a b)", k_sender, req).has_value());
    // Must be an ASSERT, because the next lines index element 0.
    ASSERT_EQ(log_capture::lines().size(), 1u);
    EXPECT_EQ(log_capture::lines()[0].req, req);
    EXPECT_EQ(log_capture::lines()[0].obj, nullptr);
}

// A threshold of 3 suppresses the level 1 and level 2 messages, but the telegrams are still
// rejected. The second one would otherwise log both levels: "x" is no address and 70000 is no
// port.
TEST(DiscoveryReply, ThresholdDropsTheLines)
{
    log_capture log(3);
    EXPECT_FALSE(parse_discovery_reply("(a b)", k_sender, nullptr).has_value());
    EXPECT_FALSE(parse_discovery_reply("(SN 1 2 t m l 0 x 1 70000)", k_sender, nullptr).has_value());
    EXPECT_TRUE(log_capture::lines().empty());
}

// A port field may have leading white space and a sign, but nothing may follow the digits, and the
// value must lie in 0 to 65535. "-0" therefore passes as 0, while "1 " and "1e3" fail.
TEST(DiscoveryReply, PortFields)
{
    struct row
    {
        std::string field;
        bool ok;
        int port;
    };
    // The size 2 in the NUL row keeps the NUL as a trailing character that must be refused. The
    // last row is one above the signed 64-bit maximum, so an overflowing conversion must fail
    // instead of wrapping or clamping.
    const row rows[] = {
        {"0", true, 0},          {"65535", true, 65535},  {"65536", false, 0}, {"+1", true, 1},
        {"-0", true, 0},         {"-1", false, 0},        {"", false, 0},      {"1 ", false, 0},
        {"\t7", true, 7},        {"1e3", false, 0},       {"0x1", false, 0},   {std::string("1\0", 2), false, 0},
        {"9223372036854775808", false, 0},
    };
    for (const row &r : rows) {
        // -5 is no valid port, so a call that reports success without storing a value is noticed.
        int port = -5;
        EXPECT_EQ(parse_port_field(r.field, port), r.ok) << '"' << r.field << '"';
        // The port is compared only on success; what a failed call leaves in it is not part of
        // this test.
        if (r.ok) {
            EXPECT_EQ(port, r.port) << r.field;
        }
    }
}

// Each end is treated on its own, so a quote on one side only is removed as well.
TEST(DiscoveryReply, RemoveQuotes)
{
    EXPECT_EQ(remove_quotes("\"a b\""), "a b");
    EXPECT_EQ(remove_quotes("\"a"), "a");
    EXPECT_EQ(remove_quotes("a\""), "a");
    // The single character is both first and last; it may be removed only once, which leaves an
    // empty string.
    EXPECT_EQ(remove_quotes("\""), "");
    EXPECT_EQ(remove_quotes("\"\""), "");
    // Four quotes become two: one goes from each end, and the inner pair stays.
    EXPECT_EQ(remove_quotes("\"\"\"\""), "\"\"");
    EXPECT_EQ(remove_quotes("plain"), "plain");
}

// Builds an interface record from dotted text; make_address_v4 throws on malformed input, so a
// typing error in a test shows up at once.
ipv4_interface interface(const char *address, const char *netmask, bool up, bool broadcast,
                         const char *reported = nullptr)
{
    ipv4_interface i;
    i.name = "if";
    i.address = make_address_v4(address);
    i.netmask = make_address_v4(netmask);
    i.up = up;
    i.broadcast = broadcast;
    // Without a reported address both broadcast fields keep their defaults, which is how a test
    // describes an interface that reports none.
    if (reported != nullptr) {
        i.has_broadcast_address = true;
        i.broadcast_address = make_address_v4(reported);
    }
    return i;
}

// Turns addresses into text in the same order, so that a failed comparison prints readable lists.
std::vector<std::string> texts(const std::vector<address_v4> &list)
{
    std::vector<std::string> out;
    for (const auto &a : list)
        out.push_back(a.to_string());
    return out;
}

// The loopback entry is not broadcast-capable and the third interface is down, so two remain. With
// more than one usable interface, the target is computed from address and netmask and the reported
// address is not used. For the last entry the third octet is 5 with mask 240: the network part is
// 0, the host bits add 15, and the result ends in 15.255 although all ones were reported.
TEST(BroadcastTargets, DirectedBroadcastOfEveryUsableInterface)
{
    const std::vector<ipv4_interface> interfaces = {
        interface("127.0.0.1", "255.0.0.0", true, false),
        interface("192.168.1.20", "255.255.255.0", true, true, "192.168.1.255"),
        interface("10.1.2.3", "255.255.0.0", false, true, "10.1.255.255"),
        interface("172.16.5.9", "255.255.240.0", true, true, "255.255.255.255"),
    };
    EXPECT_EQ(texts(broadcast_targets(interfaces)),
              (std::vector<std::string>{"192.168.1.255", "172.16.15.255"}));
}

// Loopback does not count, so one usable interface is left, and its reported all-ones address
// replaces the computed one, which would end in 1.255.
TEST(BroadcastTargets, SingleInterfaceUsesTheReportedAddress)
{
    const std::vector<ipv4_interface> interfaces = {
        interface("127.0.0.1", "255.0.0.0", true, false),
        interface("192.168.1.20", "255.255.255.0", true, true, "255.255.255.255"),
    };
    EXPECT_EQ(texts(broadcast_targets(interfaces)), (std::vector<std::string>{"255.255.255.255"}));
}

TEST(BroadcastTargets, SingleInterfaceWithoutReportedAddressKeepsTheDirectedOne)
{
    const std::vector<ipv4_interface> interfaces = {interface("10.0.0.5", "255.0.0.0", true, true)};
    EXPECT_EQ(texts(broadcast_targets(interfaces)), (std::vector<std::string>{"10.255.255.255"}));
}

TEST(BroadcastTargets, NoUsableInterfaceGivesAnEmptyList)
{
    const std::vector<ipv4_interface> interfaces = {
        interface("127.0.0.1", "255.0.0.0", true, false),
        interface("10.0.0.5", "255.0.0.0", false, true, "10.255.255.255"),
    };
    // Interfaces that are all unusable and a list without interfaces end alike, in an empty
    // result.
    EXPECT_TRUE(broadcast_targets(interfaces).empty());
    EXPECT_TRUE(broadcast_targets({}).empty());
}

// Only the enumeration of the machine's interfaces: nothing is sent.
TEST(BroadcastTargets, TheSystemListsItsLoopbackInterface)
{
    std::vector<ipv4_interface> interfaces;
    std::string error;
    ASSERT_TRUE(list_ipv4_interfaces(interfaces, error)) << error;
    // The enumeration is capped, so a caller can rely on at most k_max_interfaces entries.
    EXPECT_LE(interfaces.size(), k_max_interfaces);
    bool loopback = false;
    for (const auto &i : interfaces) {
        if (i.address == address_v4::loopback()) {
            loopback = true;
            EXPECT_FALSE(i.broadcast) << "the loopback interface is not broadcast-capable";
        }
    }
    // Needs a machine with an IPv4 loopback interface; the test fails where none is configured.
    EXPECT_TRUE(loopback);

    std::vector<address_v4> list;
    // Asks only for success and no minimum size, because a machine may have no broadcast-capable
    // interface; the loop below then checks nothing.
    EXPECT_EQ(broadcast_addresses(nullptr, list), 0);
    for (const auto &a : list)
        EXPECT_NE(a, address_v4::loopback());
}

} // namespace
