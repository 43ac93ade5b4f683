/*
 * Checks how live curve data is held, windowed, drawn and labelled, from the ring buffer up to
 * painted pixels. Samples are appended to a curve, and the tests read back what Qwt was given
 * through sample(), next to the curve's own record of invalid samples. Positions in that record
 * and in drawn runs count from the oldest held or first shown sample, so they shift as old samples
 * drop out or the window moves. The helpers supply independent expectations: a deque model, a
 * separate run finder, and a plain QwtPlotCurve whose image is compared pixel by pixel.
 */
#include "MelixPlot/invalidsampleranges.h"
#include "MelixPlot/melixqwtdynamicplotcurve.h"
#include "MelixPlot/melixqwtnaninfexcludingdynamicplotcurve.h"
#include "MelixPlot/melixqwtscaledrawdecimalsadjustedtorange.h"
#include "MelixPlot/sampleringbuffer.h"

#include <QImage>
#include <QPainter>
#include <QVector>

#include <qwt_plot.h>
#include <qwt_point_data.h>
#include <qwt_scale_div.h>
#include <qwt_scale_map.h>
#include <qwt_text.h>

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <new>
#include <utility>
#include <vector>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Copies the held values, oldest first. last() points at the newest value itself, not past it, so
// one is added to form the end of the range.
std::vector<double> slice(const SampleRingBuffer &buffer)
{
    // An empty buffer has no newest value to point at, so no range is formed from its pointers.
    if (buffer.isEmpty())
        return {};
    return std::vector<double>(buffer.first(), buffer.last() + 1);
}

// The shown window of a curve: the x values Qwt was given.
std::vector<double> shownX(const QwtPlotCurve &curve)
{
    // sample(i) counts from the start of the shown window, so index 0 is the first shown sample
    // and not necessarily the oldest one held.
    std::vector<double> xs;
    for (size_t i = 0; i < curve.dataSize(); ++i)
        xs.push_back(curve.sample(static_cast<int>(i)).x());
    return xs;
}

std::vector<double> shownY(const QwtPlotCurve &curve)
{
    std::vector<double> ys;
    for (size_t i = 0; i < curve.dataSize(); ++i)
        ys.push_back(curve.sample(static_cast<int>(i)).y());
    return ys;
}

// Whole-number steps with both ends included: range(89, 100) has 12 values. The loop comes out
// exact because the tests pass whole numbers, which doubles add without rounding.
std::vector<double> range(double from, double to)
{
    std::vector<double> values;
    for (double v = from; v <= to; v += 1.0)
        values.push_back(v);
    return values;
}

// Records the runs that Qwt is asked to draw.
class RecordingCurve : public MelixQwtNanInfExcludingDynamicPlotCurve
{
public:
    using MelixQwtNanInfExcludingDynamicPlotCurve::MelixQwtNanInfExcludingDynamicPlotCurve;

    // Mutable because drawCurve() is const and still has to add to the list.
    mutable std::vector<std::pair<int, int>> runs;

protected:
    // Replaces the painting, so nothing reaches the image. Both from and to are inclusive
    // positions within the shown samples.
    void drawCurve(QPainter *, int, const QwtScaleMap &, const QwtScaleMap &, const QRectF &,
                   int from, int to) const override
    {
        runs.emplace_back(from, to);
    }
};

// Draws once and returns the runs of that drawing alone, since the list is cleared first. The end
// position -1 is Qwt's way to say up to the last sample. The maps can stay at their defaults
// because the override ignores them.
std::vector<std::pair<int, int>> drawnRuns(const RecordingCurve &curve)
{
    curve.runs.clear();
    QImage image(100, 100, QImage::Format_ARGB32);
    QPainter painter(&image);
    QwtScaleMap map;
    curve.drawSeries(&painter, map, map, QRectF(0, 0, 100, 100), 0, -1);
    return curve.runs;
}

// The valid runs of a sequence as an independent finder sees them.
std::vector<std::pair<int, int>> finiteRuns(const std::vector<double> &ys)
{
    std::vector<std::pair<int, int>> runs;
    int start = -1;
    // Goes one step past the end so that a run reaching the last value is closed too. With 1, 2,
    // NaN, 4 the step i = 4 counts as invalid and adds {3, 3}.
    for (int i = 0; i <= static_cast<int>(ys.size()); ++i) {
        // The bound is tested first; at the extra step ys[i] must not be read.
        const bool valid = i < static_cast<int>(ys.size()) && std::isfinite(ys[i]);
        if (valid && start < 0)
            start = i;
        if (!valid && start >= 0) {
            runs.emplace_back(start, i - 1);
            start = -1;
        }
    }
    return runs;
}

} // namespace

// Runs 5 * n + 3 appends per capacity, enough to replace the whole content several times, and
// compares with a deque trimmed to n values after each append. Capacity 1 is the tightest case:
// each append replaces the one held value.
TEST(SampleRingBuffer, SliceMatchesTheLastValuesAndAnAppendLeavesThePreviousSliceUntouched)
{
    for (int n : {1, 2, 3, 7}) {
        SampleRingBuffer buffer(n);
        std::deque<double> expected;
        for (int i = 0; i < 5 * n + 3; ++i) {
            const std::vector<double> before = slice(buffer);
            // Taken before the append, since the check is that this memory is not overwritten. On
            // the first pass the copy is empty, so the pointer is never read.
            const double *beforeFirst = buffer.first();
            const double value = 100.0 + i;
            buffer.append(value);
            // The slice that was current before the append still holds its values.
            for (size_t k = 0; k < before.size(); ++k)
                ASSERT_EQ(beforeFirst[k], before[k]) << "n=" << n << " i=" << i;
            expected.push_back(value);
            if (static_cast<int>(expected.size()) > n)
                expected.pop_front();
            ASSERT_EQ(slice(buffer), std::vector<double>(expected.begin(), expected.end()))
                << "n=" << n << " i=" << i;
        }
    }
}

TEST(SampleRingBuffer, CopyKeepsTheNewestValuesAndImpossibleCapacitiesFail)
{
    // Six values in a buffer of five leave 2 to 6. Copying into three places keeps 4, 5, 6, and
    // the next append pushes out the 4.
    SampleRingBuffer big(5);
    for (double v : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0})
        big.append(v);
    SampleRingBuffer small(3);
    small.copyFrom(big);
    EXPECT_EQ(slice(small), (std::vector<double>{4, 5, 6}));
    small.append(7);
    EXPECT_EQ(slice(small), (std::vector<double>{5, 6, 7}));

    // More room brings back nothing that had already dropped out: the copy starts at 2, not at 1.
    SampleRingBuffer larger(10);
    larger.copyFrom(big);
    EXPECT_EQ(slice(larger), (std::vector<double>{2, 3, 4, 5, 6}));

    // With capacity 0 an append is accepted and discarded.
    SampleRingBuffer none(0);
    none.append(1);
    EXPECT_TRUE(none.isEmpty());

    // 1 << 28 doubles would take 2 GiB. Too large and negative capacities are reported in the same
    // way, so a caller needs to handle just one exception.
    EXPECT_THROW(SampleRingBuffer(1 << 28), std::bad_alloc);
    EXPECT_THROW(SampleRingBuffer(-1), std::bad_alloc);
}

TEST(DynamicCurve, CapacityKeepsNewestSamplesAndRefusesOutOfOrderTimes)
{
    MelixQwtDynamicPlotCurve curve(3);
    bool ok = true;
    // The flag is what tells an empty curve from one whose newest time really is 0.
    EXPECT_EQ(curve.lastX(&ok), 0.0);
    EXPECT_FALSE(ok);
    for (double x : {1.0, 2.0, 3.0, 4.0, 5.0})
        EXPECT_TRUE(curve.appendSample(x, 10 * x));
    EXPECT_EQ(shownX(curve), (std::vector<double>{3, 4, 5}));
    EXPECT_EQ(shownY(curve), (std::vector<double>{30, 40, 50}));
    // Qwt reads the held samples in place, contiguous.
    const auto *raw = dynamic_cast<const QwtCPointerData *>(curve.data());
    // Stops the test here on a null pointer, because the next line reads through it.
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->xData()[2], 5.0);
    EXPECT_EQ(curve.lastX(&ok), 5.0);
    EXPECT_TRUE(ok);

    // Times must strictly increase: with 5 as the newest, both 5 and 4 are refused, and a refused
    // sample changes nothing that is held.
    EXPECT_FALSE(curve.appendSample(5, 1));
    EXPECT_FALSE(curve.appendSample(4, 1));
    EXPECT_EQ(shownX(curve), (std::vector<double>{3, 4, 5}));

    // Setting the present capacity again counts as success. Going down to 2 then drops the oldest
    // sample, time 3, from both x and y.
    EXPECT_TRUE(curve.setCapacity(3));
    EXPECT_TRUE(curve.setCapacity(2));
    EXPECT_EQ(curve.capacity(), 2);
    EXPECT_EQ(shownX(curve), (std::vector<double>{4, 5}));
    EXPECT_EQ(shownY(curve), (std::vector<double>{40, 50}));

    // A sample without a time is accepted, and the order starts again after it.
    EXPECT_TRUE(curve.appendSample(kNaN, 60));
    // 1 is smaller than the earlier 5 but follows a NaN, with which there is no order to keep.
    EXPECT_TRUE(curve.appendSample(1, 70));
    EXPECT_EQ(curve.lastX(), 1.0);
}

TEST(DynamicCurve, FailedCapacityChangeKeepsTheSamples)
{
    MelixQwtDynamicPlotCurve curve(4);
    for (double x : {1.0, 2.0, 3.0})
        curve.appendSample(x, x);
    // The change fails as a whole: it returns false, and the old capacity and samples stay in use.
    // The fourth append then fills the last free place without dropping the 1.
    EXPECT_FALSE(curve.setCapacity(1 << 28));
    EXPECT_EQ(curve.capacity(), 4);
    EXPECT_EQ(curve.sampleCount(), 3);
    curve.appendSample(4, 4);
    EXPECT_EQ(shownX(curve), (std::vector<double>{1, 2, 3, 4}));
}

TEST(DynamicCurve, ViewsFollowTheXAxis)
{
    MelixQwtDynamicPlotCurve curve(200);
    // y is the negated x, so a y window that slipped against the x window would show in the
    // values.
    for (double x = 0; x <= 100; x += 1)
        curve.appendSample(x, -x);

    DynamicCurveViewRange view = curve.viewRange();
    EXPECT_EQ(view.mode, 0);
    EXPECT_EQ(view.min, 0.0);
    EXPECT_EQ(view.max, 100.0);
    EXPECT_EQ(shownX(curve).size(), 101u);

    curve.setAxisScaleLatest(QwtPlot::xBottom, 10);
    // The newest time is 100, so a width of 10 means 90 to 100. One sample beyond the bound, 89,
    // is shown as well, while viewRange() reports the bare interval.
    EXPECT_EQ(shownX(curve), range(89, 100));
    EXPECT_EQ(shownY(curve).front(), -89.0);
    view = curve.viewRange();
    EXPECT_EQ(view.mode, 1);
    EXPECT_EQ(view.width, 10.0);
    EXPECT_EQ(view.min, 90.0);
    EXPECT_EQ(view.max, 100.0);

    // The window moves with new samples.
    curve.appendSample(101, -101);
    EXPECT_EQ(shownX(curve), range(90, 101));

    curve.setAxisScale(QwtPlot::xTop, 20, 30);
    // A fixed interval takes one neighbour on both sides: 20 to 30 shows 19 to 31.
    EXPECT_EQ(shownX(curve), range(19, 31));
    view = curve.viewRange();
    EXPECT_EQ(view.mode, 2);
    EXPECT_EQ(view.axis, int(QwtPlot::xTop));

    // y axes are ignored.
    curve.setAxisScale(QwtPlot::yLeft, 50, 60);
    curve.setAxisScaleLatest(QwtPlot::yRight, 5);
    EXPECT_EQ(shownX(curve), range(19, 31));
    EXPECT_EQ(curve.viewRange().mode, 2);

    // A fixed interval given upside down shows what lies between its bounds.
    curve.setAxisScale(QwtPlot::xBottom, 30, 20);
    EXPECT_EQ(shownX(curve), range(19, 31));

    // Beyond the samples on either side.
    curve.setAxisScale(QwtPlot::xBottom, -50, 5);
    EXPECT_EQ(shownX(curve), range(0, 6));
    curve.setAxisScale(QwtPlot::xBottom, 95, 500);
    EXPECT_EQ(shownX(curve), range(94, 101));

    // A width of 0 sets no limit, so all samples from 0 to 101 are shown.
    curve.setAxisScaleLatest(QwtPlot::xBottom, 0);
    EXPECT_EQ(shownX(curve), range(0, 101));

    curve.clearSamples();
    EXPECT_EQ(curve.dataSize(), 0u);
    EXPECT_EQ(curve.sampleCount(), 0);
    EXPECT_EQ(curve.viewRange().mode, 0);
    // Time 3 is accepted although 101 came before it, because clearing also forgets the last time.
    EXPECT_TRUE(curve.appendSample(3, 3));
    EXPECT_EQ(shownX(curve), (std::vector<double>{3}));
}

TEST(DynamicCurve, ZeroCapacityHoldsNothing)
{
    MelixQwtNanInfExcludingDynamicPlotCurve curve(0);
    // Appending reports success even though nothing can be held, and the NaN values leave no trace
    // in the invalid ranges. The curve is usable once it gets a capacity.
    for (double x : {1.0, 2.0, 3.0})
        EXPECT_TRUE(curve.appendSample(x, kNaN));
    EXPECT_EQ(curve.dataSize(), 0u);
    EXPECT_EQ(curve.invalidSampleRanges().count(), 0);
    EXPECT_TRUE(curve.invalidSampleRanges().ranges().isEmpty());
    EXPECT_TRUE(curve.setCapacity(2));
    curve.appendSample(4, kNaN);
    curve.appendSample(5, 1);
    EXPECT_EQ(shownX(curve), (std::vector<double>{4, 5}));
    EXPECT_EQ(curve.invalidSampleRanges().ranges(),
              (QList<InvalidSampleRanges::Range>{{0, 0}}));
}

TEST(PiecewiseCurve, DrawsAndBoundsOnlyValidRuns)
{
    // Each finite value equals its own time, so the expected rectangle can be read off directly:
    // corners (1, 1) and (8, 8), with the infinite value at time 6 left out.
    const std::vector<double> ys = {1, 2, kNaN, 4, 5, kInf, 7, 8};
    RecordingCurve curve(100);
    for (size_t i = 0; i < ys.size(); ++i)
        curve.appendSample(double(i + 1), ys[i]);

    EXPECT_EQ(drawnRuns(curve), finiteRuns(ys));
    EXPECT_EQ(drawnRuns(curve), (std::vector<std::pair<int, int>>{{0, 1}, {3, 4}, {6, 7}}));
    EXPECT_EQ(curve.boundingRect(), QRectF(QPointF(1, 1), QPointF(8, 8)));

    // With only the newest samples shown, the runs are counted in the window.
    curve.setAxisScaleLatest(QwtPlot::xBottom, 2.5);
    // The interval runs from 5.5 to 8, and the sample at 5 is the extra neighbour. Time 6 is
    // infinite, so the window has runs {0, 0} and {2, 3}. The rectangle starts at 7: the sample at
    // 5 is drawn but not bounded.
    EXPECT_EQ(shownX(curve), (std::vector<double>{5, 6, 7, 8}));
    EXPECT_EQ(drawnRuns(curve), (std::vector<std::pair<int, int>>{{0, 0}, {2, 3}}));
    EXPECT_EQ(curve.boundingRect(), QRectF(QPointF(7, 7), QPointF(8, 8)));
}

TEST(PiecewiseCurve, NothingValidGivesTheInvalidMark)
{
    RecordingCurve curve(10);
    EXPECT_TRUE(curve.boundingRect().width() < 0 || curve.dataSize() == 0);
    for (double x : {1.0, 2.0, 3.0})
        curve.appendSample(x, kNaN);
    // A rectangle with negative width and height is Qwt's sign for no valid bounds.
    EXPECT_EQ(curve.boundingRect(), QRectF(1.0, 1.0, -2.0, -2.0));
    EXPECT_TRUE(drawnRuns(curve).empty());

    // A sample without a time is a gap as well.
    RecordingCurve timeless(10);
    timeless.appendSample(1, 1);
    timeless.appendSample(2, 2);
    // The y value 3 is finite here, so it is the missing time alone that splits the runs around
    // position 2.
    timeless.appendSample(kNaN, 3);
    timeless.appendSample(4, 4);
    timeless.appendSample(5, 5);
    EXPECT_EQ(drawnRuns(timeless), (std::vector<std::pair<int, int>>{{0, 1}, {3, 4}}));
    EXPECT_EQ(timeless.boundingRect(), QRectF(QPointF(1, 1), QPointF(5, 5)));
}

TEST(PiecewiseCurve, RangesMoveWithTheOldestSampleAndFollowTheCapacity)
{
    MelixQwtNanInfExcludingDynamicPlotCurve curve(4);
    const std::vector<double> ys = {kNaN, 1, kNaN, kNaN, 2, 3};
    for (size_t i = 0; i < ys.size(); ++i)
        curve.appendSample(double(i), ys[i]);
    // Held: NaN NaN 2 3; the first NaN dropped out.
    EXPECT_EQ(curve.invalidSampleRanges().ranges(),
              (QList<InvalidSampleRanges::Range>{{0, 1}}));
    // Now held: NaN 2 3 4, so the range has shrunk to position 0. The next append pushes that NaN
    // out and the range disappears.
    curve.appendSample(6, 4);
    EXPECT_EQ(curve.invalidSampleRanges().ranges(),
              (QList<InvalidSampleRanges::Range>{{0, 0}}));
    curve.appendSample(7, 5);
    EXPECT_TRUE(curve.invalidSampleRanges().ranges().isEmpty());
    // Held: 3 4 5 NaN. Halving the capacity leaves 5 NaN, and the same invalid sample moves from
    // position 3 to 1.
    curve.appendSample(8, kNaN);
    EXPECT_EQ(curve.invalidSampleRanges().ranges(),
              (QList<InvalidSampleRanges::Range>{{3, 3}}));

    EXPECT_TRUE(curve.setCapacity(2));
    EXPECT_EQ(curve.invalidSampleRanges().ranges(),
              (QList<InvalidSampleRanges::Range>{{1, 1}}));
    // count() is the number of samples tracked, not of ranges; there is one range here.
    EXPECT_EQ(curve.invalidSampleRanges().count(), 2);

    // A failed change leaves buffers and ranges at the old capacity together.
    EXPECT_FALSE(curve.setCapacity(1 << 28));
    EXPECT_EQ(curve.capacity(), 2);
    EXPECT_EQ(curve.invalidSampleRanges().capacity(), 2);

    curve.clearSamples();
    EXPECT_EQ(curve.invalidSampleRanges().count(), 0);
    EXPECT_TRUE(curve.invalidSampleRanges().ranges().isEmpty());
}

TEST(InvalidSampleRanges, SegmentsBetweenRanges)
{
    InvalidSampleRanges ranges(20);
    for (bool valid : {true, false, false, true, true, false, true})
        ranges.sampleAppended(valid);
    const QList<InvalidSampleRanges::Range> expected{{1, 2}, {5, 5}};
    EXPECT_EQ(ranges.ranges(), expected);

    // The position of the walk is kept inside the ranges object: beginSegments() sets it, and
    // nextSegment() advances until it returns a pair with a negative first. Starting anew each
    // time lets the lambda be called repeatedly.
    const auto segments = [&](int from, int to) {
        std::vector<std::pair<int, int>> out;
        ranges.beginSegments(from, to);
        for (auto s = ranges.nextSegment(); s.first >= 0; s = ranges.nextSegment())
            out.emplace_back(s.first, s.second);
        return out;
    };
    EXPECT_EQ(segments(0, 6), (std::vector<std::pair<int, int>>{{0, 0}, {3, 4}, {6, 6}}));
    // A start inside an invalid range moves on to the next valid position, from 2 to 3.
    EXPECT_EQ(segments(2, 4), (std::vector<std::pair<int, int>>{{3, 4}}));
    EXPECT_EQ(segments(1, 2), (std::vector<std::pair<int, int>>{}));
    // The end is not cut to the seven samples appended; positions after the last invalid range are
    // taken as valid.
    EXPECT_EQ(segments(6, 10), (std::vector<std::pair<int, int>>{{6, 10}}));
}

TEST(InvalidSampleRanges, LastValidPositionAsTheOldestDropOut)
{
    InvalidSampleRanges ranges(6);
    // Positions 0..5: valid, invalid, invalid, valid, invalid, valid.
    for (bool valid : {true, false, false, true, false, true})
        ranges.sampleAppended(valid);
    // Pairs of position asked and position expected. From 2 the search skips the whole range 1 to
    // 2 and lands on 0.
    const std::vector<std::pair<int, int>> cases = {{5, 5}, {4, 3}, {3, 3}, {2, 0}, {1, 0}, {0, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(ranges.lastValidAtOrBefore(c.first), c.second) << c.first;
    // Two more invalid samples: the oldest two drop out, the first range
    // now begins before the oldest held sample.
    ranges.sampleAppended(false);
    ranges.sampleAppended(false);
    EXPECT_EQ(ranges.ranges(), (QList<InvalidSampleRanges::Range>{{0, 0}, {2, 2}, {4, 5}}));
    // The held samples are now invalid, valid, invalid, valid, invalid, invalid. Position 0 has
    // nothing valid at or before it, which gives -1.
    const std::vector<std::pair<int, int>> shifted = {{5, 3}, {4, 3}, {3, 3}, {2, 1}, {1, 1}, {0, -1}};
    for (const auto &c : shifted)
        EXPECT_EQ(ranges.lastValidAtOrBefore(c.first), c.second) << c.first;
}

TEST(ScaleDrawDecimals, DecimalsFollowTheRange)
{
    // The nonzero cases agree with 1 - floor(log10(|range|)), not below 0: 0.05 gives 1 + 2 = 3
    // and 250 gives 1 - 2, raised to 0. Zero has no logarithm and gets 10.
    const std::vector<std::pair<double, int>> cases = {
        {0.05, 3}, {5, 1}, {250, 0}, {10, 0}, {1, 1}, {0.5, 2}, {-10, 0}, {-0.05, 3}, {0, 10}};
    for (const auto &c : cases)
        EXPECT_EQ(MelixQwtScaleDrawDecimalsAdjustedToRange::decimalsForRange(c.first), c.second)
            << c.first;

    MelixQwtScaleDrawDecimalsAdjustedToRange draw('f');
    draw.setScaleDiv(QwtScaleDiv(0.0, 0.05));
    // The expected text is made with the default QLocale, so the test does not depend on the
    // decimal sign of the machine. The same draw object is reused to show that a new scale
    // replaces the earlier number of decimals.
    EXPECT_EQ(draw.label(0.01).text(), QLocale().toString(0.01, 'f', 3));
    draw.setScaleDiv(QwtScaleDiv(0.0, 250.0));
    EXPECT_EQ(draw.label(100.0).text(), QLocale().toString(100.0, 'f', 0));
    // An empty and an inverted range give labels too.
    draw.setScaleDiv(QwtScaleDiv(3.0, 3.0));
    EXPECT_EQ(draw.label(3.0).text(), QLocale().toString(3.0, 'f', 10));
    draw.setScaleDiv(QwtScaleDiv(10.0, 0.0));
    EXPECT_EQ(draw.label(5.0).text(), QLocale().toString(5.0, 'f', 0));
}

namespace {

// Paints a curve on white with x0 to x1 across the full width. The y paint interval runs from
// height to 0 because image rows count downwards.
QImage drawn(const QwtPlotCurve &curve, int width, int height, double x0, double x1)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage has undefined content, and comparePixels() takes white as unpainted.
    image.fill(Qt::white);
    QPainter painter(&image);
    QwtScaleMap xMap;
    xMap.setPaintInterval(0, width);
    xMap.setScaleInterval(x0, x1);
    QwtScaleMap yMap;
    yMap.setPaintInterval(height, 0);
    yMap.setScaleInterval(-1.5, 1.5);
    curve.draw(&painter, xMap, yMap, QRectF(0, 0, width, height));
    return image;
}

// Pixels that differ, and pixels painted in either image.
std::pair<int, int> comparePixels(const QImage &a, const QImage &b)
{
    int differing = 0;
    int painted = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            // Pixels are reduced to painted or not, so differences in shade do not count. Both
            // images must have the same size, as the loops follow the first.
            const bool pa = a.pixel(x, y) != qRgb(255, 255, 255);
            const bool pb = b.pixel(x, y) != qRgb(255, 255, 255);
            differing += pa != pb;
            painted += pa || pb;
        }
    }
    return {differing, painted};
}

} // namespace

TEST(PiecewiseCurve, DenseRunsPaintTheSamePixelsAsEverySample)
{
    // A slow wave with a fast ripple, at most 1.3 in size and so inside the -1.5 to 1.5 of
    // drawn(). The ripple makes dense columns tall, so a lost extreme would change pixels.
    const auto wave = [](int i) { return std::sin(i * 0.01) + 0.3 * std::sin(i * 1.3); };
    // Across 200 pixels, 20000 samples put about 100 in a column, while 300 put 1.5 there.
    for (const int count : {20000, 300}) {
        MelixQwtNanInfExcludingDynamicPlotCurve dynamic(count);
        QwtPlotCurve plain;
        QVector<double> xs;
        QVector<double> ys;
        for (int i = 0; i < count; ++i) {
            dynamic.appendSample(i, wave(i));
            xs.append(i);
            ys.append(wave(i));
        }
        plain.setSamples(xs, ys);
        const QImage decimated = drawn(dynamic, 200, 150, 0, count - 1);
        const QImage every = drawn(plain, 200, 150, 0, count - 1);
        const auto [differing, painted] = comparePixels(decimated, every);
        // Two blank images would match perfectly, so a minimum of painted pixels is required.
        EXPECT_GT(painted, 1000) << count;
        if (count == 300) {
            // Sparse runs are drawn point by point, as Qwt does.
            EXPECT_EQ(differing, 0);
        } else {
            // Allows up to 2 percent of the painted pixels to differ.
            EXPECT_LE(differing, painted / 50) << differing << " of " << painted;
        }
    }
}
