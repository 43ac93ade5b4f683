#ifndef FIT_RANSAC_H
#define FIT_RANSAC_H

// Outlier-robust fitting: fits a model to the consensus set of randomly drawn
// minimal samples and keeps the candidate with the smallest residual standard
// error.

#include "Fit/draw_distinct_indices.h"
#include "Fit/fit_base.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace kelvane {
namespace mlq {
namespace fit {

template <typename X, typename P>
struct ransac
{
    // The model every trial fit uses; not owned. After fit() it holds the
    // coefficients and statistics of the last trial, not necessarily those of
    // the accepted candidate.
    fit_base<X, P> *model = nullptr;
    // Size of the consensus set and statistics of the best candidate so far.
    unsigned inliers = 0;
    double sse = -1.0;
    double r_squared = -1.0;
    double standard_error = -1.0;

    // Most trials a derived count asks for. A small required consensus makes
    // the formula below explode (w = 0.01 and p = 3 give about 4.6 million
    // trials, half a minute of fitting); 100,000 trials still find a good
    // sample with probability 1 - (1 - w^p)^100000, about 10 % at w = 0.01
    // and above 99.99 % from w = 0.05 on. A count given to fit() is not capped.
    static constexpr unsigned max_derived_iterations = 100000;

    // Number of trials that draws, with probability 0.99, at least one sample of
    // p inliers when the inlier fraction is w = required / total (w = 0.5 and
    // p = 3 give 34, w = 0.1 gives 4603), capped at max_derived_iterations.
    // Rounded to the nearest count and at least 1. A count beyond the cap, an
    // unbounded one (1 - w^p rounding to 1) included, gives the cap; w above 1
    // never reaches here (fit refuses it).
    static unsigned iteration_count(unsigned required, std::size_t total, unsigned p)
    {
        const double failure = 1.0 - 0.99;
        const double w = static_cast<double>(required) / static_cast<double>(total);
        const double count =
            std::round(std::log(failure) / std::log(1.0 - std::pow(w, static_cast<double>(p))));
        constexpr double limit = static_cast<double>(max_derived_iterations);
        if (!(count >= 0.0 && count <= limit))
            return max_derived_iterations;
        const unsigned trials = static_cast<unsigned>(count);
        return trials < 1 ? 1 : trials;
    }

    // Fits model to xs and ys. A point is an inlier of a candidate when its
    // absolute residual is at most tolerance; a candidate needs at least
    // required_inliers of them. iterations 0 derives the number of trials from a
    // success probability of 0.99 (iteration_count, at most
    // max_derived_iterations); any other value is the number of trials.
    // Returns true when a candidate was accepted; params then holds its
    // coefficients. On false, params is left as it was.
    bool fit(const X &xs, const X &ys, P &params, unsigned required_inliers, double tolerance,
             unsigned iterations)
    {
        const unsigned p = model->parameter_count();
        const std::size_t n = xs.size();

        // Refusals, before any random number is drawn. A required consensus
        // larger than the data can never be reached; refusing it here also keeps
        // the trial count below well defined.
        if (n < p || ys.size() != n || p > params.size() || required_inliers < p
            || required_inliers > n)
            return false;

        const unsigned trials = iterations != 0 ? iterations
                                                : iteration_count(required_inliers, n, p);

        X workX(xs);
        X workY(ys);
        P trialParams(params);
        const double noModel = std::numeric_limits<double>::max();
        standard_error = noModel;

        for (unsigned trial = 0; trial < trials; ++trial) {
            const std::vector<unsigned> sample =
                draw_distinct_indices(p, static_cast<unsigned>(n - 1));
            for (unsigned i = 0; i < p; ++i) {
                workX[i] = xs[sample[i]];
                workY[i] = ys[sample[i]];
            }

            model->compute_statistics = false;
            resetStatistics();
            if (!model->fit(workX, workY, 0, p, trialParams))
                continue;

            unsigned consensus = 0;
            for (std::size_t j = 0; j < n; ++j) {
                // A NaN residual fails the comparison and is never an inlier.
                if (tolerance >= std::fabs(ys[j] - model->evaluate(xs[j]))) {
                    workX[consensus] = xs[j];
                    workY[consensus] = ys[j];
                    ++consensus;
                }
            }
            if (consensus < required_inliers || consensus < p)
                continue;

            model->compute_statistics = true;
            resetStatistics();
            if (!model->fit(workX, workY, 0, consensus, trialParams))
                continue;

            // Only a strictly smaller error replaces the stored candidate: the
            // earlier one wins ties, and a NaN error never wins.
            if (standard_error > model->standard_error) {
                params = trialParams;
                standard_error = model->standard_error;
                sse = model->sse;
                r_squared = model->r_squared;
                inliers = consensus;
            }
            if (consensus == n)
                break;
        }
        return standard_error < noModel;
    }

private:
    void resetStatistics()
    {
        model->sse = -1.0;
        model->r_squared = -1.0;
        model->standard_error = -1.0;
    }
};

} // namespace fit
} // namespace mlq
} // namespace kelvane

#endif // FIT_RANSAC_H
