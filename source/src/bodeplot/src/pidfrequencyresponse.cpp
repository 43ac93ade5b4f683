/*
 * Calculates the Bode magnitude (dB) and phase (degrees) of a PID controller with a leaky
 * integrator, g * (P + I / (s + wc) + D * s) at s = jw, over a logarithmic frequency grid. The
 * constructor fixes the grid and allocates the buffers; the setters just store values, so the
 * curves stay as they are until compute() runs. The cutoff setter also marks the cached
 * denominators stale, and compute() then rebuilds them.
 */
#include "BodePlot/pidfrequencyresponse.h"

#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kDegreesPerRadian = 57.29577951308232;

} // namespace

PidFrequencyResponse::PidFrequencyResponse(FrequencyResponseSettings settings)
    : m_settings(settings)
{
    // log10 needs positive frequencies and the step divides by n - 1. Rejected settings allocate
    // no buffers, which makes compute() return at once.
    if (m_settings.pointCount <= 2 || m_settings.minFrequency >= m_settings.maxFrequency
        || m_settings.minFrequency <= 0.0) {
        m_settings.pointCount = 0;
        m_settings.computeMagnitude = false;
        m_settings.computePhase = false;
        return;
    }
    if (!m_settings.computeMagnitude && !m_settings.computePhase)
        return;

    const int n = m_settings.pointCount;
    const double logMin = std::log10(m_settings.minFrequency);
    // From 1 to 100 Hz with 3 points, logMin is 0 and step is 1, so the middle point is 10 Hz.
    const double step = (std::log10(m_settings.maxFrequency) - logMin) / (n - 1);

    m_frequencies.reset(new double[n]);
    m_angularFrequencies.reset(new double[n]);
    // The end points are the given frequencies themselves, without the round
    // trip through the logarithm.
    m_frequencies[0] = m_settings.minFrequency;
    m_frequencies[n - 1] = m_settings.maxFrequency;
    for (int i = 1; i < n - 1; ++i)
        m_frequencies[i] = std::pow(10.0, i * step + logMin);
    for (int i = 0; i < n; ++i)
        m_angularFrequencies[i] = m_frequencies[i] * kTwoPi;

    m_denominators.reset(new double[n]);
    if (m_settings.computeMagnitude)
        m_magnitude.reset(new double[n]);
    if (m_settings.computePhase)
        m_phase.reset(new double[n]);
}

PidFrequencyResponse::~PidFrequencyResponse() = default;

void PidFrequencyResponse::setProportional(double value)
{
    m_proportional = value;
}

void PidFrequencyResponse::setIntegral(double value)
{
    m_integral = value;
}

void PidFrequencyResponse::setDerivative(double value)
{
    m_derivative = value;
}

void PidFrequencyResponse::setGain(double value)
{
    m_gain = value;
}

void PidFrequencyResponse::setCutoffFrequency(double hz)
{
    m_cutoffFrequency = hz;
    // Of the values set here, just the cutoff enters w² + wc², so the other setters leave the
    // cache alone.
    m_denominatorsStale = true;
}

void PidFrequencyResponse::compute()
{
    if (!m_magnitude && !m_phase)
        return;

    const int n = m_settings.pointCount;
    if (m_denominatorsStale) {
        m_cutoffAngularFrequency = m_cutoffFrequency * kTwoPi;
        const double wc2 = m_cutoffAngularFrequency * m_cutoffAngularFrequency;
        for (int i = 0; i < n; ++i)
            m_denominators[i] = m_angularFrequencies[i] * m_angularFrequencies[i] + wc2;
        m_denominatorsStale = false;
    }

    const double g = m_gain;
    const double wc = m_cutoffAngularFrequency;
    for (int i = 0; i < n; ++i) {
        const double e = m_denominators[i];
        // Expanding I / (jw + wc) with its conjugate gives I * wc / e as the real part and -I * w
        // / e as the imaginary part, where e is w² + wc².
        const double re = g * m_proportional + g * m_integral * wc / e;
        const double im = (g * m_derivative * e - g * m_integral) * m_angularFrequencies[i] / e;
        if (m_magnitude)
            m_magnitude[i] = 20.0 * std::log10(std::sqrt(re * re + im * im));
        if (m_phase)
            m_phase[i] = std::atan(im / re) * kDegreesPerRadian;
    }
}
