// The extremes' blocks of the piecewise dynamic curve, and the bounds and the
// drawing that come from them, against every sample.

#include "MelixPlot/melixqwtnaninfexcludingdynamicplotcurve.h"
#include "MelixPlot/sampleextremespyramid.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QVector>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_map.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
#include <vector>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Sample
{
    double x;
    double y;
};

bool isValid(const Sample &s)
{
    return std::isfinite(s.y) && !std::isnan(s.x);
}

// Samples 10 ms apart with values in [-1, 1], broken by gaps: at each sample
// a gap of NaN values starts with the given chance, and a third of the gaps
// are two with one valid sample between them; samples without a time are a
// third as frequent. With `levels` the values take only that many steps, so
// that equal extremes occur.
std::vector<Sample> traceSamples(int count, unsigned seed, double gapChance = 0.003, int levels = 0)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    std::uniform_int_distribution<int> gapLength(1, 40);
    std::vector<Sample> samples;
    samples.reserve(size_t(count));
    double x = 1.7e12;
    int gap = 0;
    int secondGap = 0;
    for (int i = 0; i < count; ++i, x += 10.0) {
        double y = value(random);
        if (levels > 0)
            y = std::round(y * levels) / levels;
        if (gap == 0 && secondGap > 0) {
            // The single sample between two gaps.
            samples.push_back({x, y});
            gap = secondGap;
            secondGap = 0;
            continue;
        }
        if (gap == 0 && chance(random) < gapChance) {
            gap = gapLength(random);
            secondGap = chance(random) < 1.0 / 3.0 ? gapLength(random) : 0;
        }
        if (gap > 0) {
            --gap;
            samples.push_back({x, kNaN});
        } else if (chance(random) < gapChance / 3.0) {
            samples.push_back({kNaN, y});
        } else {
            samples.push_back({x, y});
        }
    }
    return samples;
}

// ---------------------------------------------------------------------------
// The blocks alone

// What the blocks count: a valid sample beside a valid one.
bool counted(const std::vector<Sample> &s, qint64 k, qint64 oldest)
{
    const auto valid = [&](qint64 i) { return i >= oldest && i < qint64(s.size()) && isValid(s[size_t(i)]); };
    return valid(k) && (valid(k - 1) || valid(k + 1));
}

SampleExtremes everySample(const std::vector<Sample> &s, qint64 first, qint64 last, qint64 oldest)
{
    SampleExtremes e;
    for (qint64 k = first; k <= last; ++k) {
        if (counted(s, k, oldest))
            e.add(s[size_t(k)].x, s[size_t(k)].y);
    }
    return e;
}

void expectSameExtremes(const SampleExtremes &a, const SampleExtremes &b, qint64 first, qint64 last)
{
    ASSERT_EQ(a.isEmpty(), b.isEmpty()) << first << ".." << last;
    if (a.isEmpty())
        return;
    EXPECT_EQ(a.yMin, b.yMin) << first << ".." << last;
    EXPECT_EQ(a.xAtYMin, b.xAtYMin) << first << ".." << last;
    EXPECT_EQ(a.yMax, b.yMax) << first << ".." << last;
    EXPECT_EQ(a.xAtYMax, b.xAtYMax) << first << ".." << last;
    EXPECT_EQ(a.xMin, b.xMin) << first << ".." << last;
    EXPECT_EQ(a.xMax, b.xMax) << first << ".." << last;
}

TEST(SampleExtremesPyramid, SpansOfHeldSamplesMatchEverySample)
{
    // Capacities with one, two and four levels of blocks; values in steps, so
    // that the first of equal extremes must win.
    for (const int capacity : {7, 300, 70000}) {
        const std::vector<Sample> s = traceSamples(3 * capacity + 11, unsigned(capacity), 0.003, 20);
        SampleExtremesPyramid pyramid(capacity);
        std::mt19937 random(1);
        qint64 next = 0;
        int ranges = 0;
        const auto sample = [&](qint64 k, double &x, double &y) {
            x = s[size_t(k)].x;
            y = s[size_t(k)].y;
            // The oldest held sample's neighbour has dropped out; the blocks
            // counted it while it was there.
            return counted(s, k, 0);
        };
        // Check points: before the curve is full, once full, after the oldest
        // samples dropped out at several offsets to the blocks, and where the
        // newest sample ends a block of each level.
        std::vector<qint64> checkPoints = {capacity / 2 + 1, capacity, capacity + 5, 2 * capacity + 3,
                                           qint64(s.size()), 16, 256, 512, 4096, 65536, 131072};
        std::sort(checkPoints.begin(), checkPoints.end());
        for (const qint64 until : checkPoints) {
            if (until > qint64(s.size()) || until < next)
                continue;
            for (; next < until; ++next)
                pyramid.append(s[size_t(next)].x, s[size_t(next)].y, isValid(s[size_t(next)]));
            ASSERT_EQ(pyramid.appended(), until);
            const qint64 oldest = std::max<qint64>(0, until - capacity);
            std::uniform_int_distribution<qint64> pick(oldest, until - 1);
            for (int i = 0; i < 300; ++i) {
                qint64 first = pick(random);
                qint64 last = pick(random);
                if (first > last)
                    std::swap(first, last);
                // The whole curve, and spans up to the newest sample.
                if (i == 0)
                    first = oldest;
                if (i < 100)
                    last = until - 1;
                expectSameExtremes(pyramid.extremes(first, last, sample),
                                   everySample(s, first, last, 0), first, last);
                // Within a run every sample counts: its values' range.
                if (!counted(s, first, 0))
                    continue;
                qint64 runEnd = first;
                while (runEnd + 1 < until && counted(s, runEnd + 1, 0))
                    ++runEnd;
                const qint64 end = i < 100 ? runEnd : first + (last - first) % (runEnd - first + 1);
                double low = 0.0;
                double high = 0.0;
                pyramid.valueRange(first, end, [&](qint64 k) { return s[size_t(k)].y; }, low, high);
                const SampleExtremes e = everySample(s, first, end, 0);
                EXPECT_EQ(low, e.yMin) << first << ".." << end;
                EXPECT_EQ(high, e.yMax) << first << ".." << end;
                ++ranges;
            }
        }
        EXPECT_GT(ranges, 500);
        pyramid.clear();
        EXPECT_EQ(pyramid.appended(), 0);
        pyramid.append(1.0, 2.0, true);
        pyramid.append(2.0, -2.0, true);
        const auto two = [](qint64 k, double &x, double &y) {
            x = 1.0 + double(k);
            y = k == 0 ? 2.0 : -2.0;
            return true;
        };
        const SampleExtremes e = pyramid.extremes(0, 1, two);
        EXPECT_EQ(e.yMin, -2.0);
        EXPECT_EQ(e.yMax, 2.0);
        EXPECT_EQ(e.xMin, 1.0);
        EXPECT_EQ(e.xMax, 2.0);
    }
}

TEST(SampleExtremesPyramid, KnowsWhetherTimesIncrease)
{
    SampleExtremesPyramid pyramid(100);
    pyramid.append(1, 0, true);
    pyramid.append(2, 0, true);
    // A gap may be followed by earlier times (the clock was set back).
    pyramid.append(kNaN, 0, false);
    pyramid.append(0.5, 0, true);
    EXPECT_TRUE(pyramid.isOrderedFrom(0));
    pyramid.append(0.5, 0, true);
    EXPECT_FALSE(pyramid.isOrderedFrom(0));
    EXPECT_FALSE(pyramid.isOrderedFrom(3));
    EXPECT_TRUE(pyramid.isOrderedFrom(4));
    pyramid.clear();
    pyramid.append(3, 0, true);
    EXPECT_TRUE(pyramid.isOrderedFrom(0));
}

TEST(SampleExtremesPyramid, ImpossibleCapacitiesFail)
{
    EXPECT_THROW(SampleExtremesPyramid(-1), std::bad_alloc);
    EXPECT_THROW(SampleExtremesPyramid(1 << 28), std::bad_alloc);
    SampleExtremesPyramid none(0);
    none.append(1, 1, true);
    EXPECT_EQ(none.appended(), 0);
}

// ---------------------------------------------------------------------------
// Bounds

// The samples the curve shows (its window), read back through Qwt.
std::vector<Sample> shown(const QwtPlotCurve &curve)
{
    std::vector<Sample> samples;
    samples.reserve(curve.dataSize());
    for (size_t i = 0; i < curve.dataSize(); ++i) {
        const QPointF p = curve.sample(int(i));
        samples.push_back({p.x(), p.y()});
    }
    return samples;
}

std::vector<std::pair<int, int>> validRuns(const std::vector<Sample> &s)
{
    std::vector<std::pair<int, int>> runs;
    int start = -1;
    for (int i = 0; i <= int(s.size()); ++i) {
        const bool valid = i < int(s.size()) && isValid(s[size_t(i)]);
        if (valid && start < 0)
            start = i;
        if (!valid && start >= 0) {
            runs.emplace_back(start, i - 1);
            start = -1;
        }
    }
    return runs;
}

// A full scan: the extent of the runs of two or more samples; without such a
// run the newest single sample as a point; without any the invalid mark.
QRectF scannedBounds(const std::vector<Sample> &s)
{
    double left = kNaN, right = kNaN, top = kNaN, bottom = kNaN;
    QRectF single(1.0, 1.0, -2.0, -2.0);
    for (const auto &run : validRuns(s)) {
        if (run.first == run.second) {
            single = QRectF(s[size_t(run.first)].x, s[size_t(run.first)].y, 0.0, 0.0);
            continue;
        }
        for (int i = run.first; i <= run.second; ++i) {
            const Sample &p = s[size_t(i)];
            left = std::isnan(left) ? p.x : std::min(left, p.x);
            right = std::isnan(right) ? p.x : std::max(right, p.x);
            top = std::isnan(top) ? p.y : std::min(top, p.y);
            bottom = std::isnan(bottom) ? p.y : std::max(bottom, p.y);
        }
    }
    if (std::isnan(left))
        return single;
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

void expectBoundsOfAFullScan(const MelixQwtNanInfExcludingDynamicPlotCurve &curve, const char *when)
{
    const QRectF expected = scannedBounds(shown(curve));
    const QRectF bounds = curve.boundingRect();
    EXPECT_EQ(bounds.left(), expected.left()) << when;
    EXPECT_EQ(bounds.right(), expected.right()) << when;
    EXPECT_EQ(bounds.top(), expected.top()) << when;
    EXPECT_EQ(bounds.bottom(), expected.bottom()) << when;
}

TEST(CurveExtremes, BoundsEqualAFullScanAsSamplesArriveAndDropOut)
{
    struct Case
    {
        int capacity;
        int appended;
        int step;
    };
    // Tiny curves, a curve of three levels of blocks, and gaps so dense that
    // single samples between them are common.
    const std::vector<Case> cases = {{1, 5, 1}, {2, 7, 1}, {3, 20, 1}, {50, 400, 7}, {5000, 17000, 997}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.capacity);
        for (const unsigned seed : {1u, 2u}) {
            const std::vector<Sample> s = traceSamples(c.appended, seed);
            MelixQwtNanInfExcludingDynamicPlotCurve curve(c.capacity);
            for (int i = 0; i < c.appended; ++i) {
                curve.appendSample(s[size_t(i)].x, s[size_t(i)].y);
                if (i % c.step != 0 && i != c.appended - 1)
                    continue;
                curve.setAxisScaleLatest(QwtPlot::xBottom, 0.0);
                expectBoundsOfAFullScan(curve, "all shown");
                // The latest tenth, and a fixed interval in the middle.
                curve.setAxisScaleLatest(QwtPlot::xBottom, c.capacity);
                expectBoundsOfAFullScan(curve, "latest");
                const double newest = curve.lastX();
                curve.setAxisScale(QwtPlot::xBottom, newest - 6.0 * c.capacity, newest - 2.0 * c.capacity);
                expectBoundsOfAFullScan(curve, "fixed");
            }
        }
    }
}

TEST(CurveExtremes, BoundsFollowCapacityChangesAndClearing)
{
    const std::vector<Sample> s = traceSamples(3000, 7);
    MelixQwtNanInfExcludingDynamicPlotCurve curve(2000);
    for (const Sample &p : s)
        curve.appendSample(p.x, p.y);
    expectBoundsOfAFullScan(curve, "full");
    ASSERT_TRUE(curve.setCapacity(333));
    expectBoundsOfAFullScan(curve, "smaller");
    for (int i = 0; i < 100; ++i)
        curve.appendSample(s.back().x + 10.0 * (i + 1), std::sin(i));
    expectBoundsOfAFullScan(curve, "smaller, then appended");
    ASSERT_TRUE(curve.setCapacity(4000));
    for (int i = 100; i < 600; ++i)
        curve.appendSample(s.back().x + 10.0 * (i + 1), 3.0 * std::sin(i));
    expectBoundsOfAFullScan(curve, "larger, then appended");
    curve.clearSamples();
    EXPECT_EQ(curve.boundingRect(), QwtPlotCurve().boundingRect());
    curve.appendSample(1.0, 5.0);
    EXPECT_EQ(curve.boundingRect(), QRectF(1.0, 5.0, 0.0, 0.0));
    curve.appendSample(2.0, -5.0);
    EXPECT_EQ(curve.boundingRect(), QRectF(QPointF(1.0, -5.0), QPointF(2.0, 5.0)));
}

// ---------------------------------------------------------------------------
// Drawing

// A paint device that records the polylines painted on it. As a raster
// device it gets points aligned to pixels; as a vector (PDF) device exact ones.
class PolylineRecorder : public QPaintDevice
{
public:
    PolylineRecorder(int width, int height, bool vector)
        : m_engine(vector ? QPaintEngine::Pdf : QPaintEngine::User)
        , m_width(width)
        , m_height(height)
    {
    }

    QPaintEngine *paintEngine() const override { return &m_engine; }
    const std::vector<QPolygonF> &polylines() const { return m_engine.polylines; }
    void clear() { m_engine.polylines.clear(); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_width;
        case PdmHeight:
            return m_height;
        case PdmWidthMM:
            return m_width / 4;
        case PdmHeightMM:
            return m_height / 4;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return std::numeric_limits<int>::max();
        case PdmDevicePixelRatio:
        case PdmDevicePixelRatioScaled:
            return metric == PdmDevicePixelRatio ? 1 : int(devicePixelRatioFScale());
        default:
            return 96;
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        explicit Engine(Type type)
            : QPaintEngine(QPaintEngine::AllFeatures)
            , m_type(type)
        {
        }
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
        {
            if (mode == PolylineMode)
                polylines.emplace_back(QVector<QPointF>(points, points + count));
        }
        Type type() const override { return m_type; }

        std::vector<QPolygonF> polylines;

    private:
        Type m_type;
    };

    mutable Engine m_engine;
    int m_width;
    int m_height;
};

// The picture of a polyline: per pixel column its first point, its lowest
// and highest y, and its last point, column by column. Beside it, not part of
// the picture, how far the line goes up and down inside the column.
struct Column
{
    double column;
    QPointF first;
    double top;
    double bottom;
    QPointF last;
    double travel;

    // The shortest way from the first point through the top and the bottom
    // to the last: every further stretch draws pixels twice.
    double leastTravel() const
    {
        return bottom - top
            + std::min(std::fabs(first.y() - top) + std::fabs(bottom - last.y()),
                       std::fabs(first.y() - bottom) + std::fabs(top - last.y()));
    }

    bool operator==(const Column &o) const
    {
        return column == o.column && first == o.first && top == o.top && bottom == o.bottom && last == o.last;
    }
};

std::ostream &operator<<(std::ostream &out, const Column &c)
{
    return out << "column " << c.column << ": first (" << c.first.x() << ", " << c.first.y() << ") y "
               << c.top << ".." << c.bottom << " last (" << c.last.x() << ", " << c.last.y() << ")";
}

std::vector<std::vector<Column>> picture(const std::vector<QPolygonF> &polylines)
{
    std::vector<std::vector<Column>> columns;
    for (const QPolygonF &polyline : polylines) {
        std::vector<Column> line;
        for (const QPointF &p : polyline) {
            const double column = std::floor(p.x());
            if (line.empty() || line.back().column != column) {
                line.push_back({column, p, p.y(), p.y(), p, 0.0});
                continue;
            }
            Column &c = line.back();
            c.travel += std::fabs(p.y() - c.last.y());
            c.top = std::min(c.top, p.y());
            c.bottom = std::max(c.bottom, p.y());
            c.last = p;
        }
        columns.push_back(std::move(line));
    }
    return columns;
}

struct View
{
    int width;
    int height;
    double x0;
    double x1;
};

std::vector<QPolygonF> drawnPolylines(PolylineRecorder &device, const View &view,
                                      const std::function<void(QPainter &, const QwtScaleMap &,
                                                               const QwtScaleMap &, const QRectF &)> &draw)
{
    device.clear();
    QwtScaleMap xMap;
    xMap.setPaintInterval(0, view.width);
    xMap.setScaleInterval(view.x0, view.x1);
    QwtScaleMap yMap;
    yMap.setPaintInterval(view.height, 0);
    yMap.setScaleInterval(-1.5, 1.5);
    QPainter painter(&device);
    draw(painter, xMap, yMap, QRectF(0, 0, view.width, view.height));
    painter.end();
    return device.polylines();
}

// Draws the curve's shown samples as a plain Qwt curve would, run by run,
// every sample and without clipping, beside the curve's own drawing, and
// compares the pictures column by column. With `dense`, where every run is
// drawn through the extremes of its columns, the line also goes no longer
// way through a column than it must. Returns the number of points the curve
// drew.
int expectThePlainPicture(const MelixQwtNanInfExcludingDynamicPlotCurve &curve, const View &view,
                           bool vector, const char *what, bool dense = false)
{
    SCOPED_TRACE(what);
    SCOPED_TRACE(vector ? "vector" : "raster");
    const std::vector<Sample> s = shown(curve);
    QVector<double> xs;
    QVector<double> ys;
    xs.reserve(int(s.size()));
    ys.reserve(int(s.size()));
    for (const Sample &p : s) {
        xs.append(p.x);
        ys.append(p.y);
    }
    QwtPlotCurve plain;
    plain.setPaintAttribute(QwtPlotCurve::ClipPolygons, false);
    plain.setRawSamples(xs.constData(), ys.constData(), xs.size());

    PolylineRecorder device(view.width, view.height, vector);
    const auto expected = picture(drawnPolylines(
        device, view, [&](QPainter &painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap, const QRectF &rect) {
            for (const auto &run : validRuns(s))
                plain.drawSeries(&painter, xMap, yMap, rect, run.first, run.second);
        }));
    const std::vector<QPolygonF> drawn = drawnPolylines(
        device, view, [&](QPainter &painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap, const QRectF &rect) {
            curve.draw(&painter, xMap, yMap, rect);
        });
    int points = 0;
    for (const QPolygonF &polyline : drawn)
        points += polyline.size();
    const auto actual = picture(drawn);
    EXPECT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
        EXPECT_EQ(actual[i].size(), expected[i].size()) << "polyline " << i;
        for (size_t c = 0; c < std::min(actual[i].size(), expected[i].size()); ++c) {
            if (!(actual[i][c] == expected[i][c])) {
                ADD_FAILURE() << "polyline " << i << " drawn " << actual[i][c] << ", every sample "
                              << expected[i][c];
                return points;
            }
            // Sums of fractional pixels differ in the last bits by the order added.
            if (dense && actual[i][c].travel > actual[i][c].leastTravel() + 1e-6) {
                ADD_FAILURE() << "polyline " << i << " " << actual[i][c] << " goes " << actual[i][c].travel
                              << " px up and down, " << actual[i][c].leastTravel() << " would do";
                return points;
            }
        }
    }
    return points;
}

TEST(CurveExtremes, DrawingIsThePictureOfEverySample)
{
    struct Case
    {
        int capacity;
        int width;
        double gapChance;
    };
    // Up to 7.2 million samples (ten hours at 200 Hz) in 1000 columns; 1000
    // samples in 1000 columns (drawn sample by sample) and in 100 (several a
    // column); one and two samples. Gaps are rare enough for long runs, which
    // are drawn from the blocks, except in the tiny curves.
    const std::vector<Case> cases = {{1, 1000, 0.3},    {2, 1000, 0.3},       {1000, 1000, 0.01},
                                     {1000, 100, 0.01}, {100000, 997, 0.0003}, {7200000, 1000, 4e-6}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.capacity);
        for (const unsigned seed : {11u, 12u, 13u}) {
            if (c.capacity > 100000 && seed != 11u)
                continue;
            // More samples than the curve holds, so that the oldest dropped
            // out at an offset to the blocks.
            const int appended = c.capacity + c.capacity / 3 + 5;
            const std::vector<Sample> s = traceSamples(appended, seed, c.gapChance);
            MelixQwtNanInfExcludingDynamicPlotCurve curve(c.capacity);
            // Sparse runs are drawn by Qwt, which clips them to the canvas
            // unless told not to; the pictures compared include what lies
            // beyond the canvas.
            curve.setPaintAttribute(QwtPlotCurve::ClipPolygons, false);
            for (const Sample &p : s)
                curve.appendSample(p.x, p.y);
            double start = curve.lastX();
            for (const Sample &p : shown(curve)) {
                if (!std::isnan(p.x)) {
                    start = p.x;
                    break;
                }
            }
            const double width = std::max(10.0, curve.lastX() - start);
            for (const bool vector : {false, true}) {
                // Exact points are drawn alike at every size; the largest
                // curve is drawn once, on pixels.
                if (vector && c.capacity > 100000)
                    continue;
                const bool dense = c.capacity >= 100000;
                const int points = expectThePlainPicture(curve, {c.width, 600, start, start + width}, vector,
                                                         "all shown", dense);
                // Long runs are drawn through at most four points a column.
                if (c.capacity >= 100000) {
                    EXPECT_LT(points, 10 * c.width);
                }
                if (c.capacity < 1000)
                    continue;
                // An interval inside: the samples of its edges lie beyond the canvas.
                curve.setAxisScale(QwtPlot::xBottom, start + 0.3 * width, start + 0.7 * width);
                expectThePlainPicture(curve, {c.width, 600, start + 0.3 * width, start + 0.7 * width},
                                      vector, "interval", dense);
                curve.setAxisScaleLatest(QwtPlot::xBottom, 0.0);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Drawing on a raster image

// The samples of a slow wave with a little noise, so that the columns of a
// dense run are short and the line between them counts: every 7,000 samples
// the wave steps by more than half the plot's height, every 23,000 the time
// jumps ahead over several pixel columns, and gaps of NaN values break it.
std::vector<Sample> waveSamples(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> noise(-0.02, 0.02);
    std::vector<Sample> samples;
    samples.reserve(size_t(count));
    double x = 1.7e12;
    double step = 0.0;
    for (int i = 0; i < count; ++i, x += 10.0) {
        if (i % 7000 == 6999)
            step = step == 0.0 ? 1.0 : 0.0;
        if (i % 23000 == 22999)
            x += 30000.0;
        const double y = 0.6 * std::sin(i * 3e-4) - 0.5 + step + noise(random);
        samples.push_back({x, i % 31000 > 30990 ? kNaN : y});
    }
    return samples;
}

bool isPainted(QRgb pixel)
{
    return (pixel & 0xffffff) != 0xffffff;
}

// The first painted pixel of `a` without a painted pixel of `b` at most one
// pixel away (in both directions and diagonally), or (-1, -1).
QPoint strayPixel(const QImage &a, const QImage &b)
{
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (!isPainted(row[x]))
                continue;
            bool near = false;
            for (int ny = std::max(0, y - 1); !near && ny <= std::min(b.height() - 1, y + 1); ++ny) {
                const QRgb *other = reinterpret_cast<const QRgb *>(b.constScanLine(ny));
                for (int nx = std::max(0, x - 1); !near && nx <= std::min(b.width() - 1, x + 1); ++nx)
                    near = isPainted(other[nx]);
            }
            if (!near)
                return QPoint(x, y);
        }
    }
    return QPoint(-1, -1);
}

QImage drawnImage(const View &view, const QPen &pen,
                  const std::function<void(QPainter &, const QwtScaleMap &, const QwtScaleMap &, const QRectF &)> &draw)
{
    QImage image(view.width, view.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QwtScaleMap xMap;
    xMap.setPaintInterval(0, view.width);
    xMap.setScaleInterval(view.x0, view.x1);
    QwtScaleMap yMap;
    yMap.setPaintInterval(view.height, 0);
    yMap.setScaleInterval(-1.5, 1.5);
    QPainter painter(&image);
    painter.setPen(pen);
    draw(painter, xMap, yMap, QRectF(0, 0, view.width, view.height));
    return image;
}

// Draws the curve's shown samples on an image as a plain Qwt curve would, run
// by run and every sample, beside the curve's own drawing: every pixel either
// paints lies at most one pixel from one the other paints, and the curve
// paints only in its pen's colour.
void expectThePlainImage(MelixQwtNanInfExcludingDynamicPlotCurve &curve, const View &view, const QPen &pen,
                         const char *what)
{
    SCOPED_TRACE(what);
    const std::vector<Sample> s = shown(curve);
    QVector<double> xs;
    QVector<double> ys;
    for (const Sample &p : s) {
        xs.append(p.x);
        ys.append(p.y);
    }
    QwtPlotCurve plain;
    plain.setPen(pen);
    plain.setPaintAttribute(QwtPlotCurve::ClipPolygons, false);
    plain.setRawSamples(xs.constData(), ys.constData(), xs.size());
    curve.setPen(pen);
    const QImage expected = drawnImage(
        view, pen, [&](QPainter &painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap, const QRectF &rect) {
            for (const auto &run : validRuns(s))
                plain.drawSeries(&painter, xMap, yMap, rect, run.first, run.second);
        });
    const QImage drawn = drawnImage(
        view, pen, [&](QPainter &painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap, const QRectF &rect) {
            curve.draw(&painter, xMap, yMap, rect);
        });
    const QPoint missing = strayPixel(expected, drawn);
    EXPECT_LT(missing.x(), 0) << "pixel " << missing.x() << ", " << missing.y()
                              << " painted by every sample, nothing near it by the curve";
    const QPoint extra = strayPixel(drawn, expected);
    EXPECT_LT(extra.x(), 0) << "pixel " << extra.x() << ", " << extra.y()
                            << " painted by the curve, nothing near it by every sample";
    int painted = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb pixel = drawn.pixel(x, y);
            if (!isPainted(pixel))
                continue;
            ++painted;
            if (pixel != pen.color().rgb()) {
                ADD_FAILURE() << "pixel " << x << ", " << y << " painted " << std::hex << pixel;
                return;
            }
        }
    }
    EXPECT_GT(painted, view.width);
}

TEST(CurveExtremes, DrawingOnAnImageIsWithinAPixelOfEverySample)
{
    struct Case
    {
        const char *what;
        std::vector<Sample> samples;
        int capacity;
    };
    // Noise that fills every column, and a wave whose columns are short, with
    // steps, time jumps and gaps; more samples than the curve holds.
    const std::vector<Case> cases = {{"noise", traceSamples(140000, 21, 0.0003), 100000},
                                     {"wave", waveSamples(130000, 22), 100000}};
    // Thin pens, drawn column by column, and pens that are not, drawn along
    // the line.
    QPen flat(Qt::darkGreen, 1);
    flat.setCapStyle(Qt::FlatCap);
    const std::vector<QPen> pens = {QPen(Qt::blue, 0), QPen(QColor(200, 20, 20), 1), flat, QPen(Qt::black, 2)};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MelixQwtNanInfExcludingDynamicPlotCurve curve(c.capacity);
        curve.setPaintAttribute(QwtPlotCurve::ClipPolygons, false);
        for (const Sample &p : c.samples)
            curve.appendSample(p.x, p.y);
        double start = curve.lastX();
        for (const Sample &p : shown(curve)) {
            if (!std::isnan(p.x)) {
                start = p.x;
                break;
            }
        }
        const double width = curve.lastX() - start;
        for (const QPen &pen : pens) {
            SCOPED_TRACE(pen.widthF());
            curve.setAxisScaleLatest(QwtPlot::xBottom, 0.0);
            expectThePlainImage(curve, {997, 600, start, start + width}, pen, "all shown");
            // The samples of the edges lie beyond the image.
            curve.setAxisScale(QwtPlot::xBottom, start + 0.3 * width, start + 0.7 * width);
            expectThePlainImage(curve, {997, 600, start + 0.3 * width, start + 0.7 * width}, pen, "interval");
        }
    }
}

} // namespace
