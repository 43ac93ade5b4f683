#include "MelixPlot/melixqwtpiecewisedynamicplotcurve.h"

#include <qwt_series_data.h>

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
