/*
 * Zooms a plot by a rectangle dragged over its canvas: a drag to the lower right zooms in to it,
 * one to the upper left goes back a step. zoomIn() saves the present limits in a ring of
 * kHistorySize states before it sets new ones, and zoomOut() restores the newest of them.
 * m_current is the index of that newest state, and its valid flag tells whether there is a step to
 * go back to.
 */
#include "MelixPlot/melixqwtplotzoomer.h"

#include "MelixPlot/melixqwtplotadapter.h"

#include <QPen>

#include <qwt_picker.h>
#include <qwt_picker_machine.h>
#include <qwt_plot.h>
#include <qwt_scale_div.h>
#include <qwt_scale_map.h>

MelixQwtPlotZoomer::MelixQwtPlotZoomer(MelixQwtPlotAdapter *adapter)
    : QObject(adapter)
    , m_adapter(adapter)
    , m_plot(adapter->plot())
    , m_picker(new QwtPicker(adapter->plot()->canvas()))
{
    m_picker->setStateMachine(new QwtPickerDragRectMachine);
    m_picker->setTrackerMode(QwtPicker::AlwaysOff);
    m_picker->setRubberBand(QwtPicker::RectRubberBand);
    connect(m_picker, &QwtPicker::selected, this, &MelixQwtPlotZoomer::_pickerSelected);
}

void MelixQwtPlotZoomer::setZoomModifiers(Qt::KeyboardModifiers modifiers)
{
    m_zoomModifiers = modifiers;
    m_picker->setMousePattern(QVector<QwtEventPattern::MousePattern>{
        QwtEventPattern::MousePattern(Qt::LeftButton, modifiers)});
}

void MelixQwtPlotZoomer::setRubberBandPen(const QPen &pen)
{
    m_picker->setRubberBandPen(pen);
}

void MelixQwtPlotZoomer::setEnabled(bool enabled)
{
    m_picker->setEnabled(enabled);
    m_enabled = enabled;
}

void MelixQwtPlotZoomer::_pickerSelected(const QPolygon &polygon)
{
    if (polygon.size() != 2)
        return;
    const QPoint from = polygon.at(0);
    const QPoint to = polygon.at(1);
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    // Both distances must exceed 5 pixels in the same direction. A drag by (6, 6) zooms in and one
    // by (-6, -6) zooms out, while a plain click, (5, 40) or (40, -40) does nothing.
    if (dx > 5 && dy > 5)
        zoomIn(from, to);
    else if (dx < -5 && dy < -5)
        zoomOut();
}

void MelixQwtPlotZoomer::zoomIn(const QPoint &from, const QPoint &to)
{
    const bool autoReplot = m_plot->autoReplot();
    m_plot->setAutoReplot(false);

    // After the last slot comes slot 0, so a long series of zooms overwrites the oldest states.
    m_current = m_current == kHistorySize - 1 ? 0 : m_current + 1;
    ZoomState &state = m_history[m_current];
    state.valid = true;
    // Disabled axes are saved too, since one may have been enabled by the time zoomOut() runs.
    for (int axis = 0; axis < QwtPlot::axisCnt; ++axis) {
        state.lower[axis] = m_plot->axisScaleDiv(axis).lowerBound();
        state.upper[axis] = m_plot->axisScaleDiv(axis).upperBound();
    }

    for (int axis = 0; axis < QwtPlot::axisCnt; ++axis) {
        if (!m_plot->axisEnabled(axis))
            continue;
        const bool isX = axis == QwtPlot::xBottom || axis == QwtPlot::xTop;
        const QwtScaleMap map = m_plot->canvasMap(axis);
        // Pixel rows count downwards, so on a y axis the bottom edge gives the lower limit. For a
        // drag from (100, 50) to (300, 200), x runs from pixel 100 to 300 and y from pixel 200 to
        // 50.
        const double lower = isX ? map.invTransform(from.x()) : map.invTransform(to.y());
        const double upper = isX ? map.invTransform(to.x()) : map.invTransform(from.y());
        const bool wasAuto = m_plot->axisAutoScale(axis);
        m_adapter->setAxisScaleAndSave(axis, lower, upper);
        // A y axis that was autoscaling goes on doing so after the zoom; an x axis keeps the
        // limits just set.
        if (!isX)
            m_plot->setAxisAutoScale(axis, wasAuto);
    }
    if (autoReplot)
        m_plot->replot();
    m_plot->setAutoReplot(autoReplot);
}

void MelixQwtPlotZoomer::zoomOut()
{
    ZoomState &state = m_history[m_current];
    if (!state.valid)
        return;
    const bool autoReplot = m_plot->autoReplot();
    m_plot->setAutoReplot(false);
    for (int axis = 0; axis < QwtPlot::axisCnt; ++axis) {
        if (!m_plot->axisEnabled(axis))
            continue;
        const bool isX = axis == QwtPlot::xBottom || axis == QwtPlot::xTop;
        const bool wasAuto = m_plot->axisAutoScale(axis);
        m_adapter->setAxisScaleAndSave(axis, state.lower[axis], state.upper[axis]);
        if (!isX)
            m_plot->setAxisAutoScale(axis, wasAuto);
    }
    // A state is used once. When the saved steps run out, m_current lands on an invalid slot and
    // the next call returns early.
    state.valid = false;
    m_current = m_current == 0 ? kHistorySize - 1 : m_current - 1;
    m_plot->setAutoReplot(autoReplot);
}
