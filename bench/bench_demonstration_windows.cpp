// The demonstration's windows as a user opens them: the product's main window
// (offscreen, a settings folder of its own) connected to the demonstration
// controller (the scripted controller serving the product's description with
// its demonstration running, as scripts/run.sh starts it), the demonstration's
// model built, and every window of the program opened one by one, each after
// a round trip that ends what the windows before it asked for, exactly as the
// demonstration test walks them (tests/source/src/mainwindow/demonstration).
//
// BM_DemonstrationWindows: one iteration is a fresh controller and main
// window and one walk through all windows. Measured per window that shows
// plots: the time from its show to data in every plot it shows (a curve with
// samples, axes titled with a name and a unit), looked at after every pass of
// the event loop. Target: under 2 s for every window.
// - the iteration time is the slowest window of the walk;
// - counters: slowest_ms_min/_median/_max over the walks, and for each window
//   <title>_ms_min/_median/_max (the title's letters and digits, words joined
//   by "_"); windows, the number of windows with plots.
// A table of the same figures per window, with the window's full title, is
// printed after the run.

#include "benchwait.h"
#include "programbenchmain.h"

#include "demonstration/demonstrationwalk.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Spread
{
    double min = 0.0;
    double median = 0.0;
    double max = 0.0;
};

Spread spreadOf(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    if (n == 0)
        return Spread();
    return Spread{samples.front(), n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2.0,
                  samples.back()};
}

// Min, median and max of the samples, as counters name_min, name_median and
// name_max.
void addSpread(benchmark::State &state, const std::string &name, const std::vector<double> &samples)
{
    if (samples.empty())
        return;
    const Spread spread = spreadOf(samples);
    state.counters[name + "_min"] = spread.min;
    state.counters[name + "_median"] = spread.median;
    state.counters[name + "_max"] = spread.max;
}

// A counter's name for a window title: its letters and digits, words joined
// by "_" ("Master Signal Display - Head 1" gives
// "Master_Signal_Display_Head_1").
std::string counterName(const QString &title)
{
    QString name;
    for (const QChar c : title) {
        if (c.isLetterOrNumber())
            name += c;
        else if (!name.isEmpty() && !name.endsWith(QLatin1Char('_')))
            name += QLatin1Char('_');
    }
    while (name.endsWith(QLatin1Char('_')))
        name.chop(1);
    return name.toStdString();
}

bool waitUpToDeadline(const std::function<bool()> &condition)
{
    return waitFor(condition, testpeer::kDeadlineMs);
}

// The windows in the order the walk opens them and their times over all
// walks, for the table after the run.
QStringList walkedTitles;
QMap<QString, std::vector<double>> timesByTitle;
std::vector<double> slowestTimes;

void BM_DemonstrationWindows(benchmark::State &state)
{
    walkedTitles.clear();
    timesByTitle.clear();
    slowestTimes.clear();
    int windows = 0;
    for (auto _ : state) {
        demonstrationwalk::DemonstrationProgram program;
        const QString opened = program.open(waitUpToDeadline);
        if (!opened.isEmpty()) {
            state.SkipWithError(opened.toStdString().c_str());
            break;
        }
        double slowest = 0.0;
        int withPlots = 0;
        QString failure = demonstrationwalk::walkWindows(
            program, waitUpToDeadline, [&](QWidget *, demonstrationwalk::WindowVisit &visit) {
                if (!visit.hasPlots)
                    return QString();
                if (visit.dataMs < 0)
                    return QStringLiteral("%1: no data in its plots").arg(visit.title);
                ++withPlots;
                if (!walkedTitles.contains(visit.title))
                    walkedTitles << visit.title;
                timesByTitle[visit.title].push_back(double(visit.dataMs));
                slowest = std::max(slowest, double(visit.dataMs));
                return QString();
            });
        if (!failure.isEmpty()) {
            state.SkipWithError(failure.toStdString().c_str());
            break;
        }
        windows = withPlots;
        slowestTimes.push_back(slowest);
        state.SetIterationTime(slowest * 1e-3);
    }
    addSpread(state, "slowest_ms", slowestTimes);
    for (auto it = timesByTitle.cbegin(); it != timesByTitle.cend(); ++it)
        addSpread(state, counterName(it.key()) + "_ms", it.value());
    state.counters["windows"] = windows;
}
BENCHMARK(BM_DemonstrationWindows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void printTable()
{
    if (walkedTitles.isEmpty())
        return;
    std::printf("\nfrom a window's show to data in its plots, ms over %zu walks\n", slowestTimes.size());
    std::printf("%-44s %8s %8s %8s\n", "window", "min", "median", "max");
    auto row = [](const QString &title, const std::vector<double> &times) {
        const Spread spread = spreadOf(times);
        std::printf("%-44s %8.0f %8.0f %8.0f\n", title.toLocal8Bit().constData(), spread.min, spread.median,
                    spread.max);
    };
    for (const QString &title : walkedTitles)
        row(title, timesByTitle.value(title));
    row(QStringLiteral("slowest window of a walk"), slowestTimes);
}

} // namespace

int main(int argc, char **argv)
{
    return runProgramBenchmarks(argc, argv, [] {
        benchmark::RunSpecifiedBenchmarks();
        printTable();
        return 0;
    });
}
