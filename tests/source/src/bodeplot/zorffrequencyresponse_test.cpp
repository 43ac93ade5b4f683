/*
 * Checks the ZORF frequency-response model and the free functions for grid, phase unwrapping and
 * degrees without any device. Most model tests follow one path: build a grid, switch stages on and
 * set capacitor numbers, call compute(), then copy the curves out for comparison. Copying matters
 * because a model writes each new result into the same arrays. Refused settings are observed
 * through a LogRecorder, which has to exist before the setter is called. Where two curves come
 * from identical settings the tests compare them exactly, and elsewhere they use tolerances.
 */
#include "logrecorder.h"

#include <BodePlot/zorffrequencyresponse.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// The ExactlyPi case below needs the step from kPi to 0 to equal the double nearest to pi, so this
// constant must keep all its digits.
constexpr double kPi = 3.141592653589793;

// The grid always spans 1 Hz to 100 MHz, so index 0 is the low-frequency end and index points - 1
// is the 100 MHz end that the tests look at.
FrequencyResponseSettings zorfGrid(int points = 1000)
{
    FrequencyResponseSettings settings;
    settings.minFrequency = 1.0;
    settings.maxFrequency = 1e8;
    settings.pointCount = points;
    return settings;
}

// Takes a snapshot, since the model's pointer would show the next compute()'s values instead of
// the old ones.
std::vector<double> copy(const double *values, int count)
{
    return std::vector<double>(values, values + count);
}

struct Result
{
    std::vector<double> magnitude;
    std::vector<double> phase;
};

// Runs compute() before reading, because the arrays hold zeros or the previous curve until then.
Result computed(ZorfFrequencyResponse &model)
{
    model.compute();
    return {copy(model.magnitude(), model.pointCount()), copy(model.phase(), model.pointCount())};
}

// Covers the five capacitor stages only; the input stage has no switch of its own and follows
// setInputGain().
void enableAll(ZorfFrequencyResponse &model)
{
    model.setI1Enabled(true);
    model.setI2Enabled(true);
    model.setI3Enabled(true);
    model.setD1Enabled(true);
    model.setD2Enabled(true);
}

} // namespace

TEST(ZorfFrequencyResponse, CapacitorTablesOfTheBoard)
{
    using Z = ZorfFrequencyResponse;
    // Order matters as much as the values, because a setting picks its capacitor by position. The
    // I1 and D tables differ only in their eighth and tenth entries.
    EXPECT_EQ(Z::i1Capacitances, (std::vector<double>{4.7e-8, 2.2e-8, 1e-8, 4.7e-9, 2.2e-9, 1e-9,
                                                      5.17e-10, 2.2e-10, 1e-10, 1.2e-11}));
    EXPECT_EQ(Z::i2Capacitances, (std::vector<double>{4.9e-7, 2.2e-7, 1e-7, 4.7e-8, 2.2e-8, 1e-8,
                                                      4.7e-9, 2.2e-9, 1e-9}));
    EXPECT_EQ(Z::i3Capacitances,
              (std::vector<double>{1e-5, 3.3e-6, 1e-6, 3.3e-7, 1e-7, 3.3e-8, 1e-8}));
    EXPECT_EQ(Z::dCapacitances, (std::vector<double>{4.7e-8, 2.2e-8, 1e-8, 4.7e-9, 2.2e-9, 1e-9,
                                                     5.17e-10, 2.67e-10, 1e-10, 4.7e-11}));
}

TEST(ZorfFrequencyResponse, LookupsOutsideATableThrowOutOfRange)
{
    using Z = ZorfFrequencyResponse;
    // Numbers count from 1: in the nine-entry I2 table 1 gives the first value, 4.9e-7, and 9 the
    // last, 1e-9.
    EXPECT_EQ(Z::capacitance(Z::i2Capacitances, 1), 4.9e-7);
    EXPECT_EQ(Z::capacitance(Z::i2Capacitances, 9), 1e-9);
    EXPECT_EQ(Z::capacitance(Z::dCapacitances, 8), 2.67e-10);
    EXPECT_THROW(Z::capacitance(Z::i2Capacitances, 10), std::out_of_range);
    EXPECT_THROW(Z::capacitance(Z::i3Capacitances, 8), std::out_of_range);
    EXPECT_THROW(Z::capacitance(Z::i1Capacitances, 0), std::out_of_range);
    EXPECT_THROW(Z::capacitance(Z::dCapacitances, -3), std::out_of_range);
    // The extremes guard the index arithmetic: subtracting 1 from INT_MIN before the range check
    // would overflow.
    EXPECT_THROW(Z::capacitance(Z::dCapacitances, INT_MIN), std::out_of_range);
    EXPECT_THROW(Z::capacitance(Z::dCapacitances, INT_MAX), std::out_of_range);
}

// One row per capacitor stage, so the same refusal test runs against five different setter and
// switch pairs.
struct SetterCase
{
    // Serves three ends: the stage name expected in the log text, the printed parameter and the
    // test name's suffix.
    const char *stage;
    std::function<void(ZorfFrequencyResponse &, int)> set;
    std::function<void(ZorfFrequencyResponse &, bool)> enable;
    // Also the largest number the setter accepts, as numbering starts at 1.
    int tableSize;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SetterCase; otherwise failures print raw bytes.
void PrintTo(const SetterCase &tc, std::ostream *os)
{
    *os << tc.stage;
}

class ZorfIndexSetter : public ::testing::TestWithParam<SetterCase>
{
};

TEST_P(ZorfIndexSetter, RefusesNumbersOutsideItsTableWithAnErrorRecord)
{
    const SetterCase &tc = GetParam();
    bodeplottest::LogRecorder log;

    // Reference curves: the stage on with number 3, and with number 1.
    ZorfFrequencyResponse withThree(zorfGrid(200));
    tc.enable(withThree, true);
    tc.set(withThree, 3);
    const Result three = computed(withThree);
    // No number is set here, so this curve shows the one a new model starts with.
    ZorfFrequencyResponse withOne(zorfGrid(200));
    tc.enable(withOne, true);
    const Result one = computed(withOne);
    // If both numbers gave the same curve, the later comparisons could not tell a kept 3 from a
    // fallback to 1.
    ASSERT_NE(three.magnitude, one.magnitude) << "the stage's number must show";

    tc.set(withThree, tc.tableSize); // accepted: the largest number
    EXPECT_TRUE(log.records.empty());
    // Back to 3, so that each refused number below has to leave exactly this one in use.
    tc.set(withThree, 3);

    // Zero and tableSize + 1 are the nearest numbers outside the range, for I3 0 and 8; the others
    // probe negative values and integer limits.
    for (int bad : {0, tc.tableSize + 1, -1, INT_MIN, INT_MAX}) {
        // Cleared on each pass, so the count of one belongs to this call alone.
        log.records.clear();
        tc.set(withThree, bad);
        ASSERT_EQ(log.records.size(), 1u) << bad;
        const melix::LogMessage &record = log.records.front();
        EXPECT_EQ(record.level(), int(melix::LogMessage::Error));
        EXPECT_FALSE(record.isInternal());
        EXPECT_EQ(record.text(), QStringLiteral("Invalid ZORF setting: expected %1 in [1..%2]; got %3")
                                     .arg(QLatin1String(tc.stage))
                                     .arg(tc.tableSize)
                                     .arg(bad));
        // The previous number stays in use.
        const Result after = computed(withThree);
        // Exact equality is fair here, since the same settings go through the same calculation
        // again.
        EXPECT_EQ(after.magnitude, three.magnitude) << bad;
        EXPECT_EQ(after.phase, three.phase) << bad;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stages, ZorfIndexSetter,
    ::testing::Values(
        SetterCase{"I1", [](ZorfFrequencyResponse &m, int v) { m.setI1(v); },
                   [](ZorfFrequencyResponse &m, bool on) { m.setI1Enabled(on); }, 10},
        SetterCase{"I2", [](ZorfFrequencyResponse &m, int v) { m.setI2(v); },
                   [](ZorfFrequencyResponse &m, bool on) { m.setI2Enabled(on); }, 9},
        SetterCase{"I3", [](ZorfFrequencyResponse &m, int v) { m.setI3(v); },
                   [](ZorfFrequencyResponse &m, bool on) { m.setI3Enabled(on); }, 7},
        SetterCase{"D1", [](ZorfFrequencyResponse &m, int v) { m.setD1(v); },
                   [](ZorfFrequencyResponse &m, bool on) { m.setD1Enabled(on); }, 10},
        SetterCase{"D2", [](ZorfFrequencyResponse &m, int v) { m.setD2(v); },
                   [](ZorfFrequencyResponse &m, bool on) { m.setD2Enabled(on); }, 10}),
    [](const ::testing::TestParamInfo<SetterCase> &info) { return std::string(info.param.stage); });

// Spells the texts out in full, whereas the parameterised test assembles them from its table size.
// No compute() is needed, as the setter itself logs the refusal, and the records keep the order of
// the calls.
TEST(ZorfFrequencyResponse, RejectionTextsNameStageBoundAndValue)
{
    bodeplottest::LogRecorder log;
    ZorfFrequencyResponse model(zorfGrid(10));
    model.setI2(10);
    model.setI3(0);
    model.setD2(11);
    ASSERT_EQ(log.records.size(), 3u);
    EXPECT_EQ(log.records[0].text(), QStringLiteral("Invalid ZORF setting: expected I2 in [1..9]; got 10"));
    EXPECT_EQ(log.records[1].text(), QStringLiteral("Invalid ZORF setting: expected I3 in [1..7]; got 0"));
    EXPECT_EQ(log.records[2].text(), QStringLiteral("Invalid ZORF setting: expected D2 in [1..10]; got 11"));
}

TEST(ZorfFrequencyResponse, ArraysKeepTheirPlaceAndStartAtZero)
{
    ZorfFrequencyResponse model(zorfGrid());
    ASSERT_EQ(model.pointCount(), 1000);
    EXPECT_EQ(model.frequencies()[0], 1.0);
    EXPECT_EQ(model.frequencies()[999], 1e8);
    // The arrays have their full length from construction on, so they can be read before the first
    // compute().
    EXPECT_EQ(copy(model.magnitude(), 1000), std::vector<double>(1000, 0.0));
    EXPECT_EQ(copy(model.phase(), 1000), std::vector<double>(1000, 0.0));

    const double *frequencies = model.frequencies();
    const double *magnitude = model.magnitude();
    const double *phase = model.phase();
    enableAll(model);
    model.setInputGain(2);
    model.compute();
    model.setMainGain(12.0);
    model.compute();
    // These compare addresses, not contents: a caller may keep the pointers across settings and
    // repeated compute() calls.
    EXPECT_EQ(model.frequencies(), frequencies);
    EXPECT_EQ(model.magnitude(), magnitude);
    EXPECT_EQ(model.phase(), phase);
}

TEST(ZorfFrequencyResponse, AllStagesOffAtOneHertz)
{
    // At 1 Hz every switched-off stage sits at its high-frequency limit
    // (substitute C = 1 F) or at 1 (C = 1e-15 F); the roll-off is 1.
    FrequencyResponseSettings settings;
    settings.minFrequency = 1.0;
    settings.maxFrequency = 10.0;
    // Two points put index 0 exactly on 1 Hz, the only point checked.
    settings.pointCount = 2;
    ZorfFrequencyResponse model(settings);
    model.compute();
    // The product is about 0.7656, so the expected level is about -2.32 dB.
    const double expected = 0.8 * (12.2 * 190.0 / 2400.0) * (24.0 * 1100.0 / 27000.0)
                            * (70.0 * 110.0 / 15000.0 + 0.5);
    EXPECT_NEAR(model.magnitude()[0], 20.0 * std::log10(expected), 1e-3);
}

TEST(ZorfFrequencyResponse, InputStageIsOnForEveryGainButZero)
{
    ZorfFrequencyResponse off(zorfGrid(300));
    const Result inactive = computed(off);

    // The negative value shows that only zero means off; the gain's size and sign do not change
    // the low-frequency step of about 13.98 dB.
    for (int gain : {1, 3, -2}) {
        ZorfFrequencyResponse on(zorfGrid(300));
        on.setInputGain(gain);
        const Result active = computed(on);
        // Gain 5 (about 14 dB) at low frequency, three poles above 100 MHz.
        EXPECT_NEAR(active.magnitude[0] - inactive.magnitude[0], 20.0 * std::log10(5.0), 1e-6);
        // At 100 MHz the poles must have eaten at least 1 dB of that step, leaving less than about
        // 12.98 dB.
        EXPECT_LT(active.magnitude[299] - inactive.magnitude[299], 20.0 * std::log10(5.0) - 1.0);
    }
    // Switching on and off again must leave no trace of the earlier gain.
    off.setInputGain(3);
    off.setInputGain(0);
    EXPECT_EQ(computed(off).magnitude, inactive.magnitude);
}

// Main gain is given in dB and adds directly to the curve. The difference is the full 20, so a
// model that was never given a main gain counts as 0 dB.
TEST(ZorfFrequencyResponse, MainGainShiftsTheMagnitudeOnly)
{
    ZorfFrequencyResponse model(zorfGrid(400));
    enableAll(model);
    model.setI1(4);
    model.setD2(7);
    model.setInputGain(1);
    const Result base = computed(model);
    model.setMainGain(20.0);
    const Result louder = computed(model);
    for (int i = 0; i < 400; ++i) {
        EXPECT_NEAR(louder.magnitude[i] - base.magnitude[i], 20.0, 1e-9) << i;
        EXPECT_NEAR(louder.phase[i], base.phase[i], 1e-9) << i;
    }
}

// A phase folded into one turn would jump by about 360 degrees where it wraps, so neighbouring
// steps below 180 show that compute() unwraps it.
TEST(ZorfFrequencyResponse, PhaseIsContinuous)
{
    ZorfFrequencyResponse model(zorfGrid());
    enableAll(model);
    model.setInputGain(1);
    const Result result = computed(model);
    for (int i = 1; i < 1000; ++i)
        EXPECT_LT(std::fabs(result.phase[i] - result.phase[i - 1]), 180.0) << i;
    // The delays and poles turn the phase well past -180 degrees at 100 MHz.
    EXPECT_LT(result.phase[999], -180.0);
}

TEST(LogSpacedFrequencies, GridOfTheExponents)
{
    EXPECT_TRUE(logSpacedFrequencies(0.0, 3.0, 0).empty());
    EXPECT_TRUE(logSpacedFrequencies(0.0, 3.0, -4).empty());
    // A single point yields the start, 10^2; the usual step of (5 - 2) / (count - 1) would divide
    // by zero here.
    EXPECT_EQ(logSpacedFrequencies(2.0, 5.0, 1), std::vector<double>{100.0});
    EXPECT_EQ(logSpacedFrequencies(2.0, 5.0, 2), (std::vector<double>{100.0, 100000.0}));
    EXPECT_EQ(logSpacedFrequencies(0.0, 3.0, 4), (std::vector<double>{1.0, 10.0, 100.0, 1000.0}));
    const std::vector<double> grid = logSpacedFrequencies(-1.0, 5.0, 1000);
    ASSERT_EQ(grid.size(), 1000u);
    EXPECT_EQ(grid.front(), 0.1);
    EXPECT_EQ(grid.back(), 100000.0);
    // The expression fixes the order of the arithmetic too: exponent about -0.994, frequency about
    // 0.1014. An exact comparison can fail if the terms are regrouped.
    EXPECT_EQ(grid[1], std::pow(10.0, 6.0 / 999.0 * 1 + -1.0));
    // Reversed exponents give a falling grid.
    EXPECT_EQ(logSpacedFrequencies(3.0, 0.0, 4), (std::vector<double>{1000.0, 100.0, 10.0, 1.0}));
}

// Expected values are written as the input plus whole multiples of 2 pi, which is all that
// unwrapping may add.
struct UnwrapCase
{
    const char *name;
    std::vector<double> input;
    std::vector<double> expected;
};

void PrintTo(const UnwrapCase &tc, std::ostream *os)
{
    *os << tc.name;
}

class UnwrapPhase : public ::testing::TestWithParam<UnwrapCase>
{
};

TEST_P(UnwrapPhase, RemovesJumpsOfMoreThanPi)
{
    const UnwrapCase &tc = GetParam();
    const std::vector<double> result = unwrapPhase(tc.input);
    // Must stop the test on a mismatch, since the loop indexes both vectors by the result's size.
    ASSERT_EQ(result.size(), tc.expected.size());
    for (std::size_t i = 0; i < result.size(); ++i)
        EXPECT_NEAR(result[i], tc.expected[i], 1e-12) << i;
}

// In TwoFalls the input steps are -6, 3, 3 and -6. Only the two falls exceed pi, so the offset
// goes 0, 2 pi, 2 pi, 2 pi, 4 pi. In StepsOfTheInput both steps are 4, giving 0, about -2.28 and
// about -4.57.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnwrapPhase,
    ::testing::Values(
        UnwrapCase{"Empty", {}, {}},
        UnwrapCase{"Single", {2.5}, {2.5}},
        UnwrapCase{"Smooth", {0.1, 0.5, 1.0, 0.2}, {0.1, 0.5, 1.0, 0.2}},
        // A fall of more than pi lifts every later value by 2 pi.
        UnwrapCase{"Fall", {3.0, -3.0, -2.9}, {3.0, -3.0 + 2 * kPi, -2.9 + 2 * kPi}},
        // A rise of more than pi lowers them.
        UnwrapCase{"Rise", {-3.0, 3.0, 2.8}, {-3.0, 3.0 - 2 * kPi, 2.8 - 2 * kPi}},
        UnwrapCase{"TwoFalls",
                   {3.0, -3.0, 0.0, 3.0, -3.0},
                   {3.0, -3.0 + 2 * kPi, 0.0 + 2 * kPi, 3.0 + 2 * kPi, -3.0 + 4 * kPi}},
        // Exactly pi is not a jump.
        UnwrapCase{"ExactlyPi", {kPi, 0.0, kPi}, {kPi, 0.0, kPi}},
        // Jumps are judged on the input steps, one 2 pi per step, whatever the
        // values already unwrapped look like.
        UnwrapCase{"StepsOfTheInput", {0.0, 4.0, 8.0}, {0.0, 4.0 - 2 * kPi, 8.0 - 4 * kPi}}),
    [](const ::testing::TestParamInfo<UnwrapCase> &info) { return std::string(info.param.name); });

TEST(RadiansToDegrees, Converts)
{
    EXPECT_EQ(radiansToDegrees(0.0), 0.0);
    EXPECT_EQ(radiansToDegrees(kPi), 180.0);
    EXPECT_EQ(radiansToDegrees(-kPi / 2.0), -90.0);
    // The tolerance is only some fourteen units in the last place at this size, so
    // single-precision arithmetic would fail.
    EXPECT_NEAR(radiansToDegrees(1.0), 57.29577951308232, 1e-13);
}
