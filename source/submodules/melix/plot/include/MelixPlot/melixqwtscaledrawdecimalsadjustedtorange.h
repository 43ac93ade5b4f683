#ifndef MELIXPLOT_MELIXQWTSCALEDRAWDECIMALSADJUSTEDTORANGE_H
#define MELIXPLOT_MELIXQWTSCALEDRAWDECIMALSADJUSTEDTORANGE_H

#include <qwt_scale_draw.h>

// A scale draw whose tick labels get as many decimals as the scale's range
// needs: 0 for a range of 10 or more, 1 from 1 up to 10, 2 from 0.1 up to 1
// and so on, at most 10 (also for an empty range). An inverted scale counts
// by its width.
class MelixQwtScaleDrawDecimalsAdjustedToRange : public QwtScaleDraw
{
public:
    static constexpr int kMaximumDecimals = 10;

    explicit MelixQwtScaleDrawDecimalsAdjustedToRange(char format = 'f');
    ~MelixQwtScaleDrawDecimalsAdjustedToRange() override;

    QwtText label(double value) const override;

    static int decimalsForRange(double range);

private:
    char m_format;
};

#endif // MELIXPLOT_MELIXQWTSCALEDRAWDECIMALSADJUSTEDTORANGE_H
