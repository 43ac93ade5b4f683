// A controller that pushes huge values: one value telegram of a string, a
// binary or a wrongly typed parameter carrying up to 16 MiB, received by a
// connected system whose parameters are subscribed and bound as the windows
// bind them (a label showing the typed value cut by melix::shownText, a
// receiver of the QVariant record).
//
// BM_HugePush/kind/KiB: from the push to the receivers' delivery (the record
// signal, for a value or for the error of a value that does not fit):
// - block_ms: the longest time the GUI thread did not return to its event
//   loop (the largest gap between two ticks of a zero-delay timer) meanwhile;
//   target for 16 MiB: under 200 ms, the bound of every other controller
//   misbehaviour;
// - delivered_ms: the time from the push to the delivery.
// Kinds: 0 a string into a string parameter, 1 bytes into a binary parameter,
// 2 a binary literal into a string parameter (the wrongly typed push).
// The 1 KiB cases are the baseline of the same path.
//
// BM_ConvertValue/kind/KiB: the device layer's conversion of the library's
// value alone (NexalImplHelper::variantFromDValue), as the delivery of every
// result makes it, and a receiver's look at what a label shows of it.

#include "benchwait.h"
#include "stallprobe.h"

#include <MelixMain/showntext.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcontroller.h>
#include <MelixNexal/nexalimplhelper.h>
#include <MelixNexal/nexalsystem.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>

#include "testpeer/literal.h"
#include "testpeer/scriptedcontroller.h"

namespace {

const char *const description = "<system name=\"bench\"><module>"
                                "<param name=\"label\" type=\"string\" mode=\"readonly\"/>"
                                "<param name=\"blob\" type=\"binary\" mode=\"readonly\"/>"
                                "</module></system>";

constexpr int DeadlineMs = 120000;

// Waits up to the benchmark's deadline.
bool waitFor(const std::function<bool()> &condition)
{
    return ::waitFor(condition, DeadlineMs);
}

using Record = void (melix::NexalParameter::*)(QVariant, QDateTime, melix::NexalRequestError,
                                               melix::NexalParameterRequestType);

// The controller, the connected system and its two parameters, subscribed
// and bound, for the whole run.
struct PushSetup
{
    PushSetup()
        : controller(testpeer::DeviceModel::fromString(description), testpeer::ControllerOptions{})
    {
        controller.setPushMode(testpeer::PushMode::Manual);
        controller.setValue("label", testpeer::Literal::quote("bench"));
        controller.setValue("blob", testpeer::Literal::binary("bench"));
        controller.start();
        if (!system.buildTreeFromXml(QByteArray(description)))
            throw std::runtime_error("description not built");
        if (!system.connectTcpAsync(QStringLiteral("127.0.0.1"), controller.commandPort(),
                                    controller.monitorPort())
            || !waitFor([&] { return system.isConnected(); }))
            throw std::runtime_error("not connected");

        label = static_cast<melix::NexalStringParameter *>(
            system.findNexalObject(QStringLiteral("label"), &melix::NexalStringParameter::staticMetaObject));
        blob = static_cast<melix::NexalBinaryParameter *>(
            system.findNexalObject(QStringLiteral("blob"), &melix::NexalBinaryParameter::staticMetaObject));
        if (!label || !blob)
            throw std::runtime_error("parameters missing");
        QObject::connect(label, qOverload<QString>(&melix::NexalStringParameter::valueChanged), &shown,
                         [this](const QString &text) { shown.setText(melix::shownText(text)); });
        QObject::connect(blob, qOverload<QByteArray>(&melix::NexalBinaryParameter::valueChanged), &shown,
                         [this](const QByteArray &bytes) { shown.setText(QString::number(bytes.size())); });
        for (melix::NexalParameter *parameter : {static_cast<melix::NexalParameter *>(label),
                                                 static_cast<melix::NexalParameter *>(blob)}) {
            QObject::connect(parameter, qOverload<QVariant, QDateTime, melix::NexalRequestError,
                                                  melix::NexalParameterRequestType>(
                                            &melix::NexalParameter::valueChanged),
                             &shown,
                             [this](const QVariant &value, const QDateTime &, const melix::NexalRequestError &,
                                    melix::NexalParameterRequestType) {
                                 lastValid = value.isValid();
                                 ++records;
                             });
            parameter->subscribe(&shown, nullptr, 1000, 0.0);
        }
        if (!waitFor([&] { return controller.subscriptions().size() == 2; }))
            throw std::runtime_error("not subscribed");
    }

    ~PushSetup()
    {
        system.disconnect();
        controller.stop();
    }

    testpeer::ScriptedController controller;
    melix::NexalSystem system;
    QLabel shown;
    melix::NexalStringParameter *label = nullptr;
    melix::NexalBinaryParameter *blob = nullptr;
    long long records = 0;
    bool lastValid = false;
};

std::unique_ptr<PushSetup> pushSetup;

PushSetup &setup()
{
    if (!pushSetup)
        pushSetup = std::make_unique<PushSetup>();
    return *pushSetup;
}

// The literal of a kind and size, and the path it is pushed to.
std::string hugeLiteral(int kind, std::size_t bytes, std::string *path)
{
    switch (kind) {
    case 0:
        *path = "label";
        return "\"" + std::string(bytes, 'x') + "\"";
    case 1:
        *path = "blob";
        return testpeer::Literal::binary(std::string(bytes, '\x5a'));
    default:
        *path = "label";
        return testpeer::Literal::binary(std::string(bytes, '\x5a'));
    }
}

void BM_HugePush(benchmark::State &state)
{
    PushSetup &s = setup();
    const int kind = int(state.range(0));
    const std::size_t bytes = std::size_t(state.range(1)) << 10;
    std::string path;
    const std::string literal = hugeLiteral(kind, bytes, &path);
    StallProbe probe;
    double blockSum = 0.0;
    double blockMax = 0.0;
    double deliveredSum = 0.0;
    for (auto _ : state) {
        const long long before = s.records;
        QElapsedTimer clock;
        probe.start();
        clock.start();
        s.controller.pushLiteral(path, literal);
        if (!waitFor([&] { return s.records > before; })) {
            probe.stop();
            state.SkipWithError("the push was not delivered");
            break;
        }
        const double deliveredMs = double(clock.nsecsElapsed()) * 1e-6;
        const double blockMs = double(probe.stop()) * 1e-6;
        if (s.lastValid != (kind != 2)) {
            state.SkipWithError("the push was delivered as the wrong outcome");
            break;
        }
        state.SetIterationTime(deliveredMs * 1e-3);
        blockSum += blockMs;
        blockMax = std::max(blockMax, blockMs);
        deliveredSum += deliveredMs;
    }
    const double iterations = std::max<double>(1.0, double(state.iterations()));
    state.counters["block_ms"] = blockSum / iterations;
    state.counters["block_max_ms"] = blockMax;
    state.counters["delivered_ms"] = deliveredSum / iterations;
}
BENCHMARK(BM_HugePush)
    ->ArgsProduct({{0, 1, 2}, {1, 16 << 10}})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ConvertValue(benchmark::State &state)
{
    const bool binary = state.range(0) == 1;
    const std::size_t bytes = std::size_t(state.range(1)) << 10;
    d_value *value = d_value_new();
    const std::string content(bytes, binary ? '\x5a' : 'x');
    if (binary)
        d_value_set_bin(value, content.data(), int(content.size()));
    else
        d_value_set_str(value, content.c_str());
    for (auto _ : state) {
        QVariant converted;
        if (!melix::NexalImplHelper::variantFromDValue(value, &converted, binary ? D_VALUE_BINARY : D_VALUE_STRING)) {
            state.SkipWithError("not converted");
            break;
        }
        const QString shown = binary ? QString::number(converted.toByteArray().size())
                                     : melix::shownText(converted.toString());
        benchmark::DoNotOptimize(shown.size());
    }
    d_value_delete(value);
}
BENCHMARK(BM_ConvertValue)->ArgsProduct({{0, 1}, {1, 16 << 10}})->Unit(benchmark::kMillisecond);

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
    pushSetup.reset();
    melix::NexalController::instance()->deinitialize();
    return 0;
}
