// The demonstration controller: scope data as tagged data blocks at the refresh rate the program chose, channels
// named after their signals, lock candidates, the recorder's download, and settings that stay where a client
// puts them. Ticks are driven with chosen times, so nothing here waits for a clock.

#include "rawsocket.h"
#include "testpeer/demonstration.h"
#include "testpeer/scriptedcontroller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testpeer {
namespace {

using namespace std::chrono_literals;

// One laser head with what its displays read: a scope, its scan, the master laser's lock and the recorder.
const char kHead[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<system name="demo-test" version="1.0">
  <module name="system">
    <param name="system-model" type="string" mode="readonly"/>
  </module>
  <subsystem name="laser1">
    <xtypedef name="scope-channel">
      <param name="signal" type="integer"/>
      <param name="name" type="string" mode="readonly"/>
      <param name="unit" type="string" mode="readonly"/>
    </xtypedef>
    <xtypedef name="scope-x-channel">
      <param name="xy-signal" type="integer"/>
      <param name="scope-timescale" type="real"/>
      <param name="spectrum-range" type="real"/>
      <param name="name" type="string" mode="readonly"/>
      <param name="unit" type="string" mode="readonly"/>
    </xtypedef>
    <xtypedef name="scope">
      <param name="variant" type="integer"/>
      <param name="update-rate" type="integer"/>
      <param name="channel1" type="scope-channel"/>
      <param name="channel2" type="scope-channel"/>
      <param name="channelx" type="scope-x-channel"/>
      <param name="data" type="binary" mode="readonly"/>
    </xtypedef>
    <xtypedef name="scan">
      <param name="output-channel" type="integer"/>
      <param name="offset" type="real"/>
      <param name="amplitude" type="real"/>
      <param name="frequency" type="real"/>
    </xtypedef>
    <xtypedef name="lock">
      <param name="type" type="integer"/>
      <param name="candidates" type="binary" mode="readonly"/>
    </xtypedef>
    <xtypedef name="master">
      <param name="lock" type="lock"/>
    </xtypedef>
    <xtypedef name="recorder-data">
      <param name="zoom-offset" type="real"/>
      <param name="zoom-amplitude" type="real"/>
      <param name="zoom-data" type="binary" mode="readonly"/>
      <cmd name="get-data">
        <ret type="binary"/>
        <arg name="start-index" type="integer"/>
        <arg name="count" type="integer"/>
      </cmd>
    </xtypedef>
    <xtypedef name="recorder">
      <param name="data" type="recorder-data"/>
    </xtypedef>
    <module name="head">
      <param name="scope" type="scope"/>
      <param name="scan" type="scan"/>
      <param name="dl" type="master"/>
      <param name="recorder" type="recorder"/>
    </module>
  </subsystem>
</system>
)";

// Checks the data that a Demonstration puts into a scripted controller with a small one-laser
// model. A test changes settings through ask, moves the demonstration on with tick, and reads the
// outcome over the socket or straight from the controller. Binary values pass through blocksOf,
// which splits them into tagged blocks, then byTag for lookup by tag and floatsOf for the numbers.
// Settings take effect in names and scope data at a later tick, so the order is write, tick, read.
struct Block {
    char tag;
    std::string payload;
};

// The value's bytes split into tagged data blocks; a malformed block fails the test.
std::vector<Block> blocksOf(const std::string& literal)
{
    std::vector<Block> blocks;
    if (literal.empty() || literal[0] != '&') {
        ADD_FAILURE() << "not a binary literal: " << literal.substr(0, 40);
        return blocks;
    }
    const std::string bytes = Literal::base64Decode(literal.substr(1));
    std::size_t at = 0;
    while (at < bytes.size()) {
        // A block is a tag byte, its length in decimal digits, a zero byte and the payload. For
        // x12, a zero byte and 12 payload bytes starting at 0, zero is 3, the payload starts at 4
        // and the next block at 16.
        const std::size_t zero = bytes.find('\0', at + 1);
        // Refuses a missing zero byte, an empty length and one of more than 9 characters. Nine
        // digits stay below the limit of a 32-bit unsigned long, so stoul cannot overflow.
        if (zero == std::string::npos || zero == at + 1 || zero - at - 1 > 9) {
            ADD_FAILURE() << "malformed length field at byte " << at;
            return blocks;
        }
        const std::size_t length = std::stoul(bytes.substr(at + 1, zero - at - 1));
        // A block may end exactly at the last byte; just going beyond it is an error. Without this
        // check substr would quietly return a shorter payload.
        if (zero + 1 + length > bytes.size()) {
            ADD_FAILURE() << "block at byte " << at << " runs past the end";
            return blocks;
        }
        blocks.push_back({bytes[at], bytes.substr(zero + 1, length)});
        at = zero + 1 + length;
    }
    return blocks;
}

// Reads 4-byte floats with the lowest byte first, whatever the byte order of the host. The bytes
// 00 00 70 42 become 0x42700000, which is 60.0. Bytes left over after the last full group of four
// are ignored, so callers compare sizes themselves.
std::vector<float> floatsOf(const std::string& payload)
{
    std::vector<float> values(payload.size() / 4);
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::uint32_t bits = 0;
        // The cast to unsigned char matters where char is signed: a byte such as 0x80 would
        // otherwise extend its sign over the higher bits.
        for (int b = 0; b < 4; ++b) bits |= std::uint32_t(static_cast<unsigned char>(payload[4 * i + b])) << (8 * b);
        std::memcpy(&values[i], &bits, sizeof bits);
    }
    return values;
}

// When a tag occurs twice, the later block replaces the earlier one. Tests that care about the
// number of blocks must look at the vector.
std::map<char, std::string> byTag(const std::vector<Block>& blocks)
{
    std::map<char, std::string> tags;
    for (const Block& block : blocks) tags[block.tag] = block.payload;
    return tags;
}

class DemonstrationController : public ::testing::Test {
protected:
    void SetUp() override
    {
        controller = std::make_unique<ScriptedController>(DeviceModel::fromString(kHead), ControllerOptions{});
        // Made before the controller starts, so the first frames and the system model are in place
        // without a tick.
        demonstration = std::make_unique<Demonstration>(*controller);
        controller->start();
    }

    // Opens the connection on first use and keeps it for the rest of the test. Unlike a plain
    // read, it returns the reply with the prompt cut off, so the text can go straight to blocksOf.
    std::string ask(const std::string& telegram)
    {
        if (!socket) {
            socket = std::make_unique<RawSocket>(RawSocket::tcp(controller->commandPort()));
            EXPECT_EQ(socket->readUntil(kPrompt), std::optional<std::string>(kPrompt));
        }
        socket->send(telegram + "\n");
        const std::string reply = socket->readUntil(kPrompt).value_or("<no reply>");
        return reply.substr(0, reply.size() - std::string(kPrompt).size());
    }

    // Members are destroyed in reverse order: the socket, then the demonstration, then the
    // controller it was made from. Keep this order of declaration.
    std::unique_ptr<ScriptedController> controller;
    std::unique_ptr<Demonstration> demonstration;
    std::unique_ptr<RawSocket> socket;
    // Fixed once per test; ticks are given as offsets from it, so the results do not depend on how
    // fast the test runs.
    const std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now();
};

TEST_F(DemonstrationController, ServesScopeFramesOfEqualLengthFromTheStartOn)
{
    EXPECT_EQ(controller->value("system-model"), Literal::quote(Demonstration::kSystemModel));
    const std::map<char, std::string> tags = byTag(blocksOf(controller->value("laser1:scope:data")));
    ASSERT_EQ(tags.size(), 3u);
    const std::vector<float> x = floatsOf(tags.at('x'));
    // Also makes front and back below valid.
    ASSERT_GT(x.size(), 100u);
    EXPECT_EQ(tags.at('y').size(), tags.at('x').size());
    EXPECT_EQ(tags.at('Y').size(), tags.at('x').size());
    // The XY display over the scan: offset 70, amplitude 20.
    EXPECT_FLOAT_EQ(x.front(), 60.0f);
    // The amplitude is the full width of the scan, not half of it: 70 plus and minus 10 gives 60
    // to 80.
    EXPECT_FLOAT_EQ(x.back(), 80.0f);
    // A transmission with peaks, not a flat line.
    const std::vector<float> y = floatsOf(tags.at('y'));
    const auto [low, high] = std::minmax_element(y.begin(), y.end());
    EXPECT_GT(*high - *low, 1.0f);
}

TEST_F(DemonstrationController, RenewsTheScopeDataAtTheRefreshRateTheClientChose)
{
    EXPECT_EQ(ask("(param-set! 'laser1:scope:update-rate 2)"), "0");
    // This tick sets the starting point from which the 0.4 s and 0.5 s are measured.
    demonstration->tick(t0);
    const std::string first = controller->value("laser1:scope:data");
    // Two frames a second: nothing new after 0.4 s, a new frame after 0.5 s.
    demonstration->tick(t0 + 400ms);
    EXPECT_EQ(controller->value("laser1:scope:data"), first);
    demonstration->tick(t0 + 500ms);
    const std::string second = controller->value("laser1:scope:data");
    EXPECT_NE(second, first);
    EXPECT_EQ(ask("(param-set! 'laser1:scope:update-rate 10)"), "0");
    demonstration->tick(t0 + 1000ms);
    const std::string third = controller->value("laser1:scope:data");
    EXPECT_NE(third, second);
    // 100 ms is a full interval at ten frames a second but not at two, so this step is the one
    // that proves the new rate. The tick at 1000 ms was due under the old rate as well.
    demonstration->tick(t0 + 1100ms);
    EXPECT_NE(controller->value("laser1:scope:data"), third);
}

TEST_F(DemonstrationController, NamesEachChannelAfterTheSignalItShows)
{
    struct Case {
        const char* setting;
        const char* path;
        const char* name;
        const char* unit;
    };
    // The rows build on each other on one controller. Signal 51 has the unit mA both as a scope
    // channel and as the scan's output. The last two rows change just the variant, which takes the
    // x axis from the scan output to time and then to frequency.
    const Case cases[] = {
        {"(param-set! 'laser1:scope:channel1:signal 51)", "laser1:scope:channel1", "\"CC Current\"", "\"mA\""},
        {"(param-set! 'laser1:scope:channel2:signal 80)", "laser1:scope:channel2", "\"SHG Error Signal\"", "\"V\""},
        // The scan output takes the unit of the signal it drives.
        {"(param-set! 'laser1:scan:output-channel 51)", "laser1:scope:channelx", "\"SC Output\"", "\"mA\""},
        {"(param-set! 'laser1:scope:variant 1)", "laser1:scope:channelx", "\"Time\"", "\"ms\""},
        {"(param-set! 'laser1:scope:variant 2)", "laser1:scope:channelx", "\"Frequency\"", "\"kHz\""},
    };
    auto now = t0;
    for (const Case& c : cases) {
        EXPECT_EQ(ask(c.setting), "0") << c.setting;
        // Time moves on by 50 ms before each check, because names and units follow a setting at
        // the next tick.
        demonstration->tick(now += 50ms);
        EXPECT_EQ(ask(std::string("(param-ref '") + c.path + ":name)"), c.name) << c.setting;
        EXPECT_EQ(ask(std::string("(param-ref '") + c.path + ":unit)"), c.unit) << c.setting;
    }
}

TEST_F(DemonstrationController, KeepsTheSettingsAClientWrites)
{
    const std::pair<const char*, const char*> writes[] = {
        {"laser1:scope:update-rate", "3"}, {"laser1:scope:variant", "1"},    {"laser1:scope:channel1:signal", "4"},
        {"laser1:scan:offset", "12.5"},    {"laser1:scan:amplitude", "3.0"}, {"laser1:dl:lock:type", "1"},
    };
    for (const auto& [path, literal] : writes)
        EXPECT_EQ(ask(std::string("(param-set! '") + path + " " + literal + ")"), "0") << path;
    // Sixty ticks over almost three seconds, enough for several frames at three a second, so a
    // setting that the demonstration overwrote would show up in the reads below.
    for (auto now = t0; now < t0 + 3s; now += 50ms) demonstration->tick(now);
    for (const auto& [path, literal] : writes)
        EXPECT_EQ(ask(std::string("(param-ref '") + path + ")"), literal) << path;
    // The time base over the chosen time scale, read from the client's scan.
    const std::vector<float> x = floatsOf(byTag(blocksOf(controller->value("laser1:scope:data"))).at('x'));
    ASSERT_FALSE(x.empty());
    // As an XY display this scan would run from 11 to 14 (offset 12.5, amplitude 3.0), so a start
    // at 0 shows that variant 1 has switched the axis to time.
    EXPECT_FLOAT_EQ(x.front(), 0.0f);
    EXPECT_FLOAT_EQ(x.back(), 20.0f);
}

TEST_F(DemonstrationController, MarksTheLockCandidatesOnTheTransmissionPeaksOfTheScan)
{
    demonstration->tick(t0);
    const std::vector<Block> blocks = blocksOf(controller->value("laser1:dl:lock:candidates"));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].tag, 'c');
    const std::string& records = blocks[0].payload;
    ASSERT_FALSE(records.empty());
    // A record is 9 bytes: two floats for x and y, then one byte for the type. The whole-number
    // check keeps the reads in the loop inside the payload.
    ASSERT_EQ(records.size() % 9, 0u);
    int tops = 0;
    for (std::size_t at = 0; at < records.size(); at += 9) {
        const std::vector<float> xy = floatsOf(records.substr(at, 8));
        // Read as signed on each platform, so a byte above 127 turns negative and fails the lower
        // bound.
        const int type = static_cast<signed char>(records[at + 8]);
        EXPECT_GE(type, 1);
        EXPECT_LE(type, 4);
        // Inside the scan of 60 to 80.
        EXPECT_GE(xy[0], 60.0f);
        EXPECT_LE(xy[0], 80.0f);
        // Candidates of type 1 must sit at the height 2.0, and at least two of them are expected
        // within the scan. The other types are checked for range and position alone.
        if (type == 1) {
            ++tops;
            EXPECT_FLOAT_EQ(xy[1], 2.0f);
        }
    }
    EXPECT_GE(tops, 2);
}

TEST_F(DemonstrationController, DownloadsTheRecordingInChunksWithTheirIndexRecord)
{
    // Asks for 1024 samples from 990 on, far more than are left. The reply is cut to what exists
    // rather than refused.
    const std::string reply = ask("(exec 'laser1:recorder:data:get-data 990 1024)");
    const std::map<char, std::string> tags = byTag(blocksOf(reply));
    ASSERT_EQ(tags.count('i'), 1u);
    const std::string& index = tags.at('i');
    // Two 32-bit integers: the start index, then the number of samples really delivered, which a
    // client needs because it can be smaller than the number it asked for.
    ASSERT_EQ(index.size(), 8u);
    std::int32_t start = 0;
    std::int32_t count = 0;
    std::memcpy(&start, index.data(), 4);
    std::memcpy(&count, index.data() + 4, 4);
    EXPECT_EQ(start, 990);
    EXPECT_EQ(count, 10);  // the last ten of 1000 samples
    // Ten samples of 4 bytes each.
    for (char tag : {'x', 'y', 'Y'}) EXPECT_EQ(tags.at(tag).size(), 40u) << tag;
    const std::map<char, std::string> zoom = byTag(blocksOf(controller->value("laser1:recorder:data:zoom-data")));
    for (char tag : {'x', 'y', 'Y', 'a', 'A', 'b', 'B'}) {
        ASSERT_EQ(zoom.count(tag), 1u) << tag;
        // Equal sizes mean that each trace has one value for each x position.
        EXPECT_EQ(zoom.at(tag).size(), zoom.at('x').size()) << tag;
    }
}

}  // namespace
}  // namespace testpeer
