#include "MelixPlot/melixqwtlinearscaleengine.h"
#include "MelixPlot/melixqwtplotaxisaligner.h"
#include "MelixPlot/melixqwtsmoothautoscaleengine.h"
#include "MelixPlot/melixqwttimetracescaledraw.h"
#include "MelixPlot/melixqwttimetracescaleengine.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTest>

#include <qwt_date_scale_draw.h>
#include <qwt_date_scale_engine.h>
#include <qwt_plot.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace {

struct Range
{
    double low;
    double high;
    double step;
};

Range scale(const QwtScaleEngine &engine, int steps, double low, double high)
{
    double step = 0.0;
    engine.autoScale(steps, low, high, step);
    return {low, high, step};
}

// What Qwt's own linear engine makes of a range: the smooth engine hands its
// smoothed range to it.
Range linear(double low, double high, int steps = 5)
{
    QwtLinearScaleEngine engine(10);
    return scale(engine, steps, low, high);
}

void expectRange(const Range &actual, const Range &expected)
{
    EXPECT_DOUBLE_EQ(actual.low, expected.low);
    EXPECT_DOUBLE_EQ(actual.high, expected.high);
    EXPECT_DOUBLE_EQ(actual.step, expected.step);
}

struct LinearModeCase
{
    int mode;
    Range expected;
};

class LinearEngineModes : public ::testing::TestWithParam<LinearModeCase>
{
};

TEST_P(LinearEngineModes, DoublesRangeAndStepAroundTheData)
{
    MelixQwtLinearScaleEngine engine;
    engine.setMode(GetParam().mode);
    EXPECT_EQ(engine.mode(), GetParam().mode);
    expectRange(scale(engine, 5, 10, 20), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, LinearEngineModes,
                         ::testing::Values(LinearModeCase{0, {10, 20, 2}},
                                           LinearModeCase{1, {0, 20, 4}},
                                           LinearModeCase{2, {10, 30, 4}}));

TEST(LinearEngine, StartsPlainAsQwtsLinearEngine)
{
    MelixQwtLinearScaleEngine engine;
    EXPECT_EQ(engine.mode(), 0);
    EXPECT_EQ(engine.base(), 10);
    expectRange(scale(engine, 8, -3.3, 17.9), linear(-3.3, 17.9, 8));
}

TEST(SmoothEngine, GrowsAtOnceInTheSameCall)
{
    MelixQwtSmoothAutoScaleEngine engine;
    expectRange(scale(engine, 5, 0, 10), linear(0, 10));
    expectRange(scale(engine, 5, 0, 15), linear(0, 15));
    expectRange(scale(engine, 5, -5, 8), linear(-5, 15));
    expectRange(scale(engine, 5, -7, 22), linear(-7, 22));
}

TEST(SmoothEngine, DoesNotShrinkWithinASecondThenShrinksToTheLastTenRanges)
{
    MelixQwtSmoothAutoScaleEngine engine;
    ASSERT_EQ(engine.historyLength(), 10);
    ASSERT_EQ(engine.shrinkIntervalMs(), 1000);

    // The engine's interval starts inside the first call: it is no earlier
    // than `beforeFirst` and no later than `afterFirst`.
    QElapsedTimer beforeFirst;
    beforeFirst.start();
    // The first call shrinks to its own bounds.
    expectRange(scale(engine, 5, 0, 10), linear(0, 10));
    QElapsedTimer afterFirst;
    afterFirst.start();

    // Twelve calls with smaller data push 0...10 out of the history, but
    // within the second the range stays.
    std::deque<Range> given;
    for (int i = 0; i < 12; ++i) {
        const Range data{3.0 + 0.1 * (i % 7), 7.0 - 0.1 * (i % 5), 0};
        given.push_back(data);
        if (given.size() > 10)
            given.pop_front();
        const Range result = scale(engine, 5, data.low, data.high);
        if (beforeFirst.elapsed() >= 1000)
            GTEST_SKIP() << "the calls took longer than the interval itself";
        expectRange(result, linear(0, 10));
    }

    // Once the second is over, the next call shrinks to the envelope of the
    // last ten data ranges.
    QTRY_VERIFY_WITH_TIMEOUT(afterFirst.elapsed() > 1000, 5000);
    const Range data{4.0, 6.5, 0};
    given.push_back(data);
    given.pop_front();
    double low = given.front().low;
    double high = given.front().high;
    for (const Range &r : given) {
        low = std::min(low, r.low);
        high = std::max(high, r.high);
    }
    expectRange(scale(engine, 5, data.low, data.high), linear(low, high));
}

TEST(SmoothEngine, ShrinkKeepsTheFirstRangeWhileItIsAmongTheLastTen)
{
    MelixQwtSmoothAutoScaleEngine engine;
    expectRange(scale(engine, 5, 0, 10), linear(0, 10));
    expectRange(scale(engine, 5, 2, 8), linear(0, 10));
    // Wait until a second has passed since the first call, then the envelope
    // of three calls still holds 0...10.
    QElapsedTimer timer;
    timer.start();
    QTRY_VERIFY_WITH_TIMEOUT(timer.elapsed() > 1050, 5000);
    expectRange(scale(engine, 5, 3, 7), linear(0, 10));
}

TEST(SmoothEngine, TopModeAppliesToTheSmoothedRange)
{
    MelixQwtSmoothAutoScaleEngine engine;
    engine.setMode(MelixQwtLinearScaleEngine::Top);
    MelixQwtLinearScaleEngine top;
    top.setMode(MelixQwtLinearScaleEngine::Top);
    expectRange(scale(engine, 5, 10, 20), scale(top, 5, 10, 20));
    expectRange(scale(engine, 5, 12, 18), scale(top, 5, 10, 20));
}

TEST(SmoothEngine, ResetPassesFourCallsThroughAndForgetsTheHistory)
{
    MelixQwtSmoothAutoScaleEngine engine;
    scale(engine, 5, -100, 100);
    engine.reset();
    // The next four calls show the data unsmoothed, even smaller ones.
    const Range passed[] = {{0, 10, 0}, {2, 8, 0}, {3, 4, 0}, {1, 2, 0}};
    for (const Range &data : passed)
        expectRange(scale(engine, 5, data.low, data.high), linear(data.low, data.high));
    // The fifth smooths again: it grows to include the last passed range but
    // does not shrink (the last pass-through restarted the interval), and the
    // history of before the reset is gone.
    expectRange(scale(engine, 5, 1.5, 3), linear(1, 3));
    expectRange(scale(engine, 5, 1.6, 1.8), linear(1, 3));
}

TEST(SmoothEngine, ResetRequestLeavesTheArgumentsUntouched)
{
    MelixQwtSmoothAutoScaleEngine engine;
    double low = 0.0;
    double high = 0.0;
    double step = 0.0;
    engine.autoScale(2147483647, low, high, step);
    EXPECT_EQ(low, 0.0);
    EXPECT_EQ(high, 0.0);
    EXPECT_EQ(step, 0.0);
    // The same as reset(): four pass-through calls follow.
    scale(engine, 5, 0, 100);
    for (int i = 0; i < 3; ++i)
        expectRange(scale(engine, 5, 0, 1), linear(0, 1));
    expectRange(scale(engine, 5, 0, 0.5), linear(0, 1));
}

TEST(SmoothEngine, LargestStepCountWithANonZeroBoundIsAnOrdinaryCall)
{
    MelixQwtSmoothAutoScaleEngine engine;
    scale(engine, 5, 0, 10);
    // Not a reset: smoothing keeps 0...10 for the smaller data.
    const Range result = scale(engine, 2147483647, 0, 1);
    EXPECT_DOUBLE_EQ(result.low, linear(0, 10).low);
    EXPECT_DOUBLE_EQ(result.high, linear(0, 10).high);
    // And the next small call is smoothed too (no pass-through started).
    expectRange(scale(engine, 5, 0, 1), linear(0, 10));
}

struct TimeTraceCase
{
    double window;
    double lowerMargin;
    double upperMargin;
    double dataLow;
    double dataHigh;
    double shownLow;
    double shownHigh;
};

class TimeTraceEngine : public ::testing::TestWithParam<TimeTraceCase>
{
};

TEST_P(TimeTraceEngine, ShowsTheWindowWithItsMargins)
{
    const TimeTraceCase &c = GetParam();
    MelixQwtTimeTraceScaleEngine engine(c.window, c.lowerMargin, c.upperMargin);
    double low = c.dataLow;
    double high = c.dataHigh;
    double step = 123.0;
    engine.autoScale(8, low, high, step);
    EXPECT_DOUBLE_EQ(low, c.shownLow);
    EXPECT_DOUBLE_EQ(high, c.shownHigh);
    EXPECT_EQ(step, 123.0) << "Qwt's auto-scaling must not run";
}

const double kT = 1.7e12;

INSTANTIATE_TEST_SUITE_P(
    Windows, TimeTraceEngine,
    ::testing::Values(TimeTraceCase{60000, 0, 0.05, kT - 3600000, kT, kT - 60000, kT + 3000},
                      TimeTraceCase{0, 0, 0.05, kT - 100000, kT, kT - 100000, kT + 5000},
                      TimeTraceCase{0, 0.1, 0.05, 1000, 2000, 900, 2050},
                      TimeTraceCase{10000, 0, 0, kT - 1, kT, kT - 10000, kT}));

TEST(TimeTraceEngine, PlacesTicksWithQwtsDateEngine)
{
    MelixQwtTimeTraceScaleEngine engine(0, 0, 0.05);
    EXPECT_EQ(engine.timeSpec(), Qt::LocalTime);
    QwtDateScaleEngine reference(Qt::LocalTime);
    const QwtScaleDiv div = engine.divideScale(kT, kT + 60000, 8, 5);
    const QwtScaleDiv expected = reference.divideScale(kT, kT + 60000, 8, 5);
    EXPECT_EQ(div.ticks(QwtScaleDiv::MajorTick), expected.ticks(QwtScaleDiv::MajorTick));
}

// The time axis's labels follow the alignment of the ticks (the format of
// hours, of days ...). One draw is taken through divisions of every kind and
// back, and through other time specifications for one division: each label
// must read as Qwt's own date draw writes it for that division.
TEST(TimeTraceScaleDraw, LabelsEveryDivisionAsQwtsDateDraw)
{
    struct Step
    {
        double span;
        Qt::TimeSpec spec;
        int offset;
    };
    const double second = 1000.0;
    const double hour = 3600.0 * second;
    const double day = 24.0 * hour;
    const std::vector<Step> steps = {
        {2.0 * second, Qt::LocalTime, 0}, {60.0 * second, Qt::LocalTime, 0}, {hour, Qt::LocalTime, 0},
        {10.0 * hour, Qt::LocalTime, 0},  {10.0 * day, Qt::LocalTime, 0},    {365.0 * day, Qt::LocalTime, 0},
        {10.0 * hour, Qt::LocalTime, 0},  {2.0 * second, Qt::LocalTime, 0},  {10.0 * day, Qt::UTC, 0},
        // Day ticks of UTC fall on half hours half an hour east of it.
        {10.0 * day, Qt::OffsetFromUTC, 1800}, {10.0 * day, Qt::UTC, 0}};
    const auto configure = [](QwtDateScaleDraw &draw, const Step &step) {
        draw.setTimeSpec(step.spec);
        if (step.spec == Qt::OffsetFromUTC)
            draw.setUtcOffset(step.offset);
        draw.setDateFormat(QwtDate::Second, QStringLiteral("hh:mm:ss"));
        draw.setDateFormat(QwtDate::Minute, QStringLiteral("hh:mm"));
    };
    MelixQwtTimeTraceScaleDraw draw;
    for (const Step &step : steps) {
        // The divisions come from an engine of UTC for the last steps, so
        // that the draws' time specifications decide the alignment.
        QwtDateScaleEngine engine(step.spec == Qt::LocalTime ? Qt::LocalTime : Qt::UTC);
        const QwtScaleDiv div = engine.divideScale(kT, kT + step.span, 8, 5);
        configure(draw, step);
        draw.setScaleDiv(div);
        QwtDateScaleDraw reference;
        configure(reference, step);
        reference.setScaleDiv(div);
        const QList<double> ticks = div.ticks(QwtScaleDiv::MajorTick);
        ASSERT_GE(ticks.size(), 2) << step.span;
        for (const double tick : ticks) {
            EXPECT_EQ(draw.label(tick).text().toStdString(), reference.label(tick).text().toStdString())
                << "span " << step.span << " spec " << step.spec << " tick " << qint64(tick);
        }
    }
}

TEST(AxisAligner, GivesEveryPlotTheWidestLabelExtent)
{
    QwtPlot narrow;
    QwtPlot wide;
    narrow.setAxisScale(QwtPlot::yLeft, 0, 1);
    wide.setAxisScale(QwtPlot::yLeft, 0, 1000000);
    narrow.replot();
    wide.replot();

    const auto extentOf = [](QwtPlot &plot) {
        QwtScaleWidget *widget = plot.axisWidget(QwtPlot::yLeft);
        widget->scaleDraw()->setMinimumExtent(0);
        return static_cast<int>(std::ceil(widget->scaleDraw()->extent(widget->font())));
    };
    const int narrowExtent = extentOf(narrow);
    const int wideExtent = extentOf(wide);
    ASSERT_LT(narrowExtent, wideExtent);

    MelixQwtPlotAxisAligner aligner(QwtPlot::yLeft);
    EXPECT_TRUE(aligner.addPlot(&narrow));
    EXPECT_TRUE(aligner.addPlot(&wide));
    EXPECT_FALSE(aligner.addPlot(nullptr));

    // A change of the scale division of either plot realigns both.
    narrow.setAxisScale(QwtPlot::yLeft, 0, 2);
    narrow.replot();
    EXPECT_DOUBLE_EQ(narrow.axisScaleDraw(QwtPlot::yLeft)->minimumExtent(), wideExtent);
    EXPECT_DOUBLE_EQ(wide.axisScaleDraw(QwtPlot::yLeft)->minimumExtent(), wideExtent);

    // The wide plot narrows: both follow the new widest extent.
    wide.setAxisScale(QwtPlot::yLeft, 0, 10);
    wide.replot();
    const int after = std::max(extentOf(narrow), extentOf(wide));
    aligner.scaleDivChanged();
    EXPECT_LT(after, wideExtent);
    EXPECT_DOUBLE_EQ(narrow.axisScaleDraw(QwtPlot::yLeft)->minimumExtent(), after);
    EXPECT_DOUBLE_EQ(wide.axisScaleDraw(QwtPlot::yLeft)->minimumExtent(), after);
}

TEST(AxisAligner, RefusesAnAxisThePlotDoesNotHave)
{
    QwtPlot plot;
    MelixQwtPlotAxisAligner aligner(7);
    EXPECT_FALSE(aligner.addPlot(&plot));
}

} // namespace
