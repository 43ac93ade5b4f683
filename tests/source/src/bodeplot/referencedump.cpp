// Writes the grids and arrays of the three Bode models for a table of settings
// as JSON (to the file named by the first argument, or to standard output), for
// the comparison with independent references in
// check_models_against_reference.py. Infinite and NaN values are written as
// the tokens Infinity, -Infinity and NaN, which Python's json module reads.

#include <BodePlot/masterfrequencyresponse.h>
#include <BodePlot/pidfrequencyresponse.h>
#include <BodePlot/zorffrequencyresponse.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// NaN and infinity are handled before the formatting, because printf would write them as nan and
// inf, which are not the tokens the reader expects.
std::string number(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    char buffer[40];
    // 17 significant digits are enough to restore any double exactly. The longest result, with
    // sign, point and a three-digit exponent, has 24 characters and fits the buffer.
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

std::string array(const double *values, int count)
{
    // A missing array becomes null, which the reader can tell from an array without elements,
    // written as [].
    if (!values)
        return "null";
    std::string text = "[";
    for (int i = 0; i < count; ++i) {
        // The comma goes in front of all elements but the first, since JSON allows none at the
        // end.
        if (i)
            text += ",";
        text += number(values[i]);
    }
    return text + "]";
}

// JSON knows just these lower-case words; a streamed bool would come out as 1 or 0.
std::string flag(bool value)
{
    return value ? "true" : "false";
}

FrequencyResponseSettings grid(double minHz, double maxHz, int points, bool magnitude = true,
                               bool phase = true)
{
    FrequencyResponseSettings settings;
    settings.minFrequency = minHz;
    settings.maxFrequency = maxHz;
    settings.pointCount = points;
    settings.computeMagnitude = magnitude;
    settings.computePhase = phase;
    return settings;
}

// Writes the settings as requested, not as the model adjusted them. For a refused grid this object
// still says 2 points, while the model's own count written by curves() is 0.
std::string settingsObject(const FrequencyResponseSettings &s)
{
    return "{\"minFrequency\":" + number(s.minFrequency) + ",\"maxFrequency\":"
           + number(s.maxFrequency) + ",\"pointCount\":" + std::to_string(s.pointCount)
           + ",\"computeMagnitude\":" + flag(s.computeMagnitude) + ",\"computePhase\":"
           + flag(s.computePhase) + "}";
}

// Works for the three models without a common base class, as it needs nothing but the same four
// accessors. It returns members without surrounding braces, for the caller to splice into an
// object it has already opened.
template <typename Model>
std::string curves(const Model &model)
{
    return "\"pointCount\":" + std::to_string(model.pointCount()) + ",\"frequencies\":"
           + array(model.frequencies(), model.pointCount()) + ",\"magnitude\":"
           + array(model.magnitude(), model.pointCount()) + ",\"phase\":"
           + array(model.phase(), model.pointCount());
}

// The tables fill this struct by position, so reordering the fields would silently reassign the
// doubles.
struct PidCase
{
    const char *name;
    FrequencyResponseSettings settings;
    double p, i, d, g, fc;
};

// The integers i1 to d2 are the numbers given to the setters, and the flags after them switch the
// same five stages on or off in the same order.
struct ZorfCase
{
    const char *name;
    FrequencyResponseSettings settings;
    int i1, i2, i3, d1, d2;
    bool i1On, i2On, i3On, d1On, d2On;
    int inputGain;
    double mainGain;
};

struct MasterCase
{
    const char *name;
    FrequencyResponseSettings settings;
    double p, i, d, g, fc;
};

std::string coefficients(double p, double i, double d, double g, double fc)
{
    return "{\"p\":" + number(p) + ",\"i\":" + number(i) + ",\"d\":" + number(d) + ",\"g\":"
           + number(g) + ",\"fc\":" + number(fc) + "}";
}

// Returns the objects of the list separated by commas, without the enclosing brackets, which
// main() adds.
std::string pidCases()
{
    const FrequencyResponseSettings standard = grid(0.01, 100000.0, 1000);
    // Besides ordinary values the table covers sign changes, single arrays and refused grids. In
    // integrator_meets_derivative the two terms cancel at w = sqrt(1e4 / 1e-3), about 3162 or 503
    // Hz, where the magnitude drops steeply and the phase changes sign.
    const std::vector<PidCase> cases{
        {"integrator", standard, 0.0, 1.0, 0.0, 1.0, 0.0},
        {"proportional", standard, 1.0, 0.0, 0.0, 1.0, 0.0},
        {"derivative", standard, 0.0, 0.0, 1e-3, 1.0, 0.0},
        {"all_zero", standard, 0.0, 0.0, 0.0, 0.0, 0.0},
        {"typical", standard, 2.5, 1e4, 1e-5, 0.7, 50.0},
        {"negative_gain", standard, 1.0, 100.0, 1e-4, -1.3, 10.0},
        {"negative_proportional", standard, -2.0, 300.0, 0.0, 1.0, 0.0},
        {"negative_derivative", standard, 0.5, 20.0, -2e-4, 3.0, 0.0},
        {"high_cutoff", standard, 1.0, 5e5, 1e-6, 0.01, 1e4},
        {"integrator_meets_derivative", standard, 0.0, 1e4, 1e-3, 1.0, 0.0},
        {"magnitude_only", grid(1.0, 1e8, 500, true, false), 2.5, 1e4, 1e-5, 0.7, 50.0},
        {"phase_only", grid(0.5, 2000.0, 3, false, true), 2.5, 1e4, 1e-5, 0.7, 50.0},
        {"odd_ends", grid(0.3, 7777.7, 257), 1.2, 33.0, 2e-4, 0.9, 3.3},
        {"rejected_two_points", grid(1.0, 1000.0, 2), 1.0, 1.0, 1.0, 1.0, 1.0},
        {"rejected_zero_minimum", grid(0.0, 1000.0, 100), 1.0, 1.0, 1.0, 1.0, 1.0},
        {"rejected_equal_ends", grid(10.0, 10.0, 100), 1.0, 1.0, 1.0, 1.0, 1.0},
        {"flags_off", grid(1.0, 1000.0, 50, false, false), 1.0, 1.0, 1.0, 1.0, 1.0},
    };
    std::string text;
    for (const PidCase &c : cases) {
        PidFrequencyResponse model(c.settings);
        model.setProportional(c.p);
        model.setIntegral(c.i);
        model.setDerivative(c.d);
        model.setGain(c.g);
        model.setCutoffFrequency(c.fc);
        // Has to come after the setters, since they leave the arrays unchanged.
        model.compute();
        // An empty text marks the first case, which gets no separator. The name is inserted
        // without escaping, so the names in the table must not contain quotes or backslashes.
        text += std::string(text.empty() ? "" : ",\n") + "{\"name\":\"" + c.name
                + "\",\"settings\":" + settingsObject(c.settings)
                + ",\"values\":" + coefficients(c.p, c.i, c.d, c.g, c.fc) + "," + curves(model)
                + "}";
    }
    return text;
}

std::string zorfCases()
{
    const FrequencyResponseSettings standard = grid(1.0, 1e8, 1000);
    // The case with the largest numbers uses 10, 9, 7, 10 and 10. The refused values further down
    // lie just outside: 10 for I2, 0 for I3 and 11 for D2.
    const std::vector<ZorfCase> cases{
        {"all_off", standard, 1, 1, 1, 1, 1, false, false, false, false, false, 0, 0.0},
        {"all_on_input", standard, 1, 1, 1, 1, 1, true, true, true, true, true, 1, 0.0},
        {"all_on_largest_numbers", standard, 10, 9, 7, 10, 10, true, true, true, true, true, 0, 0.0},
        {"input_gain_3", standard, 3, 2, 4, 5, 6, true, false, true, false, false, 3, 0.0},
        {"main_gain_plus_20", standard, 1, 1, 1, 1, 1, true, true, true, true, true, 1, 20.0},
        {"d1_only", standard, 2, 3, 4, 5, 6, false, false, false, true, false, 0, 0.0},
        {"d2_only", standard, 6, 3, 2, 1, 3, true, false, false, false, true, 1, 3.0},
        {"mixed", standard, 2, 4, 5, 9, 8, true, false, true, false, true, 0, -6.5},
        {"other_grid", grid(10.0, 1e6, 200), 5, 5, 5, 5, 5, true, true, true, true, true, 1, 10.0},
    };
    std::string text;
    for (const ZorfCase &c : cases) {
        ZorfFrequencyResponse model(c.settings);
        model.setI1(c.i1);
        model.setI2(c.i2);
        model.setI3(c.i3);
        model.setD1(c.d1);
        model.setD2(c.d2);
        // Refused numbers leave the ones above in use.
        model.setI2(10);
        model.setI3(0);
        model.setD2(11);
        model.setI1Enabled(c.i1On);
        model.setI2Enabled(c.i2On);
        model.setI3Enabled(c.i3On);
        model.setD1Enabled(c.d1On);
        model.setD2Enabled(c.d2On);
        model.setInputGain(c.inputGain);
        model.setMainGain(c.mainGain);
        model.compute();
        std::ostringstream values;
        // Records the numbers from the table and not the refused ones, so a refused number that
        // took effect would show up as a difference from the reference. The main gain goes through
        // number() because a stream's default of six digits would shorten it.
        values << "{\"i1\":" << c.i1 << ",\"i2\":" << c.i2 << ",\"i3\":" << c.i3
               << ",\"d1\":" << c.d1 << ",\"d2\":" << c.d2 << ",\"i1On\":" << flag(c.i1On)
               << ",\"i2On\":" << flag(c.i2On) << ",\"i3On\":" << flag(c.i3On)
               << ",\"d1On\":" << flag(c.d1On) << ",\"d2On\":" << flag(c.d2On)
               << ",\"inputGain\":" << c.inputGain << ",\"mainGain\":" << number(c.mainGain)
               << "}";
        text += std::string(text.empty() ? "" : ",\n") + "{\"name\":\"" + c.name
                + "\",\"settings\":" + settingsObject(c.settings) + ",\"values\":" + values.str()
                + "," + curves(model) + "}";
    }
    return text;
}

std::string masterCases()
{
    const FrequencyResponseSettings standard = grid(0.1, 100000.0, 1000);
    // The first two gains lie on either side of the 1e-4 limit below which the phase is
    // suppressed, and integral_at_threshold has one coefficient exactly at its limit of 1e-5. The
    // negative cases cover the signed comparison.
    const std::vector<MasterCase> cases{
        {"gain_below_threshold", standard, 1.0, 2.0, 3.0, 5e-5, 0.0},
        {"gain_above_threshold", standard, 1.0, 2.0, 3.0, 5e-4, 0.0},
        {"integral_at_threshold", standard, 1e-6, 1e-5, 0.0, 1.0, 5.0},
        {"all_zero", standard, 0.0, 0.0, 0.0, 1.0, 0.0},
        {"proportional", standard, 1.0, 0.0, 0.0, 1.0, 0.0},
        {"integrator", standard, 0.0, 1.0, 0.0, 1.0, 0.0},
        {"tiny_coefficients", standard, 1e-6, 1e-6, 1e-6, 1.0, 0.0},
        {"typical", standard, 0.5, 20.0, 3.0, 2.0, 100.0},
        {"negative_gain", standard, 1.0, 2.0, 3.0, -1.0, 10.0},
        {"negative_proportional", standard, -1.0, 0.5, 0.0, 1.0, 0.0},
        {"all_negative", standard, -1.0, -2.0, -3.0, 1.0, 0.0},
        {"large_derivative", standard, 0.1, 0.01, 500.0, 1.5, 1000.0},
        {"other_grid", grid(1.0, 1e6, 300), 0.5, 20.0, 3.0, 2.0, 100.0},
    };
    std::string text;
    for (const MasterCase &c : cases) {
        MasterFrequencyResponse model(c.settings);
        model.setProportional(c.p);
        model.setIntegral(c.i);
        model.setDerivative(c.d);
        model.setGain(c.g);
        model.setCutoffFrequency(c.fc);
        model.compute();
        text += std::string(text.empty() ? "" : ",\n") + "{\"name\":\"" + c.name
                + "\",\"settings\":" + settingsObject(c.settings)
                + ",\"values\":" + coefficients(c.p, c.i, c.d, c.g, c.fc) + "," + curves(model)
                + "}";
    }
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    // The whole text is built before the output is opened, so the models have finished before an
    // existing file is truncated.
    const std::string json = "{\"pid\":[\n" + pidCases() + "],\n\"zorf\":[\n" + zorfCases()
                             + "],\n\"master\":[\n" + masterCases() + "]}\n";
    if (argc < 2) {
        std::cout << json;
        // The exit status tells a calling script whether the stream has reported an error.
        return std::cout ? 0 : 1;
    }
    // Binary mode keeps each newline as one byte, so the file is the same on Windows as elsewhere.
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << json;
    // Closing flushes the buffer, and a full disk may show itself only then. The state is
    // therefore tested after close(), which sets the fail bit on an error; a file that could not
    // be opened is caught by the same test.
    out.close();
    if (!out) {
        std::cerr << "cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
