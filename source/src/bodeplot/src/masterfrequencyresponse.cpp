/*
 * Computes the response of a PID loop with a cutoff on its integral part and a fixed delay, over
 * logarithmically spaced frequencies. The setters just store values; the magnitude in dB and the
 * phase in degrees change when compute() runs.
 */
#include "BodePlot/masterfrequencyresponse.h"

#include "BodePlot/zorffrequencyresponse.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <utility>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

// Below these the loop is taken as switched off and its phase is not drawn.
constexpr double kGainThreshold = 1e-4;
constexpr double kCoefficientThreshold = 1e-5;

} // namespace

// Both limits must be above 0 for the logarithm. A range of 0.1 to 1e5 Hz becomes the exponents -1
// to 5.
MasterFrequencyResponse::MasterFrequencyResponse(FrequencyResponseSettings settings)
    : m_frequencies(logSpacedFrequencies(std::log10(settings.minFrequency),
                                         std::log10(settings.maxFrequency),
                                         settings.pointCount))
{
    m_magnitude.assign(m_frequencies.size(), 0.0);
    m_phase.assign(m_frequencies.size(), 0.0);
}

void MasterFrequencyResponse::setProportional(double value)
{
    m_proportional = value;
}

void MasterFrequencyResponse::setIntegral(double value)
{
    m_integral = value;
}

void MasterFrequencyResponse::setDerivative(double value)
{
    m_derivative = value;
}

void MasterFrequencyResponse::setGain(double value)
{
    m_gain = value;
}

void MasterFrequencyResponse::setCutoffFrequency(double hz)
{
    m_cutoffFrequency = hz;
}

void MasterFrequencyResponse::compute()
{
    using Complex = std::complex<double>;
    const std::size_t n = m_frequencies.size();
    const double wc = kTwoPi * m_cutoffFrequency;
    std::vector<double> rawPhase(n);

    for (std::size_t i = 0; i < n; ++i) {
        const double f = m_frequencies[i];
        const double w = kTwoPi * f;

        // With wc and w both 0 this is I / 0: infinite or NaN, without an error.
        Complex integral = Complex(m_integral, 0.0) / Complex(wc, w);
        // Well below the cutoff this part levels off at 1000 * I / wc; with a cutoff of 0 it keeps
        // rising towards low frequencies.
        integral = Complex(integral.real() * 1000.0, integral.imag() * 1000.0);
        // Purely imaginary and growing with f: a D of 1 at 1e5 Hz gives about 0.63.
        const Complex derivative(0.0, m_derivative * 2.0 * kPi * f / 1000000.0);
        // A delay of 10 microseconds turns the phase without changing the magnitude: at 1e4 Hz by
        // -0.63 rad, or -36 degrees.
        const double theta = -kTwoPi * f * 1e-5;
        const Complex delay(std::cos(theta), std::sin(theta));

        const double a = (integral.real() + m_proportional + derivative.real()) * m_gain;
        const double b = (integral.imag() + derivative.imag()) * m_gain;
        const Complex h = delay * Complex(a, b);

        // A response of exactly 0, as with zero gain, yields minus infinity here.
        m_magnitude[i] = 20.0 * std::log10(std::hypot(h.real(), h.imag()));
        rawPhase[i] = std::atan2(h.imag(), h.real());
    }

    // The magnitude computed above is kept; the phase becomes a flat 0. Negative gains also fall
    // below the threshold.
    if (m_gain < kGainThreshold
        || (m_proportional < kCoefficientThreshold && m_integral < kCoefficientThreshold
            && m_derivative < kCoefficientThreshold)) {
        std::fill(m_phase.begin(), m_phase.end(), 0.0);
        return;
    }
    // atan2 folds the phase into -pi to pi, and the delay alone makes a full turn by 1e5 Hz, so
    // the jumps are removed before conversion.
    const std::vector<double> unwrapped = unwrapPhase(std::move(rawPhase));
    for (std::size_t i = 0; i < n; ++i)
        m_phase[i] = radiansToDegrees(unwrapped[i]);
}
