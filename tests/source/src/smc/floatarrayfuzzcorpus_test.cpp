// The float-array fuzzer's seeds and rules as ordinary test cases: SMC scan
// records, optimisation progress data and the lock background trace.

#include "floatarrayfuzzcheck.h"
#include "fuzzcorpus.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

QByteArray seed(const char *name)
{
    return fuzzcorpus::seed("fuzz_qt_float_arrays", name);
}

std::string check(const QByteArray &input)
{
    return fuzzcorpus::check(fuzzcheck::checkFloatArrayInput, input);
}

TEST(FloatArrayFuzzCorpus, SeedsKeepTheRules)
{
    fuzzcorpus::expectSeedsKeepTheRules("fuzz_qt_float_arrays", fuzzcheck::checkFloatArrayInput, fuzzcorpus::Cuts::Every);
}

TEST(FloatArrayFuzzCorpus, SeedsHoldWhatTheirNamesSay)
{
    using SignalDisplay::readBackgroundTrace;
    EXPECT_EQ(toAxisData(seed("powers")), (AxisData{0.5, 1.25, 2.0, 3.5, 10.0}));
    EXPECT_EQ(toAxisData(seed("trailing_bytes")), (AxisData{1, 2, 3}));
    const AxisData special = toAxisData(seed("special_values"));
    ASSERT_EQ(special.size(), 7);
    EXPECT_EQ(special[0], std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::signbit(special[2]));
    EXPECT_EQ(special[3], static_cast<double>(std::numeric_limits<float>::denorm_min()));
    EXPECT_TRUE(std::isnan(special[5]) && std::isnan(special[6]) && std::signbit(special[6]));

    fuzzcheck::FloatArrayLog log;
    QVector<double> x, y;
    EXPECT_EQ(readBackgroundTrace(seed("background"), x, y), 3);
    EXPECT_EQ(x, (QVector<double>{1, 2, 3}));
    EXPECT_EQ(y, (QVector<double>{4, 5, 6}));
    // Blanks, a plus sign and leading zeros in a length; reading ends at the
    // negative one.
    EXPECT_EQ(readBackgroundTrace(seed("background_lengths"), x, y), 2);
    EXPECT_EQ(x, (QVector<double>{1, 2}));
    EXPECT_EQ(y, (QVector<double>{7, 8}));
    EXPECT_TRUE(log.texts().isEmpty());
    // A y block of 9 bytes is reported and leaves the values as they were.
    EXPECT_EQ(readBackgroundTrace(seed("background_broken_y"), x, y), 0);
    EXPECT_EQ(x, (QVector<double>{1, 2, 3}));
    EXPECT_EQ(y, (QVector<double>{7, 8}));
    EXPECT_EQ(log.texts(), QStringList{fuzzcheck::blockSizeError(9)});
    log.clear();
    // A length past the value ends the reading at once.
    EXPECT_EQ(readBackgroundTrace(seed("background_oversized"), x, y), 0);
    EXPECT_EQ(y, (QVector<double>{7, 8}));
    // An empty y block at the very end is not read.
    EXPECT_EQ(readBackgroundTrace(seed("empty_y_last"), x, y), 0);
    EXPECT_EQ(x, QVector<double>{1});
    EXPECT_EQ(y, (QVector<double>{7, 8}));
    EXPECT_TRUE(log.texts().isEmpty());
}

TEST(FloatArrayFuzzCorpus, RulesHoldForEverySizeUpToThreeValues)
{
    for (int size = 0; size <= 13; ++size) {
        SCOPED_TRACE(size);
        QByteArray input(size, '\0');
        for (int i = 0; i < size; ++i)
            input[i] = static_cast<char>(0x3f + 17 * i);
        EXPECT_EQ(check(input), std::string());
    }
}

} // namespace
