/*
 * Checks the master PID response model against closed formulas for the magnitude in dB and the
 * phase in degrees, which includes a fixed delay of 10 microseconds. A test that evaluates the
 * model sets the five inputs, calls compute() and then reads the arrays through the model's
 * pointers. Setters leave the arrays as they were, so compute() has to follow them. A second group
 * of cases fixes when the phase is replaced by zeros because the gain or the coefficients are too
 * small.
 */
#include <BodePlot/masterfrequencyresponse.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kTwoPi = 6.283185307179586;

FrequencyResponseSettings masterGrid(int points = 1000)
{
    FrequencyResponseSettings settings;
    settings.minFrequency = 0.1;
    settings.maxFrequency = 100000.0;
    settings.pointCount = points;
    return settings;
}

// Stores the inputs without evaluating anything; the caller runs compute() afterwards.
void setAll(MasterFrequencyResponse &model, double p, double i, double d, double g, double fc)
{
    model.setProportional(p);
    model.setIntegral(i);
    model.setDerivative(d);
    model.setGain(g);
    model.setCutoffFrequency(fc);
}

} // namespace

TEST(MasterFrequencyResponse, GridAndZeroFilledArrays)
{
    MasterFrequencyResponse model(masterGrid());
    ASSERT_EQ(model.pointCount(), 1000);
    // The end frequencies must be the given numbers exactly, free of rounding from the grid's
    // calculation.
    EXPECT_EQ(model.frequencies()[0], 0.1);
    EXPECT_EQ(model.frequencies()[999], 100000.0);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(model.magnitude()[i], 0.0);
        EXPECT_EQ(model.phase()[i], 0.0);
    }

    FrequencyResponseSettings empty = masterGrid(0);
    EXPECT_EQ(MasterFrequencyResponse(empty).pointCount(), 0);
}

// A delay of 1e-5 s turns the phase by -360 * f * 1e-5 degrees. At 100 kHz that is a full turn,
// -360, where a wrapped phase would read 0.
TEST(MasterFrequencyResponse, ProportionalOnlyShowsTheDelayUnwrapped)
{
    MasterFrequencyResponse model(masterGrid());
    const double *magnitude = model.magnitude();
    const double *phase = model.phase();
    setAll(model, 1.0, 0.0, 0.0, 1.0, 0.0);
    model.compute();
    for (int i = 0; i < 1000; ++i) {
        const double f = model.frequencies()[i];
        EXPECT_NEAR(magnitude[i], 0.0, 1e-12) << i;
        EXPECT_NEAR(phase[i], -360.0 * f * 1e-5, 1e-9) << i;
    }
    EXPECT_NEAR(phase[999], -360.0, 1e-9);
    // compute() fills the same buffers in place, so pointers fetched before it remain usable.
    EXPECT_EQ(model.magnitude(), magnitude);
    EXPECT_EQ(model.phase(), phase);
}

TEST(MasterFrequencyResponse, PlainIntegratorWithItsScale)
{
    MasterFrequencyResponse model(masterGrid());
    setAll(model, 0.0, 1.0, 0.0, 1.0, 0.0);
    model.compute();
    for (int i = 0; i < 1000; ++i) {
        const double f = model.frequencies()[i];
        const double w = kTwoPi * f;
        // The integral coefficient counts a thousandfold: with 1.0 the magnitude crosses 0 dB at w
        // = 1000, about 159 Hz.
        EXPECT_NEAR(model.magnitude()[i], 20.0 * std::log10(1000.0 / w), 1e-9) << i;
        EXPECT_NEAR(model.phase()[i], -90.0 - 360.0 * f * 1e-5, 1e-9) << i;
    }
}

TEST(MasterFrequencyResponse, DerivativeScale)
{
    MasterFrequencyResponse model(masterGrid(50));
    setAll(model, 0.0, 0.0, 2.0, 1.0, 0.0);
    model.compute();
    for (int i = 0; i < 50; ++i) {
        const double w = kTwoPi * model.frequencies()[i];
        // The derivative coefficient is scaled by 1e-6. At 0.1 Hz, w is 0.628 and a coefficient of
        // 2 gives about -118 dB.
        EXPECT_NEAR(model.magnitude()[i], 20.0 * std::log10(2.0 * w * 1e-6), 1e-9) << i;
    }
}

struct ThresholdCase
{
    const char *name;
    double p, i, d, g;
    bool phaseShown;
};

// gtest finds this overload through the argument's namespace and prints the case's name instead of
// its raw bytes.
void PrintTo(const ThresholdCase &tc, std::ostream *os)
{
    *os << tc.name;
}

class MasterPhaseThreshold : public ::testing::TestWithParam<ThresholdCase>
{
};

TEST_P(MasterPhaseThreshold, SuppressesThePhaseOfASwitchedOffLoop)
{
    const ThresholdCase &tc = GetParam();
    MasterFrequencyResponse model(masterGrid(200));
    setAll(model, tc.p, tc.i, tc.d, tc.g, 50.0);
    model.compute();

    // One non-zero value is enough to count the phase as shown; a suppressed phase is exactly 0 at
    // all 200 points.
    bool anyNonZero = false;
    for (int k = 0; k < 200; ++k)
        anyNonZero = anyNonZero || model.phase()[k] != 0.0;
    EXPECT_EQ(anyNonZero, tc.phaseShown);

    // The magnitude follows the formula either way.
    const double w = kTwoPi * model.frequencies()[100];
    // With a cut-off the integral term is 1000 * i / (jw + wc). Multiplying by the conjugate
    // splits it into a real part, which adds to p, and a negative imaginary part, which works
    // against the derivative term.
    const double wc = kTwoPi * 50.0;
    const double re = tc.p + 1000.0 * tc.i * wc / (wc * wc + w * w);
    const double im = -1000.0 * tc.i * w / (wc * wc + w * w) + tc.d * 1e-6 * w;
    EXPECT_NEAR(model.magnitude()[100], 20.0 * std::log10(std::fabs(tc.g) * std::hypot(re, im)),
                1e-9);
}

// The phase needs a gain of at least 1e-4 and one coefficient of at least 1e-5. Both limits are
// inclusive, and a single large enough coefficient will do, as 0.5 for the integral does in the
// last case.
INSTANTIATE_TEST_SUITE_P(
    Cases, MasterPhaseThreshold,
    ::testing::Values(ThresholdCase{"GainBelowThreshold", 1.0, 2.0, 3.0, 5e-5, false},
                      ThresholdCase{"GainAtThreshold", 1.0, 2.0, 3.0, 1e-4, true},
                      ThresholdCase{"AllCoefficientsTiny", 1e-6, 1e-6, 1e-6, 1.0, false},
                      ThresholdCase{"OneCoefficientAtThreshold", 1e-6, 1e-5, 1e-6, 1.0, true},
                      // The thresholds compare signed values.
                      ThresholdCase{"NegativeGain", 1.0, 2.0, 3.0, -1.0, false},
                      ThresholdCase{"AllCoefficientsNegative", -1.0, -2.0, -3.0, 1.0, false},
                      ThresholdCase{"NegativeProportional", -1.0, 0.5, 0.0, 1.0, true}),
    [](const ::testing::TestParamInfo<ThresholdCase> &info) {
        return std::string(info.param.name);
    });

TEST(MasterFrequencyResponse, AllZeroGivesMinusInfinityAndZeroPhase)
{
    MasterFrequencyResponse model(masterGrid(100));
    setAll(model, 0.0, 0.0, 0.0, 1.0, 0.0);
    model.compute();
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(model.magnitude()[i], -std::numeric_limits<double>::infinity());
        // Zero coefficients lie under the threshold, so the phase is a plain 0 and not the NaN of
        // 0/0.
        EXPECT_EQ(model.phase()[i], 0.0);
    }
}

TEST(MasterFrequencyResponse, RecomputesWithTheLatestValues)
{
    MasterFrequencyResponse model(masterGrid(100));
    setAll(model, 1.0, 0.0, 0.0, 1.0, 0.0);
    model.compute();
    model.setGain(10.0);
    // The new gain has no effect yet; after compute() a gain of 10 adds 20 dB.
    EXPECT_NEAR(model.magnitude()[10], 0.0, 1e-12);
    model.compute();
    EXPECT_NEAR(model.magnitude()[10], 20.0, 1e-12);
    model.setGain(5e-5);
    model.compute();
    // The previous compute() left about -360 degrees at this 100 kHz point, so suppression has to
    // overwrite old values with zeros and not merely skip the phase.
    EXPECT_EQ(model.phase()[99], 0.0);
}
