#include "Wavemeter/polarnormaldistribution.h"

#include <algorithm>
#include <cmath>

namespace {

// ln 4: scaling u and v by 2^-k divides s by 4^k.
constexpr double kLn4 = 1.3862943611198906;

} // namespace

PolarNormalDistribution::PolarNormalDistribution(double mean, double stddev)
    : m_mean(mean)
    , m_stddev(stddev)
{
}

double PolarNormalDistribution::uniform(std::minstd_rand &generator)
{
    // Outputs lie in [min, max]; two of them give the 53 bits of a double.
    const double range = static_cast<double>(std::minstd_rand::max() - std::minstd_rand::min()) + 1.0;
    double sum = 0.0;
    double factor = 1.0;
    for (int i = 0; i < 2; ++i) {
        sum += static_cast<double>(generator() - std::minstd_rand::min()) * factor;
        factor *= range;
    }
    const double value = sum / factor;
    // Rounding may reach 1.0; the deviate stays below it.
    return value < 1.0 ? value : std::nextafter(1.0, 0.0);
}

double PolarNormalDistribution::operator()(std::minstd_rand &generator)
{
    double deviate;
    if (m_savedAvailable) {
        m_savedAvailable = false;
        deviate = m_saved;
    } else {
        double u;
        double v;
        double s;
        for (;;) {
            u = 2.0 * uniform(generator) - 1.0;
            v = 2.0 * uniform(generator) - 1.0;
            s = u * u + v * v;
            if (s < 1.0 && u != 0.0 && v != 0.0)
                break;
        }
        double logS;
        if (s > 1e-4) {
            logS = std::log(s);
        } else {
            // Keeps ln s exact for tiny s: scale u and v up to magnitude 1.
            const int k = std::ilogb(std::max(std::fabs(u), std::fabs(v)));
            u = std::ldexp(u, -k);
            v = std::ldexp(v, -k);
            s = u * u + v * v;
            logS = std::log(s) + k * kLn4;
        }
        const double factor = std::sqrt(-2.0 * logS / s);
        m_saved = v * factor;
        m_savedAvailable = true;
        deviate = u * factor;
    }
    return deviate * m_stddev + m_mean;
}
