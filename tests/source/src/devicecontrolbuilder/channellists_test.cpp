// The channel lists of a laser head and the builder's fixed lists.

#include "channelentries.h"
#include "melixtest/logcapture.h"

#include <DeviceControlBuilder/channellists.h>
#include <DeviceControlBuilder/systemmodel.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace channeltest;

// The order is part of the result, with Out A and Out B at the end. Options that share a channel
// bring it once: "DL-WYN-DFB-OPO-eom" has a single CC Current. With DFB among them, TC Set
// Temperature stands where PC Voltage would. Excluded ids that are not in the list, such as 99 and
// -3, change nothing.
TEST(ChannelLists, OutputChannels)
{
    const OutputCase cases[] = {
        {"DL-TA", {}, {ccCurrent, pcVoltage, outA, outB}},
        {"DFB", {}, {ccCurrent, tcSetTemperature, outA, outB}},
        {"WYN", {}, {ccCurrent, pcVoltage, wynSetWavelength, outA, outB}},
        {"DPSS", {}, {outA, outB}},
        {"OPO", {}, {opoSlow, opoFast, outA, outB}},
        {"TA", {}, {outA, outB}},
        {"", {}, {outA, outB}},
        {"DL-WYN-DFB-OPO-eom", {},
         {ccCurrent, tcSetTemperature, wynSetWavelength, opoSlow, opoFast, eomSlow, outA, outB}},
        {"DL-eom", {}, {ccCurrent, pcVoltage, eomSlow, outA, outB}},
        // Exclusions.
        {"DL-TA", {99, -3}, {ccCurrent, pcVoltage, outA, outB}},
        {"DL-TA", {20, 21}, {ccCurrent, pcVoltage}},
        {"DL-OPO", {51}, {pcVoltage, opoSlow, opoFast, outA, outB}},
        {"WYN", {78}, {ccCurrent, pcVoltage, outA, outB}},
    };
    for (const OutputCase &c : cases) {
        SCOPED_TRACE(c.options);
        EXPECT_EQ(entries(outputChannels(laser(c.options), c.excluded)), c.expected);
    }
}

// One head with many options shows what each list leaves out: the lock list lacks WYN Set
// Wavelength, the fast list also lacks OPO Slow PZT Voltage and EOM Voltage Slow.
TEST(ChannelLists, FastAndLockOutputs)
{
    const LaserModel all = laser("WYN-OPO-eom");
    EXPECT_EQ(entries(fastOutputChannels(all)),
              (std::vector<Entry>{ccCurrent, pcVoltage, opoFast, outA, outB}));
    EXPECT_EQ(entries(lockOutputChannels(all)),
              (std::vector<Entry>{ccCurrent, pcVoltage, opoSlow, opoFast, eomSlow, outA, outB}));
}

// The ids are not consecutive: the fourth input has 4, not 3.
const std::vector<Entry> fixedInputs = {
    {"Fine In 1", 0, ""}, {"Fine In 2", 1, ""}, {"Fast In 3", 2, ""}, {"Fast In 4", 4, ""}};

TEST(ChannelLists, InputChannels)
{
    const Entry pdh11{"PDH 1 In 1", 41, ""};
    const Entry pdh12{"PDH 1 In 2", 43, ""};
    const Entry pdh21{"PDH 2 In 1", 45, ""};
    const Entry pdh22{"PDH 2 In 2", 47, ""};
    // Each list extends a copy of the one before, giving four, six and eight entries. The PDH
    // entries go by the number of modules, not by their unit numbers: PDH2 alone still brings the
    // "PDH 1" pair, and a third module adds nothing.
    std::vector<Entry> withOne = fixedInputs;
    withOne.insert(withOne.end(), {pdh11, pdh12});
    std::vector<Entry> withTwo = withOne;
    withTwo.insert(withTwo.end(), {pdh21, pdh22});

    struct InputCase
    {
        const char *model;
        std::vector<Entry> expected;
    };
    const InputCase cases[] = {
        {"1:DL", fixedInputs},
        {"0:ZORF1-PFD1 1:DL", fixedInputs},
        {"0:PDH1 1:DL", withOne},
        {"0:PDH2 1:DL", withOne},
        // A PDH module without a unit number still counts as one.
        {"0:PDH 1:DL", withOne},
        {"0:PDH1-PDH2 1:DL", withTwo},
        {"0:PDH1-PDH2-PDH3 1:DL", withTwo},
    };
    melixtest::LogCapture log;
    for (const InputCase &c : cases) {
        SCOPED_TRACE(c.model);
        const SystemModel model(QString::fromUtf8(c.model), {}, 3);
        EXPECT_EQ(entries(inputChannels(model.lasers().value(1), model)), c.expected);
        // The laser does not change the result.
        EXPECT_EQ(entries(inputChannels(laser("DPSS-OPO"), model)), c.expected);
    }
}

TEST(ChannelLists, FixedLists)
{
    EXPECT_EQ(entries(lockInputs()), fixedInputs);
    std::vector<Entry> withPid = fixedInputs;
    withPid.push_back({"PID 1 Out", 31, ""});
    EXPECT_EQ(entries(lockInputsWithPidOutput()), withPid);

    const QList<ScanShapeEntry> shapes = scanShapes();
    // ASSERT, because at() below needs both entries to exist.
    ASSERT_EQ(shapes.size(), 2);
    EXPECT_EQ(shapes.at(0).name, QStringLiteral("Sine"));
    EXPECT_EQ(shapes.at(0).value, QVariant(0));
    EXPECT_EQ(shapes.at(1).name, QStringLiteral("Triangle"));
    EXPECT_EQ(shapes.at(1).value, QVariant(1));
}

} // namespace
