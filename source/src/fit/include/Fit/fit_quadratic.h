#ifndef FIT_FIT_QUADRATIC_H
#define FIT_FIT_QUADRATIC_H

// The quadratic model y = a*x^2 + b*x + c, fitted by linear least squares
// (Cramer's rule on the normal equations).

#include "Fit/fit_base.h"

namespace kelvane {
namespace mlq {
namespace fit {

template <typename X, typename P>
class fit_quadratic : public fit_base<X, P>
{
public:
    fit_quadratic() = default;

    unsigned parameter_count() const override { return 3; }

    double evaluate(double x) const override { return x * a * x + x * b + c; }

    // Writes params[0] = c, params[1] = b, params[2] = a. The determinant is not
    // checked: fewer than three distinct x values give infinite or NaN
    // coefficients, and the fit still reports success.
    bool fit(const X &xs, const X &ys, unsigned first, unsigned count, P &params) override
    {
        double sx2 = 0.0;
        double sx3 = 0.0;
        double sx = 0.0;
        double sxy = 0.0;
        double sx4 = 0.0;
        double sy = 0.0;
        double sx2y = 0.0;
        for (unsigned i = first; i < first + count; ++i) {
            const double x = xs[i];
            const double y = ys[i];
            const double x2 = x * x;
            sx2 += x2;
            sx3 += x2 * x;
            sx += x;
            sxy += y * x;
            sx4 += x2 * x2;
            sy += y;
            sx2y += x2 * y;
        }
        const double n = static_cast<double>(count);

        const double d = sx2 * n * sx4 - sx * sx * sx4 - sx3 * n * sx3 + 2.0 * sx * sx2 * sx3
                         - sx2 * sx2 * sx2;
        a = (sy * sx * sx3 - sxy * n * sx3 - sy * sx2 * sx2 + sxy * sx * sx2 + sx2y * n * sx2
             - sx2y * sx * sx)
            / d;
        b = (sxy * n * sx4 - sy * sx * sx4 + sy * sx2 * sx3 - sx2y * n * sx3 - sxy * sx2 * sx2
             + sx2y * sx * sx2)
            / d;
        c = (sy * sx2 * sx4 - sxy * sx * sx4 - sy * sx3 * sx3 + sxy * sx2 * sx3 + sx2y * sx * sx3
             - sx2y * sx2 * sx2)
            / d;

        params[0] = c;
        params[1] = b;
        params[2] = a;

        if (this->compute_statistics)
            this->update_statistics(xs, ys, first, count);
        return true;
    }

    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
};

} // namespace fit
} // namespace mlq
} // namespace kelvane

#endif // FIT_FIT_QUADRATIC_H
