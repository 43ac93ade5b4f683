/*
 * Gives interval curves the same symbol handling as ordinary curves, through a SymbolLook that is
 * read from the current symbol and turned into a new one. The difference lies in the size, since
 * an interval symbol has a width but no height.
 */
#include "MelixPlot/melixqwtplotintervalcurveadapter.h"

#include <qwt_interval_symbol.h>
#include <qwt_plot_intervalcurve.h>

MelixQwtPlotIntervalCurveAdapter::MelixQwtPlotIntervalCurveAdapter(QwtPlotIntervalCurve *curve, QObject *parent)
    : MelixQwtCurveAdapterOf(curve, parent)
{
    if (curve && !curve->symbol())
        curve->setSymbol(new QwtIntervalSymbol(QwtIntervalSymbol::NoSymbol));
}

MelixQwtPlotIntervalCurveAdapter::~MelixQwtPlotIntervalCurveAdapter() = default;

bool MelixQwtPlotIntervalCurveAdapter::symbolLook(SymbolLook &look) const
{
    const QwtIntervalSymbol *current = curve()->symbol();
    const QwtIntervalSymbol none(QwtIntervalSymbol::NoSymbol);
    const QwtIntervalSymbol &symbol = current ? *current : none;
    look.style = symbol.style();
    look.brush = symbol.brush();
    look.pen = symbol.pen();
    // The width fills both sides of the size, and replaceSymbol() reads only the width back. A
    // width of 8 becomes 8 x 8 and returns as 8; a look of 8 x 5 would also give 8.
    look.size = QSize(symbol.width(), symbol.width());
    return current != nullptr;
}

void MelixQwtPlotIntervalCurveAdapter::replaceSymbol(const SymbolLook &look)
{
    auto *symbol = new QwtIntervalSymbol(static_cast<QwtIntervalSymbol::Style>(look.style));
    symbol->setBrush(look.brush);
    symbol->setPen(look.pen);
    symbol->setWidth(look.size.width());
    // The curve takes ownership here and deletes its previous symbol.
    curve()->setSymbol(symbol);
}

void MelixQwtPlotIntervalCurveAdapter::emitSymbolStyle(int style)
{
    emit sigSymbolStyle(static_cast<QwtIntervalSymbol::Style>(style));
}

void MelixQwtPlotIntervalCurveAdapter::setSymbolStyle(QwtIntervalSymbol::Style style, bool config_save)
{
    setSymbolStyleValue(style, config_save);
}
