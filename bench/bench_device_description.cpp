// Building the object tree from the product's compiled-in device description
// (four laser heads and every locking board): the SDK's own model build, and
// the device layer's build of its Qt object tree (melix::NexalSystem), which
// runs the same SDK build and then creates one Qt object per SDK object.
//
// BM_TreeBuildSideBySide times both, alternately, in the same iterations and
// reports the device layer's cost as a multiple of the SDK build
// (qt_over_sdk). Target: the device layer's build costs at most three times
// the SDK build.

#include <DeviceDescription/devicedescription.h>
#include <MelixNexal/nexalsystem.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <nexal.h>

#include <benchmark/benchmark.h>

namespace {

int countObjects(d_object *object)
{
    int count = 0;
    for (d_object *child = d_first_child(object); child; child = d_next_child(child))
        count += 1 + countObjects(child);
    return count;
}

void BM_SdkModelBuild(benchmark::State &state)
{
    const QByteArray xml = DeviceDescription::xml();
    d_object *system = d_system_new();
    for (auto _ : state) {
        if (d_build_model_from_str(system, xml.constData()) != 0)
            state.SkipWithError("the description did not build");
    }
    state.counters["objects"] = countObjects(system);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * xml.size());
    d_system_delete(system);
}
BENCHMARK(BM_SdkModelBuild)->Unit(benchmark::kMillisecond);

void BM_QtTreeBuild(benchmark::State &state)
{
    const QByteArray xml = DeviceDescription::xml();
    melix::NexalSystem system;
    for (auto _ : state) {
        if (!system.buildTreeFromXml(xml))
            state.SkipWithError("the description did not build");
    }
    state.counters["objects"] = system.findChildren<melix::NexalObject *>().size();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * xml.size());
}
BENCHMARK(BM_QtTreeBuild)->Unit(benchmark::kMillisecond);

void BM_TreeBuildSideBySide(benchmark::State &state)
{
    const QByteArray xml = DeviceDescription::xml();
    d_object *sdkSystem = d_system_new();
    melix::NexalSystem qtSystem;
    qint64 sdkNanoseconds = 0;
    qint64 qtNanoseconds = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        const bool sdkBuilt = d_build_model_from_str(sdkSystem, xml.constData()) == 0;
        const qint64 sdkTime = timer.nsecsElapsed();
        timer.start();
        const bool qtBuilt = qtSystem.buildTreeFromXml(xml);
        const qint64 qtTime = timer.nsecsElapsed();
        if (!sdkBuilt || !qtBuilt)
            state.SkipWithError("the description did not build");
        sdkNanoseconds += sdkTime;
        qtNanoseconds += qtTime;
        state.SetIterationTime(double(sdkTime + qtTime) * 1e-9);
    }
    const double iterations = double(state.iterations());
    state.counters["sdk_ms"] = double(sdkNanoseconds) * 1e-6 / iterations;
    state.counters["qt_ms"] = double(qtNanoseconds) * 1e-6 / iterations;
    state.counters["qt_over_sdk"] = sdkNanoseconds > 0 ? double(qtNanoseconds) / double(sdkNanoseconds) : 0.0;
    d_system_delete(sdkSystem);
}
BENCHMARK(BM_TreeBuildSideBySide)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
