// Browsing the whole object tree: the product's device system (four laser
// heads and every locking board), connected over loopback to the scripted
// controller serving the same description, shown in the object tree widget
// with its item model, delegate and index updater.
//
// Each iteration starts from a collapsed tree with no subscription and
// expands every row at once (expandAll), while the Qt event loop runs:
// - first_paint_ms: the time from the expansion to the end of the first paint
//   of the expanded tree (the iteration time);
// - settled_ms: the time until the controller holds exactly the
//   subscriptions of the parameter rows on screen;
// - block_max_ms: the longest time the GUI thread did not return to its
//   event loop from the expansion until settled, read as the largest gap
//   between two ticks of a zero-delay timer;
// - telegrams: the telegrams the expansion caused on both lines
//   ("(add '", "(remove '" and the reads that give new subscribers a value);
// - rows, rows_on_screen, subscriptions: the size of the expanded tree, the
//   rows the view reported shown and the subscriptions they hold.
//
// Target: no stall of 200 ms or more.

#include "stallprobe.h"

#include <DeviceDescription/devicedescription.h>
#include <MelixMain/logmessagedispatcher.h>
#include <MelixNexal/nexalcontroller.h>
#include <MelixNexal/nexalparameter.h>
#include <MelixNexal/nexalsystem.h>
#include <MelixNexalModel/extendedtreeview.h>
#include <MelixNexalModel/nexalmodel.h>
#include <MelixNexalModel/nexalmodelindexupdater.h>
#include <MelixNexalModel/nexalmodelstyleditemdelegate.h>
#include <MelixNexalModel/nexalmodeltreeview.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>

#include "testpeer/scriptedcontroller.h"

namespace {

constexpr int DeadlineMs = 20000;

int countOf(const std::string &all, const std::string &text)
{
    int count = 0;
    for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
        ++count;
    return count;
}

// Runs the event loop until the condition holds; false after the deadline.
bool runUntil(const std::function<bool()> &condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > DeadlineMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

struct TreeSetup
{
    TreeSetup()
        : controller(testpeer::DeviceModel::fromString(DeviceDescription::xml().toStdString()))
    {
        controller.start();
        melix::NexalController::instance()->initialize();
        if (!system.buildTreeFromXml(DeviceDescription::xml()))
            throw std::runtime_error("the product description did not build");
        if (!system.connectTcpAsync(QStringLiteral("127.0.0.1"), controller.commandPort(),
                                    controller.monitorPort())
            || !runUntil([this] { return system.isConnected(); }))
            throw std::runtime_error("no connection");
        model = std::make_unique<melix::NexalModel>(&system, false, false);
        widget.setModel(model.get());
        widget.setItemDelegate(&delegate);
        widget.resize(1000, 800);
        widget.show();
        runUntil([this] { return !widget.treeView()->shownRows().isEmpty(); });
    }
    ~TreeSetup()
    {
        widget.hide();
        widget.setModel(nullptr);
        model.reset();
        system.disconnect();
        controller.stop();
    }

    // The controller holds the subscriptions of the parameter rows on
    // screen (those the user level may read), and no other.
    bool settled() const
    {
        std::set<std::string> expected;
        const auto shown = model->indexUpdater()->shownParameters();
        for (melix::NexalParameter *parameter : shown.uniqueKeys()) {
            if (!parameter->isInaccessible())
                expected.insert(parameter->fullName().toStdString());
        }
        std::set<std::string> held;
        for (const testpeer::Subscription &subscription : controller.subscriptions())
            held.insert(subscription.path);
        return expected == held;
    }

    testpeer::ScriptedController controller;
    melix::NexalSystem system;
    std::unique_ptr<melix::NexalModel> model;
    melix::NexalModelStyledItemDelegate delegate;
    NexalModelTreeView widget;
    StallProbe probe;
};

void BM_ExpandWholeTree(benchmark::State &state)
{
    TreeSetup setup;
    ExtendedTreeView *tree = setup.widget.treeView();
    double firstPaintSum = 0.0;
    double settledSum = 0.0;
    double blockMax = 0.0;
    double telegramSum = 0.0;
    double rowsOnScreen = 0.0;
    double subscriptions = 0.0;

    for (auto _ : state) {
        state.PauseTiming();
        tree->collapseAll();
        tree->scrollToTop();
        // Collapsed, the tree shows the system's row only.
        if (!runUntil([&] { return tree->shownRows().size() == 1 && setup.settled(); })) {
            state.SkipWithError("the collapsed tree did not settle");
            break;
        }
        setup.controller.clearTraffic();
        state.ResumeTiming();

        bool painted = false;
        const QMetaObject::Connection paintWatch = QObject::connect(
            tree, &ExtendedTreeView::rowShownChanged, [&](QModelIndex, bool) { painted = true; });
        QElapsedTimer clock;
        setup.probe.start();
        clock.start();
        tree->expandAll();
        const bool paintedInTime = runUntil([&] { return painted; });
        const qint64 firstPaintNs = clock.nsecsElapsed();
        QObject::disconnect(paintWatch);
        const bool settledInTime = paintedInTime && runUntil([&] { return setup.settled(); });
        const qint64 settledNs = clock.nsecsElapsed();
        const qint64 blockNs = setup.probe.stop();
        if (!settledInTime) {
            state.SkipWithError("the expanded tree did not settle");
            break;
        }

        state.SetIterationTime(double(firstPaintNs) * 1e-9);
        firstPaintSum += double(firstPaintNs) * 1e-6;
        settledSum += double(settledNs) * 1e-6;
        blockMax = std::max(blockMax, double(blockNs) * 1e-6);
        const std::string monitor = setup.controller.received(testpeer::Line::Monitor);
        const std::string command = setup.controller.received(testpeer::Line::Command);
        telegramSum += countOf(monitor, "(add '") + countOf(monitor, "(remove '")
                       + countOf(command, "(param-ref '");
        rowsOnScreen = double(tree->shownRows().size());
        subscriptions = double(setup.controller.subscriptions().size());
    }

    const double iterations = std::max<double>(1.0, double(state.iterations()));
    state.counters["first_paint_ms"] = firstPaintSum / iterations;
    state.counters["settled_ms"] = settledSum / iterations;
    state.counters["block_max_ms"] = blockMax;
    state.counters["telegrams"] = telegramSum / iterations;
    state.counters["rows_on_screen"] = rowsOnScreen;
    state.counters["subscriptions"] = subscriptions;
    state.counters["rows"] =
        double(setup.system.findChildren<melix::NexalObject *>().size() + 1);
}
BENCHMARK(BM_ExpandWholeTree)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    DeviceDescription::registerResource();
    // The log goes nowhere: no dispatcher.
    melix::LogMessageDispatcher::destroy();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
