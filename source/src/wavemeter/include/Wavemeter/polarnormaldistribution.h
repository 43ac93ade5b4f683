#ifndef WAVEMETER_POLARNORMALDISTRIBUTION_H
#define WAVEMETER_POLARNORMALDISTRIBUTION_H

#include <random>

// Normal deviates by Marsaglia's polar method from a minimal-standard
// generator, computed the same way on every platform, so that a seeded
// simulation gives the same noise everywhere:
// - a uniform deviate in [0, 1) takes two successive generator outputs (53
//   bits);
// - a pair (u, v) = (2U1 - 1, 2U2 - 1) is drawn until s = u^2 + v^2 < 1 and
//   neither is 0; it yields u*f and v*f with f = sqrt(-2 ln s / s), u*f now and
//   v*f at the next call;
// - for s <= 1e-4, u and v are first scaled by 2^-k (k the binary exponent of
//   the larger magnitude) and ln s is taken as ln(scaled s) + k ln 4, which
//   keeps tiny s exact.
class PolarNormalDistribution
{
public:
    // Mean 0, standard deviation 1.
    PolarNormalDistribution() = default;
    PolarNormalDistribution(double mean, double stddev);

    double mean() const { return m_mean; }
    double stddev() const { return m_stddev; }

    // The next deviate times the standard deviation plus the mean.
    double operator()(std::minstd_rand &generator);

    // A uniform deviate in [0, 1) from two generator outputs.
    static double uniform(std::minstd_rand &generator);

private:
    double m_mean = 0.0;
    double m_stddev = 1.0;
    double m_saved = 0.0;
    bool m_savedAvailable = false;
};

#endif // WAVEMETER_POLARNORMALDISTRIBUTION_H
