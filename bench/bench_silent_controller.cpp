// The program against a controller that withholds its replies: the
// product's main window (offscreen, shown, a settings folder of its own)
// started with --host and the ports of the scripted controller, which serves
// the product's compiled-in description, accepts both lines and greets with
// its prompt, but answers no request.
//
// BM_ConnectToSilentController/n: from the main window's start through the
// connect and the model path to the end of the connection: the first
// unanswered request times out after 30 s, the line is closed and every read
// waiting behind it fails and takes its failure path (the firmware box, the
// connect instructions, no automatic login). Measured while the Qt event
// loop runs:
// - block_ms: the longest time the GUI thread did not return to its event
//   loop (the largest gap between two ticks of a zero-delay timer), from the
//   start to the connection's end; target under 200 ms;
// - lost_s: the time to the connection's end (the controller's 30 s reply
//   time-out).
// Arguments: 0 every reply withheld (the connect waits for the user level
// and is not announced before the time-out), 1 every reply but the user
// level's withheld (the connect is announced and the model path's reads
// wait).
//
// BM_CloseWhileControllerSilent/n: the same main window connected to the
// controller, with the reads of the connect under way and unanswered; the
// time from closing the main window to its deletion being over (close_ms),
// which holds the end of the device system and its SDK system; target: the
// program ends within 2 s of its window's close.

#include "benchwait.h"
#include "programbenchmain.h"
#include "stallprobe.h"

#include <DeviceControl/kyrprodevicecontrolbuildercomponent.h>
#include <DeviceDescription/devicedescription.h>
#include <MainWindow/commandlineoptions.h>
#include <MainWindow/kyrpromelixapplication.h>
#include <MainWindow/mainwindow.h>
#include <MelixMain/melixsettings.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/nexalcontroller.h>
#include <MelixNexal/nexalsystem.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include "testpeer/literal.h"
#include "testpeer/scriptedcontroller.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;

constexpr int DeadlineMs = 120000;

// Waits up to the benchmark's deadline.
bool waitFor(const std::function<bool()> &condition)
{
    return ::waitFor(condition, DeadlineMs);
}

// Answers every message box that shows, so that none stays open.
class BoxAnswerer
{
public:
    BoxAnswerer()
    {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                titles << box->windowTitle();
                box->accept();
            }
        });
        m_timer.start();
    }
    QStringList titles;

private:
    QTimer m_timer;
};

// The controller: the product's description and identity; no request is
// answered (with answerUserLevel, the user level's read is).
std::unique_ptr<testpeer::ScriptedController> silentController(bool answerUserLevel)
{
    auto controller = std::make_unique<testpeer::ScriptedController>(
        testpeer::DeviceModel::fromString(DeviceDescription::xml().toStdString()));
    controller->setValue("fw-ver", testpeer::Literal::quote("3.5.2"));
    controller->setValue("serial-number", testpeer::Literal::quote("SN-BENCH-1"));
    controller->setValue("system-label", testpeer::Literal::quote("bench"));
    controller->setValue("system-model", testpeer::Literal::quote("1:DL-TA-SHG 2:DL"));
    controller->script(testpeer::Verb::Any, "", testpeer::Reply::silence());
    if (answerUserLevel)
        controller->script(testpeer::Verb::ParamRef, "ul", testpeer::Reply::normal());
    controller->start();
    return controller;
}

// The main window started against the controller.
class Program
{
public:
    explicit Program(const testpeer::ScriptedController &controller)
    {
        melix::MelixSettings(melix::MainSettingsGroup).clear();
        const QStringList arguments{QStringLiteral("melix-kyrpro"), QStringLiteral("--host"),
                                    QStringLiteral("127.0.0.1"), QStringLiteral("--cmd-port"),
                                    QString::number(controller.commandPort()), QStringLiteral("--mon-port"),
                                    QString::number(controller.monitorPort())};
        options.parseArguments(arguments);
        window = new MainWindow(&options);
    }
    ~Program() { close(); }

    void close()
    {
        if (!window)
            return;
        window->close();
        delete window.data();
    }
    melix::ResourcePool *pool() const { return window ? window->resourcePool() : nullptr; }
    melix::NexalSystem *system() const
    {
        return pool() ? qobject_cast<melix::NexalSystem *>(pool()->system<QObject>(0)) : nullptr;
    }

    CommandLineOptions options;
    QPointer<MainWindow> window;
};

void BM_ConnectToSilentController(benchmark::State &state)
{
    const bool answerUserLevel = state.range(0) == 1;
    double blockMax = 0.0;
    double blockSum = 0.0;
    double lostSum = 0.0;
    StallProbe probe;
    for (auto _ : state) {
        auto controller = silentController(answerUserLevel);
        BoxAnswerer boxes;
        QElapsedTimer clock;
        probe.start();
        clock.start();
        Program program(*controller);
        // Connected (both lines accepted), then the connection's end.
        if (!waitFor([&] { return controller->openConnections(testpeer::Line::Monitor) == 1; })) {
            probe.stop();
            state.SkipWithError("the program did not connect");
            break;
        }
        if (!waitFor([&] { return controller->openConnections(testpeer::Line::Command) == 0; })) {
            probe.stop();
            state.SkipWithError("the connection did not end");
            break;
        }
        // The failures after the time-out are handled in the next passes.
        waitFor([&] { return program.system() && !program.system()->isConnected(); });
        const qint64 blockNs = probe.stop();
        const double lostS = double(clock.nsecsElapsed()) * 1e-9;
        state.SetIterationTime(lostS);
        blockSum += double(blockNs) * 1e-6;
        blockMax = std::max(blockMax, double(blockNs) * 1e-6);
        lostSum += lostS;
        program.close();
        controller->stop();
    }
    const double iterations = std::max<double>(1.0, double(state.iterations()));
    state.counters["block_ms"] = blockSum / iterations;
    state.counters["block_max_ms"] = blockMax;
    state.counters["lost_s"] = lostSum / iterations;
}
BENCHMARK(BM_ConnectToSilentController)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void BM_CloseWhileControllerSilent(benchmark::State &state)
{
    const bool answerUserLevel = state.range(0) == 1;
    double closeSum = 0.0;
    double closeMax = 0.0;
    for (auto _ : state) {
        auto controller = silentController(answerUserLevel);
        BoxAnswerer boxes;
        Program program(*controller);
        // Both lines up and a read on the wire that gets no answer.
        if (!waitFor([&] { return controller->openConnections(testpeer::Line::Monitor) == 1
                                  && !controller->received(testpeer::Line::Command).empty(); })) {
            state.SkipWithError("the program did not connect");
            break;
        }
        QElapsedTimer clock;
        clock.start();
        program.close();
        const double closeMs = double(clock.nsecsElapsed()) * 1e-6;
        state.SetIterationTime(closeMs * 1e-3);
        closeSum += closeMs;
        closeMax = std::max(closeMax, closeMs);
        controller->stop();
    }
    const double iterations = std::max<double>(1.0, double(state.iterations()));
    state.counters["close_ms"] = closeSum / iterations;
    state.counters["close_max_ms"] = closeMax;
}
BENCHMARK(BM_CloseWhileControllerSilent)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return runProgramBenchmarks(argc, argv, [] {
        benchmark::RunSpecifiedBenchmarks();
        return 0;
    });
}
