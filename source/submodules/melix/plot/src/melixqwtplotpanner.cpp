/*
 * Pans a plot while the right mouse button is dragged over its canvas. An event filter on the
 * canvas turns mouse moves into pixel steps, and panBy() shifts the enabled axes by such a step
 * and hands the new limits to the adapter. The filter consumes nothing, so the canvas still gets
 * its mouse events.
 */
#include "MelixPlot/melixqwtplotpanner.h"

#include "MelixPlot/melixqwtplotadapter.h"

#include <QMouseEvent>

#include <qwt_plot.h>
#include <qwt_scale_div.h>
#include <qwt_scale_map.h>

MelixQwtPlotPanner::MelixQwtPlotPanner(MelixQwtPlotAdapter *adapter)
    : QObject(adapter)
    , m_adapter(adapter)
    , m_plot(adapter->plot())
    , m_canvas(adapter->plot()->canvas())
{
    m_canvas->installEventFilter(this);
}

MelixQwtPlotPanner::~MelixQwtPlotPanner()
{
    if (m_canvas)
        m_canvas->removeEventFilter(this);
}

void MelixQwtPlotPanner::setEnabled(bool enabled)
{
    m_enabled = enabled;
}

bool MelixQwtPlotPanner::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseMove
                       || type == QEvent::MouseButtonRelease;
    if (!mouse || !m_enabled || watched != m_canvas)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            m_lastPos = mouse->pos();
            m_dragging = true;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The right button must be the only one held. Pressing a second one ends the drag, and it
        // takes a new right press to start another.
        if (m_dragging && mouse->buttons() == Qt::RightButton) {
            const QPoint delta = mouse->pos() - m_lastPos;
            panBy(delta.x(), delta.y());
            m_lastPos = mouse->pos();
        } else {
            m_dragging = false;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
            m_dragging = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void MelixQwtPlotPanner::panBy(int dx, int dy)
{
    const bool autoReplot = m_plot->autoReplot();
    // Keeps Qwt from redrawing after each axis, when only some of them have moved. The former
    // setting comes back at the end.
    m_plot->setAutoReplot(false);
    for (int axis = 0; axis < QwtPlot::axisCnt; ++axis) {
        if (!m_plot->axisEnabled(axis))
            continue;
        const bool isX = axis == QwtPlot::xBottom || axis == QwtPlot::xTop;
        const QwtScaleMap map = m_plot->canvasMap(axis);
        const double p1 = map.transform(m_plot->axisScaleDiv(axis).lowerBound());
        const double p2 = map.transform(m_plot->axisScaleDiv(axis).upperBound());
        const double d = isX ? dx : dy;
        // The shift is made in pixels and mapped back, which also suits scales that are not
        // linear. With limits 0 to 100 across 500 pixels, a drag of 50 to the right gives -10 to
        // 90, so the curve follows the mouse.
        const double lower = map.invTransform(p1 - d);
        const double upper = map.invTransform(p2 - d);
        // Read before the new limits are set, because a fixed scale switches autoscaling off in
        // Qwt.
        const bool wasAuto = m_plot->axisAutoScale(axis);
        m_adapter->setAxisScaleAndSave(axis, lower, upper);
        if (!isX && m_keepYAxisAutoScale)
            m_plot->setAxisAutoScale(axis, wasAuto);
    }
    m_plot->setAutoReplot(autoReplot);
}
