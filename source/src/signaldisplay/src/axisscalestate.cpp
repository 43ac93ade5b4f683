#include "SignalDisplay/axisscalestate.h"

#include <qwt_plot.h>
#include <qwt_scale_div.h>

void AxisScaleState::apply(QwtPlot *plot) const
{
    if (!plot)
        return;
    if (m_autoScale) {
        plot->setAxisAutoScale(m_axis, true);
        return;
    }
    // Fixing the current interval takes the axis off auto-scaling.
    const QwtScaleDiv div = plot->axisScaleDiv(m_axis);
    plot->setAxisScale(m_axis, div.lowerBound(), div.upperBound());
}
