// Connecting the GUI side to a controller: a device system whose object tree
// is built from the product's compiled-in description (four laser heads and
// every locking board) connects over loopback to the scripted controller
// serving the same description. A parameter is subscribed before the connect,
// as a shown widget's would be.
//
// Measured per connect, while the Qt event loop runs:
// - connect_ms: the time from connectTcpAsync to the first subscribed value
//   arriving from the monitoring line (the iteration time);
// - block_ms: the longest time the GUI thread did not return to its event
//   loop in that span, read as the largest gap between two ticks of a
//   zero-delay timer (a zero-delay timer fires at every pass of the loop, so
//   a gap is a stall). Reported as the mean over the connects and as the
//   worst one (block_max_ms).
//
// BM_ConnectToFirstValue is the device layer alone. BM_ConnectWithAutoLogin
// adds the framework's automatic user level, which reads the serial number
// and logs in with synchronous requests when the connection comes up.
//
// Target: the longest block stays under 50 ms.

#include "stallprobe.h"

#include <DeviceDescription/devicedescription.h>
#include <MelixGui/defaultautosetuserlevelonconnectguicomponent.h>
#include <MelixGui/guicomponent.h>
#include <MelixMain/logmessagedispatcher.h>
#include <MelixMain/resourcepool.h>
#include <MelixMain/userlevelsettings.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcontroller.h>
#include <MelixNexal/nexalsystem.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "testpeer/literal.h"
#include "testpeer/scriptedcontroller.h"

namespace {

const QString MonitoredPath = QStringLiteral("laser1:dl:cc:current-act");
constexpr int DeadlineMs = 10000;

// The controller, the connected-to-be system and the subscription, for the whole run.
struct ConnectSetup
{
    ConnectSetup()
        : controller(testpeer::DeviceModel::fromFile(MELIX_BENCH_PRODUCT_DESCRIPTION))
    {
        controller.setValue("serial-number", testpeer::Literal::quote("SN-BENCH-1"));
        controller.setValue("laser1:dl:cc:current-act", "12.5");
        controller.setPassword(2, "bench");
        controller.start();
        melix::NexalController::instance()->initialize();
        if (!system.buildTreeFromXml(DeviceDescription::xml()))
            throw std::runtime_error("the product description did not build");
        monitored = qobject_cast<melix::NexalRealParameter *>(
            system.findNexalObject(MonitoredPath, &melix::NexalRealParameter::staticMetaObject));
        if (!monitored)
            throw std::runtime_error("no monitored parameter");
        monitored->subscribe(&subscriber, nullptr, 100, 0.0);
    }
    ~ConnectSetup()
    {
        monitored->unsubscribe(&subscriber);
        system.disconnect();
        controller.stop();
    }

    // Connects and waits for the first monitored value; the time it took and
    // the longest stall meanwhile, or -1 when no value came.
    bool connectOnce(qint64 &connectNs, qint64 &blockNs)
    {
        QEventLoop loop;
        bool arrived = false;
        const QMetaObject::Connection watch = QObject::connect(
            monitored,
            qOverload<double, QDateTime, melix::NexalRequestError, melix::NexalParameterRequestType>(
                &melix::NexalRealParameter::valueChanged),
            [&](double, QDateTime, melix::NexalRequestError error,
                melix::NexalParameterRequestType type) {
                if (error.code() == 0 && type == melix::NexalParameterRequestType::MONITOR_UPDATE) {
                    arrived = true;
                    loop.quit();
                }
            });
        QTimer::singleShot(DeadlineMs, &loop, &QEventLoop::quit);

        QElapsedTimer clock;
        probe.start();
        clock.start();
        system.connectTcpAsync(QStringLiteral("127.0.0.1"), controller.commandPort(),
                               controller.monitorPort());
        if (!arrived)
            loop.exec();
        connectNs = clock.nsecsElapsed();
        blockNs = probe.stop();
        QObject::disconnect(watch);

        // Back to the start, outside the measurement.
        system.disconnect();
        QElapsedTimer settle;
        settle.start();
        while (system.isConnected() && settle.elapsed() < DeadlineMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return arrived;
    }

    testpeer::ScriptedController controller;
    melix::NexalSystem system;
    melix::NexalRealParameter *monitored = nullptr;
    QObject subscriber;
    StallProbe probe;
};

void runConnects(benchmark::State &state, ConnectSetup &setup)
{
    double connectSum = 0.0;
    double blockSum = 0.0;
    double blockMax = 0.0;
    for (auto _ : state) {
        qint64 connectNs = 0;
        qint64 blockNs = 0;
        if (!setup.connectOnce(connectNs, blockNs)) {
            state.SkipWithError("no monitored value after connecting");
            break;
        }
        state.SetIterationTime(double(connectNs) * 1e-9);
        connectSum += double(connectNs) * 1e-6;
        blockSum += double(blockNs) * 1e-6;
        blockMax = std::max(blockMax, double(blockNs) * 1e-6);
    }
    const double iterations = std::max<double>(1.0, double(state.iterations()));
    state.counters["connect_ms"] = connectSum / iterations;
    state.counters["block_ms"] = blockSum / iterations;
    state.counters["block_max_ms"] = blockMax;
    state.counters["objects"] = double(setup.system.findChildren<melix::NexalObject *>().size());
}

void BM_ConnectToFirstValue(benchmark::State &state)
{
    ConnectSetup setup;
    runConnects(state, setup);
}
BENCHMARK(BM_ConnectToFirstValue)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ConnectWithAutoLogin(benchmark::State &state)
{
    // A private store for the stored login.
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    QCoreApplication::setApplicationName(QStringLiteral("bench-gui-connect"));
    {
        melix::UserLevelSettings store;
        store.storePassword(QStringLiteral("SN-BENCH-1"), 2, QStringLiteral("bench"));
        store.setAutosetUserLevel(QStringLiteral("SN-BENCH-1"), 2, true);
    }

    ConnectSetup setup;
    melix::ResourcePool pool(nullptr);
    pool.setSystem(&setup.system, 0);
    melix::DefaultAutosetUserlevelOnConnectGuiComponent autoLogin(&pool, nullptr);
    if (!autoLogin.execute(melix::jobSetup)) {
        state.SkipWithError("the automatic user level could not be set up");
        return;
    }
    runConnects(state, setup);
    if (setup.controller.commandUserLevel() != 2)
        state.SkipWithError("the stored user level was not applied");
}
BENCHMARK(BM_ConnectWithAutoLogin)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    DeviceDescription::registerResource();
    // The log goes nowhere: no dispatcher.
    melix::LogMessageDispatcher::destroy();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
