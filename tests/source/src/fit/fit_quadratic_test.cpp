/*
 * Checks the least-squares parabola fit against data whose answer is known beforehand. parabola()
 * turns x values and chosen coefficients into y values, fit() reads a range of both, and the tests
 * compare the model's a, b and c, the copy in params and the statistics. The statistics are filled
 * in only when compute_statistics is set before fit(); otherwise they stay at -1.
 */
#include "fittestmodels.h"

#include <gtest/gtest.h>

#include <cmath>

using fittest::Params;
using fittest::Quadratic;
using fittest::Vec;

namespace {

Vec parabola(const Vec &xs, double a, double b, double c)
{
    Vec ys;
    for (double x : xs)
        ys.push_back(a * x * x + b * x + c);
    return ys;
}

// NaN never equals itself, so a plain comparison would fail on coefficients that were copied
// correctly from a singular fit.
bool sameValue(double left, double right)
{
    return (std::isnan(left) && std::isnan(right)) || left == right;
}

double sumOfSquaresAboutMean(const Vec &ys)
{
    double mean = 0.0;
    for (double y : ys)
        mean += y;
    mean /= static_cast<double>(ys.size());
    double sum = 0.0;
    for (double y : ys)
        sum += (y - mean) * (y - mean);
    return sum;
}

} // namespace

TEST(FitQuadratic, NewModelHasNoCoefficientsAndNoStatistics)
{
    Quadratic model;
    EXPECT_FALSE(model.compute_statistics);
    EXPECT_EQ(model.sse, -1.0);
    EXPECT_EQ(model.r_squared, -1.0);
    EXPECT_EQ(model.standard_error, -1.0);
    EXPECT_EQ(model.a, 0.0);
    EXPECT_EQ(model.b, 0.0);
    EXPECT_EQ(model.c, 0.0);
    EXPECT_EQ(model.parameter_count(), 3u);
    EXPECT_EQ(model.evaluate(12.5), 0.0);
}

// xs needs at least three different values, or the parabola through the points is not unique and
// a, b and c cannot be recovered.
struct ExactCase
{
    const char *name;
    double a, b, c;
    Vec xs;
};

void PrintTo(const ExactCase &tc, std::ostream *os)
{
    *os << tc.name;
}

class FitQuadraticExact : public ::testing::TestWithParam<ExactCase>
{
};

TEST_P(FitQuadraticExact, RecoversTheParabolaWithZeroResiduals)
{
    const ExactCase &tc = GetParam();
    const Vec ys = parabola(tc.xs, tc.a, tc.b, tc.c);
    Quadratic model;
    model.compute_statistics = true;
    // No case has -7 as a coefficient, so a value that fit() failed to write shows up below.
    Params params{-7.0, -7.0, -7.0};

    ASSERT_TRUE(model.fit(tc.xs, ys, 0, static_cast<unsigned>(tc.xs.size()), params));

    // The tolerance grows with the coefficients: CentredCalibration has a scale of 25235 and so
    // allows about 2.5e-5, StraightLine a scale of 5 and 5e-9.
    const double scale = std::fabs(tc.a) + std::fabs(tc.b) + std::fabs(tc.c);
    EXPECT_NEAR(model.a, tc.a, 1e-9 * scale);
    EXPECT_NEAR(model.b, tc.b, 1e-9 * scale);
    EXPECT_NEAR(model.c, tc.c, 1e-9 * scale);
    // Ascending powers: c, b, a.
    EXPECT_EQ(params[0], model.c);
    EXPECT_EQ(params[1], model.b);
    EXPECT_EQ(params[2], model.a);

    double largest = 0.0;
    for (double y : ys)
        largest = std::max(largest, std::fabs(y));
    // sse adds up squares, one per point, so its bound takes the square of the largest y times the
    // number of points. That allows each residual about 1e-9 of the largest y.
    EXPECT_NEAR(model.sse, 0.0, 1e-18 * largest * largest * tc.xs.size());
    EXPECT_NEAR(model.r_squared, 1.0, 1e-12);
    // Three points leave 3 - 3 = 0 degrees of freedom. The model must then report exactly 0, not
    // the result of a division by zero.
    if (tc.xs.size() == 3)
        EXPECT_EQ(model.standard_error, 0.0);
    else
        EXPECT_NEAR(model.standard_error, 0.0, 1e-9 * largest);
}

INSTANTIATE_TEST_SUITE_P(
    Parabolas, FitQuadraticExact,
    ::testing::Values(
        ExactCase{"ThreePoints", 2.0, -3.0, 5.0, {1.0, 2.0, 4.0}},
        ExactCase{"Symmetric", 0.5, 0.0, -1.0, {-3, -2, -1, 0, 1, 2, 3}},
        ExactCase{"StraightLine", 0.0, 4.0, 1.0, {0, 1, 2, 3, 4, 5}},
        ExactCase{"NegativeCurvature", -1.25, 10.0, 100.0, {-5, -1.5, 0.25, 2, 7, 9.5, 11}},
        // Motor positions in steps against centred wavelengths in nanometres.
        ExactCase{"CentredCalibration", 35.0, -5200.0, 2.0e4, {-12.5, -7.5, -2.5, 2.5, 7.5, 12.5}}),
    [](const ::testing::TestParamInfo<ExactCase> &info) { return std::string(info.param.name); });

TEST(FitQuadratic, LeastSquaresResidualsGiveTheirStatistics)
{
    // The residual vector is orthogonal to 1, x and x^2 on these points, so the
    // least-squares parabola is exactly 3x^2 - x + 4 and the residuals stay.
    const Vec xs{-2, -1, 0, 1, 2};
    // The sums against 1, x and x^2 are all zero, for example 2 - 2 + 0 - 2 + 2 for x. The squares
    // add up to 1 + 4 + 0 + 4 + 1 = 10, the sse expected below.
    const Vec residuals{-1, 2, 0, -2, 1};
    Vec ys = parabola(xs, 3.0, -1.0, 4.0);
    for (std::size_t i = 0; i < ys.size(); ++i)
        ys[i] += residuals[i];

    Quadratic model;
    model.compute_statistics = true;
    Params params{};
    ASSERT_TRUE(model.fit(xs, ys, 0, 5, params));

    EXPECT_NEAR(model.a, 3.0, 1e-12);
    EXPECT_NEAR(model.b, -1.0, 1e-12);
    EXPECT_NEAR(model.c, 4.0, 1e-12);
    EXPECT_NEAR(model.sse, 10.0, 1e-10);
    EXPECT_NEAR(model.standard_error, std::sqrt(10.0 / 2.0), 1e-10);
    // ys is 17, 10, 4, 4, 15 with mean 10, so the squares about the mean add up to 146 and
    // r_squared is 1 - 10/146, about 0.93.
    EXPECT_NEAR(model.r_squared, 1.0 - 10.0 / sumOfSquaresAboutMean(ys), 1e-12);
}

TEST(FitQuadratic, FitsOnlyTheGivenIndexRange)
{
    const Vec xs{1000.0, 1.0, 2.0, 3.0, 4.0, -1000.0};
    Vec ys = parabola(xs, 1.0, 2.0, 3.0);
    ys.front() = 1e9; // outside the range: must not count
    ys.back() = -1e9;

    Quadratic model;
    model.compute_statistics = true;
    Params params{};
    // The arguments are the first index and a count, not an end index: 1 and 4 select the points 1
    // to 4.
    ASSERT_TRUE(model.fit(xs, ys, 1, 4, params));
    EXPECT_NEAR(model.a, 1.0, 1e-10);
    EXPECT_NEAR(model.b, 2.0, 1e-10);
    EXPECT_NEAR(model.c, 3.0, 1e-10);
    EXPECT_NEAR(model.sse, 0.0, 1e-18);
}

TEST(FitQuadratic, WithoutStatisticsTheyStayUnset)
{
    const Vec xs{0, 1, 2, 3};
    const Vec ys{1, 0, 3, 1};
    Quadratic model;
    Params params{};
    ASSERT_TRUE(model.fit(xs, ys, 0, 4, params));
    EXPECT_EQ(model.sse, -1.0);
    EXPECT_EQ(model.r_squared, -1.0);
    EXPECT_EQ(model.standard_error, -1.0);
    // These points give a = -0.25, which shows that the fit itself ran.
    EXPECT_NE(model.a, 0.0);
}

TEST(FitQuadratic, SingularSystemsStillReportSuccessWithNonFiniteCoefficients)
{
    // Each set has fewer than three different x values. fit() returns true all the same, so a
    // caller has to look at the coefficients or the error to notice.
    const std::vector<Vec> singularXs{{2.0, 2.0, 2.0, 2.0}, {1.0, 3.0, 1.0, 3.0, 1.0}, {5.0}, {}};
    for (const Vec &xs : singularXs) {
        SCOPED_TRACE(::testing::Message() << xs.size() << " points");
        const Vec ys(xs.size(), 1.5);
        Quadratic model;
        Params params{9.0, 9.0, 9.0};
        EXPECT_TRUE(model.fit(xs, ys, 0, static_cast<unsigned>(xs.size()), params));
        EXPECT_FALSE(std::isfinite(model.a) && std::isfinite(model.b) && std::isfinite(model.c));
        // The coefficients are still copied out, whatever they are.
        EXPECT_TRUE(sameValue(params[0], model.c));
        EXPECT_TRUE(sameValue(params[1], model.b));
        EXPECT_TRUE(sameValue(params[2], model.a));
    }
}

TEST(FitQuadratic, FewerPointsThanParametersLeaveTheStandardErrorUndefined)
{
    const Vec xs{1.0, 2.0};
    const Vec ys{1.0, 4.0};
    Quadratic model;
    model.compute_statistics = true;
    Params params{};
    model.fit(xs, ys, 0, 2, params);
    // A NaN error loses every comparison, which is how the robust fit comes to pass over such a
    // result.
    EXPECT_TRUE(std::isnan(model.standard_error));
}

TEST(FitQuadratic, EvaluatesTheStoredCoefficients)
{
    Quadratic model;
    model.a = 2.0;
    model.b = -3.0;
    model.c = 0.5;
    EXPECT_EQ(model.evaluate(0.0), 0.5);
    EXPECT_EQ(model.evaluate(2.0), 2.5);
    EXPECT_EQ(model.evaluate(-1.5), 9.5);
}
