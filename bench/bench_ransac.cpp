// The outlier-robust quadratic fit of the motor calibration.
//
// BM_RansacFit/<required>: one ransac::fit with the trial count derived from
// the required consensus (iterations 0), as the motor calibration calls it,
// on 1000 simulated samples (motor position over wavelength, a parabola with
// noise of 0.5 steps and 5 % outliers far off it, tolerance 3 steps). At
// 500 required (50 %) the derived count is 34 trials; at 10 required (1 %) it
// is the cap of 100,000 trials (4.6 million without it). Target: each under
// 1 s. The trial and inlier counters show what was run; repetitions report
// their minimum, median and maximum.

#include <Fit/fit_quadratic.h>
#include <Fit/ransac.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace {

using Samples = std::vector<double>;
using Coefficients = std::array<double, 3>;
using Quadratic = kelvane::mlq::fit::fit_quadratic<Samples, Coefficients>;
using Ransac = kelvane::mlq::fit::ransac<Samples, Coefficients>;

constexpr int kSamples = 1000;
constexpr double kTolerance = 3.0;

// The calibration's coordinates: wavelengths centred on the scan (nm) and
// motor positions centred on it (steps).
struct Data
{
    Samples wavelengths;
    Samples positions;
};

Data simulatedScan()
{
    std::mt19937 generator(20240601u);
    std::normal_distribution<double> noise(0.0, 0.5);
    std::uniform_real_distribution<double> offset(50.0, 5000.0);
    std::bernoulli_distribution outlier(0.05);
    Data data;
    for (int i = 0; i < kSamples; ++i) {
        const double lambda = -10.0 + 20.0 * i / (kSamples - 1);
        double position = 120.0 * lambda * lambda + 4000.0 * lambda + 15.0 + noise(generator);
        if (outlier(generator))
            position += offset(generator) * (i % 2 == 0 ? 1.0 : -1.0);
        data.wavelengths.push_back(lambda);
        data.positions.push_back(position);
    }
    return data;
}

// A trial fit without statistics, counted.
class CountingQuadratic : public Quadratic
{
public:
    bool fit(const Samples &xs, const Samples &ys, unsigned first, unsigned count,
             Coefficients &params) override
    {
        if (!compute_statistics)
            ++trials;
        return Quadratic::fit(xs, ys, first, count, params);
    }
    long trials = 0;
};

void BM_RansacFit(benchmark::State &state)
{
    const Data data = simulatedScan();
    const unsigned required = static_cast<unsigned>(state.range(0));
    long trials = 0;
    unsigned inliers = 0;
    for (auto _ : state) {
        CountingQuadratic model;
        model.compute_statistics = false;
        Ransac robust;
        robust.model = &model;
        Coefficients coefficients{0.0, 0.0, 0.0};
        const bool accepted =
            robust.fit(data.wavelengths, data.positions, coefficients, required, kTolerance, 0);
        if (!accepted) {
            state.SkipWithError("no candidate accepted");
            return;
        }
        benchmark::DoNotOptimize(coefficients);
        trials = model.trials;
        inliers = robust.inliers;
    }
    state.counters["trials"] = static_cast<double>(trials);
    state.counters["inliers"] = static_cast<double>(inliers);
}

double minimum(const std::vector<double> &values)
{
    return *std::min_element(values.begin(), values.end());
}

double maximum(const std::vector<double> &values)
{
    return *std::max_element(values.begin(), values.end());
}

BENCHMARK(BM_RansacFit)
    ->Arg(kSamples / 2)
    ->Arg(kSamples / 100)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", minimum)
    ->ComputeStatistics("max", maximum);

} // namespace

BENCHMARK_MAIN();
