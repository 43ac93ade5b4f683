// The program as a user starts it: melix-kyrpro as a child process (offscreen,
// a settings folder of its own, nothing saved yet) started with --host
// 127.0.0.1 and the ports of the scripted controller, which serves the
// product's device description with an identity, a supported firmware version
// and a system model, and pushes values only when they change.
//
// BM_StartToShownAndConnected: the time from starting the process to its main
// window shown and connected (the iteration time, startup_ms). The signal is
// the controller seeing the monitoring subscription of
// "system-messages:count-new": only the new-message counter in the main
// window's top bar subscribes it, and a bound label subscribes when it is
// shown, over a connected monitoring line. Also reported: the time to the
// command line's connection (tcp_ms) and to the subscription of
// "system-model" (model_ms). Each iteration first starts a minimal Qt window
// (bench_minimal_window: one widget, announced on its first paint) on the
// same display, the baseline (minimal_ms), and reports the program's start
// as a ratio to it (ratio); min, median and max over the iterations of
// startup_ms, minimal_ms and ratio are reported too. Target: ratio at most
// 1.3 with four heads.
//
// The programs run on the platform the benchmark is given in QT_QPA_PLATFORM
// (for a virtual display: xvfb-run with QT_QPA_PLATFORM=xcb), offscreen when
// it is not set.
//
// BM_IdleCpuShare: the program connected and idle with its main window shown
// (the device-control area built for the model, every shown widget
// subscribed, no value changing): its process CPU time (user + system, read
// from /proc/<pid>/stat) per wall-clock second over 30 s, as a percentage of
// one core (cpu_percent). The count starts once the dashboard's row of the
// last head has subscribed its product name and then, for 3 s, the
// subscriptions have been unchanged and the program has used at most 50 ms of
// processor time. Beside it, over the same 30 s, the minimal Qt window
// (bench_minimal_window, started with the program on the same platform): its
// share (baseline_cpu_percent) and the program's as a multiple of it (ratio;
// a window that used no tick of /proc/<pid>/stat counts as one, so the ratio
// is then an upper bound). The tick is 10 ms, so the shares are multiples of
// 1/30 of a percent. Target: at most 0.2 % of one core with four heads.
//
// Arguments: 0 the run script's demonstration model "1:DL-TA-SHG-servo 2:DL",
// 1 four full heads "1:...4:DL-TA-SHG-FHG-servo-smc" with "0:ZORF1-PDH1-PFD1".

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "testpeer/literal.h"
#include "testpeer/scriptedcontroller.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

const char *const ShownAndConnectedPath = "system-messages:count-new";
const char *const SystemModelPath = "system-model";

std::string modelFor(int index)
{
    if (index == 0)
        return "1:DL-TA-SHG-servo 2:DL";
    const std::string head = "DL-TA-SHG-FHG-servo-smc";
    return "1:" + head + " 2:" + head + " 3:" + head + " 4:" + head + " 0:ZORF1-PDH1-PFD1";
}

int lastHead(int index)
{
    return index == 0 ? 2 : 4;
}

std::unique_ptr<testpeer::ScriptedController> startController(const std::string &model)
{
    auto controller = std::make_unique<testpeer::ScriptedController>(
        testpeer::DeviceModel::fromFile(MELIX_BENCH_PRODUCT_DESCRIPTION));
    controller->setValue("system-model", testpeer::Literal::quote(model));
    controller->setValue("fw-ver", testpeer::Literal::quote("3.5.0"));
    controller->setValue("serial-number", testpeer::Literal::quote("SN-BENCH-1"));
    controller->setValue("system-label", testpeer::Literal::quote("bench"));
    controller->start();
    return controller;
}

// User plus system CPU time of a process in seconds; nullopt once it has ended.
std::optional<double> processCpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    // The command name in parentheses may hold blanks: the fields follow the last ')'.
    const int close = line.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // Field 3 (state) is the first after the name; utime and stime are fields 14 and 15.
    if (fields.size() < 13 || fields.at(0) == "Z" || fields.at(0) == "X")
        return std::nullopt;
    const double ticks = double(fields.at(11).toULongLong() + fields.at(12).toULongLong());
    return ticks / double(sysconf(_SC_CLK_TCK));
}

// The environment of the programs started: the platform given to the
// benchmark, offscreen without one.
QProcessEnvironment programEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// Min, median and max of the samples (zeros without samples).
struct Spread
{
    double min = 0.0;
    double median = 0.0;
    double max = 0.0;
};

Spread spread(std::vector<double> samples)
{
    if (samples.empty())
        return Spread();
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    const double median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2.0;
    return Spread{samples.front(), median, samples.back()};
}

void addSpread(benchmark::State &state, const std::string &name, const std::vector<double> &samples)
{
    const Spread s = spread(samples);
    state.counters[name + "_min"] = s.min;
    state.counters[name + "_median"] = s.median;
    state.counters[name + "_max"] = s.max;
}

// The minimal Qt window's start: milliseconds from starting the process to
// its first paint; negative when it did not announce it within 30 s.
double minimalWindowStartMs()
{
    QProcess process;
    process.setProcessEnvironment(programEnvironment());
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(MELIX_BENCH_MINIMAL_WINDOW), QStringList());
    double shownMs = -1.0;
    if (process.waitForStarted(10000)) {
        QByteArray output;
        while (!output.contains("shown\n") && clock.elapsed() < 30000 && process.waitForReadyRead(30000))
            output += process.readAllStandardOutput();
        if (output.contains("shown\n"))
            shownMs = double(clock.nsecsElapsed()) * 1e-6;
    }
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(10000);
    }
    return shownMs;
}

// The minimal Qt window, running while the object lives: the baseline of the
// idle program's share.
class MinimalWindow
{
public:
    MinimalWindow()
    {
        m_process.setProcessEnvironment(programEnvironment());
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(QStringLiteral(MELIX_BENCH_MINIMAL_WINDOW), QStringList());
        if (!m_process.waitForStarted(10000))
            throw std::runtime_error("the minimal window did not start");
    }
    ~MinimalWindow()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    qint64 pid() const { return m_process.processId(); }
    bool running() const { return m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
};

// melix-kyrpro started against the controller, with a fresh settings folder;
// ended with SIGTERM (SIGKILL when that fails) when it goes out of scope.
class Program
{
public:
    explicit Program(const testpeer::ScriptedController &controller)
    {
        if (!m_configDir.isValid())
            throw std::runtime_error("no temporary settings folder");
        QProcessEnvironment environment = programEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_configDir.path());
        m_process.setProcessEnvironment(environment);
        // Files, so that a full pipe can never stall the program.
        m_process.setStandardOutputFile(m_configDir.filePath(QStringLiteral("stdout.txt")));
        m_process.setStandardErrorFile(m_configDir.filePath(QStringLiteral("stderr.txt")));
        m_arguments = QStringList{QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                                  QStringLiteral("--cmd-port"), QString::number(controller.commandPort()),
                                  QStringLiteral("--mon-port"), QString::number(controller.monitorPort())};
    }
    ~Program()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    void start()
    {
        m_process.start(QStringLiteral(MELIX_BENCH_PROGRAM), m_arguments);
        if (!m_process.waitForStarted(10000))
            throw std::runtime_error("melix-kyrpro did not start");
    }
    qint64 pid() const { return m_process.processId(); }
    bool running() const { return m_process.state() == QProcess::Running; }

private:
    QTemporaryDir m_configDir;
    QProcess m_process;
    QStringList m_arguments;
};

void BM_StartToShownAndConnected(benchmark::State &state)
{
    const std::string model = modelFor(int(state.range(0)));
    double tcpSum = 0.0;
    double modelSum = 0.0;
    std::vector<double> startups;
    std::vector<double> minimals;
    std::vector<double> ratios;
    for (auto _ : state) {
        // The baseline first, on the same display, outside the measured time.
        const double minimalMs = minimalWindowStartMs();
        if (minimalMs < 0) {
            state.SkipWithError("the minimal window did not show");
            break;
        }

        auto controller = startController(model);
        auto program = std::make_unique<Program>(*controller);

        QElapsedTimer clock;
        clock.start();
        program->start();
        if (!controller->waitForConnections(testpeer::Line::Command, 1, 30s)) {
            state.SkipWithError("the program did not connect");
            break;
        }
        const double tcpMs = double(clock.nsecsElapsed()) * 1e-6;
        if (!controller->waitForSubscription(SystemModelPath, 30s)) {
            state.SkipWithError("the program did not subscribe the system model");
            break;
        }
        const double modelMs = double(clock.nsecsElapsed()) * 1e-6;
        if (!controller->waitForSubscription(ShownAndConnectedPath, 30s)) {
            state.SkipWithError("the main window's top bar did not subscribe");
            break;
        }
        const double startupMs = double(clock.nsecsElapsed()) * 1e-6;
        state.SetIterationTime(startupMs * 1e-3);
        tcpSum += tcpMs;
        modelSum += modelMs;
        startups.push_back(startupMs);
        minimals.push_back(minimalMs);
        ratios.push_back(startupMs / minimalMs);
        // The program and then the controller end here, outside the measured time.
        program.reset();
    }
    const double iterations = std::max<double>(1.0, double(startups.size()));
    state.counters["tcp_ms"] = tcpSum / iterations;
    state.counters["model_ms"] = modelSum / iterations;
    addSpread(state, "startup_ms", startups);
    addSpread(state, "minimal_ms", minimals);
    addSpread(state, "ratio", ratios);
}

void BM_IdleCpuShare(benchmark::State &state)
{
    const std::string model = modelFor(int(state.range(0)));
    for (auto _ : state) {
        auto controller = startController(model);
        Program program(*controller);
        program.start();
        MinimalWindow baseline;
        if (!controller->waitForSubscription(ShownAndConnectedPath, 30s)) {
            state.SkipWithError("the main window's top bar did not subscribe");
            return;
        }
        // The dashboard's row of the last head shown (its product-name label
        // subscribes), then idle: the subscriptions unchanged for 3 s.
        const std::string lastRow = "laser" + std::to_string(lastHead(int(state.range(0)))) + ":product-name";
        if (!controller->waitForSubscription(lastRow, 60s)) {
            state.SkipWithError("the dashboard's last row did not subscribe");
            return;
        }
        // On a loaded machine the build of the window can pause longer than
        // that while it still works: quiet also means that the program used
        // no more than 50 ms of processor time in those 3 s.
        std::size_t subscriptions = controller->subscriptions().size();
        std::optional<double> quietSince = processCpuSeconds(program.pid());
        QElapsedTimer unchanged;
        unchanged.start();
        QElapsedTimer settling;
        settling.start();
        while (unchanged.elapsed() < 3000 && settling.elapsed() < 120000) {
            std::this_thread::sleep_for(100ms);
            const std::size_t now = controller->subscriptions().size();
            const std::optional<double> cpu = processCpuSeconds(program.pid());
            if (now != subscriptions || !cpu || !quietSince || *cpu - *quietSince > 0.05) {
                subscriptions = now;
                quietSince = cpu;
                unchanged.restart();
            }
        }
        if (unchanged.elapsed() < 3000) {
            state.SkipWithError("the program did not become quiet within 120 s");
            return;
        }

        const std::optional<double> cpuBefore = processCpuSeconds(program.pid());
        const std::optional<double> baselineBefore = processCpuSeconds(baseline.pid());
        QElapsedTimer wall;
        wall.start();
        // The measurement window itself: 30 s of wall-clock time.
        std::this_thread::sleep_for(30s);
        const std::optional<double> cpuAfter = processCpuSeconds(program.pid());
        const std::optional<double> baselineAfter = processCpuSeconds(baseline.pid());
        const double wallSeconds = double(wall.nsecsElapsed()) * 1e-9;
        if (!cpuBefore || !cpuAfter || !program.running()) {
            state.SkipWithError("the program ended during the measurement");
            return;
        }
        if (!baselineBefore || !baselineAfter || !baseline.running()) {
            state.SkipWithError("the minimal window ended during the measurement");
            return;
        }
        state.SetIterationTime(wallSeconds);
        const double percent = (*cpuAfter - *cpuBefore) / wallSeconds * 100.0;
        const double baselinePercent = (*baselineAfter - *baselineBefore) / wallSeconds * 100.0;
        const double tickPercent = 100.0 / double(sysconf(_SC_CLK_TCK)) / wallSeconds;
        state.counters["cpu_percent"] = percent;
        state.counters["baseline_cpu_percent"] = baselinePercent;
        state.counters["ratio"] = percent / std::max(baselinePercent, tickPercent);
        state.counters["cpu_s"] = *cpuAfter - *cpuBefore;
        state.counters["wall_s"] = wallSeconds;
        state.counters["subscriptions"] = double(subscriptions);
        state.counters["startup_cpu_s"] = *cpuBefore;
    }
}

} // namespace

BENCHMARK(BM_StartToShownAndConnected)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_IdleCpuShare)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
