#include "MelixPlot/melixqwtpiecewisedynamicplotcurve.h"

#include <qwt_painter.h>
#include <qwt_scale_map.h>
#include <qwt_series_data.h>

#include <QPainter>
#include <QPolygonF>

#include <cmath>

MelixQwtPiecewiseDynamicPlotCurve::MelixQwtPiecewiseDynamicPlotCurve(int capacity,
                                                                     const QString &title)
    : MelixQwtDynamicPlotCurve(capacity, title)
    , m_invalid(capacity)
{
}

MelixQwtPiecewiseDynamicPlotCurve::~MelixQwtPiecewiseDynamicPlotCurve() = default;

void MelixQwtPiecewiseDynamicPlotCurve::appendSampleUnchecked(double x, double y)
{
    m_invalid.sampleAppended(isSampleValid(x, y));
    MelixQwtDynamicPlotCurve::appendSampleUnchecked(x, y);
}

void MelixQwtPiecewiseDynamicPlotCurve::clearSamples()
{
    m_invalid.clear();
    MelixQwtDynamicPlotCurve::clearSamples();
}

bool MelixQwtPiecewiseDynamicPlotCurve::setCapacity(int capacity)
{
    // The ranges follow only a change the buffers made, so both always
    // describe the same samples.
    if (!MelixQwtDynamicPlotCurve::setCapacity(capacity))
        return false;
    m_invalid.setCapacity(capacity);
    return true;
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
    const int offset = windowOffset();
    const int count = static_cast<int>(series->size());
    QRectF bounds;
    bool anyRun = false;
    m_invalid.beginSegments(offset, offset + count - 1);
    for (auto run = m_invalid.nextSegment(); run.first >= 0; run = m_invalid.nextSegment()) {
        anyRun = true;
        bounds = bounds.united(qwtBoundingRect(*series, run.first - offset, run.second - offset));
    }
    if (!anyRun)
        return QRectF(1.0, 1.0, -2.0, -2.0);
    return bounds;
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
