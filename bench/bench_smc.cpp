// The SMC window's cost.
//
// BM_DecodeScanRecord: decoding a 4 MiB scan record (1 Mi little-endian
// float32 values widened to double) beside BM_MemcpyScanRecord, a plain
// memcpy of the same 4 MiB into a fresh buffer. Target: the decoding at least
// a quarter of the memcpy's bytes per second.
//
// BM_SmcWindowLive: laser 1's SMC window shown offscreen while the scripted
// controller, serving the product's description on loopback, pushes all seven
// scan records (output, stokes, PD1, PD2, plateaus, sum, fine-in1) of 4000
// values each every 100 ms; every push of a y record redraws its curves. Over
// 30 s of wall-clock time it reports the process's CPU time per wall-clock
// second (cpu_share, the controller's own thread included) and the GUI
// thread's (gui_share). Target: below 15 % of one core.

#include <Smc/axisdata.h>
#include <Smc/smcwidget.h>
#include <Smc/smcwindow.h>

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
#include <QtEndian>

#include <qwt_plot_curve.h>

#include <benchmark/benchmark.h>

#include "testpeer/literal.h"
#include "testpeer/scriptedcontroller.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Fills count samples of a sine, 0.01 rad apart and shifted by phase, as little-endian float32.
// 4000 values give 16000 bytes and cover 40 rad, a little over six periods.
QByteArray floatRecord(int count, double phase)
{
    QByteArray bytes(count * 4, '\0');
    for (int i = 0; i < count; ++i) {
        const float value = float(std::sin(i * 0.01 + phase));
        quint32 bits;
        // The float is converted through its bit pattern, so that the byte order is set on an
        // integer; memcpy gets the bits without breaking the aliasing rules.
        std::memcpy(&bits, &value, sizeof bits);
        qToLittleEndian(bits, bytes.data() + 4 * i);
    }
    return bytes;
}

// Shared by both loops, which report it as the bytes processed per pass, so their rates compare
// directly. It has to stay a multiple of 4, the size of one value.
const int recordBytes = 4 * 1024 * 1024;

void BM_DecodeScanRecord(benchmark::State &state)
{
    const QByteArray record = floatRecord(recordBytes / 4, 0.0);
    for (auto _ : state) {
        // The decoded values are built and destroyed in every pass, so their allocation is part of
        // the measured time.
        AxisData values = toAxisData(record);
        benchmark::DoNotOptimize(values.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * recordBytes);
}
BENCHMARK(BM_DecodeScanRecord)->Unit(benchmark::kMicrosecond);

void BM_MemcpyScanRecord(benchmark::State &state)
{
    const QByteArray record = floatRecord(recordBytes / 4, 0.0);
    for (auto _ : state) {
        // The vector zero-fills its 4 MiB before the copy, so a pass costs an allocation, a fill
        // and a memcpy.
        std::vector<char> copy(recordBytes);
        std::memcpy(copy.data(), record.constData(), recordBytes);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * recordBytes);
}
BENCHMARK(BM_MemcpyScanRecord)->Unit(benchmark::kMicrosecond);

// Only the difference of two readings means anything. With the thread clock both have to come from
// the same thread, as it counts the caller's CPU time.
double seconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

void BM_SmcWindowLive(benchmark::State &state)
{
    // One description feeds the controller and the system, so the parameter paths exist on both
    // sides.
    const QByteArray xml = DeviceDescription::xml();
    testpeer::ScriptedController peer(testpeer::DeviceModel::fromString(xml.toStdString()));
    peer.setPushMode(testpeer::PushMode::Manual);
    peer.start();
    QTemporaryDir dir;
    // The settings file lies in the temporary directory, which is declared first and so is removed
    // only after QSettings has written its last changes.
    QSettings mainSettings(dir.filePath(QStringLiteral("main.ini")), QSettings::IniFormat);
    QMainWindow mainWindow;
    melix::ResourcePool pool;
    melix::NexalSystem system;
    if (!system.buildTreeFromXml(xml)) {
        state.SkipWithError("the product description does not build");
        return;
    }
    // The pool is handed addresses of locals. They are destroyed in reverse order: the governor
    // and the system go before the pool, the settings and the main window after it.
    pool.setSystem(&system, 0);
    pool.setMainWindow(&mainWindow);
    pool.setMainSettings(&mainSettings);
    LaserColorGovernor governor(&pool, nullptr);
    pool.addResource(&governor, LaserColorGovernor::resourceId);

    // Connected before the connect starts, so that the signal cannot be missed; the loop below
    // runs the events that deliver it, for at most 10 s.
    bool connected = false;
    QObject::connect(&system, &melix::AbstractSystem::connectedToggled, [&](bool on) { connected = on; });
    system.connectTcpAsync(QStringLiteral("127.0.0.1"), peer.commandPort(), peer.monitorPort());
    QElapsedTimer waiting;
    waiting.start();
    while (!connected && waiting.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!connected) {
        state.SkipWithError("no connection to the scripted controller");
        return;
    }

    SmcWindow window(&pool, 1, 41);
    const SystemModel model(QStringLiteral("1:DL-smc"), {{0, false}}, 0);
    window.updateSystemModel(model, QStringLiteral("DL pro"));
    QWidget *widget = window.widget();
    if (!widget) {
        state.SkipWithError("no SMC window");
        return;
    }
    widget->resize(1400, 1000);
    widget->show();

    // x first, then the y records, as the controller publishes a scan.
    const char *const words[] = {"output", "plateaus", "stokes", "PD1", "PD2", "sum", "fine-in1"};
    // The order matters: the pusher chooses the record by index, 0 for the x ramp, 1 for the
    // plateaus and 2 to 6 for the waves.
    std::vector<std::string> paths;
    for (const char *word : words)
        paths.push_back(std::string("laser1:dl:smc:scan:data:") + word);
    waiting.restart();
    // Each path is polled with a zero wait, because blocking here would keep the GUI thread from
    // handling its events. After 10 s the run goes on in any case.
    while (waiting.elapsed() < 10000) {
        bool all = true;
        for (const std::string &path : paths)
            all = all && peer.waitForSubscription(path, std::chrono::milliseconds(0));
        if (all)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    const int values = 4000;
    int tick = 0;
    QTimer pusher;
    pusher.setInterval(100);
    QObject::connect(&pusher, &QTimer::timeout, [&] {
        ++tick;
        for (std::size_t k = 0; k < paths.size(); ++k) {
            QByteArray record;
            if (k == 0) {
                record = floatRecord(values, 0.0);
                // Overwrites the sine with the x axis, a ramp from 0 to 3.999 in steps of 0.001;
                // floatRecord serves here only to provide the 16000 bytes.
                for (int i = 0; i < values; ++i) {
                    const float x = float(i) * 0.001f;
                    quint32 bits;
                    std::memcpy(&bits, &x, sizeof bits);
                    qToLittleEndian(bits, record.data() + 4 * i);
                }
            } else if (k == 1) {
                // Four floats, 16 bytes, instead of 4000 values; all lie within the range of the x
                // ramp.
                const float bounds[] = {0.5f, 1.0f, 2.5f, 2.0f};
                record = QByteArray(reinterpret_cast<const char *>(bounds), sizeof bounds);
            } else {
                // The phase moves by 0.1 rad per tick, so no push repeats the one before, and k
                // sets the curves apart: tick 10 with k = 3 gives a phase of 4.0.
                record = floatRecord(values, 0.1 * tick + double(k));
            }
            peer.setValue(paths[k], testpeer::Literal::binary(record.toStdString()));
            peer.push(paths[k]);
        }
    });

    const double runSeconds = 30.0;
    for (auto _ : state) {
        pusher.start();
        // Both clocks are read on the GUI thread, which runs this function; that makes the second
        // one the GUI thread's share.
        const double cpu0 = seconds(CLOCK_PROCESS_CPUTIME_ID);
        const double gui0 = seconds(CLOCK_THREAD_CPUTIME_ID);
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(runSeconds * 1000), &loop, &QEventLoop::quit);
        loop.exec();
        // The loop may quit late, so the shares divide by the measured time, not by runSeconds.
        // 4.5 s of CPU time in 30 s gives 0.15, the limit of the target.
        const double elapsed = wall.elapsed() / 1000.0;
        pusher.stop();
        state.SetIterationTime(elapsed);
        state.counters["cpu_share"] = (seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0) / elapsed;
        state.counters["gui_share"] = (seconds(CLOCK_THREAD_CPUTIME_ID) - gui0) / elapsed;
        // Counts timer ticks, about 300 in 30 s; each stands for seven pushed records.
        state.counters["pushes"] = tick;
        // 4000 when the records are drawn.
        auto *view = widget->findChild<SmcWidget *>();
        state.counters["points"] =
            view && view->diagram2() ? double(view->diagram2()->leftCurve()->plotCurve()->dataSize()) : 0.0;
    }
    // The window closes while the system and the pool it works with still exist, and only then
    // does the line go down.
    window.execute(melix::jobClose);
    system.disconnect();
}
// One pass is enough, as it lasts 30 s and each pass would overwrite the counters of the last.
BENCHMARK(BM_SmcWindowLive)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before QApplication is constructed, which picks the platform plugin. A value
    // from the environment is kept, so the window can also run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    melix::NexalController::instance()->initialize();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    melix::NexalController::instance()->deinitialize();
    return 0;
}
