#ifndef BODEPLOT_MASTERFREQUENCYRESPONSE_H
#define BODEPLOT_MASTERFREQUENCYRESPONSE_H

// Magnitude (dB) and unwrapped phase (degrees) of a laser head's lock PID from
// its unscaled device values, with the loop's fixed delay of 10 us:
//   H(f) = G * (P + 1000 * I / (wc + jw) + jw * D * 1e-6) * e^(-jw * 1e-5),
// w = 2 pi f, wc = 2 pi fc. The phase is set to 0 everywhere when G < 1e-4, or
// when P, I and D are all below 1e-5; the magnitude is always computed.
//
// The arrays keep their length and address for the model's lifetime.

#include "BodePlot/frequencyresponsesettings.h"

#include <vector>

class MasterFrequencyResponse
{
public:
    // Builds the grid; the two flags of the settings are not used.
    explicit MasterFrequencyResponse(FrequencyResponseSettings settings);

    void setProportional(double value);
    void setIntegral(double value);
    void setDerivative(double value);
    void setGain(double value);
    void setCutoffFrequency(double hz);

    void compute();

    const double *frequencies() const { return m_frequencies.data(); }
    const double *magnitude() const { return m_magnitude.data(); }
    const double *phase() const { return m_phase.data(); }
    int pointCount() const { return static_cast<int>(m_frequencies.size()); }

private:
    double m_proportional = 0.0;
    double m_integral = 0.0;
    double m_derivative = 0.0;
    double m_gain = 0.0;
    double m_cutoffFrequency = 0.0;

    std::vector<double> m_frequencies;
    std::vector<double> m_magnitude;
    std::vector<double> m_phase;
};

#endif // BODEPLOT_MASTERFREQUENCYRESPONSE_H
