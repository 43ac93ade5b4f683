/*
 * Checks the index draw in two ways. The property tests call draw_distinct_indices inside the test
 * process, where earlier calls may have moved the sequence on, so they look only at size, range,
 * distinctness and spread. Tests that need exact numbers go through runProbe, which starts a fresh
 * process so that the sequence begins at its first output.
 */
#include <Fit/draw_distinct_indices.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

using kelvane::mlq::fit::draw_distinct_indices;

namespace {

// Runs the probe program with the given steps and returns its output lines.
std::vector<std::string> runProbe(const std::vector<std::string> &steps)
{
    std::string command = FIT_DRAW_PROBE;
    // popen hands the line to a shell, so a step must not contain blanks or characters the shell
    // treats specially.
    for (const std::string &step : steps)
        command += " " + step;
    std::vector<std::string> lines;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot start " << command;
        return lines;
    }
    std::string current;
    int c;
    while ((c = std::fgetc(pipe)) != EOF) {
        if (c == '\n') {
            lines.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(c);
        }
    }
    EXPECT_EQ(pclose(pipe), 0) << command;
    return lines;
}

} // namespace

TEST(DrawDistinctIndices, DrawsDistinctIndicesInRange)
{
    for (unsigned maxIndex : {0u, 1u, 2u, 6u, 99u, 4294967295u}) {
        for (unsigned count : {1u, 2u, 3u}) {
            // The sum is 64 bits wide: 4294967295 + 1 gives 4294967296, where an unsigned sum
            // would wrap to 0 and skip the whole range. For maxIndex 0 only count 1 remains.
            if (count > maxIndex + 1ull)
                continue;
            for (int repeat = 0; repeat < 50; ++repeat) {
                const std::vector<unsigned> drawn = draw_distinct_indices(count, maxIndex);
                ASSERT_EQ(drawn.size(), count);
                const std::set<unsigned> distinct(drawn.begin(), drawn.end());
                EXPECT_EQ(distinct.size(), count) << maxIndex;
                for (unsigned index : drawn)
                    EXPECT_LE(index, maxIndex);
            }
        }
    }
}

TEST(DrawDistinctIndices, AFullRangeIsAPermutation)
{
    const std::vector<unsigned> drawn = draw_distinct_indices(8, 7);
    std::vector<unsigned> sorted = drawn;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<unsigned>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(DrawDistinctIndices, TooSmallARangeGivesZerosAndNoCountGivesNothing)
{
    // 0..2 holds three values, too few for five, so the result keeps the requested size but is
    // filled with zeros.
    EXPECT_EQ(draw_distinct_indices(5, 2), (std::vector<unsigned>(5, 0u)));
    EXPECT_EQ(draw_distinct_indices(2, 0), (std::vector<unsigned>(2, 0u)));
    EXPECT_TRUE(draw_distinct_indices(0, 5).empty());
}

TEST(DrawDistinctIndices, DrawsAreUniformOverTheRange)
{
    // 30000 single draws from 0..5: each index near 5000 (5 sigma bounds).
    std::vector<int> histogram(6, 0);
    for (int i = 0; i < 30000; ++i)
        ++histogram[draw_distinct_indices(1, 5).front()];
    for (int bin : histogram) {
        // The standard deviation of one bin is sqrt(30000 * 1/6 * 5/6), about 64.5.
        EXPECT_GT(bin, 5000 - 320);
        EXPECT_LT(bin, 5000 + 320);
    }
}

TEST(DrawDistinctIndices, SequenceFromProgramStart)
{
    // Expected values: the standard 32-bit Mersenne twister with its default
    // seed (outputs 3499211612, 581869302, 3890346734, ...) mapped by
    // multiply-and-shift; the 2^31 + 1 range rejects five outputs on the way,
    // and the 2^32 range returns the raw outputs (418932835, 2350294565).
    const std::vector<std::string> steps{"d:3:9", "d:4:3", "d:5:2", "d:2:4294967295",
                                         "d:3:2147483648", "d:0:5", "d:3:9"};
    // 3499211612 * 10 / 2^32 is 8.1, which gives the first 8. The four draws from 0..3 use seven
    // outputs because repeats are drawn again, and the impossible d:5:2 uses none, so 418932835
    // comes next.
    const std::vector<std::string> expected{"8 1 9",
                                            "3 0 2 1",
                                            "0 0 0 0 0",
                                            "418932835 2350294565",
                                            "2132196360 2139884402 2078109053",
                                            "-",
                                            "1 7 9"};
    EXPECT_EQ(runProbe(steps), expected);
    // A new run of the program starts the sequence again.
    EXPECT_EQ(runProbe(steps), expected);
    EXPECT_EQ(runProbe({"d:3:9"}), std::vector<std::string>{"8 1 9"});
}

TEST(DrawDistinctIndices, RefusedRobustFitsDrawNothing)
{
    // A draw made by one of the refused fits would shift the sequence, and d:3:9 would no longer
    // print 8 1 9.
    const std::vector<std::string> lines = runProbe(
        {"r:few", "r:sizes", "r:params", "r:required", "r:excess", "d:3:9", "d:4:3"});
    EXPECT_EQ(lines, (std::vector<std::string>{"false", "false", "false", "false", "false",
                                               "8 1 9", "3 0 2 1"}));
}
