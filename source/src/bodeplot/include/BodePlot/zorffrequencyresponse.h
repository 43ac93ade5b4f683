#ifndef BODEPLOT_ZORFFREQUENCYRESPONSE_H
#define BODEPLOT_ZORFFREQUENCYRESPONSE_H

// Magnitude (dB) and unwrapped phase (degrees) of a Zorf unit, the controller's
// fast analog linewidth-control filter, modelled as a product of rational stages
// in s = jw whose capacitors the user picks by their 1-based numbers:
//   H = 0.8 * roll-off * D2 * I3 * I1 * (I2 + D1) * (input * 10^(main gain / 20)).
// A switched-off stage is not skipped: it uses a substitute capacitance. The
// roll-off stage depends on how many of D1 and D2 are on.
//
// The arrays keep their length and address for the model's lifetime.

#include "BodePlot/frequencyresponsesettings.h"

#include <complex>
#include <vector>

// count frequencies from 10^log10Min to 10^log10Max, evenly spaced in the
// exponent; empty for count <= 0.
std::vector<double> logSpacedFrequencies(double log10Min, double log10Max, int count);

// Removes the 2 pi jumps of a phase vector (radians): each step between
// neighbouring input values of more than pi (not equal) shifts all later values
// by 2 pi, up after a fall and down after a rise.
std::vector<double> unwrapPhase(std::vector<double> phase);

double radiansToDegrees(double radians);

class ZorfFrequencyResponse
{
public:
    // Capacitances in farads by capacitor number - 1. D1 and D2 share one table.
    static const std::vector<double> i1Capacitances;
    static const std::vector<double> i2Capacitances;
    static const std::vector<double> i3Capacitances;
    static const std::vector<double> dCapacitances;

    // The capacitance of the given 1-based number in the table; throws
    // std::out_of_range for a number outside the table.
    static double capacitance(const std::vector<double> &table, int number);

    // Builds the grid; the two flags of the settings are not used.
    explicit ZorfFrequencyResponse(FrequencyResponseSettings settings);

    // Capacitor numbers, 1 .. table size. Any other number is refused: the
    // previous one stays and an Error record is logged.
    void setI1(int number);
    void setI2(int number);
    void setI3(int number);
    void setD1(int number);
    void setD2(int number);

    void setI1Enabled(bool enabled);
    void setI2Enabled(bool enabled);
    void setI3Enabled(bool enabled);
    void setD1Enabled(bool enabled);
    void setD2Enabled(bool enabled);

    // The input stage is active for every input-gain setting but 0.
    void setInputGain(int value);
    void setMainGain(double dB);

    void compute();

    const double *frequencies() const { return m_frequencies.data(); }
    const double *magnitude() const { return m_magnitude.data(); }
    const double *phase() const { return m_phase.data(); }
    int pointCount() const { return static_cast<int>(m_frequencies.size()); }

private:
    using ComplexVector = std::vector<std::complex<double>>;

    ComplexVector inputStage() const;
    ComplexVector rollOffStage() const;

    int m_i1Index = 1;
    int m_i2Index = 1;
    int m_i3Index = 1;
    int m_d1Index = 1;
    int m_d2Index = 1;
    bool m_i1Enabled = false;
    bool m_i2Enabled = false;
    bool m_i3Enabled = false;
    bool m_d1Enabled = false;
    bool m_d2Enabled = false;
    bool m_inputGainOn = false;
    double m_mainGain = 0.0;

    std::vector<double> m_frequencies;
    ComplexVector m_laplaceValues;
    std::vector<double> m_magnitude;
    std::vector<double> m_phase;
};

#endif // BODEPLOT_ZORFFREQUENCYRESPONSE_H
