#ifndef MELIXPLOT_READABLEAXISTITLE_H
#define MELIXPLOT_READABLEAXISTITLE_H

#include <QColor>

#include <qwt_text.h>

class QwtPlot;

namespace melix {

// The contrast ratio every text of the program reaches against what it is
// drawn on.
constexpr double kReadableContrastRatio = 4.5;

// The contrast ratio of two colours, 1 to 21, from their relative luminance
// (sRGB channels linearised, weighted 0.2126, 0.7152, 0.0722).
double contrastRatio(const QColor &a, const QColor &b);

// The title with a backing under it when its colour reads below 4.5:1 on
// background: white or black, whichever gives the colour more contrast (one
// of them always gives at least 4.58:1). A title that reads on background, or
// has no colour of its own, is returned without a backing.
QwtText withReadableBacking(QwtText title, const QColor &background);

// The colour an axis title is drawn on: the plot's own background as the
// application's style gives it.
QColor axisTitleBackground(QwtPlot *plot);

// Gives the plot's axis title the colour, text and font unchanged, backed
// where the colour does not read on the plot's background.
void setAxisTitleColor(QwtPlot *plot, int axis, const QColor &colour);

} // namespace melix

#endif // MELIXPLOT_READABLEAXISTITLE_H
