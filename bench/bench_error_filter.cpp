// The cost of the error feedback: the application-wide event filter that
// looks for refused writes and command executions sees every event of the
// program. Posted events are delivered with the filter installed on the
// application and without it, side by side.
//
// Each iteration posts 1,000,000 events to one object and delivers them (the
// time covers both):
// ordinary events (the filter's first test, the type comparison, turns them
// away), and the device layer's successful request results (the filter reads
// their code and type). "PostedEvents" times the delivery alone.
// "FilterRatio" alternates both runs in one iteration and reports the time of
// posting and delivering with the filter over the time without it ("ratio"),
// and the same for the delivery alone ("delivery_ratio").
//
// Target: with the filter at most 1.05 times the time without it.

#include <WindowComponents/nexalobjecterrorfeedbackcomponent.h>

#include <MelixNexal/nexalevent.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>

#include <benchmark/benchmark.h>

namespace {

constexpr int kEvents = 1000000;

// A receiver that accepts every event it is sent.
class Sink : public QObject
{
public:
    bool event(QEvent *) override
    {
        ++received;
        return true;
    }
    long long received = 0;
};

enum class Kind { Plain, RequestResult };

struct Times
{
    double posting = 0;  // seconds to post the events
    double delivery = 0; // seconds to deliver them
};

// Posts the events, then delivers them.
Times deliver(Sink &sink, Kind kind)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kEvents; ++i) {
        if (kind == Kind::Plain)
            QCoreApplication::postEvent(&sink, new QEvent(QEvent::User));
        else
            QCoreApplication::postEvent(
                &sink, new melix::NexalEvent(&sink, melix::NexalRequestType::GET, i,
                                             melix::NexalRequestError(), QVariant(), QDateTime(),
                                             QByteArray()));
    }
    Times times;
    times.posting = clock.nsecsElapsed() * 1e-9;
    clock.restart();
    QCoreApplication::sendPostedEvents(&sink, 0);
    times.delivery = clock.nsecsElapsed() * 1e-9;
    return times;
}

void BM_PostedEvents(benchmark::State &state)
{
    const bool filtered = state.range(0) != 0;
    const Kind kind = state.range(1) == 0 ? Kind::Plain : Kind::RequestResult;
    NexalObjectErrorFeedbackComponent filter(nullptr, nullptr);
    if (filtered)
        filter.execute("setup");
    Sink sink;
    for (auto _ : state)
        state.SetIterationTime(deliver(sink, kind).delivery);
    filter.execute("close");
    state.SetItemsProcessed(state.iterations() * kEvents);
    state.SetLabel(std::string(filtered ? "with filter" : "without filter")
                   + (kind == Kind::Plain ? ", plain events" : ", request results"));
}
BENCHMARK(BM_PostedEvents)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_FilterRatio(benchmark::State &state)
{
    const Kind kind = state.range(0) == 0 ? Kind::Plain : Kind::RequestResult;
    NexalObjectErrorFeedbackComponent filter(nullptr, nullptr);
    Sink sink;
    Times with;
    Times without;
    bool filteredFirst = false;
    for (auto _ : state) {
        // Each order in turn, so that neither run profits from the other.
        Times plain;
        Times filtered;
        if (filteredFirst) {
            filter.execute("setup");
            filtered = deliver(sink, kind);
            filter.execute("close");
            plain = deliver(sink, kind);
        } else {
            plain = deliver(sink, kind);
            filter.execute("setup");
            filtered = deliver(sink, kind);
            filter.execute("close");
        }
        filteredFirst = !filteredFirst;
        without.posting += plain.posting;
        without.delivery += plain.delivery;
        with.posting += filtered.posting;
        with.delivery += filtered.delivery;
        state.SetIterationTime(plain.posting + plain.delivery + filtered.posting + filtered.delivery);
    }
    // Posting and delivery together, and the delivery alone.
    state.counters["ratio"] = (with.posting + with.delivery) / (without.posting + without.delivery);
    state.counters["delivery_ratio"] = with.delivery / without.delivery;
    state.SetLabel(kind == Kind::Plain ? "plain events" : "request results");
}
BENCHMARK(BM_FilterRatio)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    return 0;
}
