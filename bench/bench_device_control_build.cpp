// Building the device-control area for a large system: the product's main
// window (offscreen, shown, a settings folder of its own) connected to the
// scripted controller that serves the product's compiled-in description, and
// a system model of four full heads, each "DL-TA-SHG-FHG-servo-smc", with the
// controller words "ZORF1-PDH1-PFD1".
//
// BM_SystemModelToPaintedArea: the controller pushes the four-head model while
// the one-head model "1:DL" is applied. Measured per push, while the Qt event
// loop runs:
// - area_ms (the iteration time): from the new "system-model" value reaching
//   the program (the parameter's first value signal, which fires before the
//   builder's handler) to the end of the first paint of the new dashboard's
//   rows; the builder hands the model to the tool windows one per pass of
//   the event loop (a laser window makes no tabs while it is not shown),
//   then builds and binds the dashboard row by row and paints it after its
//   last row. Target: under 1 s;
// - delivery_ms: from the controller's push to the value reaching the program;
// - block_ms: the longest time the GUI thread did not return to its event
//   loop from the push to the painted area, read as the largest gap between
//   two ticks of a zero-delay timer. Target: under 100 ms.
// Min, median and max over the pushes are reported for area_ms and block_ms.
// Between pushes the one-head model is applied again, outside the measurement.
//
// BM_LaserWindowShown/n: with the four-head model applied, the laser window
// of head n shown: the time until its tabs are all made and bound (tabs_ms,
// the iteration time) and the longest block of the GUI thread meanwhile
// (block_ms); the window is hidden and rebuilt by the model outside the
// measurement.
//
// BM_CreateLaserTabWidget/n: with the four-head model applied, the builder's
// createLaserTabWidget for head n followed by binding the new tab widget to
// the device (the integration handler), all at once: what a laser window
// cost in one block before it made its tabs one per pass.

#include "benchwait.h"
#include "programbenchmain.h"
#include "stallprobe.h"

#include <Dashboard/dashboardentry.h>
#include <DeviceControl/kyrprodevicecontrolbuildercomponent.h>
#include <DeviceControl/laserwindowcustodian.h>
#include <DeviceControlBuilder/lasermodel.h>
#include <DeviceDescription/devicedescription.h>
#include <MainWindow/commandlineoptions.h>
#include <MainWindow/kyrpromelixapplication.h>
#include <MainWindow/mainwindow.h>
#include <MelixMain/melixsettings.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcontroller.h>
#include <MelixNexal/nexalsystem.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <WindowComponents/laserwindowlist.h>

#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include "testpeer/literal.h"
#include "testpeer/scriptedcontroller.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int DeadlineMs = 30000;

// Min, median and max of the samples, as counters name_min, name_median and
// name_max.
void addSpread(benchmark::State &state, const std::string &name, std::vector<double> samples)
{
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    state.counters[name + "_min"] = samples.front();
    state.counters[name + "_median"] = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2.0;
    state.counters[name + "_max"] = samples.back();
}

const QString HeadOptions = QStringLiteral("DL-TA-SHG-FHG-servo-smc");
const QString FourHeads = QStringLiteral("1:%1 2:%1 3:%1 4:%1 0:ZORF1-PDH1-PFD1").arg(HeadOptions);
const QString OneHead = QStringLiteral("1:DL");

// Waits up to the benchmark's deadline.
bool waitFor(const std::function<bool()> &condition)
{
    return ::waitFor(condition, DeadlineMs);
}

// Runs the event loop for a while, so that timers and paints of a build finish.
void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Sees the first paint of a dashboard row built for the four-head model and
// ends the given loop once that paint pass is over.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(KYRProDeviceControlBuilderComponent *builder)
        : m_builder(builder)
    {
    }
    void arm(QEventLoop *loop)
    {
        m_loop = loop;
        painted = false;
    }
    void disarm() { m_loop = nullptr; }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_loop && !painted && event->type() == QEvent::Paint
            && qobject_cast<DashboardEntry *>(watched)
            && m_builder->appliedSystemModel().lasers().size() == 4) {
            painted = true;
            // Fires once the paint pass that this paint belongs to is over.
            QEventLoop *loop = m_loop;
            m_loop = nullptr;
            QTimer::singleShot(0, loop, &QEventLoop::quit);
        }
        return false;
    }
    bool painted = false;

private:
    KYRProDeviceControlBuilderComponent *m_builder;
    QEventLoop *m_loop = nullptr;
};

// The main window connected to the controller, for the whole run.
class BuildSetup
{
public:
    BuildSetup()
        : controller(testpeer::DeviceModel::fromString(DeviceDescription::xml().toStdString()))
    {
        controller.setValue("fw-ver", testpeer::Literal::quote("3.5.2"));
        controller.setValue("serial-number", testpeer::Literal::quote("SN-BENCH-1"));
        controller.setValue("system-label", testpeer::Literal::quote("bench"));
        controller.setValue("system-model", testpeer::Literal::quote(OneHead.toStdString()));
        controller.start();
        melix::MelixSettings(melix::MainSettingsGroup).clear();

        const QStringList arguments{QStringLiteral("melix-kyrpro"), QStringLiteral("--host"),
                                    QStringLiteral("127.0.0.1"), QStringLiteral("--cmd-port"),
                                    QString::number(controller.commandPort()), QStringLiteral("--mon-port"),
                                    QString::number(controller.monitorPort())};
        if (options.parseArguments(arguments) != int(CommandLineOptions::Ready))
            throw std::runtime_error("the command line was refused");
        window = new MainWindow(&options);
        if (!waitFor([&] { return builder() && builder()->windowNameUpdater() && system(); }))
            throw std::runtime_error("the main window did not set up");
        if (!waitFor([&] { return system()->isConnected() && window->isVisible(); }))
            throw std::runtime_error("the main window did not show or connect");
        if (!waitFor([&] { return appliedLasers() == 1; }))
            throw std::runtime_error("the one-head model was not applied");
        systemModel = qobject_cast<melix::NexalStringParameter *>(system()->findNexalObject(
            QStringLiteral("system-model"), &melix::NexalStringParameter::staticMetaObject));
        if (!systemModel)
            throw std::runtime_error("no system-model parameter");
        settle(500);
    }
    ~BuildSetup()
    {
        if (window) {
            window->close();
            delete window.data();
        }
        controller.stop();
    }

    melix::ResourcePool *pool() const { return window ? window->resourcePool() : nullptr; }
    melix::NexalSystem *system() const
    {
        return pool() ? qobject_cast<melix::NexalSystem *>(pool()->system<QObject>(0)) : nullptr;
    }
    KYRProDeviceControlBuilderComponent *builder() const
    {
        return pool() && pool()->hasResource(4) ? KYRProDeviceControlBuilderComponent::instance(pool())
                                                : nullptr;
    }
    int appliedLasers() const { return builder()->appliedSystemModel().lasers().size(); }

    void pushModel(const QString &model)
    {
        controller.setValue("system-model", testpeer::Literal::quote(model.toStdString()));
        controller.push("system-model");
    }

    // Applies the model outside any measurement; false when it did not come.
    bool applyUnmeasured(const QString &model, int lasers)
    {
        pushModel(model);
        if (!waitFor([&] { return appliedLasers() == lasers; }))
            return false;
        settle(300);
        return true;
    }

    testpeer::ScriptedController controller;
    CommandLineOptions options;
    QPointer<MainWindow> window;
    melix::NexalStringParameter *systemModel = nullptr;
};

BuildSetup *setup = nullptr;

void BM_SystemModelToPaintedArea(benchmark::State &state)
{
    KYRProDeviceControlBuilderComponent *builder = setup->builder();
    PaintWatch paints(builder);
    qApp->installEventFilter(&paints);
    StallProbe probe;

    double deliverySum = 0.0;
    std::vector<double> areas;
    std::vector<double> blocks;
    for (auto _ : state) {
        if (!setup->applyUnmeasured(OneHead, 1)) {
            state.SkipWithError("the one-head model was not applied");
            break;
        }
        QEventLoop loop;
        QElapsedTimer clock;
        qint64 reachedNs = -1;
        const QMetaObject::Connection reached = QObject::connect(
            setup->systemModel, qOverload<QString>(&melix::NexalStringParameter::valueChanged),
            [&](const QString &value) {
                if (reachedNs < 0 && value == FourHeads)
                    reachedNs = clock.nsecsElapsed();
            });
        QTimer::singleShot(DeadlineMs, &loop, &QEventLoop::quit);
        paints.arm(&loop);

        probe.start();
        clock.start();
        setup->pushModel(FourHeads);
        loop.exec();
        const qint64 doneNs = clock.nsecsElapsed();
        const qint64 blockNs = probe.stop();
        QObject::disconnect(reached);
        paints.disarm();

        if (!paints.painted || reachedNs < 0) {
            state.SkipWithError("the four-head area was not painted");
            break;
        }
        const double areaMs = double(doneNs - reachedNs) * 1e-6;
        state.SetIterationTime(areaMs * 1e-3);
        deliverySum += double(reachedNs) * 1e-6;
        areas.push_back(areaMs);
        blocks.push_back(double(blockNs) * 1e-6);
    }
    qApp->removeEventFilter(&paints);
    const double iterations = std::max<double>(1.0, double(areas.size()));
    state.counters["delivery_ms"] = deliverySum / iterations;
    addSpread(state, "area_ms", areas);
    addSpread(state, "block_ms", blocks);
    state.counters["rows"] =
        double(setup->window->findChildren<DashboardEntry *>().size());
}
BENCHMARK(BM_SystemModelToPaintedArea)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LaserWindowShown(benchmark::State &state)
{
    KYRProDeviceControlBuilderComponent *builder = setup->builder();
    if (setup->appliedLasers() != 4 && !setup->applyUnmeasured(FourHeads, 4)) {
        state.SkipWithError("the four-head model was not applied");
        return;
    }
    const int laser = int(state.range(0));
    const LaserWindowList custodians = setup->pool()->getResource(13).value<LaserWindowList>();
    auto *custodian = qobject_cast<LaserWindowCustodian *>(custodians.value(laser - 1).data());
    if (!custodian) {
        state.SkipWithError("no laser window for the head");
        return;
    }
    StallProbe probe;
    std::vector<double> times;
    std::vector<double> blocks;
    int tabs = 0;
    for (auto _ : state) {
        // A window not yet shown for the applied model, made as the builder
        // makes it.
        custodian->updateSystemModel(builder->appliedSystemModel(), QStringLiteral("bench"));
        QWidget *window = custodian->widget();
        if (!window) {
            state.SkipWithError("the laser window was not made");
            break;
        }
        QEventLoop loop;
        const QMetaObject::Connection built =
            QObject::connect(custodian, &LaserWindowCustodian::tabsBuilt, &loop, &QEventLoop::quit);
        QTimer::singleShot(DeadlineMs, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        probe.start();
        clock.start();
        window->show();
        loop.exec();
        const qint64 doneNs = clock.nsecsElapsed();
        const qint64 blockNs = probe.stop();
        QObject::disconnect(built);
        if (custodian->isBuildingTabs()) {
            state.SkipWithError("the laser window's tabs were not made");
            break;
        }
        auto *tabWidget = window->findChild<QTabWidget *>();
        tabs = tabWidget ? tabWidget->count() : 0;
        state.SetIterationTime(double(doneNs) * 1e-9);
        times.push_back(double(doneNs) * 1e-6);
        blocks.push_back(double(blockNs) * 1e-6);
        window->hide();
        settle(100);
    }
    // The window hidden again, as the builder leaves it.
    custodian->updateSystemModel(builder->appliedSystemModel(), QStringLiteral("bench"));
    addSpread(state, "tabs_ms", times);
    addSpread(state, "block_ms", blocks);
    state.counters["tabs"] = tabs;
}
BENCHMARK(BM_LaserWindowShown)->DenseRange(1, 4)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CreateLaserTabWidget(benchmark::State &state)
{
    KYRProDeviceControlBuilderComponent *builder = setup->builder();
    if (setup->appliedLasers() != 4 && !setup->applyUnmeasured(FourHeads, 4)) {
        state.SkipWithError("the four-head model was not applied");
        return;
    }
    const LaserModel laser = builder->currentSystemModel().lasers().value(uint(state.range(0)));
    int tabs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QTabWidget *widget = builder->createLaserTabWidget(laser);
        melix::integrateMelixObjects(widget, setup->pool());
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
        tabs = widget->count();
        delete widget;
        QCoreApplication::processEvents();
    }
    state.counters["tabs"] = tabs;
}
BENCHMARK(BM_CreateLaserTabWidget)
    ->DenseRange(1, 4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return runProgramBenchmarks(argc, argv, [] {
        try {
            BuildSetup buildSetup;
            setup = &buildSetup;
            benchmark::RunSpecifiedBenchmarks();
            setup = nullptr;
        } catch (const std::exception &error) {
            fprintf(stderr, "bench_device_control_build: %s\n", error.what());
            return 1;
        }
        return 0;
    });
}
