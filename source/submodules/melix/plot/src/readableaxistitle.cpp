/*
 * Makes an axis title legible by putting a white or black box behind it when its colour contrasts
 * too little with the plot's background. setAxisTitleColor recolours the axis's current title and
 * passes it, with the plot's background colour, through withReadableBacking, which judges contrast
 * by relative luminance.
 */
#include "MelixPlot/readableaxistitle.h"

#include <QBrush>
#include <QPalette>

#include <qwt_plot.h>

#include <algorithm>
#include <cmath>

namespace melix {

namespace {

double linearChannel(int value)
{
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linearChannel(rgb.red()) + 0.7152 * linearChannel(rgb.green())
           + 0.0722 * linearChannel(rgb.blue());
}

// The backing's corners are rounded a little, like the theme's boxes.
constexpr double kBackingRadius = 3.0;

} // namespace

// Symmetric in its arguments: 1 for equal luminance, up to 21 for black and white, (1 + 0.05) / (0
// + 0.05).
double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QwtText withReadableBacking(QwtText title, const QColor &background)
{
    const QColor colour = title.color();
    if (!colour.isValid() || !background.isValid()
        || contrastRatio(colour, background) >= kReadableContrastRatio) {
        // Clears a box set for an earlier colour, as the title may come from the plot with one.
        title.setBackgroundBrush(Qt::NoBrush);
        return title;
    }
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    // Pure blue has luminance 0.0722, giving 1.05 / 0.1222 = 8.6 on white but 0.1222 / 0.05 = 2.4
    // on black, so it gets white.
    const QColor backing =
        contrastRatio(colour, white) >= contrastRatio(colour, black) ? white : black;
    title.setBackgroundBrush(backing);
    title.setBorderRadius(kBackingRadius);
    return title;
}

QColor axisTitleBackground(QwtPlot *plot)
{
    // The application's style sheet gives the plot its colours when it is
    // polished, which may not have happened yet.
    plot->ensurePolished();
    return plot->palette().color(plot->backgroundRole());
}

void setAxisTitleColor(QwtPlot *plot, int axis, const QColor &colour)
{
    QwtText title = plot->axisTitle(axis);
    title.setColor(colour);
    plot->setAxisTitle(axis, withReadableBacking(title, axisTitleBackground(plot)));
}

} // namespace melix
