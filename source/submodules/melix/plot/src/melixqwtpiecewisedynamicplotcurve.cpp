#include "MelixPlot/melixqwtpiecewisedynamicplotcurve.h"

#include <qwt_painter.h>
#include <qwt_scale_map.h>
#include <qwt_series_data.h>

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <utility>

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
    const QwtSeriesData<QPointF> *series = data();
    const int count = to - from + 1;
    // Filled or fitted curves need every point; so do sparse runs.
    const bool plain = brush().style() == Qt::NoBrush && !testCurveAttribute(Fitted);
    const double span = series && count > 1
        ? std::fabs(xMap.transform(series->sample(to).x()) - xMap.transform(series->sample(from).x()))
        : 0.0;
    if (!plain || !std::isfinite(span) || count <= 4 * (span + 1.0)) {
        QwtPlotCurve::drawLines(painter, xMap, yMap, canvasRect, from, to);
        return;
    }

    const bool round = QwtPainter::roundingAlignment(painter);
    QPolygonF polyline;
    polyline.reserve(4 * (int(span) + 2));
    bool open = false;
    double column = 0.0;
    QPointF first;
    QPointF low;
    QPointF high;
    QPointF last;
    int lowIndex = 0;
    int highIndex = 0;
    const auto append = [&polyline](const QPointF &point) {
        if (polyline.isEmpty() || polyline.last() != point)
            polyline.append(point);
    };
    const auto flush = [&] {
        append(first);
        if (lowIndex <= highIndex) {
            append(low);
            append(high);
        } else {
            append(high);
            append(low);
        }
        append(last);
    };
    for (int i = from; i <= to; ++i) {
        const QPointF sample = series->sample(i);
        double px = xMap.transform(sample.x());
        double py = yMap.transform(sample.y());
        if (round) {
            px = std::round(px);
            py = std::round(py);
        }
        const QPointF point(px, py);
        const double pixelColumn = std::floor(px);
        if (!open || pixelColumn != column) {
            if (open)
                flush();
            open = true;
            column = pixelColumn;
            first = low = high = last = point;
            lowIndex = highIndex = i;
            continue;
        }
        if (py < low.y()) {
            low = point;
            lowIndex = i;
        }
        if (py > high.y()) {
            high = point;
            highIndex = i;
        }
        last = point;
    }
    if (open)
        flush();
    QwtPainter::drawPolyline(painter, polyline);
}
