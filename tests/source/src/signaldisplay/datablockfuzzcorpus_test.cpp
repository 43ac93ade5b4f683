// The data-block fuzzer's seeds and rules as ordinary test cases.

#include "blockbuilder.h"
#include "datablockfuzzcheck.h"
#include "fuzzcorpus.h"

#include <gtest/gtest.h>

namespace {

// Runs the fuzzer's check over its stored seeds and pins how many blocks the parser finds in some
// of them.
TEST(DataBlockFuzzCorpus, SeedsKeepTheRules)
{
    fuzzcorpus::expectSeedsKeepTheRules("fuzz_qt_data_blocks", fuzzcheck::checkDataBlockInput, fuzzcorpus::Cuts::Every);
}

TEST(DataBlockFuzzCorpus, SeedsHoldWhatTheirNamesSay)
{
    // The counts reveal a seed that no longer matches its name; "truncated" must still give one
    // block.
    const auto blocksOf = [](const char *name) {
        return SignalDisplay::parseBinaryDataBlocks(fuzzcorpus::seed("fuzz_qt_data_blocks", name)).size();
    };
    EXPECT_EQ(blocksOf("scope"), 3u);
    EXPECT_EQ(blocksOf("lock"), 5u);
    EXPECT_EQ(blocksOf("zero_length"), 3u);
    EXPECT_EQ(blocksOf("nine_digits"), 1u);
    EXPECT_EQ(blocksOf("truncated"), 1u);
    EXPECT_EQ(blocksOf("bands"), 4u);
}

} // namespace
