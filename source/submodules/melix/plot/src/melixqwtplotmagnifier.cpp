/*
 * Zooms a plot with the mouse wheel around the cursor. An event filter on the canvas turns wheel
 * movement into whole notches, and each enabled axis is then rescaled through the plot adapter,
 * which is told beforehand that a zoom begins.
 */
#include "MelixPlot/melixqwtplotmagnifier.h"

#include "MelixPlot/melixqwtplotadapter.h"

#include <QWheelEvent>

#include <qwt_plot.h>
#include <qwt_scale_div.h>

#include <cmath>

MelixQwtPlotMagnifier::MelixQwtPlotMagnifier(MelixQwtPlotAdapter *adapter)
    : QObject(adapter)
    , m_adapter(adapter)
    , m_plot(adapter->plot())
    , m_canvas(adapter->plot()->canvas())
{
    m_canvas->installEventFilter(this);
}

MelixQwtPlotMagnifier::~MelixQwtPlotMagnifier()
{
    if (m_canvas)
        m_canvas->removeEventFilter(this);
}

void MelixQwtPlotMagnifier::setEnabled(bool value)
{
    m_enabled = value;
}

bool MelixQwtPlotMagnifier::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel && m_enabled && watched == m_canvas) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // A usual wheel notch reports 120. Integer division drops the rest, so a delta of 60 gives
        // 0 notches, factor 1 and unchanged ranges.
        magnify(wheel->angleDelta().y() / 120, wheel->position().toPoint());
    }
    // The wheel event is not consumed; the canvas still receives it.
    return QObject::eventFilter(watched, event);
}

void MelixQwtPlotMagnifier::magnify(int notches, const QPoint &pos)
{
    const double factor = std::pow(0.9, notches);
    const bool autoReplot = m_plot->autoReplot();
    m_plot->setAutoReplot(false);
    for (int axis = 0; axis < QwtPlot::axisCnt; ++axis) {
        if (!m_plot->axisEnabled(axis))
            continue;
        const bool isX = axis == QwtPlot::xBottom || axis == QwtPlot::xTop;
        const double c = m_plot->invTransform(axis, isX ? pos.x() : pos.y());
        const QwtScaleDiv &div = m_plot->axisScaleDiv(axis);
        const double lo = div.lowerBound();
        const double hi = div.upperBound();
        // The value under the cursor keeps its relative place. For 0 to 100 with c = 25 and one
        // notch (factor 0.9), the range becomes 2.5 to 92.5, and 25 still lies a quarter of the
        // way along.
        const double newLo = c - (c - lo) * factor;
        const double newHi = (hi - c) * factor + c;
        // Read before the new scale is set, because a fixed scale switches autoscaling off. Only y
        // axes get the old flag back below.
        const bool wasAuto = m_plot->axisAutoScale(axis);
        emit m_adapter->zoomPanStarted();
        m_adapter->setAxisScaleAndSave(axis, newLo, newHi);
        if (!isX)
            m_plot->setAxisAutoScale(axis, wasAuto);
    }
    m_plot->setAutoReplot(autoReplot);
}
