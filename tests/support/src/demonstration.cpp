#include "testpeer/demonstration.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testpeer {

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kPi = 3.14159265358979323846;

// ---- the controller's signal vocabulary -----------------------------------------------------------------------

struct SignalInfo {
    const char* name;
    const char* unit;  // "*": the unit of the signal routed through
};

// The signals the controller routes to its scope channels, analog outputs and lock inputs, by number.
const std::map<int, SignalInfo>& signalTable()
{
    static const std::map<int, SignalInfo> table = {
        {-3, {"None", ""}},
        {0, {"Fine In 1", "V"}},
        {1, {"Fine In 2", "V"}},
        {2, {"Fast In 3", "V"}},
        {4, {"Fast In 4", "V"}},
        {20, {"Out A", "V"}},
        {21, {"Out B", "V"}},
        {30, {"Lock-In Output", "V"}},
        {31, {"PID 1 Output", "*"}},
        {32, {"PID 2 Output", "*"}},
        {40, {"PDH 1 Error 1", "V"}},
        {41, {"PDH 1 In 1", "V"}},
        {42, {"PDH 1 Error 2", "V"}},
        {43, {"PDH 1 In 2", "V"}},
        {44, {"PDH 2 Error 1", "V"}},
        {45, {"PDH 2 In 1", "V"}},
        {46, {"PDH 2 Error 2", "V"}},
        {47, {"PDH 2 In 2", "V"}},
        {50, {"PC Voltage", "V"}},
        {51, {"CC Current", "mA"}},
        {52, {"CC AIn 1", "V"}},
        {53, {"CC AIn 2", "V"}},
        {54, {"Laser PD", "non-linear"}},
        {55, {"External Power", "mW"}},
        {56, {"TC Set Temperature", "K"}},
        {57, {"TC Temperature", "K"}},
        {58, {"EOM Voltage Slow", "V"}},
        {60, {"Amp. AIn", "V"}},
        {61, {"Seed Power", "mW"}},
        {62, {"Amp. Power", "mW"}},
        {63, {"Amp. Current", "mA"}},
        {69, {"Wyn Photodiode", "V"}},
        {70, {"Wyn Power", "mW"}},
        {78, {"Wyn Set Wavelength", "nm"}},
        {79, {"Wyn Wavelength", "nm"}},
        {80, {"SHG Error Signal", "V"}},
        {81, {"SHG Cav. Rej. Signal", "V"}},
        {82, {"SHG Intra-Cav. Signal", "V"}},
        {83, {"SHG Power", "mW"}},
        {84, {"Amp. Power", "mW"}},
        {85, {"Seed Power", "mW"}},
        {86, {"Fiber Power", "mW"}},
        {87, {"SHG Input Power", "mW"}},
        {90, {"SHG PC Voltage", "V"}},
        {91, {"SHG PID Fast Out", "V"}},
        {100, {"Lock Input", "V"}},
        {101, {"SC Output", "*"}},
        {102, {"Moxstat Input", "mW"}},
        {110, {"FHG Error Signal", "V"}},
        {111, {"FHG Cav. Rej. Signal", "V"}},
        {112, {"FHG Intra-Cav. Signal", "V"}},
        {113, {"FHG Power", "mW"}},
        {120, {"FHG PC Voltage", "V"}},
        {121, {"FHG PID Fast Out", "V"}},
        {144, {"Pump Power", "mW"}},
        {145, {"Depl. Pump Power", "mW"}},
        {146, {"Signal Power", "mW"}},
        {147, {"Idler Power", "mW"}},
        {150, {"OPO Slow PZT Voltage", "V"}},
        {151, {"OPO Fast PZT Voltage", "V"}},
    };
    return table;
}

SignalInfo signalInfo(int id)
{
    const auto& table = signalTable();
    const auto it = table.find(id);
    return it != table.end() ? it->second : SignalInfo{"Signal", "V"};
}

// Error signals cross zero at a resonance; every other signal shows the cavity's transmission. The demonstration's
// cavity sends its transmission to Fine In 1 and its error signal to Fine In 2.
bool isErrorSignal(int id)
{
    switch (id) {
    case 1: case 30: case 31: case 32: case 40: case 42: case 44: case 46: case 80: case 91: case 110: case 121:
        return true;
    default:
        return false;
    }
}

// ---- tagged data blocks ---------------------------------------------------------------------------------------

void appendFloat(std::string& bytes, double value)
{
    const float f = static_cast<float>(value);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
}

void appendInt(std::string& bytes, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
}

std::string floats(const std::vector<double>& values)
{
    std::string bytes;
    bytes.reserve(values.size() * 4);
    for (double value : values) appendFloat(bytes, value);
    return bytes;
}

// Tag, payload length in decimal digits, a zero byte, the payload.
std::string block(char tag, const std::string& payload)
{
    std::string bytes(1, tag);
    bytes += std::to_string(payload.size());
    bytes.push_back('\0');
    return bytes + payload;
}

// x, y, type: the 9-byte record of a lock point or candidate.
std::string lockPointRecord(double x, double y, int type)
{
    std::string bytes;
    appendFloat(bytes, x);
    appendFloat(bytes, y);
    bytes.push_back(static_cast<char>(type));
    return bytes;
}

// ---- the synthetic cavity -------------------------------------------------------------------------------------

// Small repeatable noise: a linear congruential generator, mapped to [-1, 1].
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    double next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return double(state_ >> 8) / double(1u << 23) - 1.0;
    }

private:
    std::uint32_t state_;
};

// A scanned cavity: transmission peaks one free spectral range apart whose position drifts slowly, and the
// dispersive error signal around each of them.
struct Cavity {
    double centre = 0.0;     // scan position of one resonance at time 0
    double fsr = 10.0;       // free spectral range in scan units
    double finesse = 60.0;   // coefficient of finesse of the Airy function
    double peak = 2.0;       // transmission at resonance
    double drift = 0.15;     // fraction of a free spectral range the resonances wander by
    double period = 37.0;    // seconds per turn of that wander

    double resonance(double seconds) const
    {
        return centre + drift * fsr * std::sin(2.0 * kPi * seconds / period);
    }
    double detuning(double position, double seconds) const
    {
        return std::sin(kPi * (position - resonance(seconds)) / fsr) * std::sqrt(finesse);
    }
    double transmission(double position, double seconds) const
    {
        const double d = detuning(position, seconds);
        return peak / (1.0 + d * d);
    }
    double error(double position, double seconds) const
    {
        const double d = detuning(position, seconds);
        return peak * 1.3 * d / ((1.0 + d * d) * (1.0 + 0.25 * d * d));
    }
    double signal(bool errorSignal, double position, double seconds) const
    {
        return errorSignal ? error(position, seconds) : transmission(position, seconds);
    }
};

// ---- settings -------------------------------------------------------------------------------------------------

// What the demonstration sets before the program connects: choices that lie inside the lists the windows offer,
// and gains and filters with which the loops have a frequency response. Paths below a laser head.
const std::vector<std::pair<const char*, const char*>>& headSettings()
{
    static const std::vector<std::pair<const char*, const char*>> settings = {
        // Set points and readings of the master laser and the amplifier.
        {"dl:cc:current-set", "150"},
        {"dl:cc:current-act", "150"},
        {"dl:cc:current-clip", "200"},
        {"dl:cc:pd", "0.8"},
        {"dl:tc:temp-set", "25"},
        {"dl:tc:temp-act", "25"},
        {"dl:pc:voltage-set", "70"},
        {"dl:pc:voltage-act", "70"},
        {"dl:pc:voltage-out", "70"},
        {"amp:cc:current-set", "2000"},
        {"amp:cc:current-act", "2000"},
        {"amp:cc:current-clip", "2500"},
        {"amp:tc:temp-set", "22"},
        {"amp:tc:temp-act", "22"},
        {"amp:seed-limits:power", "25"},
        {"amp:output-limits:power", "1800"},
        // The head holds a scope engine, and its scope shows the cavity over the scan.
        {"daq-connected", "#t"},
        {"scope:variant", "0"},
        {"scope:update-rate", "5"},
        {"scope:channel1:signal", "0"},
        {"scope:channel2:signal", "1"},
        {"scope:channelx:xy-signal", "101"},
        {"scope:channelx:scope-timescale", "20"},
        {"scope:channelx:spectrum-range", "50"},
        {"scan:enabled", "#t"},
        {"scan:signal-type", "0"},
        {"scan:output-channel", "50"},
        {"scan:offset", "70"},
        {"scan:amplitude", "20"},
        {"scan:frequency", "20"},
        // The master laser's lock.
        {"dl:lock:type", "2"},
        {"dl:lock:setpoint", "0"},
        {"dl:lock:error-channel", "1"},
        {"dl:lock:spectrum-input-channel", "0"},
        {"dl:lock:pid-selection", "1"},
        {"dl:lock:state-txt", "\"Idle\""},
        {"dl:lock:pid1:gain:all", "1"},
        {"dl:lock:pid1:gain:p", "2.5"},
        {"dl:lock:pid1:gain:i", "40"},
        {"dl:lock:pid1:gain:d", "0.002"},
        {"dl:lock:pid1:gain:i-cutoff", "200"},
        {"dl:lock:pid1:gain:i-cutoff-enabled", "#t"},
        {"dl:lock:pid1:enabled", "#t"},
        {"dl:lock:pid1:output-channel", "50"},
        {"dl:lock:pid2:gain:all", "1"},
        {"dl:lock:pid2:gain:p", "0.8"},
        {"dl:lock:pid2:gain:i", "5"},
        {"dl:lock:pid2:gain:d", "0"},
        {"dl:lock:pid2:gain:i-cutoff", "50"},
        {"dl:lock:pid2:enabled", "#t"},
        {"dl:lock:pid2:output-channel", "51"},
        {"dl:lock:candidate-filter:top", "#t"},
        {"dl:lock:candidate-filter:positive-edge", "#t"},
        {"dl:lock:candidate-filter:negative-edge", "#t"},
        {"dl:lock:candidate-filter:edge-level", "1"},
        {"dl:lock:candidate-filter:edge-min-distance", "5"},
        {"dl:lock:candidate-filter:peak-noise-tolerance", "0.05"},
        {"dl:lock:relock:output-channel", "50"},
        {"dl:lock:window:input-channel", "0"},
        {"dl:lock:lockin:modulation-output-channel", "50"},
        {"dl:lock:lockin:frequency", "10"},
        {"dl:lock:lockin:amplitude", "0.1"},
        // The master laser's single-mode control: its last scan and the plateau it chose.
        {"dl:smc:state-txt", "\"Single mode\""},
        {"dl:smc:sm-state-txt", "\"Locked\""},
        {"dl:smc:scan:begin", "40"},
        {"dl:smc:scan:end", "100"},
        {"dl:smc:scan:stepsize", "0.25"},
        {"dl:smc:tuning:current-min", "120"},
        {"dl:smc:tuning:current-max", "180"},
        {"dl:smc:pid:setpoint", "0.1"},
        {"dl:smc:pid:tight-lock:all-gain", "1"},
        {"dl:smc:pid:tight-lock:p-gain", "0.5"},
        {"dl:smc:pid:tight-lock:i-gain", "2"},
        {"dl:smc:pid:relaxed-lock:all-gain", "1"},
        {"dl:smc:pid:relaxed-lock:p-gain", "0.2"},
        {"dl:smc:pid:relaxed-lock:i-gain", "0.5"},
        // The wide scan over the piezo voltage, and its recorder.
        {"wide-scan:output-channel", "50"},
        {"wide-scan:shape", "0"},
        {"wide-scan:scan-begin", "40"},
        {"wide-scan:scan-end", "100"},
        {"wide-scan:speed", "1"},
        {"wide-scan:value-set", "70"},
        {"wide-scan:value-act", "70"},
        {"wide-scan:value-unit", "\"V\""},
        {"wide-scan:state-txt", "\"Idle\""},
        {"wide-scan:recorder-stepsize-set", "0.06"},
        {"wide-scan:memory-size", "1000"},
        {"recorder:enabled", "#t"},
        {"recorder:inputs:channel1:signal", "0"},
        {"recorder:inputs:channel2:signal", "1"},
        {"recorder:data:memory-size", "1000"},
        {"recorder:data:zoom-offset", "70"},
        {"recorder:data:zoom-amplitude", "60"},
        // The power stabilisation and the external photodiode.
        {"power-stabilization:input-channel", "55"},
        {"power-stabilization:output-channel", "51"},
        {"power-stabilization:gain:all", "1"},
        {"power-stabilization:gain:p", "1"},
        {"power-stabilization:gain:i", "10"},
        {"pd-ext:input-channel", "0"},
        {"pd-ext:cal-factor", "1"},
    };
    return settings;
}

// The same below a frequency-conversion stage ("nlo:shg:", "nlo:fhg:").
const std::vector<std::pair<const char*, const char*>>& stageSettings()
{
    static const std::vector<std::pair<const char*, const char*>> settings = {
        {"scope:variant", "0"},
        {"scope:update-rate", "5"},
        {"scope:channel1:signal", "83"},
        {"scope:channel2:signal", "80"},
        {"scope:channelx:xy-signal", "101"},
        {"scope:channelx:scope-timescale", "20"},
        {"scope:channelx:spectrum-range", "50"},
        {"scan:enabled", "#t"},
        {"scan:signal-type", "0"},
        {"scan:output-channel", "90"},
        {"scan:offset", "50"},
        {"scan:amplitude", "30"},
        {"scan:frequency", "20"},
        {"lock:type", "2"},
        {"lock:error-channel", "80"},
        {"lock:pid-selection", "1"},
        {"lock:state-txt", "\"Idle\""},
        {"lock:pid1:gain:all", "1"},
        {"lock:pid1:gain:p", "1.5"},
        {"lock:pid1:gain:i", "20"},
        {"lock:pid1:gain:d", "0.001"},
        {"lock:pid1:gain:i-cutoff", "100"},
        {"lock:pid1:gain:i-cutoff-enabled", "#t"},
        {"lock:pid1:enabled", "#t"},
        {"lock:pid1:output-channel", "90"},
        {"lock:pid2:gain:all", "1"},
        {"lock:pid2:gain:p", "0.5"},
        {"lock:pid2:gain:i", "2"},
        {"lock:pid2:gain:d", "0"},
        {"lock:pid2:gain:i-cutoff", "20"},
        {"lock:pid2:enabled", "#t"},
        {"lock:pid2:output-channel", "90"},
        {"lock:candidate-filter:top", "#t"},
        {"lock:candidate-filter:positive-edge", "#t"},
        {"lock:candidate-filter:negative-edge", "#t"},
        {"lock:candidate-filter:edge-level", "1"},
        {"lock:relock:output-channel", "90"},
        {"lock:window:input-channel", "83"},
        {"lock:analog-dl-gain:p-gain", "0.5"},
        {"lock:local-oscillator:enabled", "#t"},
    };
    return settings;
}

// ---- drift of the measured values -----------------------------------------------------------------------------

// Moves the subscribed read-only real parameters (the measured values of a device) on slow sine waves around the
// value each had when it was first seen. Settable parameters keep the values they are given; other types are
// left alone.
class Drift {
public:
    void tick(ScriptedController& controller, Clock::time_point now)
    {
        for (const auto& subscription : controller.subscriptions()) {
            auto wave = waves_.find(subscription.path);
            if (wave == waves_.end()) {
                const DeviceObject* object = controller.model().find(subscription.path);
                if (!object || object->kind != ObjectKind::Parameter || object->typeId != kTypeReal
                    || object->writeLevel != -1)
                    continue;
                const auto base = Literal::number(controller.value(subscription.path));
                if (!base || !std::isfinite(*base)) continue;
                wave = waves_.emplace(subscription.path, waveFor(subscription.path, *base, now)).first;
            }
            const Wave& w = wave->second;
            const double seconds = std::chrono::duration<double>(now - w.start).count();
            const double angle = 2.0 * kPi * seconds / w.periodSeconds;
            // Around zero only upwards, so that powers and currents do not turn negative.
            const double swing = w.base != 0.0 ? std::sin(angle) : 1.0 - std::cos(angle);
            controller.setValue(subscription.path, Literal::real(w.base + w.amplitude * swing));
        }
    }

private:
    struct Wave {
        Clock::time_point start;
        double base = 0.0;
        double amplitude = 1.0;
        double periodSeconds = 30.0;
    };

    // Starts at the value itself and swings by 5 % of it, up or down first (from zero between 0 and 2), one turn
    // in 20 to 59 s; direction and period follow from the name, so that neighbouring values do not move in step.
    static Wave waveFor(const std::string& path, double base, Clock::time_point now)
    {
        const std::size_t hash = std::hash<std::string>{}(path);
        Wave wave;
        wave.start = now;
        wave.base = base;
        wave.amplitude = base != 0.0 ? std::fabs(base) * 0.05 * ((hash / 40) % 2 == 0 ? 1.0 : -1.0) : 1.0;
        wave.periodSeconds = 20.0 + double(hash % 40);
        return wave;
    }

    std::map<std::string, Wave> waves_;
};

// ---- helpers on the controller --------------------------------------------------------------------------------

bool hasParameter(const ScriptedController& controller, const std::string& path)
{
    const DeviceObject* object = controller.model().find(path);
    return object && object->kind == ObjectKind::Parameter;
}

double numberAt(const ScriptedController& controller, const std::string& path, double fallback)
{
    if (!hasParameter(controller, path)) return fallback;
    const auto value = Literal::number(controller.value(path));
    return value && std::isfinite(*value) ? *value : fallback;
}

int intAt(const ScriptedController& controller, const std::string& path, int fallback)
{
    return static_cast<int>(std::lround(numberAt(controller, path, fallback)));
}

// Sets a parameter when it exists and its value differs, so that an unchanged value is not pushed again.
void update(ScriptedController& controller, const std::string& path, const std::string& literal)
{
    if (hasParameter(controller, path) && controller.value(path) != literal) controller.setValue(path, literal);
}

// The unit of a signal; the scan output's and the PIDs' is that of the signal they drive.
std::string unitOf(const ScriptedController& controller, int signal, const std::string& scanPrefix)
{
    const std::string unit = signalInfo(signal).unit;
    if (unit != "*") return unit;
    const std::string routed = signalInfo(intAt(controller, scanPrefix + "scan:output-channel", 50)).unit;
    return routed == "*" ? "V" : routed;
}

// Where the laser is within its mode at that piezo voltage, 0 to 1: it hops to the next mode every 6.5 V.
double modeOf(double voltage)
{
    const double hop = 6.5;
    return std::fmod(std::fmod(voltage, hop) + hop, hop) / hop;
}

// The recorder's samples first to first + count - 1 of its 1000 over the scan range, with the index record.
std::string recording(long first, long count)
{
    constexpr long kRecorded = 1000;
    first = std::clamp(first, 0L, kRecorded);
    count = std::clamp(count, 0L, kRecorded - first);
    std::vector<double> x, y1, y2;
    for (long i = first; i < first + count; ++i) {
        const double t = 40.0 + 60.0 * double(i) / double(kRecorded - 1);
        const double mode = modeOf(t);
        x.push_back(t);
        y1.push_back(0.5 + 1.2 * mode);
        y2.push_back(0.8 * std::exp(-std::pow((mode - 0.5) / 0.08, 2)));
    }
    std::string index;
    appendInt(index, static_cast<std::int32_t>(first));
    appendInt(index, static_cast<std::int32_t>(count));
    return block('i', index) + block('x', floats(x)) + block('y', floats(y1)) + block('Y', floats(y2));
}

// When data renewed now are due next: one interval after the last due time, so that the rate holds whatever
// the tick, or one interval from now after the first renewal and when the ticks fell behind.
Clock::time_point nextDue(Clock::time_point due, Clock::duration interval, Clock::time_point now)
{
    if (due == Clock::time_point{} || due + interval <= now) return now + interval;
    return due + interval;
}

}  // namespace

// ---- Impl -----------------------------------------------------------------------------------------------------

class Demonstration::Impl {
public:
    explicit Impl(ScriptedController& c) : controller(c), start(Clock::now()) {}

    // A scope and the lock that reads it: the head's master scope, or a conversion stage's.
    struct Scope {
        std::string prefix;      // "laser1:" or "laser1:nlo:shg:"
        std::string lockPrefix;  // "laser1:dl:lock:" or "laser1:nlo:shg:lock:"
        Cavity cavity;
        Clock::time_point due{};
        std::uint32_t frames = 0;
    };

    struct Recorder {
        std::string prefix;  // "laser1:"
        Clock::time_point due{};
        std::uint32_t frames = 0;
    };

    void prepare();
    void tick(Clock::time_point now);
    void nameChannels(const Scope& scope);
    void renewScope(Scope& scope, double seconds);
    void renewRecording(Recorder& recorder, double seconds);
    void writeSmcScan(const std::string& head);
    void writeOptimizationProgress(const std::string& head);

    ScriptedController& controller;
    const Clock::time_point start;
    std::vector<Scope> scopes;
    std::vector<Recorder> recorders;
    Drift drift;

    std::mutex mutex;  // serialises tick(), and so guards the members above; guards the members below
    std::condition_variable wake;
    bool stopping = false;
    std::thread thread;
};

void Demonstration::Impl::prepare()
{
    const DeviceModel& model = controller.model();
    const std::vector<std::pair<std::string, std::string>> identity = {
        {"system-model", Literal::quote(kSystemModel)},
        {"system-type", "\"KYRpro\""},
        {"serial-number", "\"DEMO-0001\""},
        {"system-label", "\"demo\""},
        {"fw-ver", "\"3.5.0\""},
        {"laser1:label", "\"Head 1\""},
        {"laser1:product-name", "\"Demo DL-TA-SHG\""},
        {"laser2:label", "\"Head 2\""},
        {"laser2:product-name", "\"Demo DL\""},
    };
    for (const auto& [path, literal] : identity)
        if (hasParameter(controller, path)) controller.setValue(path, literal);
    for (int head = 1; head <= 4; ++head) {
        const std::string prefix = "laser" + std::to_string(head) + ":";
        if (!model.find(prefix + "scope:data")) continue;
        for (const auto& [path, literal] : headSettings())
            if (hasParameter(controller, prefix + path)) controller.setValue(prefix + path, literal);
        Scope master;
        master.prefix = prefix;
        master.lockPrefix = prefix + "dl:lock:";
        master.cavity.centre = numberAt(controller, prefix + "scan:offset", 70.0) - 3.0;
        master.cavity.fsr = 8.0;
        master.cavity.period = 31.0 + 4.0 * head;
        scopes.push_back(master);
        for (const char* stage : {"nlo:shg:", "nlo:fhg:"}) {
            const std::string stagePrefix = prefix + stage;
            if (!model.find(stagePrefix + "scope:data")) continue;
            for (const auto& [path, literal] : stageSettings())
                if (hasParameter(controller, stagePrefix + path)) controller.setValue(stagePrefix + path, literal);
            Scope conversion;
            conversion.prefix = stagePrefix;
            conversion.lockPrefix = stagePrefix + "lock:";
            conversion.cavity.centre = numberAt(controller, stagePrefix + "scan:offset", 50.0) + 2.0;
            conversion.cavity.fsr = 12.0;
            conversion.cavity.finesse = 120.0;
            conversion.cavity.peak = 1.5;
            conversion.cavity.period = 43.0 + 3.0 * head;
            scopes.push_back(conversion);
        }
        if (model.find(prefix + "recorder:data:zoom-data")) {
            recorders.push_back(Recorder{prefix, {}, 0});
            update(controller, prefix + "recorder:data:recorded-sample-count", "1000");
            if (model.find(prefix + "recorder:data:get-data")) {
                // The download reads a fixed recording computed from the arguments alone: the handler runs
                // under the controller's lock and must not call the controller.
                controller.setCommandHandler(prefix + "recorder:data:get-data",
                                             [](const std::vector<std::string>& arguments) {
                                                 const long first = std::stol(arguments.at(0));
                                                 const long count = std::stol(arguments.at(1));
                                                 return Literal::binary(recording(first, count));
                                             });
            }
        }
        writeSmcScan(prefix);
        writeOptimizationProgress(prefix);
    }
    // Every display has data from its first read on; the first tick renews it.
    for (Scope& scope : scopes) {
        nameChannels(scope);
        renewScope(scope, 0.0);
    }
    for (Recorder& recorder : recorders) renewRecording(recorder, 0.0);
}

void Demonstration::Impl::tick(Clock::time_point now)
{
    const double seconds = std::chrono::duration<double>(now - start).count();
    drift.tick(controller, now);
    for (Scope& scope : scopes) {
        nameChannels(scope);
        if (now < scope.due) continue;
        renewScope(scope, seconds);
        // At the refresh rate the program chose (1 to 10 per second).
        const int rate = std::clamp(intAt(controller, scope.prefix + "scope:update-rate", 5), 1, 50);
        scope.due = nextDue(scope.due, std::chrono::microseconds(1000000 / rate), now);
    }
    for (Recorder& recorder : recorders) {
        if (now < recorder.due) continue;
        renewRecording(recorder, seconds);
        recorder.due = nextDue(recorder.due, std::chrono::milliseconds(500), now);
    }
}

// The controller names each scope channel after the signal it shows; the x axis is the time, the frequency or,
// in the XY display, the signal on the x channel.
void Demonstration::Impl::nameChannels(const Scope& scope)
{
    const std::string& p = scope.prefix;
    for (const char* channel : {"channel1", "channel2"}) {
        const int signal = intAt(controller, p + "scope:" + channel + ":signal", 0);
        update(controller, p + "scope:" + channel + ":name", Literal::quote(signalInfo(signal).name));
        update(controller, p + "scope:" + channel + ":unit", Literal::quote(unitOf(controller, signal, p)));
    }
    const int variant = intAt(controller, p + "scope:variant", 0);
    std::string name = "Time";
    std::string unit = "ms";
    if (variant == 2) {
        name = "Frequency";
        unit = "kHz";
    } else if (variant == 0) {
        const int signal = intAt(controller, p + "scope:channelx:xy-signal", 101);
        name = signalInfo(signal).name;
        unit = unitOf(controller, signal, p);
    }
    update(controller, p + "scope:channelx:name", Literal::quote(name));
    update(controller, p + "scope:channelx:unit", Literal::quote(unit));
}

// One frame of the scope: in the XY display the channels over the scan output, in the time base over one
// time scale of a triangular scan, in the frequency base their noise spectrum; and the lock candidates on the
// transmission peaks and edges of the XY display.
void Demonstration::Impl::renewScope(Scope& scope, double seconds)
{
    const std::string& p = scope.prefix;
    const Cavity& cavity = scope.cavity;
    const int variant = intAt(controller, p + "scope:variant", 0);
    const double offset = numberAt(controller, p + "scan:offset", cavity.centre);
    const double amplitude = std::max(1e-6, std::fabs(numberAt(controller, p + "scan:amplitude", 20.0)));
    const bool error1 = isErrorSignal(intAt(controller, p + "scope:channel1:signal", 0));
    const bool error2 = isErrorSignal(intAt(controller, p + "scope:channel2:signal", 1));
    constexpr int kSamples = 1000;
    Noise noise(++scope.frames);
    std::vector<double> x(kSamples), y1(kSamples), y2(kSamples);
    if (variant == 2) {
        const double range = std::max(1e-3, numberAt(controller, p + "scope:channelx:spectrum-range", 50.0));
        for (int i = 0; i < kSamples; ++i) {
            const double f = range * (i + 1) / kSamples;
            x[i] = f;
            const double floor = 2e-4 * (1.0 + 3.0 / (1.0 + f)) * (1.0 + 0.3 * noise.next());
            const double line = 5e-3 / (1.0 + std::pow((f - range * 0.4) / (range * 0.01), 2));
            y1[i] = floor + line;
            y2[i] = floor * 0.6 + line * 0.3;
        }
    } else {
        const double timescale = std::max(1e-3, numberAt(controller, p + "scope:channelx:scope-timescale", 20.0));
        const double frequency = std::max(0.1, numberAt(controller, p + "scan:frequency", 20.0));
        for (int i = 0; i < kSamples; ++i) {
            double position;
            if (variant == 1) {
                const double t = timescale * i / (kSamples - 1);  // ms
                x[i] = t;
                const double phase = std::fmod(t * 1e-3 * frequency, 1.0);
                const double triangle = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
                position = offset + 0.5 * amplitude * triangle;
            } else {
                position = offset - 0.5 * amplitude + amplitude * i / (kSamples - 1);
                x[i] = position;
            }
            y1[i] = cavity.signal(error1, position, seconds) + 0.01 * noise.next();
            y2[i] = cavity.signal(error2, position, seconds) + 0.01 * noise.next();
        }
    }
    controller.setValue(p + "scope:data",
                        Literal::binary(block('x', floats(x)) + block('y', floats(y1)) + block('Y', floats(y2))));

    // Lock candidates: the top of every transmission peak in the scan and the two edges at half its height.
    if (!hasParameter(controller, scope.lockPrefix + "candidates")) return;
    std::string records;
    if (variant == 0) {
        const double low = offset - 0.5 * amplitude;
        const double high = offset + 0.5 * amplitude;
        const double halfWidth = cavity.fsr / (kPi * std::sqrt(cavity.finesse));
        const double first = cavity.resonance(seconds) + std::ceil((low - cavity.resonance(seconds)) / cavity.fsr)
                                                             * cavity.fsr;
        for (double top = first; top <= high && records.size() < 9 * 30; top += cavity.fsr) {
            const double y = error1 ? 0.0 : cavity.peak;
            records += lockPointRecord(top, y, error1 ? 0 : 1);
            if (!error1) {
                if (top - halfWidth >= low) records += lockPointRecord(top - halfWidth, cavity.peak / 2, 3);
                if (top + halfWidth <= high) records += lockPointRecord(top + halfWidth, cavity.peak / 2, 4);
            }
        }
    }
    controller.setValue(scope.lockPrefix + "candidates", Literal::binary(block('c', records)));
}

// The wide scan's view of its recording: both channels with their spread over the zoomed range of the piezo
// voltage, over which the laser hops between modes.
void Demonstration::Impl::renewRecording(Recorder& recorder, double seconds)
{
    const std::string& p = recorder.prefix;
    for (const char* channel : {"channel1", "channel2"}) {
        const int signal = intAt(controller, p + "recorder:inputs:" + channel + ":signal", 0);
        update(controller, p + "recorder:data:" + channel + ":signal", std::to_string(signal));
        update(controller, p + "recorder:data:" + channel + ":name", Literal::quote(signalInfo(signal).name));
        update(controller, p + "recorder:data:" + channel + ":unit", Literal::quote(unitOf(controller, signal, p)));
    }
    const int xSignal = intAt(controller, p + "wide-scan:output-channel", 50);
    update(controller, p + "recorder:data:channelx:name", Literal::quote(signalInfo(xSignal).name));
    update(controller, p + "recorder:data:channelx:unit", Literal::quote(unitOf(controller, xSignal, p)));

    const double offset = numberAt(controller, p + "recorder:data:zoom-offset", 70.0);
    const double amplitude = std::max(1e-6, std::fabs(numberAt(controller, p + "recorder:data:zoom-amplitude", 60.0)));
    constexpr int kSamples = 500;
    Noise noise(++recorder.frames + 7777);
    std::vector<double> x(kSamples), y1(kSamples), y2(kSamples), lo1(kSamples), hi1(kSamples), lo2(kSamples),
        hi2(kSamples);
    const double shift = 0.3 * std::sin(2.0 * kPi * seconds / 53.0);
    for (int i = 0; i < kSamples; ++i) {
        const double t = offset - 0.5 * amplitude + amplitude * i / (kSamples - 1);
        x[i] = t;
        // A saw tooth of mode hops with a resonance on each step.
        const double mode = modeOf(t + shift);
        y1[i] = 0.5 + 1.2 * mode + 0.02 * noise.next();
        y2[i] = 0.8 * std::exp(-std::pow((mode - 0.5) / 0.08, 2)) + 0.02 * noise.next();
        const double spread1 = 0.05 + 0.02 * std::fabs(noise.next());
        const double spread2 = 0.03 + 0.02 * std::fabs(noise.next());
        lo1[i] = y1[i] - spread1;
        hi1[i] = y1[i] + spread1;
        lo2[i] = y2[i] - spread2;
        hi2[i] = y2[i] + spread2;
    }
    controller.setValue(p + "recorder:data:zoom-data",
                        Literal::binary(block('x', floats(x)) + block('y', floats(y1)) + block('Y', floats(y2))
                                        + block('a', floats(lo1)) + block('A', floats(hi1))
                                        + block('b', floats(lo2)) + block('B', floats(hi2))));
}

// The single-mode control's last scan of the piezo voltage: the SMC error falls in steps where the laser hops
// between modes, the photodiodes follow the power, and the widest step in the middle is the chosen plateau.
void Demonstration::Impl::writeSmcScan(const std::string& head)
{
    const std::string data = head + "dl:smc:scan:data:";
    if (!hasParameter(controller, data + "output")) return;
    const double begin = numberAt(controller, head + "dl:smc:scan:begin", 40.0);
    const double end = numberAt(controller, head + "dl:smc:scan:end", 100.0);
    constexpr int kSamples = 241;
    Noise noise(4242);
    std::vector<double> output, stokes, pd1, pd2, sum, fine;
    for (int i = 0; i < kSamples; ++i) {
        const double v = begin + (end - begin) * i / (kSamples - 1);
        const double s = (v - begin) / (end - begin);
        const int step = std::min(4, int(s * 5.0));
        const double within = s * 5.0 - step;
        output.push_back(v);
        stokes.push_back(0.8 - 0.4 * step + 0.25 * within + 0.01 * noise.next());
        pd1.push_back(1.0 + 0.6 * s + 0.1 * std::sin(2.0 * kPi * within) + 0.01 * noise.next());
        pd2.push_back(0.7 + 0.4 * s - 0.05 * std::sin(2.0 * kPi * within) + 0.01 * noise.next());
        sum.push_back(pd1.back() + pd2.back());
        fine.push_back(0.3 + 0.2 * std::sin(2.0 * kPi * within) + 0.01 * noise.next());
    }
    const double width = (end - begin) / 5.0;
    const double centre = begin + 2.5 * width;
    controller.setValue(data + "output", Literal::binary(floats(output)));
    controller.setValue(data + "stokes", Literal::binary(floats(stokes)));
    controller.setValue(data + "PD1", Literal::binary(floats(pd1)));
    controller.setValue(data + "PD2", Literal::binary(floats(pd2)));
    controller.setValue(data + "sum", Literal::binary(floats(sum)));
    controller.setValue(data + "fine-in1", Literal::binary(floats(fine)));
    controller.setValue(data + "plateaus", Literal::binary(floats({centre - 0.4 * width, centre + 0.4 * width,
                                                                    begin + 0.6 * width, begin + 0.9 * width})));
    const std::string result = head + "dl:smc:result:";
    update(controller, result + "plateau-piezo-center", Literal::real(centre));
    update(controller, result + "plateau-piezo-width", Literal::real(0.8 * width));
    // The SMC error half-way along the third step, where the plateau's centre lies.
    update(controller, result + "plateau-error-center", Literal::real(0.8 - 0.4 * 2 + 0.25 * 0.5));
    update(controller, result + "plateau-slope", Literal::real(0.25 / width));
}

// The powers of each iteration of the last automatic power optimisation of the head's stages: each climbs to
// its optimum and settles.
void Demonstration::Impl::writeOptimizationProgress(const std::string& head)
{
    const std::pair<const char*, double> stages[] = {
        {"amp", 1800.0}, {"seed-probe", 25.0}, {"fiber", 900.0}, {"shg", 450.0}, {"fhg", 60.0},
    };
    for (const char* owner : {"dl:", "amp:", "nlo:"}) {
        const std::string prefix = head + owner + "power-optimization:progress-data-";
        for (const auto& [stage, optimum] : stages) {
            if (!hasParameter(controller, prefix + stage)) continue;
            std::vector<double> powers;
            for (int i = 0; i < 24; ++i)
                powers.push_back(optimum * (1.0 - 0.6 * std::exp(-i / 4.0)) * (1.0 + 0.01 * std::sin(1.7 * i)));
            controller.setValue(prefix + stage, Literal::binary(floats(powers)));
        }
    }
}

// ---- Demonstration --------------------------------------------------------------------------------------------

Demonstration::Demonstration(ScriptedController& controller) : impl_(std::make_unique<Impl>(controller))
{
    impl_->prepare();
}

Demonstration::~Demonstration()
{
    stop();
}

void Demonstration::start()
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (impl_->thread.joinable()) return;
    impl_->stopping = false;
    Impl* impl = impl_.get();
    impl_->thread = std::thread([impl] {
        std::unique_lock<std::mutex> lock(impl->mutex);
        auto next = Clock::now();
        while (!impl->stopping) {
            impl->tick(Clock::now());
            next += kTick;
            const auto now = Clock::now();
            if (next < now) next = now;
            impl->wake.wait_until(lock, next, [impl] { return impl->stopping; });
        }
    });
}

void Demonstration::stop()
{
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopping = true;
        thread = std::move(impl_->thread);
    }
    impl_->wake.notify_all();
    if (thread.joinable()) thread.join();
}

void Demonstration::tick(std::chrono::steady_clock::time_point now)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->tick(now);
}

}  // namespace testpeer
