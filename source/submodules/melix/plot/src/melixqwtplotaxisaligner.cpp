/*
 * Keeps one chosen axis equally wide or high across several plots, so that their canvases can line
 * up. Every added plot reports changes of its scale through its axis widget, and a change in one
 * plot makes the slot measure all of them and give each the largest extent found.
 */
#include "MelixPlot/melixqwtplotaxisaligner.h"

#include <qwt_plot.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>

#include <cmath>

MelixQwtPlotAxisAligner::MelixQwtPlotAxisAligner(int axis, QObject *parent)
    : QObject(parent)
    , m_axis(axis)
{
}

MelixQwtPlotAxisAligner::~MelixQwtPlotAxisAligner() = default;

int MelixQwtPlotAxisAligner::axis() const
{
    return m_axis;
}

// Returns false for a null plot or one without a widget for this axis. Adding a plot does not
// align it yet; that waits for the next scale change.
bool MelixQwtPlotAxisAligner::addPlot(QwtPlot *plot)
{
    if (!plot)
        return false;
    QwtScaleWidget *widget = plot->axisWidget(m_axis);
    if (!widget)
        return false;
    connect(widget, &QwtScaleWidget::scaleDivChanged, this,
            &MelixQwtPlotAxisAligner::scaleDivChanged);
    m_plots.append(plot);
    return true;
}

void MelixQwtPlotAxisAligner::scaleDivChanged()
{
    // A plot deleted before its aligner is simply skipped.
    int maxExtent = 0;
    for (const QPointer<QwtPlot> &plot : qAsConst(m_plots)) {
        if (!plot)
            continue;
        QwtScaleWidget *widget = plot->axisWidget(m_axis);
        if (!widget || !widget->scaleDraw())
            continue;
        QwtScaleDraw *draw = widget->scaleDraw();
        // extent() never falls below the minimum set by the previous pass, so without this reset
        // the shared extent could grow but not shrink. With 40 and 55 both get 55; once the second
        // needs only 30, both drop to 40.
        draw->setMinimumExtent(0);
        const int extent = static_cast<int>(std::ceil(draw->extent(widget->font())));
        if (extent > maxExtent)
            maxExtent = extent;
    }

    for (const QPointer<QwtPlot> &plot : qAsConst(m_plots)) {
        if (!plot)
            continue;
        if (QwtScaleDraw *draw = plot->axisScaleDraw(m_axis))
            draw->setMinimumExtent(maxExtent);
    }
}
