// Value literals formatted and parsed per second, and building a large
// device description next to reading the same XML into a property tree.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include "literal.h"
#include "nexal.h"
#include "types.h"
#include "value.h"

namespace {

// ---- literals ----

std::vector<d_value> integers()
{
    std::vector<d_value> values;
    std::int64_t x = 1;
    for (int i = 0; i < 64; ++i) {
        values.push_back(d_value::make_int(i % 2 ? x : -x));
        x = x * 7 + 3;
    }
    return values;
}

// Magnitudes grow from 0.1 to about 3.9e13 over the 64 steps, so short and long number texts are
// both covered. Even indices are negated and divided by 3: i = 0 gives -0.0333..., a fraction with
// no short decimal form, while i = 1 gives about 0.183.
std::vector<d_value> reals()
{
    std::vector<d_value> values;
    double x = 0.1;
    for (int i = 0; i < 64; ++i) {
        values.push_back(d_value::make_real(i % 2 ? x : -x / 3));
        x = x * 1.7 + 0.013;
    }
    return values;
}

std::vector<d_value> strings()
{
    // Typical device texts with some bytes that need escapes.
    std::vector<d_value> values;
    for (int i = 0; i < 64; ++i) {
        std::string s = "Laser head " + std::to_string(i) + ": \"DL pro\"\tlocked\n";
        // The bytes run from 0xB0 to 0xBF and repeat every 16 strings. Each stands alone after a
        // newline, so the text is not valid UTF-8 and must be handled as plain bytes.
        s += static_cast<char>(0xB0 + i % 16);  // a byte above 127
        s += "C \\ 25.3";
        values.push_back(d_value::make_string(s));
    }
    return values;
}

std::vector<d_value> binaries()
{
    std::vector<d_value> values;
    for (int i = 0; i < 64; ++i) {
        std::string bytes(256, '\0');
        // Since 31 is odd, the 256 steps hit each byte value exactly once, and i only shifts the
        // pattern. For i = 1, k = 9 the sum is 280, which is stored as 24.
        for (std::size_t k = 0; k < bytes.size(); ++k)
            bytes[k] = static_cast<char>((k * 31 + static_cast<std::size_t>(i)) & 0xFF);
        values.push_back(d_value::make_binary(bytes));
    }
    return values;
}

void format_values(benchmark::State &state, const std::vector<d_value> &values)
{
    std::string out;
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const auto &v : values) {
            // The literal is appended, so without this the buffer would keep growing and
            // out.size() would count earlier literals again. Clearing instead of making a new
            // string lets the buffer be reused between literals.
            out.clear();
            append_value_literal(out, v, true);
            bytes += out.size();
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

// The texts are formatted before the timed loop, so only parsing is measured. The type is handed
// to the parser separately and has to match the kind of the values. The byte rate refers to the
// literal text, not to the decoded payload.
void parse_values(benchmark::State &state, const std::vector<d_value> &values, int type)
{
    std::vector<std::string> texts;
    for (const auto &v : values)
        texts.push_back(format_value_literal(v, true));
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const auto &text : texts) {
            // The value is created and destroyed in each pass, so its destruction is part of the
            // measured time.
            d_value v = parse_value_literal(text, type);
            bytes += text.size();
            benchmark::DoNotOptimize(v);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

// In these wrappers the temporary vector lives until the call ends, so passing it by reference is
// sound, and it is built outside the timed loop.
void BM_FormatInteger(benchmark::State &state) { format_values(state, integers()); }
void BM_ParseInteger(benchmark::State &state) { parse_values(state, integers(), type_integer); }
void BM_FormatReal(benchmark::State &state) { format_values(state, reals()); }
void BM_ParseReal(benchmark::State &state) { parse_values(state, reals(), type_real); }
void BM_FormatStringWithEscapes(benchmark::State &state) { format_values(state, strings()); }
void BM_ParseStringWithEscapes(benchmark::State &state) { parse_values(state, strings(), type_string); }
void BM_FormatBinary256(benchmark::State &state) { format_values(state, binaries()); }
void BM_ParseBinary256(benchmark::State &state) { parse_values(state, binaries(), type_binary); }

BENCHMARK(BM_FormatInteger);
BENCHMARK(BM_ParseInteger);
BENCHMARK(BM_FormatReal);
BENCHMARK(BM_ParseReal);
BENCHMARK(BM_FormatStringWithEscapes);
BENCHMARK(BM_ParseStringWithEscapes);
BENCHMARK(BM_FormatBinary256);
BENCHMARK(BM_ParseBinary256);

// ---- device description ----

const char *const k_natives[] = {"boolean", "integer", "real", "string", "binary"};
const char *const k_levels[] = {"internal", "service", "maintenance", "normal"};

// 4 subsystems, each with 750 native parameters, 100 parameters of a
// compound type with 4 members and a command, and 20 commands: 5000
// parameters and 480 commands in all.
const std::string &large_description()
{
    // Built once on the first call and kept until the program ends, so both model benchmarks read
    // the same text and may hold the reference.
    static const std::string xml = [] {
        std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<system name=\"bench\" version=\"1\">\n";
        for (int s = 1; s <= 4; ++s) {
            x += "  <subsystem name=\"unit" + std::to_string(s) + "\">\n";
            x += "    <xtypedef name=\"channel\">\n      <description>A channel</description>\n";
            x += "      <param name=\"enabled\" type=\"boolean\"/>\n";
            x += "      <param name=\"gain\" type=\"real\" writelevel=\"maintenance\"/>\n";
            x += "      <param name=\"offset\" type=\"real\"/>\n";
            x += "      <param name=\"value-act\" type=\"real\" mode=\"readonly\"/>\n";
            x += "      <cmd name=\"reset\" execlevel=\"service\"><ret type=\"integer\"/></cmd>\n";
            x += "    </xtypedef>\n";
            for (int m = 0; m < 10; ++m) {
                x += "    <module name=\"m" + std::to_string(m) + "\">\n";
                for (int p = 0; p < 75; ++p) {
                    // Numbering continues across the modules, 0 to 749, so names are unique in the
                    // whole subsystem. For m = 2, p = 5, n is 155: a boolean with write level
                    // normal and read level internal.
                    const int n = m * 75 + p;
                    x += "      <param name=\"param-" + std::to_string(n) + "\" type=\"" + k_natives[n % 5] + "\"";
                    // Every third parameter is read-only and gets no write level, 250 of the 750
                    // in a subsystem.
                    if (n % 3 == 0)
                        x += " mode=\"readonly\"";
                    else
                        x += std::string(" writelevel=\"") + k_levels[n % 4] + "\"";
                    x += std::string(" readlevel=\"") + k_levels[(n + 1) % 4] + "\"/>\n";
                }
                for (int c = 0; c < 10; ++c) {
                    const int n = m * 10 + c;
                    x += "      <param name=\"channel-" + std::to_string(n) + "\" type=\"channel\"/>\n";
                }
                for (int c = 0; c < 2; ++c) {
                    x += "      <cmd name=\"do-" + std::to_string(m * 2 + c) +
                         "\" execlevel=\"service\"><arg name=\"n\" type=\"integer\"/><arg name=\"t\" "
                         "type=\"string\"/><ret type=\"integer\"/></cmd>\n";
                }
                x += "    </module>\n";
            }
            x += "  </subsystem>\n";
        }
        x += "</system>\n";
        return x;
    }();
    return xml;
}

// Counts the parameters below obj, not obj itself. Parameters are descended into as well, so a
// compound with four parameter members as children adds five. Pass a real object: null would stand
// for the system list.
int count_params(d_object *obj)
{
    int count = 0;
    for (d_object *child = d_first_child(obj); child != nullptr; child = d_next_child(child))
        count += (d_object_type(child) == 0 ? 1 : 0) + count_params(child);
    return count;
}

void BM_ReadXmlIntoPropertyTree(benchmark::State &state)
{
    const std::string &xml = large_description();
    for (auto _ : state) {
        // The stream copies the text, so each pass pays for that copy as well as for parsing and
        // for destroying the tree.
        std::istringstream input(xml);
        boost::property_tree::ptree tree;
        boost::property_tree::read_xml(input, tree, 0);
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
}

void BM_BuildModelFromStr(benchmark::State &state)
{
    const std::string &xml = large_description();
    // One system serves all passes, so from the second pass on each build replaces the tree of the
    // one before.
    d_object *system = d_system_new();
    for (auto _ : state) {
        if (d_build_model_from_str(system, xml.c_str()) != 0)
            state.SkipWithError("the description did not build");
    }
    // Counted after the timed loop on the last tree, and before the system is deleted, because its
    // objects are gone after that.
    state.counters["params"] = count_params(system);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
    d_system_delete(system);
}

BENCHMARK(BM_ReadXmlIntoPropertyTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildModelFromStr)->Unit(benchmark::kMillisecond);

} // namespace

// Expands to main(), so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
