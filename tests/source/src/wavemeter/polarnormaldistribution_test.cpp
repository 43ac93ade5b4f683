// The simulation's noise: uniform deviates from two generator outputs and
// polar-method normal deviates, against values computed independently.

#include <Wavemeter/polarnormaldistribution.h>

#include "referencedeviates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>


using namespace wavemetertest;

TEST(PolarNormalDistribution, UniformDeviatesMatchTheStandardCanonicalForm)
{
    // Equal seeds keep both generators in step only while each deviate takes the same number of
    // outputs from them, which is two for 53 bits.
    std::minstd_rand ours(1);
    std::minstd_rand reference(1);
    for (int i = 0; i < 10000; ++i) {
        const double u = PolarNormalDistribution::uniform(ours);
        // The extra parentheses keep the comma of the template arguments from splitting the
        // macro's arguments.
        ASSERT_EQ(u, (std::generate_canonical<double, 53>(reference))) << "draw " << i;
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
}

TEST(PolarNormalDistribution, SeededDeviatesMatchTheReference)
{
    std::minstd_rand generator(1);
    PolarNormalDistribution standard;
    for (double expected : kFirstDeviates)
        EXPECT_DOUBLE_EQ(standard(generator), expected);

    // Mean and standard deviation scale the same deviates.
    std::minstd_rand again(1);
    // A fresh generator restarts the sequence, so the first value is 5.0 + 0.25 * -1.23974, about
    // 4.69007.
    PolarNormalDistribution scaled(5.0, 0.25);
    for (double expected : kFirstDeviates)
        EXPECT_DOUBLE_EQ(scaled(again), 5.0 + 0.25 * expected);
}

TEST(PolarNormalDistribution, TinyRadiusPairStaysExact)
{
    std::minstd_rand generator(1);
    PolarNormalDistribution standard;
    // Skipping 17610 deviates, an even number, ends on a whole pair, so the next two calls return
    // both halves of the tiny one.
    for (int i = 0; i < kFirstTinyPairIndex; ++i)
        standard(generator);
    EXPECT_DOUBLE_EQ(standard(generator), kFirstTinyPair[0]);
    EXPECT_DOUBLE_EQ(standard(generator), kFirstTinyPair[1]);
}

TEST(PolarNormalDistribution, DeviatesAreStandardNormal)
{
    std::minstd_rand generator(1);
    PolarNormalDistribution standard;
    const int n = 200000;
    double sum = 0.0;
    double squares = 0.0;
    int withinOneSigma = 0;
    for (int i = 0; i < n; ++i) {
        const double x = standard(generator);
        sum += x;
        squares += x * x;
        if (std::fabs(x) < 1.0)
            ++withinOneSigma;
    }
    const double mean = sum / n;
    // With n = 200000 the standard error of the mean is about 0.0022, so 0.01 leaves over four of
    // them. The fixed seed makes the outcome repeatable.
    EXPECT_NEAR(mean, 0.0, 0.01);
    EXPECT_NEAR(squares / n - mean * mean, 1.0, 0.02);
    EXPECT_NEAR(static_cast<double>(withinOneSigma) / n, 0.6827, 0.005);
}
