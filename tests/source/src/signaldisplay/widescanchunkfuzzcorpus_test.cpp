// The wide-scan chunk fuzzer's seeds and rules as ordinary test cases.

#include "widescanchunkfuzzcheck.h"
#include "fuzzcorpus.h"

#include <gtest/gtest.h>

namespace {

using SignalDisplay::WideScanChunk;
using Status = WideScanChunk::Status;

// Binds the corpus name, so that the tests and the table below name a seed by its own name only.
// SeedsKeepTheRules passes the same corpus name by itself; both have to be changed together, or
// the two tests look at different seeds.
QByteArray seed(const char *name)
{
    return fuzzcorpus::seed("fuzz_qt_widescan_chunks", name);
}

TEST(WideScanChunkFuzzCorpus, SeedsKeepTheRules)
{
    fuzzcorpus::expectSeedsKeepTheRules("fuzz_qt_widescan_chunks", fuzzcheck::checkWideScanChunkInput, fuzzcorpus::Cuts::Every);
}

TEST(WideScanChunkFuzzCorpus, SeedsHoldWhatTheirNamesSay)
{
    using SignalDisplay::readWideScanChunk;
    // One expectation per reading, not per seed: the same bytes may be read with different
    // expected starts.
    struct Case
    {
        const char *name;
        int expectedStart;
        Status status;
        std::vector<int> columnTypes;
        qint32 count;
    };
    // later_chunk is read twice. With the expected start 1024 it gives its two columns; with 0 it
    // is refused as OtherStart without column types, yet the count of 2 is still reported. So a
    // refused chunk keeps what was read before the refusal: wrong_count holds types 0 and 1 beside
    // the announced 1024.
    const Case cases[] = {
        {"first_chunk", 0, Status::Samples, {0, 1, 2}, 3},
        {"later_chunk", 1024, Status::Samples, {0, 2}, 2},
        {"later_chunk", 0, Status::OtherStart, {}, 2},
        {"end_of_recording", 2048, Status::Samples, {}, 0},
        {"varying_sizes", 0, Status::VaryingSizes, {0, 1}, 3},
        {"wrong_count", 0, Status::OtherCount, {0, 1}, 1024},
        {"bad_index", 0, Status::BadIndex, {}, 0},
        {"no_index", 0, Status::NoIndex, {}, 0},
        {"negative_count", 0, Status::OtherCount, {0}, -1},
        {"repeated_columns", 0, Status::Samples, {0, 0, 1, 1}, 2},
        {"column_of_no_sample", 2048, Status::Samples, {0}, 0},
        {"truncated", 0, Status::OtherCount, {}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const WideScanChunk chunk = readWideScanChunk(seed(c.name), c.expectedStart);
        EXPECT_EQ(chunk.status, c.status);
        EXPECT_EQ(chunk.columnTypes, c.columnTypes);
        EXPECT_EQ(chunk.count, c.count);
    }
    // The columns' samples in column order; blocks of one type keep theirs.
    const WideScanChunk repeated = readWideScanChunk(seed("repeated_columns"), 0);
    // An assertion, since the lines below index into the vector. The types are 0, 0, 1, 1, so
    // columns 0 and 1 are the two blocks of type 0, and 2 and 3 those of type 1.
    ASSERT_EQ(repeated.columns.size(), 4u);
    EXPECT_EQ(repeated.columns[0], (QVector<double>{3, 4}));
    EXPECT_EQ(repeated.columns[1], (QVector<double>{7, 8}));
    EXPECT_EQ(repeated.columns[2], (QVector<double>{1, 2}));
    EXPECT_EQ(repeated.columns[3], (QVector<double>{5, 6}));
}

} // namespace
