#ifndef MELIXPLOT_MELIXQWTPLOTMETATYPES_H
#define MELIXPLOT_MELIXQWTPLOTMETATYPES_H

// The Qwt enums that the item adapters and the style editors carry in their
// signals and slots, as meta types.

#include <QMetaType>

#include <qwt_interval_symbol.h>
#include <qwt_plot_curve.h>
#include <qwt_symbol.h>

Q_DECLARE_METATYPE(QwtPlotCurve::CurveStyle)
Q_DECLARE_METATYPE(QwtSymbol::Style)
Q_DECLARE_METATYPE(QwtIntervalSymbol::Style)

// Registers the Qt and Qwt style enums once per process.
void registerMelixPlotMetaTypes();

#endif // MELIXPLOT_MELIXQWTPLOTMETATYPES_H
