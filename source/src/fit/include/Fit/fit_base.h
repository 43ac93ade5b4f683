#ifndef FIT_FIT_BASE_H
#define FIT_FIT_BASE_H

// Abstract base of the least-squares models: the number of free parameters,
// evaluation, fitting an index range of two sample vectors and the statistics
// of the last fit.

#include <cmath>

namespace kelvane {
namespace mlq {
namespace fit {

template <typename X, typename P>
class fit_base
{
public:
    virtual ~fit_base() = default;

    // Number of free parameters, which is also the minimal sample size.
    virtual unsigned parameter_count() const = 0;
    virtual double evaluate(double x) const = 0;
    // Fits the points first .. first + count - 1 of the two equally long vectors
    // and writes the coefficients to params.
    virtual bool fit(const X &xs, const X &ys, unsigned first, unsigned count, P &params) = 0;

    // Sum of squared residuals, coefficient of determination and residual
    // standard error over the points first .. first + count - 1, with the
    // current coefficients.
    void update_statistics(const X &xs, const X &ys, unsigned first, unsigned count)
    {
        double residualSum = 0.0;
        double ySum = 0.0;
        for (unsigned i = first; i < first + count; ++i) {
            const double residual = ys[i] - evaluate(xs[i]);
            residualSum += residual * residual;
            ySum += ys[i];
        }
        const double mean = ySum / count;
        double totalSum = 0.0;
        for (unsigned i = first; i < first + count; ++i) {
            const double deviation = ys[i] - mean;
            totalSum += deviation * deviation;
        }
        sse = residualSum;
        r_squared = 1.0 - residualSum / totalSum;
        const unsigned parameters = parameter_count();
        if (count == parameters) {
            standard_error = 0.0;
        } else {
            // Counted in double: fewer points than parameters leave no degrees
            // of freedom, and the error is undefined (NaN) rather than tiny.
            standard_error = std::sqrt(residualSum
                                       / (static_cast<double>(count)
                                          - static_cast<double>(parameters)));
        }
    }

    // When true, fit() also computes the statistics below.
    bool compute_statistics = false;
    double sse = -1.0;
    double r_squared = -1.0;
    double standard_error = -1.0;

protected:
    fit_base() = default;
    fit_base(const fit_base &) = default;
    fit_base &operator=(const fit_base &) = default;
};

} // namespace fit
} // namespace mlq
} // namespace kelvane

#endif // FIT_FIT_BASE_H
