/*
 * Date scale draw that remembers the interval type of the last scale division, so that repeated
 * queries for it need no new calculation.
 */
#include "MelixPlot/melixqwttimetracescaledraw.h"

MelixQwtTimeTraceScaleDraw::MelixQwtTimeTraceScaleDraw(Qt::TimeSpec timeSpec)
    : QwtDateScaleDraw(timeSpec)
{
}

MelixQwtTimeTraceScaleDraw::~MelixQwtTimeTraceScaleDraw() = default;

QwtDate::IntervalType MelixQwtTimeTraceScaleDraw::intervalType(const QwtScaleDiv &scaleDiv) const
{
    // Time spec and UTC offset belong to the key as well, since either can change without the
    // division changing.
    if (!m_known || scaleDiv != m_scaleDiv || timeSpec() != m_timeSpec || utcOffset() != m_utcOffset) {
        m_intervalType = QwtDateScaleDraw::intervalType(scaleDiv);
        m_scaleDiv = scaleDiv;
        m_timeSpec = timeSpec();
        m_utcOffset = utcOffset();
        m_known = true;
    }
    return m_intervalType;
}
