/*
 * Draws a horizontal setpoint line across a Qwt plot and lets the user drag it with the mouse. A
 * value comes in through setSetpoint or through the event filter on the canvas, which turns mouse
 * positions into axis values and reports them with setpointChanged. Both ways store the value and
 * end in repaint, which merges redraws. Until a first value is set there is no line to draw or
 * grab.
 */
#include "SignalDisplay/quorixsetpointlineplotitem.h"

#include <QEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>

#include <qwt_plot.h>
#include <qwt_scale_map.h>

#include <cmath>

QuorixSetpointLinePlotItem::QuorixSetpointLinePlotItem(QwtPlot *plot)
    : QObject(nullptr)
    , QwtPlotItem(QwtText(QStringLiteral("Setpoint Line")))
    , m_plot(plot)
    , m_setpointPen(QColor(200, 200, 200), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin)
    , m_setpointHoverPen(QColor(200, 200, 200), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin)
{
    attach(plot);
    if (plot && plot->canvas()) {
        plot->canvas()->installEventFilter(this);
        // Without tracking, Qt reports moves only while a button is down, and the hover test in
        // eventFilter would never run.
        plot->canvas()->setMouseTracking(true);
    }
}

QuorixSetpointLinePlotItem::~QuorixSetpointLinePlotItem() = default;

int QuorixSetpointLinePlotItem::rtti() const
{
    return RttiValue;
}

// Does not emit setpointChanged, so a value set from code is not mistaken for a drag.
void QuorixSetpointLinePlotItem::setSetpoint(double value)
{
    m_setpoint = value;
    itemChanged();
    repaint();
}

void QuorixSetpointLinePlotItem::setShowSetpointLine(bool show)
{
    if (show == m_showSetpointLine)
        return;
    m_showSetpointLine = show;
    itemChanged();
    repaint();
}

// Turns only the mouse handling on or off; the line is still drawn. A drag in progress ends here.
void QuorixSetpointLinePlotItem::setEnabled(bool enabled)
{
    m_draggingEnabled = enabled;
    if (!enabled)
        m_dragState = 0;
}

void QuorixSetpointLinePlotItem::repaint()
{
    // With auto replot on, itemChanged has already caused the redraw.
    if (!m_plot || m_plot->autoReplot())
        return;
    if (!m_replotImmediately) {
        emit itemNeedsReplotting();
        return;
    }
    // A controller may send the setpoint thousands of times a second: the
    // plot is drawn once for all the changes of one pass of the event loop,
    // not once for each (which froze the window for seconds).
    if (m_replotQueued)
        return;
    m_replotQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the redraw, so that a change made during it can queue another. The
            // call is bound to this object, and Qt drops it if the item is deleted first.
            m_replotQueued = false;
            if (m_plot && !m_plot->autoReplot())
                m_plot->replot();
        },
        Qt::QueuedConnection);
}

// Measures in canvas pixels, so the grab distance stays the same at every zoom.
bool QuorixSetpointLinePlotItem::nearLine(double canvasY) const
{
    if (!m_plot || !m_setpoint)
        return false;
    const double lineY = m_plot->canvasMap(yAxis()).transform(*m_setpoint);
    return std::abs(canvasY - lineY) < NearLineDistance;
}

// Returning true swallows an event, so that other users of the canvas do not act on a drag of the
// line; false passes it on.
bool QuorixSetpointLinePlotItem::eventFilter(QObject *watched, QEvent *event)
{
    Q_UNUSED(watched)
    if (!m_draggingEnabled)
        return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::Leave) {
        m_dragState = 0;
        return false;
    }
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease
        && type != QEvent::MouseButtonDblClick)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    // Events with a modifier are left to others, such as the zoomer, which uses Shift while the
    // candidates tool is active.
    if (mouse->modifiers() != Qt::NoModifier)
        return false;

    switch (type) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton && m_showSetpointLine && nearLine(mouse->localPos().y())) {
            m_dragState = 1;
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        m_dragState = 0;
        return false;
    case QEvent::MouseMove:
        if (m_dragState == 1) {
            const double value = m_plot->canvasMap(yAxis()).invTransform(mouse->localPos().y());
            m_setpoint = value;
            itemChanged();
            repaint();
            // Sent for each move of the drag, not just at its end.
            emit setpointChanged(value);
            return true;
        }
        if (mouse->buttons() == Qt::NoButton) {
            const bool hovered = m_showSetpointLine && nearLine(mouse->localPos().y());
            // Redraws only when the hover state flips, not for every move.
            if (hovered != m_setpointLineHovered) {
                m_setpointLineHovered = hovered;
                itemChanged();
                repaint();
            }
        }
        return false;
    default:
        return false;
    }
}

void QuorixSetpointLinePlotItem::draw(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                                      const QRectF &canvasRect) const
{
    Q_UNUSED(xMap)
    if (!m_showSetpointLine || !m_setpoint)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    const double y = yMap.transform(*m_setpoint);
    painter->setPen(m_setpointLineHovered ? m_setpointHoverPen : m_setpointPen);
    painter->drawLine(QLineF(canvasRect.left(), y, canvasRect.right(), y));
    painter->restore();
}
