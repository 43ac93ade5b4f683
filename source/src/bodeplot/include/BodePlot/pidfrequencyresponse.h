#ifndef BODEPLOT_PIDFREQUENCYRESPONSE_H
#define BODEPLOT_PIDFREQUENCYRESPONSE_H

// Magnitude (dB) and phase (degrees) of a PID loop over a fixed logarithmic
// frequency grid:
//   H(f) = G * (P + I / (wc + jw) + jw * D),  w = 2 pi f, wc = 2 pi fc,
// so the integrator is a first-order low-pass with corner fc (fc = 0 gives the
// plain integrator I / jw). The phase is the one-argument arctangent of Im / Re:
// it lies in [-90, +90] degrees and is not unwrapped.
//
// The arrays are the model's own and keep their addresses for its lifetime, so a
// plot curve may point at them and only needs a replot after compute().

#include "BodePlot/frequencyresponsesettings.h"

#include <memory>

class PidFrequencyResponse
{
public:
    // Builds the grid. A grid of at most two points, or with minFrequency not
    // positive or not below maxFrequency, is rejected: pointCount() is 0 and
    // every array is null. With both flags off nothing is allocated either,
    // while the point count stays.
    explicit PidFrequencyResponse(FrequencyResponseSettings settings);
    ~PidFrequencyResponse();

    PidFrequencyResponse(const PidFrequencyResponse &) = delete;
    PidFrequencyResponse &operator=(const PidFrequencyResponse &) = delete;

    // Store the already scaled coefficients; nothing is recomputed.
    void setProportional(double value);
    void setIntegral(double value);
    void setDerivative(double value);
    void setGain(double value);
    // Stores fc (Hz) and marks the cached denominators w^2 + wc^2 stale.
    void setCutoffFrequency(double hz);

    // Fills the magnitude and/or phase array for the current values.
    void compute();

    const double *frequencies() const { return m_frequencies.get(); }
    const double *magnitude() const { return m_magnitude.get(); }
    const double *phase() const { return m_phase.get(); }
    int pointCount() const { return m_settings.pointCount; }

    // The grid settings after construction (count and flags cleared for a
    // rejected grid), and the cache of w^2 + wc^2 with its stale mark.
    const FrequencyResponseSettings &settings() const { return m_settings; }
    const double *denominators() const { return m_denominators.get(); }
    bool denominatorsStale() const { return m_denominatorsStale; }

private:
    FrequencyResponseSettings m_settings;
    double m_proportional = 0.0;
    double m_integral = 0.0;
    double m_derivative = 0.0;
    double m_gain = 0.0;
    double m_cutoffFrequency = 0.0;
    double m_cutoffAngularFrequency = 0.0;
    bool m_denominatorsStale = true;

    std::unique_ptr<double[]> m_frequencies;
    std::unique_ptr<double[]> m_angularFrequencies;
    std::unique_ptr<double[]> m_denominators;
    std::unique_ptr<double[]> m_magnitude;
    std::unique_ptr<double[]> m_phase;
};

#endif // BODEPLOT_PIDFREQUENCYRESPONSE_H
