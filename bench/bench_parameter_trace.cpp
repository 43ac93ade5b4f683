// The parameter trace's hot paths.
//
// 1. Appending one sample to a full dynamic curve: 7,200,000 samples (1000 h
//    at 0.5 s) beside 3,600 (1 h at 1 s). Target: the large curve at most
//    1.2 times the small one.
// 2. Drawing the latest 600 of 1,000,000 samples into a 1000 x 600 image
//    beside drawing a curve that holds those 600 samples alone. Target: at
//    most 1.5 times.
// 3. The GUI thread's share of a running trace: 50 parameters of a connected
//    scripted controller, pushed at their subscription interval and sampled
//    every 0.5 s, 10 of them drawn, every curve holding 10 hours of history.
//    Target: below 3 % of one core. Beside it the canvas's and the time
//    axis's paints per second: one replot per sampling tick (2 a second).
// 4. Side by side in one run, each iteration timing both: the replot of an
//    auto-scaled trace plot whose one curve holds 7,200,000 samples (10 hours
//    at 200 Hz, all shown) beside one holding 2,000 (target: at most 2 times),
//    and appending to a full 7,200,000-sample curve beside a full 3,600-sample
//    one (target: at most 1.2 times). "ratio" is the large over the small;
//    five repetitions give its min, median and max.

#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcontroller.h>
#include <MelixNexal/nexalsystem.h>
#include <MelixPlot/genericparametertracewidget.h>
#include <MelixPlot/melixplot.h>
#include <MelixPlot/melixqwtnaninfexcludingdynamicplotcurve.h>
#include <MelixPlot/melixqwtplotadapter.h>
#include <MelixPlot/melixqwtscaledrawdecimalsadjustedtorange.h>
#include <MelixPlot/memorydepthdialog.h>
#include <MelixPlot/parameterovertimehandler.h>
#include <MelixPlot/parameterovertimeupdater.h>

#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <qwt_plot_canvas.h>
#include <qwt_plot_grid.h>
#include <qwt_scale_map.h>
#include <qwt_scale_widget.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "testpeer/scriptedcontroller.h"

namespace {

// ---------------------------------------------------------------------------
// Appending

void BM_AppendToFullCurve(benchmark::State &state)
{
    const int capacity = int(state.range(0));
    MelixQwtNanInfExcludingDynamicPlotCurve curve(capacity);
    double x = 0.0;
    // Filled twice over, so that every page of the buffers is in use: the
    // steady state of a long-running trace.
    for (int i = 0; i < 2 * capacity + 1; ++i, x += 500.0)
        curve.appendSample(x, double(i % 1000));
    for (auto _ : state) {
        curve.appendSample(x, 1.0);
        x += 500.0;
    }
    state.counters["capacity"] = capacity;
}
BENCHMARK(BM_AppendToFullCurve)->Arg(3600)->Arg(7200000);

// ---------------------------------------------------------------------------
// Drawing

void drawCurve(benchmark::State &state, MelixQwtNanInfExcludingDynamicPlotCurve &curve,
               double from, double to)
{
    QImage image(1000, 600, QImage::Format_ARGB32_Premultiplied);
    QwtScaleMap xMap;
    xMap.setPaintInterval(0, 1000);
    xMap.setScaleInterval(from, to);
    QwtScaleMap yMap;
    yMap.setPaintInterval(600, 0);
    yMap.setScaleInterval(-1.5, 1.5);
    const QRectF canvas(0, 0, 1000, 600);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        curve.draw(&painter, xMap, yMap, canvas);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["shown"] = double(curve.dataSize());
}

double wave(int i)
{
    return std::sin(i * 0.05) + 0.1 * std::sin(i * 1.7);
}

void BM_DrawLatest600Of1000000(benchmark::State &state)
{
    const int total = 1000000;
    MelixQwtNanInfExcludingDynamicPlotCurve curve(total);
    for (int i = 0; i < total; ++i)
        curve.appendSample(double(i), wave(i));
    curve.setAxisScaleLatest(2, 599.0);
    drawCurve(state, curve, total - 600, total - 1);
}
BENCHMARK(BM_DrawLatest600Of1000000)->Unit(benchmark::kMicrosecond);

void BM_Draw600Alone(benchmark::State &state)
{
    const int total = 1000000;
    MelixQwtNanInfExcludingDynamicPlotCurve curve(600);
    for (int i = total - 600; i < total; ++i)
        curve.appendSample(double(i), wave(i));
    drawCurve(state, curve, total - 600, total - 1);
}
BENCHMARK(BM_Draw600Alone)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// Large curves beside small ones

double minimum(const std::vector<double> &v)
{
    return *std::min_element(v.begin(), v.end());
}

double maximum(const std::vector<double> &v)
{
    return *std::max_element(v.begin(), v.end());
}

// A trace sample at 200 Hz: a slow wave with noise, and a gap of 20 samples
// every 100,000 (a parameter that was briefly unavailable).
constexpr double kSampleMs = 5.0;

double traceValue(long long i)
{
    if (i % 100000 >= 99980)
        return std::nan("");
    return std::sin(double(i) * 1e-4) + 0.2 * std::sin(double(i) * 1.7);
}

// Counts the paint events of the widget it filters.
class PaintCounter : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
    long long count = 0;
};

// A plot as the parameter trace shows one: time axis at the bottom, the left
// axis auto-scaled, a grid, and one curve showing all its samples. The canvas
// paints at once on replot, as it does at the next update otherwise.
class TracePlot
{
public:
    explicit TracePlot(int samples)
    {
        m_plot.plotAdapter()->setTimeAxis(QwtPlot::xBottom);
        m_plot.setAxisScaleDraw(QwtPlot::yLeft, new MelixQwtScaleDrawDecimalsAdjustedToRange('f'));
        m_plot.setAutoReplot(false);
        auto *grid = new QwtPlotGrid;
        grid->attach(&m_plot);
        m_curve = new MelixQwtNanInfExcludingDynamicPlotCurve(samples);
        for (int i = 0; i < samples; ++i)
            append();
        m_curve->attach(&m_plot);
        static_cast<QwtPlotCanvas *>(m_plot.canvas())
            ->setPaintAttribute(QwtPlotCanvas::ImmediatePaint, true);
        m_plot.canvas()->installEventFilter(&m_paints);
        m_plot.resize(1000, 600);
        m_plot.show();
        QCoreApplication::processEvents();
        replot();
    }

    // One sample more (the oldest drops out) and a replot; the seconds taken.
    double replot()
    {
        append();
        QElapsedTimer clock;
        clock.start();
        m_plot.replot();
        return double(clock.nsecsElapsed()) * 1e-9;
    }

    long long canvasPaints() const { return m_paints.count; }
    size_t shown() const { return m_curve->dataSize(); }

private:
    void append()
    {
        m_curve->appendSample(m_start + kSampleMs * double(m_next), traceValue(m_next));
        ++m_next;
    }

    MelixPlot m_plot;
    MelixQwtNanInfExcludingDynamicPlotCurve *m_curve = nullptr;
    PaintCounter m_paints;
    const double m_start = double(QDateTime::currentMSecsSinceEpoch()) - 36e6;
    long long m_next = 0;
};

// Built once for all repetitions, gone before the application.
std::unique_ptr<TracePlot> largePlot;
std::unique_ptr<TracePlot> smallPlot;

void BM_ReplotLargeBesideSmall(benchmark::State &state)
{
    if (!largePlot) {
        largePlot = std::make_unique<TracePlot>(7200000);
        smallPlot = std::make_unique<TracePlot>(2000);
    }
    TracePlot *large = largePlot.get();
    TracePlot *small = smallPlot.get();
    const long long paintsBefore = large->canvasPaints() + small->canvasPaints();
    double largeSeconds = 0.0;
    double smallSeconds = 0.0;
    for (auto _ : state) {
        const double l = large->replot();
        const double s = small->replot();
        largeSeconds += l;
        smallSeconds += s;
        state.SetIterationTime(l + s);
    }
    const double iterations = double(state.iterations());
    state.counters["large_ms"] = largeSeconds * 1e3 / iterations;
    state.counters["small_ms"] = smallSeconds * 1e3 / iterations;
    state.counters["ratio"] = largeSeconds / smallSeconds;
    // Each replot painted the canvas once.
    state.counters["paints_per_replot"] =
        double(large->canvasPaints() + small->canvasPaints() - paintsBefore) / (2 * iterations);
    state.counters["large_shown"] = double(large->shown());
}
BENCHMARK(BM_ReplotLargeBesideSmall)
    ->Iterations(20)
    ->Repetitions(5)
    ->ComputeStatistics("min", minimum)
    ->ComputeStatistics("max", maximum)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A full curve that takes batches of samples.
class FullCurve
{
public:
    explicit FullCurve(int capacity)
        : m_curve(capacity)
    {
        // Filled twice over, so that every page of the buffers is in use.
        append(2 * capacity + 1);
    }

    void append(int count)
    {
        for (int i = 0; i < count; ++i, ++m_next)
            m_curve.appendSample(kSampleMs * double(m_next), traceValue(m_next));
    }

private:
    MelixQwtNanInfExcludingDynamicPlotCurve m_curve;
    long long m_next = 0;
};

std::unique_ptr<FullCurve> largeCurve;
std::unique_ptr<FullCurve> smallCurve;

void BM_AppendLargeBesideSmall(benchmark::State &state)
{
    if (!largeCurve) {
        // The plots are done with; one large curve at a time.
        largePlot.reset();
        smallPlot.reset();
        largeCurve = std::make_unique<FullCurve>(7200000);
        smallCurve = std::make_unique<FullCurve>(3600);
    }
    FullCurve *large = largeCurve.get();
    FullCurve *small = smallCurve.get();
    constexpr int batch = 10000;
    double largeSeconds = 0.0;
    double smallSeconds = 0.0;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        large->append(batch);
        const double l = double(clock.nsecsElapsed()) * 1e-9;
        clock.start();
        small->append(batch);
        const double s = double(clock.nsecsElapsed()) * 1e-9;
        largeSeconds += l;
        smallSeconds += s;
        state.SetIterationTime(l + s);
    }
    const double appends = double(state.iterations()) * batch;
    state.counters["large_ns"] = largeSeconds * 1e9 / appends;
    state.counters["small_ns"] = smallSeconds * 1e9 / appends;
    state.counters["ratio"] = largeSeconds / smallSeconds;
}
BENCHMARK(BM_AppendLargeBesideSmall)
    ->Iterations(200)
    ->Repetitions(5)
    ->ComputeStatistics("min", minimum)
    ->ComputeStatistics("max", maximum)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// A running trace

constexpr int parameterCount = 50;
constexpr int drawnCount = 10;

std::string parameterName(int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "p%02d", i);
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

void runEventLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

struct TraceSetup
{
    TraceSetup()
        : controller(testpeer::DeviceModel::fromString(description()), testpeer::ControllerOptions{})
    {
        qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
        controller.setPushMode(testpeer::PushMode::Always);
        controller.start();
        for (int i = 0; i < parameterCount; ++i)
            controller.setValue(parameterName(i), std::to_string(i) + ".5");
        if (!system.buildTreeFromXml(QByteArray::fromStdString(description())))
            throw std::runtime_error("description not built");

        QList<TraceParameterEntry> entries;
        for (int i = 0; i < parameterCount; ++i) {
            auto *parameter = static_cast<melix::NexalParameter *>(system.findNexalObject(
                QString::fromStdString(parameterName(i)), &melix::NexalParameter::staticMetaObject));
            if (!parameter)
                throw std::runtime_error("parameter missing");
            entries.append(TraceParameterEntry{parameter, QString()});
        }
        auto *updater = new ParameterOverTimeUpdater(1000);
        updater->setSystem(&system);
        widget = std::make_unique<melix::GenericParameterTraceWidget>(entries, updater, true, true,
                                                                      QString(), QStringLiteral("bench_trace"));
        updater->setParent(widget.get());
        this->updater = updater;

        // 10 hours at 0.5 s, applied as the user does.
        melix::MemoryDepthDialog *dialog = widget->memoryDepthDialog();
        dialog->findChild<QSpinBox *>(QStringLiteral("_HoursSpinBox"))->setValue(10);
        dialog->findChild<QSpinBox *>(QStringLiteral("_MinutesSpinbox"))->setValue(0);
        dialog->findChild<QDoubleSpinBox *>(QStringLiteral("_SampleIntervalSpinbox"))->setValue(0.5);
        dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
            ->button(QDialogButtonBox::Apply)
            ->click();
        if (updater->interval() != 500 || dialog->sampleCount() != 72000)
            throw std::runtime_error("memory depth not applied");

        // Full history: 10 hours up to now.
        const double now = double(QDateTime::currentMSecsSinceEpoch());
        QListWidget *available = widget->availableList();
        for (int row = 0; row < available->count(); ++row) {
            ParameterOverTimeHandler *handler = widget->handlerForItem(available->item(row));
            for (int i = 72000; i > 0; --i)
                handler->curve()->appendSample(now - 500.0 * i, wave(i + row));
        }
        // Chosen as a user does with Ctrl-clicks, then assigned to the left axis.
        for (int row = 0; row < drawnCount; ++row)
            available->setCurrentItem(available->item(row), QItemSelectionModel::Select);
        widget->leftAssignButton()->click();
        if (widget->leftList()->count() != drawnCount)
            throw std::runtime_error("curves not assigned");
        widget->resize(1000, 700);
        widget->show();

        bool announced = false;
        QObject::connect(&system, &melix::AbstractSystem::connectedToggled, widget.get(),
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
        clock.restart();
        while (clock.elapsed() < 10000 && int(controller.subscriptions().size()) < parameterCount)
            runEventLoop(50);
        if (int(controller.subscriptions().size()) < parameterCount)
            throw std::runtime_error("not every parameter subscribed");
        runEventLoop(1000);
    }

    ~TraceSetup()
    {
        widget.reset();
        system.disconnect();
        controller.stop();
    }

    QTemporaryDir configHome;
    testpeer::ScriptedController controller;
    melix::NexalSystem system;
    std::unique_ptr<melix::GenericParameterTraceWidget> widget;
    ParameterOverTimeUpdater *updater = nullptr;
};

std::unique_ptr<TraceSetup> traceSetup;

void BM_RunningTraceGuiThreadCpu(benchmark::State &state)
{
    if (!traceSetup)
        traceSetup = std::make_unique<TraceSetup>();
    TraceSetup &s = *traceSetup;
    ParameterOverTimeHandler *first =
        s.widget->handlerForItem(s.widget->leftList()->item(0));
    // The plot shows all 10 hours (mode 0) or the latest 10 minutes (mode 1),
    // as the time axis menu sets them; mode 2 is mode 1 with the window
    // hidden, which leaves out the painting.
    const int mode = int(state.range(0));
    emit s.widget->plot()->plotAdapter()->axisScaleLatest(2, mode == 0 ? 0.0 : 600000.0);
    // Mode 3 keeps the subscriptions but stops the sampling timer: what the
    // monitored values alone cost.
    s.widget->setVisible(mode != 2 && mode != 3);
    // A hidden trace samples nothing; mode 2 asks for the samples all the
    // same, to tell the painting apart from the sampling.
    if (mode == 2)
        s.updater->setSamplingWanted(true);
    if (mode == 3) {
        s.updater->stop();
        for (ParameterOverTimeHandler *handler : s.updater->handlers())
            handler->setActive(true);
    } else if (!s.updater->isActive()) {
        s.updater->start();
    }
    double cpuSeconds = 0.0;
    double wallSeconds = 0.0;
    PaintCounter paints;
    s.widget->plot()->canvas()->installEventFilter(&paints);
    PaintCounter axisPaints;
    s.widget->plot()->axisWidget(QwtPlot::xBottom)->installEventFilter(&axisPaints);
    for (auto _ : state) {
        QElapsedTimer wall;
        const double cpuBefore = threadCpuSeconds();
        wall.start();
        runEventLoop(5000);
        const double cpu = threadCpuSeconds() - cpuBefore;
        const double elapsed = double(wall.nsecsElapsed()) * 1e-9;
        state.SetIterationTime(elapsed);
        cpuSeconds += cpu;
        wallSeconds += elapsed;
    }
    state.counters["gui_cpu_percent"] = 100.0 * cpuSeconds / wallSeconds;
    s.widget->plot()->canvas()->removeEventFilter(&paints);
    s.widget->plot()->axisWidget(QwtPlot::xBottom)->removeEventFilter(&axisPaints);
    state.counters["canvas_paints_per_s"] = double(paints.count) / wallSeconds;
    state.counters["xaxis_paints_per_s"] = double(axisPaints.count) / wallSeconds;
    state.counters["drawn_samples_per_curve"] = double(first->curve()->dataSize());
    state.counters["held_samples_per_curve"] = double(first->curve()->sampleCount());
}
BENCHMARK(BM_RunningTraceGuiThreadCpu)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(2)
    ->Repetitions(3)
    ->ComputeStatistics("min", minimum)
    ->ComputeStatistics("max", maximum)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // As the program does at its start: the local time zone read once from
    // its file rather than looked at again on every conversion.
    if (!qEnvironmentVariableIsSet("TZ") && QFile::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    QApplication application(argc, argv);
    melix::NexalController::instance()->initialize();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    largePlot.reset();
    smallPlot.reset();
    largeCurve.reset();
    smallCurve.reset();
    traceSetup.reset();
    melix::NexalController::instance()->deinitialize();
    return 0;
}
