// The signal monitor's configuration record: defaults, default path tables
// and the tool-choice lookups.

#include <SignalDisplay/quorixmonitorconfiguration.h>

#include <gtest/gtest.h>

namespace {

TEST(QuorixMonitorConfiguration, Defaults)
{
    const QuorixMonitorConfiguration config;
    EXPECT_TRUE(config.toolChoices.isEmpty());
    EXPECT_EQ(config.defaultSetpointSignal, -100);
    EXPECT_EQ(config.setpointSignal, -100);
    EXPECT_TRUE(config.recorderPaths.isEmpty());
    EXPECT_TRUE(config.wideScanPaths.isEmpty());
    EXPECT_EQ(config.lockKind, 0);
    EXPECT_EQ(config.displayMode, 1);
    EXPECT_EQ(config.noSignalId, -3);
    EXPECT_TRUE(config.availableSignals.isEmpty());
    EXPECT_TRUE(config.settingsGroup.isEmpty());
    EXPECT_EQ(config.channel1Title, QStringLiteral("Input Trace Signal"));
    EXPECT_EQ(config.channel2Title, QStringLiteral("Auxiliary Trace Signal"));
    EXPECT_TRUE(config.signalNameOverrides.isEmpty());
    EXPECT_TRUE(config.timescaleChoices.isEmpty());
    EXPECT_TRUE(config.spectrumRangeChoices.isEmpty());
    EXPECT_FALSE(config.candidatesAlwaysEnabled);
}

TEST(QuorixMonitorConfiguration, DefaultPathTables)
{
    const QuorixMonitorConfiguration config;
    // The position in the list is the key, so the keys run from 0 to 15 without a gap. Two paths
    // occur twice: keys 0 and 3 both name the signal of channel 1, keys 4 and 7 that of channel 2.
    const QStringList scope = {
        "scope:channel1:signal", "scope:channel1:name", "scope:channel1:unit", "scope:channel1:signal",
        "scope:channel2:signal", "scope:channel2:name", "scope:channel2:unit", "scope:channel2:signal",
        "scope:channelx:name", "scope:channelx:unit", "scope:channelx:xy-signal", "scope:data",
        "scope:channelx:scope-timescale", "scope:channelx:spectrum-range", "scope:update-rate", "scope:variant"};
    // The loop below looks up the expected keys alone, so an extra entry would go unnoticed
    // without this count.
    ASSERT_EQ(config.scopePaths.size(), 16);
    for (int key = 0; key < scope.size(); ++key)
        EXPECT_EQ(config.scopePaths.value(key), scope.at(key)) << key;

    ASSERT_EQ(config.scanPaths.size(), 3);
    EXPECT_EQ(config.scanPaths.value(0), QStringLiteral("scan:offset"));
    EXPECT_EQ(config.scanPaths.value(1), QStringLiteral("scan:amplitude"));
    EXPECT_EQ(config.scanPaths.value(2), QStringLiteral("scan:output-channel"));

    // The keys are not contiguous: 0 to 6 and 10 to 18, which makes 7 + 9 = 16 entries.
    const QMap<int, QString> lock = {
        {0, "lock:background-trace"}, {1, "lock:candidates"}, {2, "lock:select-lockpoint"},
        {3, "lock:lock-enabled"}, {4, "lock:candidate-filter:edge-level"}, {5, "lock:type"},
        {6, "lock:state-txt"}, {10, "lock:zorf-selection"},
        {11, "lock:candidate-filter:peak-noise-tolerance"}, {12, "lock:candidate-filter:edge-min-distance"},
        {13, "lock:candidate-filter:top"}, {14, "lock:candidate-filter:bottom"},
        {15, "lock:candidate-filter:positive-edge"}, {16, "lock:candidate-filter:negative-edge"},
        {17, "lock:setpoint"}, {18, "lock:error-channel"}};
    ASSERT_EQ(config.lockPaths.size(), 16);
    for (auto it = lock.cbegin(); it != lock.cend(); ++it)
        EXPECT_EQ(config.lockPaths.value(it.key()), it.value()) << it.key();
    // value() gives an empty string for an absent key and for an empty path alike, so contains()
    // is what proves the gap.
    for (int key : {7, 8, 9})
        EXPECT_FALSE(config.lockPaths.contains(key)) << key;
}

TEST(QuorixMonitorConfiguration, ToolChoiceChainsAndLooksUp)
{
    const ToolChoice none;
    EXPECT_TRUE(none.tools.isEmpty());
    EXPECT_FALSE(none.lockControlsVisible);

    // The setters are chained on a temporary and the result is kept in a named value; tools holds
    // the numbers in the order of the addTool() calls.
    ToolChoice both = ToolChoice().addTool(0).addTool(1).setLockControlsVisible(true);
    EXPECT_EQ(both.tools, (QVector<int>{0, 1}));
    EXPECT_TRUE(both.lockControlsVisible);

    QuorixMonitorConfiguration config;
    config.toolChoices[0][0] = both;
    config.toolChoices[0][2] = ToolChoice().addTool(0);
    // operator[] inserts an empty inner table, so kind 1 is known but has no modes. The row {1, 0}
    // therefore misses in the inner table, while {2, 0} misses in the outer one.
    config.toolChoices[1];

    const struct
    {
        int kind;
        int mode;
        bool present;
        ToolChoice expected;
    } cases[] = {
        {0, 0, true, both},       {0, 2, true, ToolChoice().addTool(0)},
        {0, 1, false, ToolChoice()}, {1, 0, false, ToolChoice()},
        {2, 0, false, ToolChoice()}, {-1, 5, false, ToolChoice()},
    };
    for (const auto &c : cases) {
        // The trace number tells the rows apart: {0, 2} gives 2, {1, 0} gives 10 and {-1, 5} gives
        // -5.
        SCOPED_TRACE(c.kind * 10 + c.mode);
        EXPECT_EQ(config.hasToolChoice(c.kind, c.mode), c.present);
        // An absent pair yields a default ToolChoice, which equals a stored choice without tools;
        // hasToolChoice() tells the two apart.
        EXPECT_EQ(config.toolChoice(c.kind, c.mode), c.expected);
    }
}

} // namespace
