/*
 * Registers Qwt and Qt style enums by name with the meta-type system, which lets them travel in
 * queued signals.
 */
#include "MelixPlot/melixqwtplotmetatypes.h"

#include <Qt>

void registerMelixPlotMetaTypes()
{
    // Initialising the static runs the lambda once, however often the function is called.
    static const bool registered = [] {
        qRegisterMetaType<QwtPlotCurve::CurveStyle>("QwtPlotCurve::CurveStyle");
        qRegisterMetaType<QwtSymbol::Style>("QwtSymbol::Style");
        qRegisterMetaType<QwtIntervalSymbol::Style>("QwtIntervalSymbol::Style");
        qRegisterMetaType<Qt::PenStyle>("Qt::PenStyle");
        qRegisterMetaType<Qt::BrushStyle>("Qt::BrushStyle");
        return true;
    }();
    Q_UNUSED(registered)
}
