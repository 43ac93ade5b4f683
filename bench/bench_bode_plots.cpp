// The Bode plots' cost.
//
// BM_PidCompute, BM_ZorfCompute, BM_MasterCompute: one compute() of each
// model on its 1000-point grid (the grids of the windows), beside
// BM_Log10Floor, a plain loop taking 20 * log10 of a precomputed array of
// 1000 magnitudes: the least any model has to do per point.
//
// BM_LaserWindowLive: the laser window of a diode laser (page "Master") shown
// offscreen while the scripted controller, serving the product's description
// on loopback, pushes new values of PID 1's four gains every 100 ms; every
// push recomputes and redraws the curves. Over 30 s of wall-clock time it
// reports the process's CPU time per wall-clock second (cpu_share, the
// controller's own thread included) and the GUI thread's (gui_share).
// Target: below 10 % of one core.

#include <BodePlot/bodeplotlaserheadspecificwidget.h>
#include <BodePlot/masterfrequencyresponse.h>
#include <BodePlot/masterplotwidget.h>
#include <BodePlot/pidfrequencyresponse.h>
#include <BodePlot/zorffrequencyresponse.h>

#include <DeviceControlBuilder/kyrprovirtualnexalobjectscomponent.h>
#include <MelixPlot/linkedaxisadapter.h>
#include <qwt_plot_curve.h>
#include <DeviceControlBuilder/systemmodel.h>
#include <DeviceDescription/devicedescription.h>
#include <MelixGui/guicomponent.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/nexalcontroller.h>
#include <MelixNexal/nexalsystem.h>
#include <WindowComponents/lasercolorgovernor.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMainWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include "testpeer/scriptedcontroller.h"

#include <cmath>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

void BM_PidCompute(benchmark::State &state)
{
    PidFrequencyResponse model({0.01, 1e5, 1000, true, true});
    model.setProportional(1.0);
    model.setIntegral(2000.0);
    model.setDerivative(1e-6);
    model.setGain(3.0);
    model.setCutoffFrequency(10.0);
    double p = 1.0;
    for (auto _ : state) {
        // The proportional value grows by 0.001 before each compute(), so no two passes give the
        // model the same inputs; the first pass computes with 1.001, not 1.0.
        model.setProportional(p += 1e-3);
        model.compute();
        // Index 999 is the last point of the 1000-point grid. Handing it to DoNotOptimize makes
        // the result count as used, so the compiler can't drop the work.
        benchmark::DoNotOptimize(model.magnitude()[999]);
    }
    // One item is one grid point, so the reported rate is points per second and compares directly
    // with the other compute() benchmarks and the log10 loop.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PidCompute);

void BM_ZorfCompute(benchmark::State &state)
{
    ZorfFrequencyResponse model({1.0, 1e8, 1000, false, false});
    model.setI1(3);
    model.setI1Enabled(true);
    model.setD1Enabled(true);
    model.setInputGain(1);
    double gain = 0.0;
    for (auto _ : state) {
        // The gain starts at 0.0 and is raised before use, so the first pass computes with 0.001.
        model.setMainGain(gain += 1e-3);
        model.compute();
        benchmark::DoNotOptimize(model.phase()[999]);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ZorfCompute);

void BM_MasterCompute(benchmark::State &state)
{
    MasterFrequencyResponse model({0.1, 1e5, 1000, false, false});
    model.setIntegral(0.5);
    model.setDerivative(2.0);
    model.setGain(1.0);
    model.setCutoffFrequency(10.0);
    double p = 1.0;
    for (auto _ : state) {
        model.setProportional(p += 1e-3);
        model.compute();
        benchmark::DoNotOptimize(model.phase()[999]);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_MasterCompute);

void BM_Log10Floor(benchmark::State &state)
{
    std::vector<double> magnitudes(1000);
    // The values run from 1.0 to 1.0 + 999 * 0.37 = 370.63. All are positive, so log10 never meets
    // zero or a negative number.
    for (int i = 0; i < 1000; ++i)
        magnitudes[i] = 1.0 + i * 0.37;
    std::vector<double> decibels(1000);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            decibels[i] = 20.0 * std::log10(magnitudes[i]);
        benchmark::DoNotOptimize(decibels.data());
        // DoNotOptimize above only lets the buffer's address escape; the clobber then forces every
        // pass to really store its 1000 results.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Log10Floor);

// Reads a POSIX clock as fractional seconds: 2 s and 500000000 ns give 2.5. For the CPU-time
// clocks below only the difference of two readings is used, and CLOCK_THREAD_CPUTIME_ID counts the
// calling thread, so both of its readings must be taken on the GUI thread.
double seconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

void BM_LaserWindowLive(benchmark::State &state)
{
    const QByteArray xml = DeviceDescription::xml();
    testpeer::ScriptedController peer(testpeer::DeviceModel::fromString(xml.toStdString()));
    // The controller must be started before its command and monitor ports are passed to
    // connectTcpAsync.
    peer.start();
    // Settings go to a temporary folder that is removed when the function returns, so a run leaves
    // the user's own settings alone.
    QTemporaryDir dir;
    QSettings mainSettings(dir.filePath(QStringLiteral("main.ini")), QSettings::IniFormat);
    QMainWindow mainWindow;
    melix::ResourcePool pool;
    melix::NexalSystem system;
    if (!system.buildTreeFromXml(xml)) {
        state.SkipWithError("the product description does not build");
        return;
    }
    pool.setSystem(&system, 0);
    pool.setMainWindow(&mainWindow);
    pool.setMainSettings(&mainSettings);
    LaserColorGovernor governor(&pool, nullptr);
    pool.addResource(&governor, LaserColorGovernor::resourceId);
    KYRProVirtualNexalObjectsComponent virtualObjects(&pool, nullptr);
    virtualObjects.execute(melix::jobSetup);

    bool connected = false;
    QObject::connect(&system, &melix::AbstractSystem::connectedToggled,
                     [&](bool on) { connected = on; });
    system.connectTcpAsync(QStringLiteral("127.0.0.1"), peer.commandPort(), peer.monitorPort());
    QElapsedTimer waiting;
    waiting.start();
    // The connection is made asynchronously, so this thread keeps processing events until the
    // signal sets the flag, for about 10 s at most.
    while (!connected && waiting.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!connected) {
        state.SkipWithError("no connection to the scripted controller");
        return;
    }

    BodePlotLaserHeadSpecificWidget window(&pool, 1);
    const SystemModel model(QStringLiteral("1:DL"), {{0, false}}, 3);
    window.updateSystemModel(model, QStringLiteral("DL pro"));
    QWidget *widget = window.widget();
    widget->resize(800, 600);
    widget->show();

    const char *const gains[] = {"p", "i", "d", "all"};
    int tick = 0;
    QTimer pusher;
    pusher.setInterval(100);
    // Runs on the GUI thread, so the cost of preparing the pushes is part of gui_share. Each gain
    // is stored first and then pushed by its path. Values cycle from 0.50 to 0.99 in steps of
    // 0.01, shifted by one step per gain: tick 1 sends 0.51, 0.52, 0.53 and 0.54, and tick 49
    // sends 0.99 for "p" and 0.50 for "i". A gain therefore changes at every tick and repeats
    // after 50 ticks, about 5 s.
    QObject::connect(&pusher, &QTimer::timeout, [&] {
        ++tick;
        for (int g = 0; g < 4; ++g) {
            const std::string path = std::string("laser1:dl:lock:pid1:gain:") + gains[g];
            peer.setValue(path, std::to_string(0.5 + 0.01 * ((tick + g) % 50)));
            peer.push(path);
        }
    });

    const double runSeconds = 30.0;
    for (auto _ : state) {
        pusher.start();
        const double cpu0 = seconds(CLOCK_PROCESS_CPUTIME_ID);
        const double gui0 = seconds(CLOCK_THREAD_CPUTIME_ID);
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(runSeconds * 1000), &loop, &QEventLoop::quit);
        loop.exec();
        // The measured time is the divisor, not the nominal 30 s, because the quit timer can fire
        // late.
        const double elapsed = wall.elapsed() / 1000.0;
        pusher.stop();
        state.SetIterationTime(elapsed);
        // A share of 1.0 is one core fully busy: 3 s of CPU time over 30 s gives 0.1, the target's
        // limit. The process's share can exceed 1.0 when several threads work at once.
        state.counters["cpu_share"] = (seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0) / elapsed;
        state.counters["gui_share"] = (seconds(CLOCK_THREAD_CPUTIME_ID) - gui0) / elapsed;
        // Counts timer ticks, about 300 in 30 s; each tick pushes four values.
        state.counters["pushes"] = tick;
        // 1000 when PID 1's curve is drawn.
        auto *master = widget->findChild<MasterPlotWidget *>();
        state.counters["points"] =
            master ? master->handlers().at(0)->magnitudeAdapter()->curve()->dataSize() : 0;
    }
    // The window gets its close job while the system is still connected; the connection is ended
    // afterwards.
    window.execute(melix::jobClose);
    system.disconnect();
}
// A single iteration already lasts 30 s, so the count is fixed instead of letting the library
// search for one.
BENCHMARK(BM_LaserWindowLive)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    // The platform is chosen when QApplication is constructed, so the variable must be set before
    // that. A value from the environment is kept, which allows a run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    melix::NexalController::instance()->initialize();
    // QApplication has already taken its own options out of argv, and this call removes the
    // benchmark flags; whatever remains is reported as unrecognized.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    melix::NexalController::instance()->deinitialize();
    return 0;
}
