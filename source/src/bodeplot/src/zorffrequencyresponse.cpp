/*
 * Models the frequency response of a ZORF controller as a product of complex stage factors at s =
 * jw, over a logarithmic grid fixed at construction. The setters select capacitors by 1-based
 * number, switch stages and store gains without calculating anything. compute() turns this state
 * into one factor per stage and frequency, multiplies them and writes magnitude in dB and phase in
 * degrees.
 */
#include "BodePlot/zorffrequencyresponse.h"

#include <MelixMain/logmessage.h>

#include <QString>

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

// Substitute capacitances of switched-off stages.
constexpr double kOffIntegrator = 1.0;
// A tiny capacitance moves the corners far above the band: 770 * 1e-15 * w is about 4.8e-6 at 1
// MHz, so the factor stays near 1. The 1.0 for integrators does the reverse: the corners fall
// below 2 mHz and a constant remains, 12.2 * 190 / 2400 = 0.97 for I1.
constexpr double kOffDifferentiator = 1e-15;

using Complex = std::complex<double>;

// Principal value of the complex power.
Complex power(const Complex &s, double exponent)
{
    return std::pow(s, exponent);
}

// Stores the number as given, still 1-based, if the table has such an entry; otherwise index keeps
// its old value and an error is published.
bool acceptNumber(int &index, int number, std::size_t tableSize, const char *message)
{
    if (number >= 1 && static_cast<std::size_t>(number) <= tableSize) {
        index = number;
        return true;
    }
    melix::LogMessage(melix::LogMessage::Error)
        .setText(QString::fromLatin1(message).arg(static_cast<int>(tableSize)).arg(number))
        .publish();
    return false;
}

} // namespace

const std::vector<double> ZorfFrequencyResponse::i1Capacitances{
    4.7e-8, 2.2e-8, 1e-8, 4.7e-9, 2.2e-9, 1e-9, 5.17e-10, 2.2e-10, 1e-10, 1.2e-11};
const std::vector<double> ZorfFrequencyResponse::i2Capacitances{
    4.9e-7, 2.2e-7, 1e-7, 4.7e-8, 2.2e-8, 1e-8, 4.7e-9, 2.2e-9, 1e-9};
const std::vector<double> ZorfFrequencyResponse::i3Capacitances{
    1e-5, 3.3e-6, 1e-6, 3.3e-7, 1e-7, 3.3e-8, 1e-8};
const std::vector<double> ZorfFrequencyResponse::dCapacitances{
    4.7e-8, 2.2e-8, 1e-8, 4.7e-9, 2.2e-9, 1e-9, 5.17e-10, 2.67e-10, 1e-10, 4.7e-11};

// Spaces the exponents evenly, both ends included: 0, 2, 3 gives 1, 10, 100. A count of 1 yields
// just the lower end, and zero or less an empty vector.
std::vector<double> logSpacedFrequencies(double log10Min, double log10Max, int count)
{
    if (count <= 0)
        return {};
    std::vector<double> frequencies(static_cast<std::size_t>(count), 0.0);
    frequencies[0] = std::pow(10.0, log10Min);
    if (count > 1) {
        frequencies[count - 1] = std::pow(10.0, log10Max);
        const double step = (log10Max - log10Min) / (count - 1);
        for (int i = 1; i < count - 1; ++i)
            frequencies[i] = std::pow(10.0, step * i + log10Min);
    }
    return frequencies;
}

// Adds a running number of full turns to each value. A step of more than pi between neighbours
// counts as a wrap: 3.0 followed by -3.0 raises turns to 1 and turns the second value into 3.28.
// The grid must be dense enough for the true phase to move less than pi per point.
std::vector<double> unwrapPhase(std::vector<double> phase)
{
    const std::size_t n = phase.size();
    std::vector<double> unwrapped(n);
    if (n == 0)
        return unwrapped;
    double turns = 0.0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        unwrapped[i] = phase[i] + kTwoPi * turns;
        if (std::fabs(phase[i] - phase[i + 1]) > kPi) {
            if (phase[i] > phase[i + 1])
                turns += 1.0;
            else
                turns -= 1.0;
        }
    }
    unwrapped[n - 1] = phase[n - 1] + kTwoPi * turns;
    return unwrapped;
}

double radiansToDegrees(double radians)
{
    return radians * 180.0 / kPi;
}

// Numbers below 1 get their own message; past the end, at() throws the same exception type.
double ZorfFrequencyResponse::capacitance(const std::vector<double> &table, int number)
{
    if (number < 1)
        throw std::out_of_range("capacitor number " + std::to_string(number)
                                + " is below 1");
    return table.at(static_cast<std::size_t>(number) - 1);
}

ZorfFrequencyResponse::ZorfFrequencyResponse(FrequencyResponseSettings settings)
    : m_frequencies(logSpacedFrequencies(std::log10(settings.minFrequency),
                                         std::log10(settings.maxFrequency),
                                         settings.pointCount))
{
    // s is purely imaginary and depends on the grid alone, so it is stored once for use by each
    // compute().
    m_laplaceValues.reserve(m_frequencies.size());
    for (double f : m_frequencies)
        m_laplaceValues.emplace_back(0.0 * f, kTwoPi * f);
    m_magnitude.assign(m_frequencies.size(), 0.0);
    m_phase.assign(m_frequencies.size(), 0.0);
}

void ZorfFrequencyResponse::setI1(int number)
{
    acceptNumber(m_i1Index, number, i1Capacitances.size(),
                 "Invalid ZORF setting: expected I1 in [1..%1]; got %2");
}

void ZorfFrequencyResponse::setI2(int number)
{
    acceptNumber(m_i2Index, number, i2Capacitances.size(),
                 "Invalid ZORF setting: expected I2 in [1..%1]; got %2");
}

void ZorfFrequencyResponse::setI3(int number)
{
    acceptNumber(m_i3Index, number, i3Capacitances.size(),
                 "Invalid ZORF setting: expected I3 in [1..%1]; got %2");
}

void ZorfFrequencyResponse::setD1(int number)
{
    acceptNumber(m_d1Index, number, dCapacitances.size(),
                 "Invalid ZORF setting: expected D1 in [1..%1]; got %2");
}

void ZorfFrequencyResponse::setD2(int number)
{
    acceptNumber(m_d2Index, number, dCapacitances.size(),
                 "Invalid ZORF setting: expected D2 in [1..%1]; got %2");
}

void ZorfFrequencyResponse::setI1Enabled(bool enabled)
{
    m_i1Enabled = enabled;
}

void ZorfFrequencyResponse::setI2Enabled(bool enabled)
{
    m_i2Enabled = enabled;
}

void ZorfFrequencyResponse::setI3Enabled(bool enabled)
{
    m_i3Enabled = enabled;
}

void ZorfFrequencyResponse::setD1Enabled(bool enabled)
{
    m_d1Enabled = enabled;
}

void ZorfFrequencyResponse::setD2Enabled(bool enabled)
{
    m_d2Enabled = enabled;
}

void ZorfFrequencyResponse::setInputGain(int value)
{
    // Acts as a switch: any nonzero value selects the amplifying input stage, whose low-frequency
    // factor is 5, about 14 dB.
    m_inputGainOn = value != 0;
}

void ZorfFrequencyResponse::setMainGain(double dB)
{
    m_mainGain = dB;
}

ZorfFrequencyResponse::ComplexVector ZorfFrequencyResponse::inputStage() const
{
    ComplexVector factors(m_laplaceValues.size(), Complex(1.0, 0.0));
    if (!m_inputGainOn)
        return factors;
    for (std::size_t i = 0; i < factors.size(); ++i) {
        const Complex &s = m_laplaceValues[i];
        factors[i] = 5.0 / ((1.0 + 1e-27 * power(s, 3.0)) * (1.0 + 1e-9 * s) * (1.0 + 3e-9 * s));
    }
    return factors;
}

// Chooses the poles and the delay by how many D stages are on: 6.2 ns for both, 7 ns for either
// one, 8.5 ns for none. With s = jw the exponential has magnitude 1 and just turns the phase, by
// about 3 degrees for 8.5 ns at 1 MHz.
ZorfFrequencyResponse::ComplexVector ZorfFrequencyResponse::rollOffStage() const
{
    ComplexVector factors(m_laplaceValues.size());
    for (std::size_t i = 0; i < factors.size(); ++i) {
        const Complex &s = m_laplaceValues[i];
        if (m_d1Enabled && m_d2Enabled) {
            factors[i] = std::exp(-6.2e-9 * s)
                         / ((1.0 + 3e-28 * power(s, 3.0)) * (1.0 + 3e-9 * s) * (1.0 + 5e-9 * s));
        } else if (!m_d1Enabled && !m_d2Enabled) {
            // The square root of jw lies at 45 degrees, so this term adds both gain and phase
            // lead.
            factors[i] = std::exp(-8.5e-9 * s) * (1.0 + 2e-5 * power(s, 0.5))
                         / ((1.0 + 3e-37 * power(s, 4.0)) * (1.0 + 2e-37 * power(s, 4.0)));
        } else {
            factors[i] = std::exp(-7e-9 * s)
                         / ((1.0 + 5e-37 * power(s, 4.0)) * (1.0 + 3.5e-9 * s));
        }
    }
    return factors;
}

// A number outside its table makes capacitance() throw before any result is written, so the
// previous curves stay intact.
void ZorfFrequencyResponse::compute()
{
    const std::size_t n = m_laplaceValues.size();

    const ComplexVector input = inputStage();

    // Every capacitance is looked up (and checked) whether its stage is on or not.
    const double c2 = capacitance(i2Capacitances, m_i2Index);
    const double cd1 = capacitance(dCapacitances, m_d1Index);
    const double i2C = m_i2Enabled ? c2 : kOffIntegrator;
    const double d1C = m_d1Enabled ? cd1 : kOffDifferentiator;
    ComplexVector parallel(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Complex &s = m_laplaceValues[i];
        // The I2 and D1 paths are summed, not multiplied. With both off they give about 70 * 110 /
        // 15000 + 0.5 = 1.01.
        parallel[i] = 70.0 * (1.0 + 110.0 * i2C * s) / (1.0 + 15000.0 * i2C * s)
                      + 0.5 * (1.0 + 770.0 * d1C * s) / (1.0 + 42.0 * d1C * s);
    }

    const double c1 = capacitance(i1Capacitances, m_i1Index);
    const double i1C = m_i1Enabled ? c1 : kOffIntegrator;
    ComplexVector i1(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Complex &s = m_laplaceValues[i];
        // With capacitor 1 (4.7e-8) the factor falls from 12.2 to about 0.97 between corners near
        // 1.4 kHz and 17.8 kHz.
        i1[i] = 12.2 * (1.0 + 190.0 * i1C * s) / (1.0 + 2400.0 * i1C * s);
    }

    const double c3 = capacitance(i3Capacitances, m_i3Index);
    const double i3C = m_i3Enabled ? c3 : kOffIntegrator;
    ComplexVector i3(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Complex &s = m_laplaceValues[i];
        i3[i] = 24.0 * (1.0 + 1100.0 * i3C * s) / (1.0 + 27000.0 * i3C * s);
    }

    const double cd2 = capacitance(dCapacitances, m_d2Index);
    const double d2C = m_d2Enabled ? cd2 : kOffDifferentiator;
    ComplexVector d2(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Complex &s = m_laplaceValues[i];
        d2[i] = (1.0 + 410.0 * d2C * s) / (1.0 + 105.0 * d2C * s);
    }

    const ComplexVector rollOff = rollOffStage();

    // Converts dB to a linear factor: 20 dB becomes 10.
    const double g = std::pow(10.0, m_mainGain / 20.0);
    std::vector<double> rawPhase(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Complex h = 0.8 * rollOff[i] * d2[i] * i3[i] * i1[i] * parallel[i] * (input[i] * g);
        m_magnitude[i] = 20.0 * std::log10(std::hypot(h.real(), h.imag()));
        rawPhase[i] = std::atan2(h.imag(), h.real());
    }

    // atan2 confines each value to -pi to pi. Unwrapping works in radians on the whole sequence,
    // so the conversion to degrees has to follow it.
    const std::vector<double> unwrapped = unwrapPhase(std::move(rawPhase));
    for (std::size_t i = 0; i < n; ++i)
        m_phase[i] = radiansToDegrees(unwrapped[i]);
}
