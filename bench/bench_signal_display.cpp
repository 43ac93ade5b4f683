// The signal display's live cost, offscreen against the scripted controller
// serving the product's description on loopback.
//
// BM_MasterMonitorXy: the master signal display of head 1 in the XY mode
// receives 20 times a second a scope value with "x", "y" and "Y" of 1024
// points each, a background trace ("x" and "y" of 1024 points) and a
// candidates value with 20 lock candidates and a lock point.
// BM_WideScanDisplay: the wide-scan display of head 1 receives 20 times a
// second a zoom value with "x", "a", "A", "b" and "B" of 1024 points each.
//
// A thread of its own writes the values into the controller and pushes them
// (neither it nor the controller's thread is counted). Reported over 10 s of
// wall-clock time: the GUI thread's CPU time per wall-clock second
// (gui_share; target below 0.15), and the latency from a push to the end of
// the first paint of the plot's canvas that shows it (latency_p50_ms,
// latency_p95_ms; target p95 below 50 ms), with the number of values pushed
// and painted.

#include <SignalDisplay/mastersignaldisplaywindow.h>
#include <SignalDisplay/quorixmonitor.h>
#include <SignalDisplay/widescandisplaywindow.h>

#include <DeviceControlBuilder/kyrprovirtualnexalobjectscomponent.h>
#include <DeviceControlBuilder/systemmodel.h>
#include <DeviceDescription/devicedescription.h>
#include <MelixGui/guicomponent.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/nexalcontroller.h>
#include <MelixNexal/nexalsystem.h>
#include <MelixPlot/melixplot.h>
#include <WindowComponents/coloredribbonwidget.h>
#include <WindowComponents/lasercolorgovernor.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QMainWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_intervalcurve.h>

#include <benchmark/benchmark.h>

#include "testpeer/scriptedcontroller.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Samples in each float block; at four bytes each a block's payload is 4096 bytes. xOf depends on
// this staying small enough that its offsets remain below one.
constexpr int points = 1024;
// 50 ms between pushes gives 20 a second, so a run of runMs makes about 200 pushes.
constexpr int periodMs = 50;
constexpr int runMs = 10000;

// CPU time of the calling thread only, so it has to be called on the GUI thread to measure the
// GUI. Time spent asleep in the event loop does not count, nor does the work of the pushing
// thread.
double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// Builds one tagged block: the tag character, the payload length in decimal, a zero byte, then the
// samples as little-endian 32-bit floats. For tag 'x' and 1024 points this is "x4096", the zero
// byte and 4096 payload bytes, 4102 bytes in all. Blocks are self-delimiting, so callers join
// several into one value by plain concatenation.
std::string floatBlock(char tag, const std::function<float(int)> &value)
{
    std::string payload(points * 4, '\0');
    for (int i = 0; i < points; ++i) {
        const float v = value(i);
        // The float's bits are moved through an integer of the same size because the byte order
        // conversion must work on the bit pattern, not on the numeric value.
        quint32 bits = 0;
        std::memcpy(&bits, &v, 4);
        qToLittleEndian(bits, &payload[std::size_t(i) * 4]);
    }
    return std::string(1, tag) + std::to_string(payload.size()) + std::string(1, '\0') + payload;
}

// Same framing as floatBlock, but the payload is a row of 9-byte records: two floats and one type
// byte. Twenty records give a length of 180. The positions run from -0.5 in steps of 0.05, the
// second float cycles through five levels, and the type byte cycles through 1 to 4.
std::string recordBlock(char tag, int count)
{
    std::string payload;
    for (int i = 0; i < count; ++i) {
        float xy[2] = {float(i) * 0.05f - 0.5f, float(i % 5) * 0.1f};
        // Packed by hand into a byte array, since a struct of two floats and a char would be
        // padded to 12 bytes and break the record length.
        char record[9];
        std::memcpy(record, xy, 8);
        record[8] = char(1 + i % 4);
        payload.append(record, 9);
    }
    return std::string(1, tag) + std::to_string(payload.size()) + std::string(1, '\0') + payload;
}

// The x of the first sample encodes the push's sequence number.
float xOf(int sequence, int i)
{
    // The largest offset is 1023 * 1e-4, about 0.1, so the samples of push 7 run from 7.0 to about
    // 7.1 and truncating the first one to int gives back 7.
    return float(sequence) + float(i) * 1e-4f;
}

// Matches push times with paint times by sequence number. The mutex guards the map of push times,
// which the pushing thread fills while the GUI thread looks up; the other members belong to the
// GUI thread alone and are read without the lock.
struct Latencies
{
    std::mutex mutex;
    std::map<int, Clock::time_point> pushed;
    std::vector<double> milliseconds;
    // Starts at -1, the value reported for a plot without data, so paints before the first data
    // are ignored.
    int lastPainted = -1;

    void paintedUpTo(int sequence)
    {
        // Only the first paint of a sequence counts; a repaint of the same data, for instance
        // after an expose, would otherwise add a much longer latency. A sequence that was
        // overtaken before it could be painted gets no sample: if 7 and 8 arrive between two
        // paints, only 8 is measured.
        if (sequence <= lastPainted)
            return;
        // The time is taken before the lock, so waiting for the pushing thread does not lengthen
        // the latency.
        const Clock::time_point now = Clock::now();
        std::lock_guard<std::mutex> lock(mutex);
        const auto it = pushed.find(sequence);
        if (it != pushed.end())
            milliseconds.push_back(std::chrono::duration<double, std::milli>(now - it->second).count());
        lastPainted = sequence;
    }
};

// Paints the canvas itself to take the time once the paint has ended.
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget *canvas, std::function<int()> shownSequence, Latencies &latencies)
        : m_shownSequence(std::move(shownSequence))
        , m_latencies(latencies)
    {
        // Qt drops the filter when this object is destroyed, so the watch may go before the
        // canvas, but the latencies must outlive the watch.
        canvas->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_inside)
            return false;
        // Lets a paint event that reaches the canvas during its own painting pass through normally
        // instead of being handled here a second time.
        m_inside = true;
        // A direct call to event() bypasses the event filters and returns once the canvas has
        // painted, so the sequence is read and the clock stopped after the drawing.
        watched->event(event);
        m_inside = false;
        m_latencies.paintedUpTo(m_shownSequence());
        // The event has been handled above; returning false would make Qt deliver it again and
        // paint twice.
        return true;
    }

private:
    std::function<int()> m_shownSequence;
    Latencies &m_latencies;
    bool m_inside = false;
};

// Nearest-rank percentile on a sorted copy, leaving the caller's order alone. With 200 values and
// p 0.95 the index is int(0.95 * 199 + 0.5) = 189, the 190th smallest. No values give 0, so a
// latency of 0 has to be read together with the painted counter.
double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t index = std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}

// A complete application environment for one benchmark: controller, settings, main window, pool
// and connected system. The order of the members matters: the controller is built from xml, the
// settings file lies in dir, and governor and virtualObjects take the pool's address. Failures do
// not throw; callers check built and connected.
struct Setup
{
    Setup()
        : xml(DeviceDescription::xml())
        , peer(testpeer::DeviceModel::fromString(xml.toStdString()))
        , mainSettings(dir.filePath(QStringLiteral("main.ini")), QSettings::IniFormat)
        , governor(&pool, nullptr)
        , virtualObjects(&pool, nullptr)
    {
        peer.setValue("laser1:scope:variant", "0");
        peer.setValue("laser1:scan:amplitude", "2.0");
        peer.start();
        built = system.buildTreeFromXml(xml);
        pool.setSystem(&system, 0);
        pool.setMainWindow(&mainWindow);
        pool.setMainSettings(&mainSettings);
        pool.addResource(&governor, LaserColorGovernor::resourceId);
        virtualObjects.execute(melix::jobSetup);
        bool isConnected = false;
        QObject::connect(&system, &melix::AbstractSystem::connectedToggled, [&](bool on) { isConnected = on; });
        system.connectTcpAsync(QStringLiteral("127.0.0.1"), peer.commandPort(), peer.monitorPort());
        QElapsedTimer waiting;
        waiting.start();
        // The connection is asynchronous and reported by a signal, so events are processed here
        // until it arrives or 10 s have passed.
        while (!isConnected && waiting.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        connected = isConnected;
    }

    ~Setup() { system.disconnect(); }

    // Waits up to 10 s until the controller lists a subscription with exactly this path,
    // processing events meanwhile so that the display's requests can proceed. Measuring starts
    // only after this, so that the pushes have a receiver.
    bool waitForSubscription(const std::string &path)
    {
        QElapsedTimer waiting;
        waiting.start();
        while (waiting.elapsed() < 10000) {
            for (const testpeer::Subscription &subscription : peer.subscriptions())
                if (subscription.path == path)
                    return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return false;
    }

    // Pushes the values of the sequence every 50 ms from a thread of its own
    // while the event loop runs; reports the measurements.
    void run(benchmark::State &state, const std::function<std::vector<std::pair<std::string, std::string>>(int)> &values,
             QWidget *canvas, const std::function<int()> &shownSequence)
    {
        Latencies latencies;
        PaintWatch watch(canvas, shownSequence, latencies);
        for (auto _ : state) {
            std::atomic<bool> stop{false};
            std::atomic<int> pushes{0};
            // The values callback runs on this thread, so it must not touch widgets; what it
            // captures has to live until the join below.
            std::thread pusher([&] {
                int sequence = 1;
                auto next = Clock::now();
                while (!stop) {
                    for (const auto &value : values(sequence))
                        peer.setValue(value.first, testpeer::Literal::binary(value.second));
                    {
                        // The push time is stored before the push itself, so the GUI thread finds
                        // the entry even if it paints immediately.
                        std::lock_guard<std::mutex> lock(latencies.mutex);
                        latencies.pushed[sequence] = Clock::now();
                    }
                    for (const auto &value : values(sequence))
                        peer.push(value.first);
                    ++pushes;
                    ++sequence;
                    // The deadline advances by a fixed period from the previous deadline, so the
                    // time spent building and pushing values does not lower the rate. After a
                    // delay the sleep returns at once until the schedule is caught up.
                    next += std::chrono::milliseconds(periodMs);
                    std::this_thread::sleep_until(next);
                }
            });
            const double gui0 = threadSeconds();
            QElapsedTimer wall;
            wall.start();
            QEventLoop loop;
            QTimer::singleShot(runMs, &loop, &QEventLoop::quit);
            loop.exec();
            const double elapsed = wall.elapsed() / 1000.0;
            // Read before the pusher is stopped and joined, so that neither is counted in the
            // GUI's share.
            const double gui = threadSeconds() - gui0;
            stop = true;
            // Joined before the stop flag and counter leave scope. Values pushed at the very end
            // may still be unpainted, so painted can be lower than pushes.
            pusher.join();
            state.SetIterationTime(elapsed);
            state.counters["gui_share"] = gui / elapsed;
            state.counters["pushes"] = double(pushes.load());
            state.counters["painted"] = double(latencies.milliseconds.size());
            state.counters["latency_p50_ms"] = percentile(latencies.milliseconds, 0.5);
            state.counters["latency_p95_ms"] = percentile(latencies.milliseconds, 0.95);
        }
    }

    QByteArray xml;
    testpeer::ScriptedController peer;
    QTemporaryDir dir;
    QSettings mainSettings;
    QMainWindow mainWindow;
    melix::ResourcePool pool;
    melix::NexalSystem system;
    LaserColorGovernor governor;
    KYRProVirtualNexalObjectsComponent virtualObjects;
    bool built = false;
    bool connected = false;
};

// Returns null if the window's widget is not a ribbon or the ribbon's content is not a monitor.
QuorixMonitor *monitorOf(WidgetGuiComponent &window)
{
    auto *ribbon = qobject_cast<ColoredRibbonWidget *>(window.widget());
    return ribbon ? qobject_cast<QuorixMonitor *>(ribbon->contentWidget()) : nullptr;
}

void BM_MasterMonitorXy(benchmark::State &state)
{
    Setup setup;
    if (!setup.built || !setup.connected) {
        state.SkipWithError("no connection to the scripted controller");
        return;
    }
    MasterSignalDisplayWindow window(&setup.pool, 1, nullptr);
    window.updateSystemModel(SystemModel(QStringLiteral("1:DL"), {}, 3), QStringLiteral("DL pro"));
    QuorixMonitor *monitor = monitorOf(window);
    if (!monitor) {
        state.SkipWithError("no monitor");
        return;
    }
    window.widget()->resize(900, 700);
    window.widget()->show();
    if (!setup.waitForSubscription("laser1:scope:data") || !setup.waitForSubscription("laser1:dl:lock:candidates")) {
        state.SkipWithError("the monitor did not subscribe");
        return;
    }
    // Built once, as the candidates stay the same throughout the run and carry no sequence number;
    // only the scope and background traces do.
    const std::string candidates = recordBlock('c', 20) + recordBlock('l', 1);
    const auto values = [&](int sequence) {
        const std::string scope = floatBlock('x', [&](int i) { return xOf(sequence, i); })
                                  + floatBlock('y', [](int i) { return float(i % 100); })
                                  + floatBlock('Y', [](int i) { return float(i % 50); });
        const std::string background = floatBlock('x', [&](int i) { return xOf(sequence, i); })
                                       + floatBlock('y', [](int i) { return float(i % 30); });
        return std::vector<std::pair<std::string, std::string>>{{"laser1:scope:data", scope},
                                                                {"laser1:dl:lock:background-trace", background},
                                                                {"laser1:dl:lock:candidates", candidates}};
    };
    // The list is filtered by item type, which makes the static cast valid; at(0) needs at least
    // one curve to exist.
    auto *curve = static_cast<QwtPlotCurve *>(monitor->plot()->itemList(QwtPlotItem::Rtti_PlotCurve).at(0));
    setup.run(state, values, monitor->plot()->canvas(), [curve] {
        return curve->dataSize() > 0 ? int(curve->sample(0).x()) : -1;
    });
    window.execute(melix::jobClose);
}
// One iteration is a full run of 10 s. Sequences restart at 1 in each iteration while the
// latencies are kept across them, so paints in a second iteration would be taken for old ones
// until they passed the last sequence.
BENCHMARK(BM_MasterMonitorXy)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_WideScanDisplay(benchmark::State &state)
{
    Setup setup;
    if (!setup.built || !setup.connected) {
        state.SkipWithError("no connection to the scripted controller");
        return;
    }
    WideScanDisplayWindow window(&setup.pool, 1, nullptr);
    window.updateSystemModel(SystemModel(QStringLiteral("1:DL"), {}, 3), QStringLiteral("DL pro"));
    QuorixMonitor *monitor = monitorOf(window);
    if (!monitor) {
        state.SkipWithError("no monitor");
        return;
    }
    window.widget()->resize(900, 700);
    window.widget()->show();
    if (!setup.waitForSubscription("laser1:recorder:data:zoom-data")) {
        state.SkipWithError("the monitor did not subscribe");
        return;
    }
    // The pairs 'a'/'A' and 'b'/'B' differ by 2 at each point, a lower and an upper edge one unit
    // either side of a sawtooth.
    const auto values = [](int sequence) {
        const std::string zoom = floatBlock('x', [&](int i) { return xOf(sequence, i); })
                                 + floatBlock('a', [](int i) { return float(i % 100) - 1.0f; })
                                 + floatBlock('A', [](int i) { return float(i % 100) + 1.0f; })
                                 + floatBlock('b', [](int i) { return float(i % 50) - 1.0f; })
                                 + floatBlock('B', [](int i) { return float(i % 50) + 1.0f; });
        return std::vector<std::pair<std::string, std::string>>{{"laser1:recorder:data:zoom-data", zoom}};
    };
    auto *band = static_cast<QwtPlotIntervalCurve *>(monitor->plot()->itemList(QwtPlotItem::Rtti_PlotIntervalCurve).at(0));
    // For an interval sample, value is the position along the axis and not the interval, so it
    // holds the encoded x.
    setup.run(state, values, monitor->plot()->canvas(), [band] {
        return band->dataSize() > 0 ? int(band->sample(0).value) : -1;
    });
    window.execute(melix::jobClose);
}
BENCHMARK(BM_WideScanDisplay)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before QApplication is constructed, which picks the platform then; a platform
    // already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    melix::NexalController::instance()->initialize();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The benchmarks run on this thread, which is also the GUI thread, so the event loops and CPU
    // time readings inside them refer to the same thread.
    benchmark::RunSpecifiedBenchmarks();
    melix::NexalController::instance()->deinitialize();
    return 0;
}
