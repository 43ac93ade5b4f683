/*
 * Compares a plotted curve with two expected arrays and returns a gtest result, so that a failing
 * EXPECT_TRUE prints the first point that differs.
 */
#ifndef BODEPLOT_TESTS_CURVECHECK_H
#define BODEPLOT_TESTS_CURVECHECK_H

#include <qwt_plot_curve.h>

#include <gtest/gtest.h>

#include <cmath>

namespace bodeplottest {

// The curve holds exactly the given arrays (x frequencies, y values).
inline ::testing::AssertionResult curveEquals(const QwtPlotCurve *curve, const double *x,
                                              const double *y, int count)
{
    // The size is checked first because the loop would otherwise ask for samples the curve lacks.
    if (static_cast<int>(curve->dataSize()) != count)
        return ::testing::AssertionFailure()
               << "curve has " << curve->dataSize() << " points, expected " << count;
    for (int i = 0; i < count; ++i) {
        const QPointF point = curve->sample(i);
        // NaN compares unequal to itself, so a pair of NaNs is matched separately. Everything else
        // must be equal exactly, without a tolerance.
        const bool sameY = (std::isnan(point.y()) && std::isnan(y[i])) || point.y() == y[i];
        if (point.x() != x[i] || !sameY)
            return ::testing::AssertionFailure()
                   << "point " << i << " is (" << point.x() << ", " << point.y() << "), expected ("
                   << x[i] << ", " << y[i] << ")";
    }
    return ::testing::AssertionSuccess();
}

} // namespace bodeplottest

#endif // BODEPLOT_TESTS_CURVECHECK_H
