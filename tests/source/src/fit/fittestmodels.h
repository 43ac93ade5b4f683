#ifndef FIT_TESTS_FITTESTMODELS_H
#define FIT_TESTS_FITTESTMODELS_H

#include <Fit/fit_base.h>
#include <Fit/fit_quadratic.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace fittest {

using Vec = std::vector<double>;
using Params = std::array<double, 3>;
using Quadratic = kelvane::mlq::fit::fit_quadratic<Vec, Params>;

// The quadratic model, counting trial fits (without statistics) and refits.
class CountingQuadratic : public Quadratic
{
public:
    bool fit(const Vec &xs, const Vec &ys, unsigned first, unsigned count, Params &params) override
    {
        ++(compute_statistics ? refits : trials);
        return Quadratic::fit(xs, ys, first, count, params);
    }

    int trials = 0;
    int refits = 0;
};

// A model that predicts a constant level for every x and reports scripted
// results: the trial fit returns trialResult, the refit refitResult with the
// next standard error of errors (the last one repeats). Each fit writes its
// running call number to params[0] and notes what the driver handed it.
class ScriptedModel : public kelvane::mlq::fit::fit_base<Vec, Params>
{
public:
    struct Call
    {
        bool withStatistics;
        bool statisticsReset;
        unsigned count;
        std::vector<std::pair<double, double>> points;
    };

    unsigned parameter_count() const override { return parameters; }
    double evaluate(double) const override { return level; }

    bool fit(const Vec &xs, const Vec &ys, unsigned first, unsigned count, Params &params) override
    {
        Call call;
        call.withStatistics = compute_statistics;
        call.statisticsReset = sse == -1.0 && r_squared == -1.0 && standard_error == -1.0;
        call.count = count;
        for (unsigned i = first; i < first + count; ++i)
            call.points.emplace_back(xs[i], ys[i]);
        calls.push_back(call);
        params[0] = static_cast<double>(calls.size());

        if (!compute_statistics) {
            ++trials;
            return trialResult;
        }
        const std::size_t refit = refits++;
        standard_error = errors.empty() ? 1.0 : errors[std::min(refit, errors.size() - 1)];
        sse = 10.0 + static_cast<double>(refit);
        r_squared = 0.5;
        return refitResult;
    }

    unsigned parameters = 1;
    double level = 0.0;
    bool trialResult = true;
    bool refitResult = true;
    std::vector<double> errors;

    std::vector<Call> calls;
    std::size_t trials = 0;
    std::size_t refits = 0;
};

} // namespace fittest

#endif // FIT_TESTS_FITTESTMODELS_H
