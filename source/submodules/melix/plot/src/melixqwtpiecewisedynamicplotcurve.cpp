#include "MelixPlot/melixqwtpiecewisedynamicplotcurve.h"

#include <qwt_painter.h>
#include <qwt_scale_map.h>
#include <qwt_series_data.h>

#include <QPaintEngine>
#include <QPainter>
#include <QPolygonF>
#include <QRect>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <utility>

namespace {

// std::round (halves away from zero) without a call into the maths library:
// the drawing rounds a few points for every pixel column.
double roundHalfAway(double v)
{
    // From 2^52 on every double is a whole number; NaN stays NaN.
    if (!(std::fabs(v) < 4503599627370496.0))
        return v;
    const double whole = double(qint64(v));
    const double fraction = v - whole;
    if (fraction >= 0.5)
        return whole + 1.0;
    if (fraction <= -0.5)
        return whole - 1.0;
    return whole;
}

// Whether a line drawn with the painter's pen on its device covers the same
// pixels as rectangles filled with the pen's colour: an aliased, opaque,
// solid line of at most one pixel on a raster image, moved by whole pixels
// at most. Such a line sets one pixel a row (or a column, where it runs
// flatter than 45 degrees), and each pixel to the pen's colour whether it is
// drawn once or twice.
bool isThinSolidRasterLine(const QPainter *painter)
{
    const QPaintEngine *engine = painter->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return false;
    if (painter->testRenderHint(QPainter::Antialiasing) || painter->opacity() < 1.0)
        return false;
    const QPainter::CompositionMode mode = painter->compositionMode();
    if (mode != QPainter::CompositionMode_SourceOver && mode != QPainter::CompositionMode_Source)
        return false;
    const QTransform &transform = painter->deviceTransform();
    if (transform.type() > QTransform::TxTranslate || transform.dx() != std::floor(transform.dx())
        || transform.dy() != std::floor(transform.dy()))
        return false;
    const QPen pen = painter->pen();
    return pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern
        && pen.color().alpha() == 255 && pen.widthF() <= 1.0;
}

// The pixels of a thin aliased polyline through points on whole pixels,
// column by column: where its points lie in adjacent columns, as they do in a
// dense trace, every column's pixels are one vertical span. A segment within
// a column covers the rows between its ends; one across columns covers, in
// each column, the rows its line passes between the column's edges, as an
// aliased line sets in each row the pixel nearest to it. Only the columns and
// rows about the visible rectangle are kept.
class ColumnSpans
{
public:
    ColumnSpans(const QRectF &visible, int expectedColumns)
        : m_left(std::floor(visible.left()) - 2.0)
        , m_right(std::ceil(visible.right()) + 2.0)
        , m_top(std::floor(visible.top()) - 2.0)
        , m_bottom(std::ceil(visible.bottom()) + 2.0)
    {
        m_spans.reserve(expectedColumns + 2);
    }

    void lineTo(const QPointF &p)
    {
        if (!m_started) {
            m_started = true;
            add(p.x(), p.y(), p.y());
        } else if (p.x() == m_last.x()) {
            add(p.x(), m_last.y(), p.y());
        } else {
            acrossColumns(m_last, p);
        }
        m_last = p;
    }

    // The spans as rectangles of one pixel's width.
    const QVector<QRect> &rects()
    {
        close();
        return m_spans;
    }

private:
    void acrossColumns(const QPointF &a, const QPointF &b)
    {
        const double step = b.x() > a.x() ? 1.0 : -1.0;
        const double slope = (b.y() - a.y()) / (b.x() - a.x());
        const auto yAt = [&](double x) { return a.y() + (x - a.x()) * slope; };
        add(a.x(), a.y(), yAt(a.x() + 0.5 * step));
        // The columns in between, as far as they are kept.
        double from = a.x() + step;
        double to = b.x() - step;
        if (step > 0.0) {
            from = std::max(from, m_left);
            to = std::min(to, m_right);
        } else {
            from = std::min(from, m_right);
            to = std::max(to, m_left);
        }
        for (double x = from; (to - x) * step >= 0.0; x += step)
            add(x, yAt(x - 0.5 * step), yAt(x + 0.5 * step));
        add(b.x(), yAt(b.x() - 0.5 * step), b.y());
    }

    // Rows y0..y1 (either way round, rounded to the nearest) of column x.
    void add(double x, double y0, double y1)
    {
        if (!(x >= m_left && x <= m_right))
            return;
        if (y0 > y1)
            std::swap(y0, y1);
        if (!(y1 >= m_top && y0 <= m_bottom))
            return;
        const int top = int(std::floor(std::max(y0, m_top) + 0.5));
        const int bottom = int(std::floor(std::min(y1, m_bottom) + 0.5));
        const int column = int(x);
        if (m_open && column == m_column) {
            m_spanTop = std::min(m_spanTop, top);
            m_spanBottom = std::max(m_spanBottom, bottom);
            return;
        }
        close();
        m_open = true;
        m_column = column;
        m_spanTop = top;
        m_spanBottom = bottom;
    }

    void close()
    {
        if (m_open)
            m_spans.append(QRect(m_column, m_spanTop, 1, m_spanBottom - m_spanTop + 1));
        m_open = false;
    }

    const double m_left;
    const double m_right;
    const double m_top;
    const double m_bottom;
    bool m_started = false;
    QPointF m_last;
    bool m_open = false;
    int m_column = 0;
    int m_spanTop = 0;
    int m_spanBottom = 0;
    QVector<QRect> m_spans;
};

} // namespace

MelixQwtPiecewiseDynamicPlotCurve::MelixQwtPiecewiseDynamicPlotCurve(int capacity,
                                                                     const QString &title)
    : MelixQwtDynamicPlotCurve(capacity, title)
    , m_invalid(capacity)
    , m_extremes(capacity)
{
}

MelixQwtPiecewiseDynamicPlotCurve::~MelixQwtPiecewiseDynamicPlotCurve() = default;

void MelixQwtPiecewiseDynamicPlotCurve::appendSampleUnchecked(double x, double y)
{
    const bool valid = isSampleValid(x, y);
    m_invalid.sampleAppended(valid);
    m_extremes.append(x, y, valid);
    MelixQwtDynamicPlotCurve::appendSampleUnchecked(x, y);
}

void MelixQwtPiecewiseDynamicPlotCurve::clearSamples()
{
    m_invalid.clear();
    m_extremes.clear();
    MelixQwtDynamicPlotCurve::clearSamples();
}

bool MelixQwtPiecewiseDynamicPlotCurve::setCapacity(int capacity)
{
    if (capacity == this->capacity())
        return true;
    // The ranges and the extremes follow only a change the buffers made, so
    // all three always describe the same samples.
    std::unique_ptr<SampleExtremesPyramid> extremes;
    try {
        extremes.reset(new SampleExtremesPyramid(capacity));
    } catch (const std::bad_alloc &) {
        return false;
    }
    if (!MelixQwtDynamicPlotCurve::setCapacity(capacity))
        return false;
    m_invalid.setCapacity(capacity);
    const double *xs = heldX();
    const double *ys = heldY();
    for (int i = 0; i < sampleCount(); ++i)
        extremes->append(xs[i], ys[i], isSampleValid(xs[i], ys[i]));
    m_extremes = std::move(*extremes);
    return true;
}

qint64 MelixQwtPiecewiseDynamicPlotCurve::oldestNumber() const
{
    return m_extremes.appended() - sampleCount();
}

const InvalidSampleRanges &MelixQwtPiecewiseDynamicPlotCurve::invalidSampleRanges() const
{
    return m_invalid;
}

void MelixQwtPiecewiseDynamicPlotCurve::drawSeries(QPainter *painter, const QwtScaleMap &xMap,
                                                   const QwtScaleMap &yMap,
                                                   const QRectF &canvasRect, int from,
                                                   int to) const
{
    if (to < 0)
        to = static_cast<int>(dataSize()) - 1;
    const int offset = windowOffset();
    m_invalid.beginSegments(from + offset, to + offset);
    for (auto run = m_invalid.nextSegment(); run.first >= 0; run = m_invalid.nextSegment())
        QwtPlotCurve::drawSeries(painter, xMap, yMap, canvasRect, run.first - offset,
                                 run.second - offset);
}

QRectF MelixQwtPiecewiseDynamicPlotCurve::boundingRect() const
{
    const QwtSeriesData<QPointF> *series = data();
    if (!series || series->size() == 0)
        return QwtPlotSeriesItem::boundingRect();
    // The bounds of the runs of valid samples in view, united: a run of one
    // sample is a point without extent, which counts only when there is no
    // longer run, and then only the newest such point.
    const int offset = windowOffset();
    const int count = static_cast<int>(series->size());
    const qint64 oldest = oldestNumber();
    const qint64 first = oldest + offset;
    const qint64 last = first + count - 1;
    const double *xs = heldX();
    const double *ys = heldY();
    const auto valid = [&](qint64 k) {
        const qint64 i = k - oldest;
        return isSampleValid(xs[i], ys[i]);
    };
    SampleExtremes extremes;
    if (count >= 2) {
        // The blocks count a sample beside a valid neighbour, which for the
        // two samples at the ends of the view may lie outside it.
        if (valid(first) && valid(first + 1))
            extremes.add(xs[first - oldest], ys[first - oldest]);
        if (count >= 3) {
            extremes.add(m_extremes.extremes(first + 1, last - 1, [&](qint64 k, double &x, double &y) {
                x = xs[k - oldest];
                y = ys[k - oldest];
                return valid(k) && (valid(k - 1) || valid(k + 1));
            }));
        }
        if (valid(last) && valid(last - 1))
            extremes.add(xs[last - oldest], ys[last - oldest]);
    }
    if (!extremes.isEmpty())
        return QRectF(QPointF(extremes.xMin, extremes.yMin), QPointF(extremes.xMax, extremes.yMax));
    const int single = m_invalid.lastValidAtOrBefore(offset + count - 1);
    if (single >= offset)
        return QRectF(xs[single], ys[single], 0.0, 0.0);
    return QRectF(1.0, 1.0, -2.0, -2.0);
}

void MelixQwtPiecewiseDynamicPlotCurve::drawLines(QPainter *painter, const QwtScaleMap &xMap,
                                                  const QwtScaleMap &yMap,
                                                  const QRectF &canvasRect, int from,
                                                  int to) const
{
    // Only runs of valid samples get here (drawSeries), and every sample of a
    // run of two or more is counted in the extremes' blocks.
    const QwtSeriesData<QPointF> *series = data();
    const int count = to - from + 1;
    const qint64 oldest = oldestNumber();
    const qint64 first = oldest + windowOffset() + from;
    const qint64 last = first + count - 1;
    // Filled or fitted curves need every point; so do sparse runs, and runs
    // whose times go back (appended unchecked), which no column holds whole.
    const bool byColumns = brush().style() == Qt::NoBrush && !testCurveAttribute(Fitted)
        && m_extremes.isOrderedFrom(first);
    const double span = series && count > 1
        ? std::fabs(xMap.transform(series->sample(to).x()) - xMap.transform(series->sample(from).x()))
        : 0.0;
    if (!byColumns || !std::isfinite(span) || count <= 4 * (span + 1.0)) {
        QwtPlotCurve::drawLines(painter, xMap, yMap, canvasRect, from, to);
        return;
    }

    const bool round = QwtPainter::roundingAlignment(painter);
    // Samples by their number in the extremes' blocks.
    const double *heldXs = heldX();
    const double *heldYs = heldY();
    const auto xs = [&](qint64 k) { return heldXs[k - oldest]; };
    const auto ys = [&](qint64 k) { return heldYs[k - oldest]; };
    const auto point = [&](double x, double y) {
        double px = xMap.transform(x);
        double py = yMap.transform(y);
        if (round) {
            px = roundHalfAway(px);
            py = roundHalfAway(py);
        }
        return QPointF(px, py);
    };
    // The pixel column of a sample; the times increase, so the samples of a
    // column are consecutive.
    const auto column = [&](qint64 k) {
        const double px = xMap.transform(xs(k));
        return round ? roundHalfAway(px) : std::floor(px);
    };
    const auto sample = [&](qint64 k, double &x, double &y) {
        x = xs(k);
        y = ys(k);
        return true;
    };

    // On a raster image a thin solid line's pixels are filled column by
    // column, one rectangle each, rather than stroked along the line: the
    // same pixels at a fraction of the cost.
    const bool bySpans = round && isThinSolidRasterLine(painter);
    QPolygonF polyline;
    std::unique_ptr<ColumnSpans> spans;
    if (bySpans)
        spans = std::make_unique<ColumnSpans>(canvasRect, int(std::min(span, canvasRect.width())) + 2);
    else
        polyline.reserve(4 * (int(span) + 2));
    const auto append = [&polyline](const QPointF &point) {
        if (polyline.isEmpty() || polyline.constLast() != point)
            polyline.append(point);
    };
    // Samples at a steady rate fill the columns alike: the search for the end
    // of a column starts where the column before would have it end, and
    // widens from there.
    qint64 previousLength = 1;
    for (qint64 start = first; start <= last;) {
        const double c = column(start);
        // end: the column's last sample found so far; beyond: a later sample
        // of another column, or last + 1.
        qint64 end = start;
        qint64 beyond = last + 1;
        const qint64 guess = std::min(last, start + previousLength - 1);
        if (column(guess) == c) {
            end = guess;
            qint64 step = 1;
            while (end + step <= last && column(end + step) == c) {
                end += step;
                step *= 2;
            }
            beyond = std::min(end + step, last + 1);
        } else {
            beyond = guess;
            qint64 step = 1;
            while (beyond - step > start && column(beyond - step) != c) {
                beyond -= step;
                step *= 2;
            }
            end = std::max(start, beyond - step);
        }
        while (beyond - end > 1) {
            const qint64 middle = end + (beyond - end) / 2;
            if (column(middle) == c)
                end = middle;
            else
                beyond = middle;
        }
        previousLength = end - start + 1;
        if (bySpans) {
            // Pixels: the column's first, lowest, highest and last value;
            // the order of the extremes does not change which are set.
            double low = 0.0;
            double high = 0.0;
            m_extremes.valueRange(start, end, ys, low, high);
            const auto row = [&](double y) { return roundHalfAway(yMap.transform(y)); };
            spans->lineTo(QPointF(c, row(ys(start))));
            spans->lineTo(QPointF(c, row(low)));
            spans->lineTo(QPointF(c, row(high)));
            spans->lineTo(QPointF(c, row(ys(end))));
            start = end + 1;
            continue;
        }
        // First, lowest and highest, last. The column's pixels are the same
        // whichever extreme comes first; the line goes first to the one on
        // the first point's side, which draws fewer pixels twice, and keeps
        // the order they came in where both ways are as long.
        const SampleExtremes e = m_extremes.extremes(start, end, sample);
        const QPointF firstPoint = point(xs(start), ys(start));
        const QPointF lastPoint = point(xs(end), ys(end));
        QPointF early = point(e.xAtYMin, e.yMin);
        QPointF late = point(e.xAtYMax, e.yMax);
        if (e.xAtYMax < e.xAtYMin || (e.xAtYMax == e.xAtYMin && late.y() < early.y()))
            std::swap(early, late);
        // In the order they came the line retraces firstPoint..early and
        // late..lastPoint, the other way firstPoint..late and early..lastPoint.
        const double inOrder = std::fabs(firstPoint.y() - early.y()) + std::fabs(late.y() - lastPoint.y());
        const double reversed = std::fabs(firstPoint.y() - late.y()) + std::fabs(early.y() - lastPoint.y());
        if (reversed < inOrder)
            std::swap(early, late);
        append(firstPoint);
        append(early);
        append(late);
        append(lastPoint);
        start = end + 1;
    }
    if (!bySpans) {
        QwtPainter::drawPolyline(painter, polyline);
        return;
    }
    const QVector<QRect> &rects = spans->rects();
    const QColor colour = painter->pen().color();
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    painter->drawRects(rects.constData(), rects.size());
    painter->restore();
}
