/*
 * Checks the robust fit driver, which repeats a cycle: fit the model to a few drawn points,
 * collect the points within the tolerance of that curve, and refit on them with statistics if
 * there are enough. The refit with the smallest standard error supplies params and the driver's
 * result fields. Real quadratics show that outliers are left out, while CountingQuadratic and
 * ScriptedModel expose the number, order and input of the fits. The last three arguments of fit()
 * are the required number of inliers, the tolerance and the number of trials, where 0 has the
 * driver derive it.
 */
#include "fittestmodels.h"

#include <Fit/ransac.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using fittest::CountingQuadratic;
using fittest::Params;
using fittest::Quadratic;
using fittest::ScriptedModel;
using fittest::Vec;
using Ransac = kelvane::mlq::fit::ransac<Vec, Params>;

namespace {

// The standard error the driver holds after a run that found no acceptable candidate; any finite
// error below it can replace it.
constexpr double kNoModel = std::numeric_limits<double>::max();

// Gives the result fields known values, so that a test can tell what fit() wrote. The driver
// points to the caller's model, which has to outlive it.
Ransac driverFor(kelvane::mlq::fit::fit_base<Vec, Params> *model)
{
    Ransac robust;
    robust.model = model;
    robust.inliers = 0;
    robust.sse = -1.0;
    robust.r_squared = -1.0;
    robust.standard_error = -1.0;
    return robust;
}

Vec parabola(const Vec &xs, double a, double b, double c)
{
    Vec ys;
    for (double x : xs)
        ys.push_back(a * x * x + b * x + c);
    return ys;
}

// Each value is computed from its index, so rounding errors do not add up along the range.
Vec range(int count, double start = 0.0, double step = 1.0)
{
    Vec values;
    for (int i = 0; i < count; ++i)
        values.push_back(start + step * i);
    return values;
}

} // namespace

struct RefusalCase
{
    const char *name;
    std::size_t xCount;
    std::size_t yCount;
    unsigned parameters;
    unsigned required;
};

void PrintTo(const RefusalCase &tc, std::ostream *os)
{
    *os << tc.name;
}

class RansacRefusal : public ::testing::TestWithParam<RefusalCase>
{
};

TEST_P(RansacRefusal, ReturnsFalseAndChangesNothing)
{
    const RefusalCase &tc = GetParam();
    ScriptedModel model;
    model.parameters = tc.parameters;
    Ransac robust = driverFor(&model);
    // These values differ from the ones driverFor sets and from those a run without a candidate
    // leaves, so a reset before the refusal would be noticed too.
    robust.inliers = 42;
    robust.sse = 0.25;
    robust.r_squared = 0.5;
    robust.standard_error = 0.75;
    Params params{7.0, 8.0, 9.0};

    EXPECT_FALSE(robust.fit(range(int(tc.xCount)), range(int(tc.yCount)), params, tc.required,
                            10.0, 0));

    EXPECT_EQ(params, (Params{7.0, 8.0, 9.0}));
    EXPECT_EQ(robust.inliers, 42u);
    EXPECT_EQ(robust.sse, 0.25);
    EXPECT_EQ(robust.r_squared, 0.5);
    EXPECT_EQ(robust.standard_error, 0.75);
    EXPECT_TRUE(model.calls.empty());
}

// A call is accepted when both sizes are equal, the parameters fit into the array of three, and
// parameters <= required <= points. The last four rows each break just one of these rules.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RansacRefusal,
    ::testing::Values(RefusalCase{"FewerPointsThanParameters", 2, 2, 3, 3},
                      RefusalCase{"NoPoints", 0, 0, 1, 1},
                      RefusalCase{"UnequalSizes", 5, 4, 3, 3},
                      RefusalCase{"MoreParametersThanTheArrayHolds", 5, 5, 4, 4},
                      RefusalCase{"ConsensusSmallerThanTheSample", 5, 5, 3, 2},
                      RefusalCase{"ConsensusLargerThanTheData", 5, 5, 3, 6}),
    [](const ::testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.name); });

TEST(Ransac, QuadraticWithTooSmallConsensusIsRefused)
{
    Quadratic model;
    Ransac robust = driverFor(&model);
    Params params{1.0, 2.0, 3.0};
    const Vec xs = range(6);
    EXPECT_FALSE(robust.fit(xs, parabola(xs, 1, 1, 1), params, 2, 1.0, 0));
    EXPECT_EQ(params, (Params{1.0, 2.0, 3.0}));
}

TEST(Ransac, ThreePointsAreAcceptedInTheFirstIteration)
{
    CountingQuadratic model;
    Ransac robust = driverFor(&model);
    const Vec xs{1.0, 2.0, 4.0};
    const Vec ys = parabola(xs, 2.0, -3.0, 5.0);
    Params params{};

    ASSERT_TRUE(robust.fit(xs, ys, params, 3, 1e-9, 0));

    // With 3 of 3 points required the derived count is 1, and the first sample can only be the
    // three points themselves.
    EXPECT_EQ(model.trials, 1);
    EXPECT_EQ(model.refits, 1);
    EXPECT_EQ(robust.inliers, 3u);
    EXPECT_EQ(robust.standard_error, 0.0);
    EXPECT_NEAR(params[0], 5.0, 1e-12);
    EXPECT_NEAR(params[1], -3.0, 1e-12);
    EXPECT_NEAR(params[2], 2.0, 1e-12);
}

TEST(Ransac, AFarOutlierIsLeftOut)
{
    Quadratic model;
    Ransac robust = driverFor(&model);
    const Vec xs = range(12, -3.0, 0.75);
    Vec ys = parabola(xs, 0.8, -2.0, 1.5);
    ys[7] += 500.0;
    Params params{};

    // Eleven of twelve points are required, so only a curve that misses the outlier alone can
    // pass. A sample avoids the outlier with a chance of 165/220 = 0.75, which makes 200 trials
    // ample.
    ASSERT_TRUE(robust.fit(xs, ys, params, 11, 1e-6, 200));

    EXPECT_EQ(robust.inliers, 11u);
    EXPECT_NEAR(params[0], 1.5, 1e-9);
    EXPECT_NEAR(params[1], -2.0, 1e-9);
    EXPECT_NEAR(params[2], 0.8, 1e-9);
    EXPECT_NEAR(robust.sse, 0.0, 1e-18);
    EXPECT_GE(robust.standard_error, 0.0);
    EXPECT_LT(robust.standard_error, 1e-9);
}

TEST(Ransac, ManyOutliersAmongNoisyPointsAreRejected)
{
    // A calibration-like set: motor positions against centred wavelengths with
    // small noise, and a third of the points off by far more than the tolerance.
    Quadratic model;
    Ransac robust = driverFor(&model);
    const Vec xs = range(30, -14.5, 1.0);
    Vec ys = parabola(xs, 3.5, -52.0, 2.0e3);
    const double noise[] = {0.02, -0.01, 0.03, 0.0, -0.02};
    for (std::size_t i = 0; i < ys.size(); ++i) {
        ys[i] += noise[i % 5];
        // Hits i = 1, 4, ..., 28, ten of the thirty points, and moves the odd ones up by 40 and
        // the even ones down by 25.
        if (i % 3 == 1)
            ys[i] += (i % 2 ? 40.0 : -25.0);
    }
    Params params{};

    // A sample is free of outliers with a chance of 1140/4060, about 0.28. Only 18 points are
    // required, not 20, because a curve through three noisy points may miss a few good ones.
    ASSERT_TRUE(robust.fit(xs, ys, params, 18, 0.5, 500));

    // The twenty good points, or a subset of them with a smaller error; never
    // an outlier, since none lies within the tolerance of the curve.
    EXPECT_GE(robust.inliers, 18u);
    EXPECT_LE(robust.inliers, 20u);
    for (double x : {-14.5, 0.5, 14.5}) {
        // params holds ascending powers. Comparing the curve at both ends and near the middle
        // allows for small shifts between coefficients that the noise causes.
        const double fitted = params[2] * x * x + params[1] * x + params[0];
        EXPECT_NEAR(fitted, 3.5 * x * x - 52.0 * x + 2.0e3, 0.05) << x;
    }
    EXPECT_GT(robust.r_squared, 0.0);
    EXPECT_GT(robust.sse, 0.0);
}

struct IterationCase
{
    const char *name;
    unsigned iterations;
    int points;
    unsigned required;
    int expectedTrials;
};

void PrintTo(const IterationCase &tc, std::ostream *os)
{
    *os << tc.name;
}

class RansacIterations : public ::testing::TestWithParam<IterationCase>
{
};

TEST_P(RansacIterations, RunsTheGivenOrComputedNumberOfTrials)
{
    // One point off the parabola: no candidate ever has every point as inlier,
    // so nothing stops the loop early.
    const IterationCase &tc = GetParam();
    CountingQuadratic model;
    Ransac robust = driverFor(&model);
    const Vec xs = range(tc.points);
    Vec ys = parabola(xs, 1.0, 0.0, 0.0);
    ys[1] += 100.0;
    Params params{};

    // The result is not checked: AllRequired cannot succeed with a point off the curve, and only
    // the number of trials matters here.
    robust.fit(xs, ys, params, tc.required, 1e-6, tc.iterations);
    EXPECT_EQ(model.trials, tc.expectedTrials);
}

// The derived count is ln(0.01) / ln(1 - w^3) with w = required / points. For w = 0.5 this is
// ln(0.01) / ln(0.875) = 34.49, rounded to 34; for w = 0.1 it is 4602.9, rounded to 4603.
INSTANTIATE_TEST_SUITE_P(
    Counts, RansacIterations,
    ::testing::Values(IterationCase{"GivenFive", 5, 20, 10, 5},
                      IterationCase{"HalfInliers", 0, 20, 10, 34},
                      IterationCase{"TenthInliers", 0, 30, 3, 4603},
                      IterationCase{"AllRequired", 0, 20, 20, 1}),
    [](const ::testing::TestParamInfo<IterationCase> &info) {
        return std::string(info.param.name);
    });

TEST(Ransac, IterationCountFromTheSuccessProbability)
{
    EXPECT_EQ(Ransac::iteration_count(10, 20, 3), 34u);
    EXPECT_EQ(Ransac::iteration_count(3, 30, 3), 4603u);
    // With w = 1 the logarithm of 0 is minus infinity and the quotient 0, yet at least one trial
    // has to run.
    EXPECT_EQ(Ransac::iteration_count(20, 20, 3), 1u);
    EXPECT_EQ(Ransac::iteration_count(999, 1000, 3), 1u);
}

// A derived count stops at 100,000 trials: w = 0.036 still asks for fewer,
// w = 0.035 for more; w = 0.01 would give about 4.6 million, counts beyond
// the unsigned range and unbounded ones (1 - w^3 rounds to 1) more still.
TEST(Ransac, DerivedIterationCountsAreCappedAtOneHundredThousand)
{
    EXPECT_EQ(Ransac::max_derived_iterations, 100000u);
    const auto formula = [](double w) {
        return std::round(std::log(1.0 - 0.99) / std::log(1.0 - w * w * w));
    };
    // The two assertions make sure that the examples lie on either side of the cap: the formula
    // gives about 98,700 for 0.036 and about 107,400 for 0.035.
    ASSERT_LT(formula(0.036), 100000.0);
    EXPECT_EQ(Ransac::iteration_count(36, 1000, 3), static_cast<unsigned>(formula(0.036)));
    ASSERT_GT(formula(0.035), 100000.0);
    EXPECT_EQ(Ransac::iteration_count(35, 1000, 3), 100000u);
    EXPECT_EQ(Ransac::iteration_count(10, 1000, 3), 100000u);
    // w = 0.001 gives about 4.6e9, more than a 32-bit unsigned holds. Converting such a value, or
    // an infinite one, is undefined in C++, so the cap has to come before the conversion.
    EXPECT_EQ(Ransac::iteration_count(3, 3000, 3), 100000u);
    EXPECT_EQ(Ransac::iteration_count(3, 100000000, 3), 100000u);
}

// fit() runs the capped count when it derives it, and a count it is given
// as it is, above the cap too. Every trial fit fails here, so each trial
// costs only its draw.
TEST(Ransac, TheCapHoldsForDerivedCountsOnly)
{
    const struct
    {
        const char *name;
        unsigned iterations;
        std::size_t expectedTrials;
    } cases[] = {
        {"derived from 1 % required", 0, 100000},
        {"given above the cap", 150000, 150000},
    };
    const Vec xs = range(1000);
    const Vec ys(1000, 0.0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedModel model;
        model.parameters = 3;
        // The scripted level is 0 and so is every y, so a successful trial would have all points
        // as inliers and end the loop at once.
        model.trialResult = false;
        Ransac robust = driverFor(&model);
        Params params{};
        EXPECT_FALSE(robust.fit(xs, ys, params, 10, 1.0, c.iterations));
        EXPECT_EQ(model.trials, c.expectedTrials);
        EXPECT_EQ(model.refits, 0u);
    }
}

TEST(Ransac, AllPointsAgreeingStopsTheLoop)
{
    CountingQuadratic model;
    Ransac robust = driverFor(&model);
    const Vec xs = range(10);
    Params params{};

    // The required 5 is a minimum: all ten points are collected, and because none is left out the
    // other 49 trials are dropped.
    ASSERT_TRUE(robust.fit(xs, parabola(xs, -1.0, 4.0, 2.0), params, 5, 1e-6, 50));
    EXPECT_EQ(model.trials, 1);
    EXPECT_EQ(robust.inliers, 10u);
}

TEST(Ransac, TheFirstOfEqualCandidatesIsKept)
{
    ScriptedModel model;
    model.errors = {1.0};
    Ransac robust = driverFor(&model);
    const Vec xs{0, 1, 2, 3};
    // The last point is 5 away from the level 0, so each trial finds three inliers and the loop
    // never ends early.
    const Vec ys{0, 0, 0, 5};
    Params params{};

    ASSERT_TRUE(robust.fit(xs, ys, params, 3, 0.5, 5));

    EXPECT_EQ(model.trials, 5u);
    EXPECT_EQ(model.refits, 5u);
    EXPECT_EQ(params[0], 2.0); // the first refit is the second call
    EXPECT_EQ(robust.standard_error, 1.0);
    // The scripted sse is 10 plus the index of the refit, so 10 also points to the first one.
    EXPECT_EQ(robust.sse, 10.0);
    EXPECT_EQ(robust.r_squared, 0.5);
    EXPECT_EQ(robust.inliers, 3u);
}

TEST(Ransac, OnlyAStrictlySmallerErrorReplacesTheCandidate)
{
    ScriptedModel model;
    // Trials and refits alternate, so the refits are calls 2, 4, 6, 8 and 10. The driver takes
    // 3.0, then 2.0, passes over the equal 2.0, takes 1.0 and passes over 4.0.
    model.errors = {3.0, 2.0, 2.0, 1.0, 4.0};
    Ransac robust = driverFor(&model);
    const Vec xs{0, 1, 2, 3};
    const Vec ys{0, 0, 0, 5};
    Params params{};

    ASSERT_TRUE(robust.fit(xs, ys, params, 3, 0.5, 5));

    EXPECT_EQ(params[0], 8.0); // fourth refit, eighth call
    EXPECT_EQ(robust.standard_error, 1.0);
    EXPECT_EQ(robust.sse, 13.0);
}

TEST(Ransac, ANaNErrorIsNeverAccepted)
{
    ScriptedModel model;
    model.errors = {std::numeric_limits<double>::quiet_NaN()};
    Ransac robust = driverFor(&model);
    Params params{7.0, 8.0, 9.0};

    EXPECT_FALSE(robust.fit(Vec{0, 1, 2}, Vec{0, 0, 0}, params, 2, 0.5, 3));
    EXPECT_EQ(params, (Params{7.0, 8.0, 9.0}));
    EXPECT_EQ(robust.inliers, 0u);
    // The field started at -1: a run without a candidate does reset it, unlike a refused call,
    // which leaves all fields alone.
    EXPECT_EQ(robust.standard_error, kNoModel);
}

TEST(Ransac, FailedFitsAreSkipped)
{
    ScriptedModel trialFails;
    trialFails.trialResult = false;
    Ransac robust = driverFor(&trialFails);
    Params params{7.0, 8.0, 9.0};
    EXPECT_FALSE(robust.fit(Vec{0, 1, 2}, Vec{0, 0, 0}, params, 2, 0.5, 4));
    // All four trials are used up, and a failed one is not followed by a refit.
    EXPECT_EQ(trialFails.trials, 4u);
    EXPECT_EQ(trialFails.refits, 0u);
    EXPECT_EQ(params, (Params{7.0, 8.0, 9.0}));

    // A failed refit neither counts nor stops the loop, even with every point in.
    ScriptedModel refitFails;
    refitFails.refitResult = false;
    robust = driverFor(&refitFails);
    EXPECT_FALSE(robust.fit(Vec{0, 1, 2}, Vec{0, 0, 0}, params, 2, 0.5, 4));
    EXPECT_EQ(refitFails.refits, 4u);
    EXPECT_EQ(params, (Params{7.0, 8.0, 9.0}));
}

TEST(Ransac, RefitsOnTheInliersInTheirOrderWithFreshStatistics)
{
    ScriptedModel model;
    Ransac robust = driverFor(&model);
    const Vec xs{10, 11, 12, 13, 14, 15};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Residuals 0, 0.5, -0.5 are inside the tolerance (equal counts);
    // 0.5000001 and NaN are not.
    const Vec ys{0.0, 0.5, -0.5, 0.5000001, nan, 0.0};
    Params params{};

    // One trial is enough because the scripted level does not depend on which point is drawn. It
    // leaves two calls, the trial and its refit.
    ASSERT_TRUE(robust.fit(xs, ys, params, 4, 0.5, 1));

    ASSERT_EQ(model.calls.size(), 2u);
    const ScriptedModel::Call &trial = model.calls[0];
    EXPECT_FALSE(trial.withStatistics);
    EXPECT_TRUE(trial.statisticsReset);
    // The sample is as large as the model's parameter count, here 1.
    EXPECT_EQ(trial.count, 1u);

    const ScriptedModel::Call &refit = model.calls[1];
    EXPECT_TRUE(refit.withStatistics);
    EXPECT_TRUE(refit.statisticsReset);
    // The points with x = 13 and 14 are missing, and the others keep the order of the input.
    const std::vector<std::pair<double, double>> inliers{
        {10.0, 0.0}, {11.0, 0.5}, {12.0, -0.5}, {15.0, 0.0}};
    EXPECT_EQ(refit.points, inliers);
    EXPECT_EQ(robust.inliers, 4u);
}

TEST(Ransac, ZeroToleranceTakesOnlyExactPoints)
{
    ScriptedModel model;
    Ransac robust = driverFor(&model);
    const Vec xs{0, 1, 2, 3, 4};
    // 1e-300 is tiny but not zero and is left out, while -0.0 has a residual of zero and counts,
    // which makes four inliers.
    const Vec ys{0.0, 0.0, 1e-300, 0.0, -0.0};
    Params params{};

    ASSERT_TRUE(robust.fit(xs, ys, params, 4, 0.0, 1));
    EXPECT_EQ(robust.inliers, 4u);

    // The same data cannot supply five exact points, so requiring all of them fails however many
    // trials run.
    Ransac strict = driverFor(&model);
    EXPECT_FALSE(strict.fit(xs, ys, params, 5, 0.0, 3));
}

TEST(Ransac, RepeatedXValuesGiveNoCandidate)
{
    Quadratic model;
    Ransac robust = driverFor(&model);
    Params params{7.0, 8.0, 9.0};
    // With a single x value every sample is singular. The quadratic still reports success, but its
    // coefficients are not finite, so no residual passes even a tolerance of 100 and no refit
    // takes place.
    EXPECT_FALSE(robust.fit(Vec(8, 2.0), range(8), params, 3, 100.0, 20));
    EXPECT_EQ(params, (Params{7.0, 8.0, 9.0}));
}
