/*
 * Checks the PID response model: its logarithmic frequency grid, which arrays exist for which
 * settings, the magnitude in dB, the phase in degrees and the cached denominators. The tests build
 * a model from settings, store coefficients through setters, call compute() and read the results
 * through pointers into the model. Setters change no results by themselves, and a new cut-off
 * marks the denominators as stale until the next compute(). Expected values come from closed
 * formulas, compared exactly where no rounding difference is allowed.
 */
#include <BodePlot/pidfrequencyresponse.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

FrequencyResponseSettings grid(double minHz, double maxHz, int points, bool magnitude = true,
                               bool phase = true)
{
    FrequencyResponseSettings settings;
    settings.minFrequency = minHz;
    settings.maxFrequency = maxHz;
    settings.pointCount = points;
    settings.computeMagnitude = magnitude;
    settings.computePhase = phase;
    return settings;
}

// The cut-off setter marks the denominators stale even for an unchanged value, so this helper
// forces them to be rebuilt by the next compute().
void setAll(PidFrequencyResponse &model, double p, double i, double d, double g, double fc)
{
    model.setProportional(p);
    model.setIntegral(i);
    model.setDerivative(d);
    model.setGain(g);
    model.setCutoffFrequency(fc);
}

// Takes a snapshot, which is needed because compute() overwrites the model's arrays in place.
std::vector<double> copy(const double *values, int count)
{
    return std::vector<double>(values, values + count);
}

} // namespace

TEST(PidFrequencyResponse, GridEndsAtTheGivenFrequenciesExactly)
{
    PidFrequencyResponse model(grid(0.01, 100000.0, 1000));
    ASSERT_EQ(model.pointCount(), 1000);
    const double *f = model.frequencies();
    ASSERT_NE(f, nullptr);
    // Both ends have to be the given numbers exactly, not the result of a power that may be off in
    // the last digit.
    EXPECT_EQ(f[0], 0.01);
    EXPECT_EQ(f[999], 100000.0);
    // The exponent runs from -2 to 5, so 7 decades are divided into 999 steps. The second point is
    // 10^(-2 + 7/999), about 0.01016 Hz.
    EXPECT_EQ(f[1], std::pow(10.0, -2.0 + 7.0 / 999.0));
    for (int i = 1; i < 1000; ++i)
        ASSERT_GT(f[i], f[i - 1]) << i;
    // Even spacing in the exponent.
    EXPECT_NEAR(std::log10(f[500]) - std::log10(f[499]), 7.0 / 999.0, 1e-12);
}

struct RejectedGrid
{
    const char *name;
    double minHz;
    double maxHz;
    int points;
};

void PrintTo(const RejectedGrid &tc, std::ostream *os)
{
    *os << tc.name;
}

class PidRejectedGrid : public ::testing::TestWithParam<RejectedGrid>
{
};

TEST_P(PidRejectedGrid, HasNoPointsAndNoArrays)
{
    const RejectedGrid &tc = GetParam();
    PidFrequencyResponse model(grid(tc.minHz, tc.maxHz, tc.points));
    EXPECT_EQ(model.pointCount(), 0);
    // A refused grid also resets the stored settings: the count becomes 0 and both flags turn
    // false, although grid() asked for both arrays.
    EXPECT_EQ(model.settings().pointCount, 0);
    EXPECT_FALSE(model.settings().computeMagnitude);
    EXPECT_FALSE(model.settings().computePhase);
    EXPECT_EQ(model.frequencies(), nullptr);
    EXPECT_EQ(model.magnitude(), nullptr);
    EXPECT_EQ(model.phase(), nullptr);
    EXPECT_EQ(model.denominators(), nullptr);
    setAll(model, 1.0, 2.0, 3.0, 4.0, 5.0);
    model.compute(); // does nothing
    EXPECT_EQ(model.magnitude(), nullptr);
    // compute() returned without building denominators, so they still count as stale.
    EXPECT_TRUE(model.denominatorsStale());
}

// A grid needs at least three points, a minimum above zero, because its logarithm is taken, and a
// maximum above the minimum.
INSTANTIATE_TEST_SUITE_P(
    Grids, PidRejectedGrid,
    ::testing::Values(RejectedGrid{"TwoPoints", 1.0, 1000.0, 2},
                      RejectedGrid{"OnePoint", 1.0, 1000.0, 1},
                      RejectedGrid{"NoPoints", 1.0, 1000.0, 0},
                      RejectedGrid{"NegativeCount", 1.0, 1000.0, -10},
                      RejectedGrid{"ZeroMinimum", 0.0, 1000.0, 100},
                      RejectedGrid{"NegativeMinimum", -1.0, 1000.0, 100},
                      RejectedGrid{"EqualEnds", 10.0, 10.0, 100},
                      RejectedGrid{"ReversedEnds", 1000.0, 1.0, 100}),
    [](const ::testing::TestParamInfo<RejectedGrid> &info) { return std::string(info.param.name); });

TEST(PidFrequencyResponse, ThreePointsAreTheSmallestGrid)
{
    PidFrequencyResponse model(grid(1.0, 100.0, 3));
    ASSERT_EQ(model.pointCount(), 3);
    // The exponents are 0, 1 and 2, which gives exact powers of ten.
    EXPECT_EQ(copy(model.frequencies(), 3), (std::vector<double>{1.0, 10.0, 100.0}));
}

TEST(PidFrequencyResponse, FlagsChooseTheArrays)
{
    PidFrequencyResponse none(grid(1.0, 1000.0, 50, false, false));
    // Unlike a refused grid, a valid one with both flags off keeps its point count, yet has no
    // arrays, not even the frequencies.
    EXPECT_EQ(none.pointCount(), 50);
    EXPECT_EQ(none.frequencies(), nullptr);
    EXPECT_EQ(none.magnitude(), nullptr);
    EXPECT_EQ(none.phase(), nullptr);
    setAll(none, 1, 1, 1, 1, 1);
    none.compute();
    EXPECT_EQ(none.magnitude(), nullptr);

    PidFrequencyResponse magnitudeOnly(grid(1.0, 1000.0, 50, true, false));
    EXPECT_NE(magnitudeOnly.frequencies(), nullptr);
    EXPECT_NE(magnitudeOnly.magnitude(), nullptr);
    EXPECT_EQ(magnitudeOnly.phase(), nullptr);
    setAll(magnitudeOnly, 1, 0, 0, 1, 0);
    magnitudeOnly.compute();
    // A response of exactly 1 gives 20 * log10(1) = 0, so no tolerance is needed.
    EXPECT_EQ(magnitudeOnly.magnitude()[10], 0.0);

    PidFrequencyResponse phaseOnly(grid(1.0, 1000.0, 50, false, true));
    EXPECT_EQ(phaseOnly.magnitude(), nullptr);
    ASSERT_NE(phaseOnly.phase(), nullptr);
    setAll(phaseOnly, 1, 0, 0, 1, 0);
    phaseOnly.compute();
    EXPECT_EQ(phaseOnly.phase()[10], 0.0);
}

TEST(PidFrequencyResponse, PlainIntegratorFallsAt20dBPerDecadeWithMinus90Degrees)
{
    PidFrequencyResponse model(grid(0.01, 100000.0, 1000));
    setAll(model, 0.0, 1.0, 0.0, 1.0, 0.0);
    model.compute();
    for (int i = 0; i < model.pointCount(); ++i) {
        const double w = model.frequencies()[i] * 6.283185307179586;
        // The integral is used unscaled here. At 1 Hz, w is 6.283 and the magnitude about -15.96
        // dB.
        EXPECT_NEAR(model.magnitude()[i], -20.0 * std::log10(w), 1e-9) << i;
        EXPECT_NEAR(model.phase()[i], -90.0, 1e-9) << i;
    }
}

TEST(PidFrequencyResponse, ProportionalOnlyIsFlat)
{
    PidFrequencyResponse model(grid(0.01, 100000.0, 1000));
    setAll(model, 1.0, 0.0, 0.0, 1.0, 0.0);
    model.compute();
    for (int i = 0; i < model.pointCount(); ++i) {
        EXPECT_EQ(model.magnitude()[i], 0.0) << i;
        EXPECT_EQ(model.phase()[i], 0.0) << i;
    }
}

TEST(PidFrequencyResponse, PureDerivativeIsPlus90DegreesUnwrapped)
{
    PidFrequencyResponse model(grid(1.0, 1e6, 200));
    setAll(model, 0.0, 0.0, 2e-3, 1.0, 0.0);
    model.compute();
    for (int i = 0; i < model.pointCount(); ++i) {
        const double w = model.frequencies()[i] * 6.283185307179586;
        // The real part is 0, so the quotient of imaginary and real part is infinite and its
        // arctangent is exactly a quarter turn.
        EXPECT_EQ(model.phase()[i], 90.0) << i;
        EXPECT_NEAR(model.magnitude()[i], 20.0 * std::log10(2e-3 * w), 1e-9) << i;
    }
}

TEST(PidFrequencyResponse, PhaseIsFoldedIntoPlusMinus90Degrees)
{
    // A negative gain turns the response by 180 degrees; the one-argument
    // arctangent folds that back, so the phase equals the positive gain's.
    PidFrequencyResponse positive(grid(0.1, 1e5, 300));
    PidFrequencyResponse negative(grid(0.1, 1e5, 300));
    setAll(positive, 1.5, 2000.0, 1e-4, 2.0, 20.0);
    setAll(negative, 1.5, 2000.0, 1e-4, -2.0, 20.0);
    positive.compute();
    negative.compute();
    for (int i = 0; i < 300; ++i) {
        EXPECT_GE(negative.phase()[i], -90.0);
        EXPECT_LE(negative.phase()[i], 90.0);
        // Changing the sign of the gain flips the real and the imaginary part together, which
        // leaves their quotient alone. The magnitude depends on the gain's absolute value.
        EXPECT_NEAR(negative.phase()[i], positive.phase()[i], 1e-12) << i;
        EXPECT_NEAR(negative.magnitude()[i], positive.magnitude()[i], 1e-12) << i;
    }
}

TEST(PidFrequencyResponse, AllZeroGivesMinusInfinityAndNoError)
{
    PidFrequencyResponse model(grid(1.0, 1000.0, 20));
    setAll(model, 0.0, 0.0, 0.0, 0.0, 0.0);
    model.compute();
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(model.magnitude()[i], -std::numeric_limits<double>::infinity());
        // Both parts are 0 and 0/0 is NaN. This model passes it on, where the master model reports
        // a phase of 0.
        EXPECT_TRUE(std::isnan(model.phase()[i]));
    }
}

TEST(PidFrequencyResponse, DenominatorsAreCachedUntilTheCutoffChanges)
{
    PidFrequencyResponse model(grid(1.0, 1000.0, 30));
    // A new model has not calculated its denominators yet.
    EXPECT_TRUE(model.denominatorsStale());
    setAll(model, 1.0, 100.0, 1e-3, 1.0, 10.0);
    model.compute();
    EXPECT_FALSE(model.denominatorsStale());
    const double wc = 10.0 * 6.283185307179586;
    const double *e = model.denominators();
    for (int i = 0; i < 30; ++i) {
        const double w = model.frequencies()[i] * 6.283185307179586;
        // The denominator is w^2 + wc^2, with both frequencies converted from Hz to radians per
        // second.
        EXPECT_EQ(e[i], w * w + wc * wc) << i;
    }
    const std::vector<double> cached = copy(e, 30);

    // The denominators depend on the grid and the cut-off alone, so these four setters leave the
    // cache valid.
    model.setProportional(3.0);
    model.setIntegral(7.0);
    model.setDerivative(0.5);
    model.setGain(-2.0);
    EXPECT_FALSE(model.denominatorsStale());
    model.compute();
    EXPECT_EQ(copy(model.denominators(), 30), cached);

    model.setCutoffFrequency(10.0); // even the same value marks them stale
    EXPECT_TRUE(model.denominatorsStale());
    model.setCutoffFrequency(500.0);
    EXPECT_EQ(copy(model.denominators(), 30), cached); // not before compute()
    model.compute();
    EXPECT_FALSE(model.denominatorsStale());
    const double wc2 = 500.0 * 6.283185307179586;
    for (int i = 0; i < 30; ++i) {
        const double w = model.frequencies()[i] * 6.283185307179586;
        EXPECT_EQ(model.denominators()[i], w * w + wc2 * wc2) << i;
    }
}

TEST(PidFrequencyResponse, ResultsFollowTheLatestValuesInPlace)
{
    PidFrequencyResponse model(grid(1.0, 1e5, 100));
    // The pointers are taken once, before the first compute(), and used throughout to show that
    // results appear in the same buffers.
    const double *frequencies = model.frequencies();
    const double *magnitude = model.magnitude();
    const double *phase = model.phase();

    setAll(model, 1.0, 0.0, 0.0, 1.0, 0.0);
    model.compute();
    EXPECT_EQ(magnitude[50], 0.0);
    model.setGain(10.0);
    EXPECT_EQ(magnitude[50], 0.0); // nothing recomputed by a setter
    model.compute();
    EXPECT_NEAR(magnitude[50], 20.0, 1e-12);

    // The integrator's corner: I / wc at low frequencies, falling above fc.
    setAll(model, 0.0, 1.0, 0.0, 1.0, 100.0);
    model.compute();
    // 1 Hz lies a factor of 100 below the corner, so the magnitude is close to I / wc, about
    // -55.96 dB. The remaining difference of 0.0004 dB explains the wider tolerance.
    EXPECT_NEAR(magnitude[0], -20.0 * std::log10(100.0 * 6.283185307179586), 1e-3);
    // The phase is -atan(w / wc), here -atan(0.01) or about -0.573 degrees; the factor converts
    // radians to degrees.
    EXPECT_NEAR(phase[0], -std::atan(1.0 / 100.0) * 57.29577951308232, 1e-9);

    EXPECT_EQ(model.frequencies(), frequencies);
    EXPECT_EQ(model.magnitude(), magnitude);
    EXPECT_EQ(model.phase(), phase);
}
