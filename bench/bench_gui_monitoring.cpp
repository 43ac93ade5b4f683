// The GUI-side cost of monitored values: 400 parameters of a connected
// system are subscribed at 100 ms each (10 updates per second per parameter)
// and the scripted controller pushes every one of them at every tick. Each
// parameter's values are received as a bound widget receives them (the typed
// and the QVariant value signals).
//
// Measured over a wall-clock window while the Qt event loop runs: the CPU
// time of the GUI thread (the SDK served as its sockets have input, with its
// reading and parsing, the posted result events and the signal delivery)
// per second of wall-clock time, and the updates delivered per second. Nobody
// shows or logs the traffic, as in the program with its communication display
// closed. The scripted controller runs on a thread of its own and is not
// counted.
//
// Target: below 3 % of one core.

#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcontroller.h>
#include <MelixNexal/nexalsystem.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <time.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "testpeer/scriptedcontroller.h"

namespace {

constexpr int parameterCount = 400;
constexpr unsigned int intervalMs = 100;

std::string parameterName(int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "p%04d", i);
    return name;
}

std::string description()
{
    std::string xml = "<system name=\"bench\"><module>";
    for (int i = 0; i < parameterCount; ++i)
        xml += "<param name=\"" + parameterName(i) + "\" type=\"real\" mode=\"readonly\"/>";
    return xml + "</module></system>";
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Runs the event loop for the given wall-clock time.
void runEventLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// One controller, one connected system and 400 subscribed parameters with
// their receivers, for the whole run.
struct MonitoringSetup
{
    MonitoringSetup()
        : controller(testpeer::DeviceModel::fromString(description()), testpeer::ControllerOptions{})
    {
        controller.setPushMode(testpeer::PushMode::Always);
        controller.start();
        for (int i = 0; i < parameterCount; ++i)
            controller.setValue(parameterName(i), std::to_string(i) + ".5");

        if (!system.buildTreeFromXml(QByteArray::fromStdString(description())))
            throw std::runtime_error("description not built");
        bool announced = false;
        QObject::connect(&system, &melix::AbstractSystem::connectedToggled, &receiver,
                         [&announced](bool) { announced = true; });
        if (!system.connectTcpAsync(QStringLiteral("127.0.0.1"), controller.commandPort(),
                                    controller.monitorPort()))
            throw std::runtime_error("connect not started");
        QElapsedTimer clock;
        clock.start();
        while (!announced && clock.elapsed() < 10000)
            runEventLoop(10);
        if (!system.isConnected())
            throw std::runtime_error("not connected");

        for (int i = 0; i < parameterCount; ++i) {
            auto *parameter = static_cast<melix::NexalRealParameter *>(system.findNexalObject(
                QString::fromStdString(parameterName(i)), &melix::NexalRealParameter::staticMetaObject));
            if (!parameter)
                throw std::runtime_error("parameter missing");
            QObject::connect(parameter, QOverload<double>::of(&melix::NexalRealParameter::valueChanged),
                             &receiver, [this](double value) { lastValue = value; ++updates; });
            QObject::connect(
                parameter,
                QOverload<QVariant, QDateTime, melix::NexalRequestError,
                          melix::NexalParameterRequestType>::of(&melix::NexalParameter::valueChanged),
                &receiver,
                [this](const QVariant &, const QDateTime &timestamp, const melix::NexalRequestError &,
                       melix::NexalParameterRequestType) { lastTimestamp = timestamp; });
            parameter->subscribe(&receiver, nullptr, intervalMs, 0.0);
            parameters.push_back(parameter);
        }
        // Until every parameter is pushed at its pace.
        clock.restart();
        while (clock.elapsed() < 10000 &&
               int(controller.subscriptions().size()) < parameterCount)
            runEventLoop(50);
        if (int(controller.subscriptions().size()) < parameterCount)
            throw std::runtime_error("not every parameter subscribed");
        runEventLoop(500);
    }

    ~MonitoringSetup()
    {
        system.disconnect();
        controller.stop();
    }

    testpeer::ScriptedController controller;
    QObject receiver;
    melix::NexalSystem system;
    std::vector<melix::NexalRealParameter *> parameters;
    long long updates = 0;
    double lastValue = 0.0;
    QDateTime lastTimestamp;
};

std::unique_ptr<MonitoringSetup> monitoringSetup;

MonitoringSetup &setup()
{
    if (!monitoringSetup)
        monitoringSetup = std::make_unique<MonitoringSetup>();
    return *monitoringSetup;
}

void BM_MonitoredValuesGuiThreadCpu(benchmark::State &state)
{
    MonitoringSetup &s = setup();
    const int windowMs = int(state.range(0));
    double cpuSeconds = 0.0;
    double wallSeconds = 0.0;
    long long updates = 0;
    for (auto _ : state) {
        const long long updatesBefore = s.updates;
        QElapsedTimer wall;
        const double cpuBefore = threadCpuSeconds();
        wall.start();
        runEventLoop(windowMs);
        const double cpu = threadCpuSeconds() - cpuBefore;
        const double elapsed = double(wall.nsecsElapsed()) * 1e-9;
        state.SetIterationTime(elapsed);
        cpuSeconds += cpu;
        wallSeconds += elapsed;
        updates += s.updates - updatesBefore;
    }
    state.counters["gui_cpu_percent"] = 100.0 * cpuSeconds / wallSeconds;
    state.counters["updates_per_s"] = double(updates) / wallSeconds;
    state.counters["expected_per_s"] = double(parameterCount) * 1000.0 / intervalMs;
    state.counters["cpu_us_per_update"] = updates > 0 ? cpuSeconds * 1e6 / double(updates) : 0.0;
}
BENCHMARK(BM_MonitoredValuesGuiThreadCpu)
    ->Arg(2000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    melix::NexalController::instance()->initialize();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    monitoringSetup.reset();
    melix::NexalController::instance()->deinitialize();
    return 0;
}
