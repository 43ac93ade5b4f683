#ifndef MELIXPLOT_MELIXQWTTIMETRACESCALEDRAW_H
#define MELIXPLOT_MELIXQWTTIMETRACESCALEDRAW_H

#include <qwt_date_scale_draw.h>
#include <qwt_scale_div.h>

// Date labels for time axes in milliseconds since the epoch, written as
// Qwt's date scale draw writes them. Their format follows what the major
// ticks are aligned to (days, hours, minutes ...), which Qwt works out anew
// for every label it writes, converting every tick to a date and time; this
// draw works it out once per scale division, so that a time axis that moves
// with every sample costs one conversion per tick and label, not one per tick
// for every label.
class MelixQwtTimeTraceScaleDraw : public QwtDateScaleDraw
{
public:
    explicit MelixQwtTimeTraceScaleDraw(Qt::TimeSpec timeSpec = Qt::LocalTime);
    ~MelixQwtTimeTraceScaleDraw() override;

protected:
    QwtDate::IntervalType intervalType(const QwtScaleDiv &scaleDiv) const override;

private:
    // The division, time specification and offset the interval type was
    // worked out for.
    mutable bool m_known = false;
    mutable QwtScaleDiv m_scaleDiv;
    mutable Qt::TimeSpec m_timeSpec = Qt::LocalTime;
    mutable int m_utcOffset = 0;
    mutable QwtDate::IntervalType m_intervalType = QwtDate::Millisecond;
};

#endif // MELIXPLOT_MELIXQWTTIMETRACESCALEDRAW_H
