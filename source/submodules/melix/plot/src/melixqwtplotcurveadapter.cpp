/*
 * Ties a QwtPlotCurve to stored settings and change signals. Setters alter the curve, replot and
 * write the setting only when asked to, while loading goes through the same setters with saving
 * turned off. Symbols take a detour through a SymbolLook, which is read from the current symbol
 * and later used to build a new one, with the style carried as a plain int.
 */
#include "MelixPlot/melixqwtplotcurveadapter.h"

#include <qwt_plot_curve.h>
#include <qwt_symbol.h>

namespace {
const QString kCurveStyle = QStringLiteral("CurveStyle");
const QString kBaseLine = QStringLiteral("BaseLine");
} // namespace

MelixQwtPlotCurveAdapter::MelixQwtPlotCurveAdapter(QwtPlotCurve *curve, QObject *parent)
    : MelixQwtCurveAdapterOf(curve, parent)
{
    // Gives a curve without a symbol an invisible one, so later reads find an object. The curve
    // owns it from here on.
    if (curve && !curve->symbol())
        curve->setSymbol(new QwtSymbol(QwtSymbol::NoSymbol));
}

MelixQwtPlotCurveAdapter::~MelixQwtPlotCurveAdapter() = default;

// Fills look in either case and returns whether the curve really had a symbol. Without one, the
// values come from a local default symbol of style NoSymbol.
bool MelixQwtPlotCurveAdapter::symbolLook(SymbolLook &look) const
{
    const QwtSymbol *current = curve()->symbol();
    const QwtSymbol none(QwtSymbol::NoSymbol);
    const QwtSymbol &symbol = current ? *current : none;
    look.style = symbol.style();
    look.brush = symbol.brush();
    look.pen = symbol.pen();
    look.size = symbol.size();
    return current != nullptr;
}

// Builds a fresh symbol instead of editing the current one, which the curve hands out as const.
// setSymbol() takes ownership and deletes the old symbol, so pointers obtained from symbol()
// earlier must not be used afterwards.
void MelixQwtPlotCurveAdapter::replaceSymbol(const SymbolLook &look)
{
    // Only these four parts carry over to the new symbol.
    curve()->setSymbol(new QwtSymbol(static_cast<QwtSymbol::Style>(look.style), look.brush, look.pen, look.size));
}

void MelixQwtPlotCurveAdapter::emitSymbolStyle(int style)
{
    emit sigSymbolStyle(static_cast<QwtSymbol::Style>(style));
}

// Passing false keeps values just read from being written straight back. A key that cannot be read
// leaves the curve's present value in place.
void MelixQwtPlotCurveAdapter::loadStyleSettings()
{
    QVariant value;
    if (readValue(kCurveStyle, value))
        setCurveStyle(static_cast<QwtPlotCurve::CurveStyle>(value.toInt()), false);
    if (readValue(kBaseLine, value))
        setBaseline(value.toDouble(), false);
}

void MelixQwtPlotCurveAdapter::saveStyleSettings()
{
    writeValue(kCurveStyle, static_cast<int>(curve()->style()));
    writeValue(kBaseLine, curve()->baseline());
}

void MelixQwtPlotCurveAdapter::emitStyleSignals()
{
    emit sigCurveStyle(curve()->style());
    emit sigBaseline(curve()->baseline());
}

void MelixQwtPlotCurveAdapter::setCurveStyle(QwtPlotCurve::CurveStyle style, bool config_save)
{
    curve()->setStyle(style);
    replot();
    if (config_save)
        writeValue(kCurveStyle, static_cast<int>(style));
}

void MelixQwtPlotCurveAdapter::setBaseline(double baseline, bool config_save)
{
    curve()->setBaseline(baseline);
    replot();
    if (config_save)
        writeValue(kBaseLine, baseline);
}

void MelixQwtPlotCurveAdapter::setSymbolStyle(QwtSymbol::Style style, bool config_save)
{
    setSymbolStyleValue(style, config_save);
}
