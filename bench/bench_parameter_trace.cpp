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
//    Target: below 3 % of one core.

#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcontroller.h>
#include <MelixNexal/nexalsystem.h>
#include <MelixPlot/genericparametertracewidget.h>
#include <MelixPlot/melixplot.h>
#include <MelixPlot/melixqwtnaninfexcludingdynamicplotcurve.h>
#include <MelixPlot/melixqwtplotadapter.h>
#include <MelixPlot/memorydepthdialog.h>
#include <MelixPlot/parameterovertimehandler.h>
#include <MelixPlot/parameterovertimeupdater.h>

#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <qwt_scale_map.h>

#include <time.h>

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
    if (mode == 3) {
        s.updater->stop();
        for (ParameterOverTimeHandler *handler : s.updater->handlers())
            handler->setActive(true);
    } else if (!s.updater->isActive()) {
        s.updater->start();
    }
    double cpuSeconds = 0.0;
    double wallSeconds = 0.0;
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
    state.counters["drawn_samples_per_curve"] = double(first->curve()->dataSize());
    state.counters["held_samples_per_curve"] = double(first->curve()->sampleCount());
}
BENCHMARK(BM_RunningTraceGuiThreadCpu)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    melix::NexalController::instance()->initialize();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    traceSetup.reset();
    melix::NexalController::instance()->deinitialize();
    return 0;
}
