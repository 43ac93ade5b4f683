/*
 * Draws axis labels with as many decimals as the range of the scale calls for, in the format of
 * the default locale.
 */
#include "MelixPlot/melixqwtscaledrawdecimalsadjustedtorange.h"

#include <QLocale>

#include <qwt_text.h>

#include <cmath>

MelixQwtScaleDrawDecimalsAdjustedToRange::MelixQwtScaleDrawDecimalsAdjustedToRange(char format)
    : m_format(format)
{
}

MelixQwtScaleDrawDecimalsAdjustedToRange::~MelixQwtScaleDrawDecimalsAdjustedToRange() = default;

int MelixQwtScaleDrawDecimalsAdjustedToRange::decimalsForRange(double range)
{
    const double r = std::fabs(range);
    int decimals = 0;
    double b = 10.0;
    // A range of 50 gives 0 decimals, 5 gives 1 and 0.05 gives 3. A zero range would never end the
    // loop, hence the limit.
    while (b > r && decimals < kMaximumDecimals) {
        b /= 10.0;
        ++decimals;
    }
    return decimals;
}

QwtText MelixQwtScaleDrawDecimalsAdjustedToRange::label(double value) const
{
    const int decimals = decimalsForRange(scaleDiv().range());
    return QwtText(QLocale().toString(value, m_format, decimals));
}
