/*
 * Connects the look of a curve (pen, brush, symbol, axes, title) with stored settings and with
 * signals. Setters share one order: change the curve, replot, write the setting if config_save is
 * true, then emit a signal where there is one. Loading runs the same setters with config_save
 * false, so stored values are not written back. Pen, brush and symbol are reached through
 * functions that are only called here, and the style hooks are empty, which leaves curve-specific
 * settings to subclasses.
 */
#include "MelixPlot/melixqwtcurveadapterbase.h"

#include "plotitemsettingsconversion.h"

#include <qwt_plot_item.h>
#include <qwt_text.h>

namespace {
const QString kName = QStringLiteral("Name");
const QString kVisible = QStringLiteral("Visible");
const QString kCurvePen = QStringLiteral("CurvePen");
const QString kFillBrush = QStringLiteral("FillBrush");
const QString kSymbolFillColor = QStringLiteral("SymbolFillColor");
const QString kSymbolBorderColor = QStringLiteral("SymbolBorderColor");
const QString kSymbolSize = QStringLiteral("SymbolSize");
const QString kSymbolStyle = QStringLiteral("SymbolStyle");
const QString kXAxis = QStringLiteral("xAxis");
const QString kYAxis = QStringLiteral("yAxis");
} // namespace

using namespace plotitemsettings;

// Without a parent the adapter looks for the plot's adapter and becomes its child. That lookup
// calls plotItem() during construction, so m_curve has to be set in the initialiser list and
// plotItem() has to be defined in this class.
MelixQwtCurveAdapterBase::MelixQwtCurveAdapterBase(QwtPlotItem *curve, QObject *parent)
    : MelixQwtAdapter(parent)
    , m_curve(curve)
{
    registerMelixPlotMetaTypes();
    if (!parent)
        attachToPlotAdapter();
}

MelixQwtCurveAdapterBase::~MelixQwtCurveAdapterBase() = default;

QwtPlotItem *MelixQwtCurveAdapterBase::plotItem() const
{
    return m_curve;
}

QString MelixQwtCurveAdapterBase::name() const
{
    return m_curve->title().text();
}

bool MelixQwtCurveAdapterBase::isVisible() const
{
    return m_curve->isVisible();
}

QColor MelixQwtCurveAdapterBase::lineColor() const
{
    return curvePen().color();
}

// Keys are independent: a missing one leaves that part of the curve as it is. The setters still
// replot when auto replot is on and still emit their signals, so name, visibility and pen
// listeners hear about loaded values.
void MelixQwtCurveAdapterBase::loadSettings()
{
    loadName();
    loadVisible();
    QVariant value;
    if (readValue(kCurvePen, value))
        setCurvePen(toPen(value), false);
    if (readValue(kFillBrush, value))
        setFillBrush(toBrush(value), false);
    loadStyleSettings();
    if (readValue(kSymbolFillColor, value))
        setSymbolFillColor(toColor(value), false);
    if (readValue(kSymbolBorderColor, value))
        setSymbolBorderColor(toColor(value), false);
    if (readValue(kSymbolSize, value))
        setSymbolSize(value.toInt(), false);
    if (readValue(kSymbolStyle, value))
        setSymbolStyleValue(value.toInt(), false);
    if (readValue(kXAxis, value))
        setXAxis(value.toInt(), false);
    if (readValue(kYAxis, value))
        setYAxis(value.toInt(), false);
}

void MelixQwtCurveAdapterBase::saveSettings()
{
    saveName();
    saveVisible();
    writeValue(kCurvePen, QVariant::fromValue(curvePen()));
    writeValue(kFillBrush, QVariant::fromValue(curveBrush()));
    saveStyleSettings();
    // A curve without a symbol stores no colours, size 0 and no symbol.
    SymbolLook symbol;
    const bool hasSymbol = symbolLook(symbol);
    writeValue(kSymbolFillColor, hasSymbol ? symbol.brush.color() : QColor());
    writeValue(kSymbolBorderColor, hasSymbol ? symbol.pen.color() : QColor());
    writeValue(kSymbolSize, hasSymbol ? symbol.size.width() : 0);
    writeValue(kSymbolStyle, hasSymbol ? symbol.style : SymbolLook().style);
    writeValue(kXAxis, m_curve->xAxis());
    writeValue(kYAxis, m_curve->yAxis());
}

// Hook for settings of a particular curve type; loadSettings() runs it after pen and brush and
// before the symbol.
void MelixQwtCurveAdapterBase::loadStyleSettings()
{
}

void MelixQwtCurveAdapterBase::saveStyleSettings()
{
}

void MelixQwtCurveAdapterBase::emitStyleSignals()
{
}

// Reports the whole state without changing it. Pen, brush and symbol are read before the first
// signal, so a slot that alters them midway does not affect what is still to be sent; name,
// visibility and axes are read as their signal is emitted.
void MelixQwtCurveAdapterBase::emitAllSignals()
{
    const QPen pen = curvePen();
    const QBrush brush = curveBrush();
    SymbolLook symbol;
    const bool hasSymbol = symbolLook(symbol);
    emit sigName(name());
    emit sigVisable(isVisible());
    emit sigLineStyle(pen.style());
    emit sigLineWidth(pen.widthF());
    emit sigLineColor(pen.color());
    emitStyleSignals();
    emit sigFillColor(brush.color());
    emit sigFillPattern(brush.style());
    emitSymbolStyle(hasSymbol ? symbol.style : SymbolLook().style);
    emit sigSymbolBorderColor(hasSymbol ? symbol.pen.color() : QColor());
    emit sigSymbolFillColor(hasSymbol ? symbol.brush.color() : QColor());
    emit sigSymbolSize(hasSymbol ? symbol.size.width() : 0);
    emit sigXAxis(m_curve->xAxis());
    emit sigYAxis(m_curve->yAxis());
}

// The settings group, built from the title on attaching, is not rebuilt here: a curve attached as
// "Speed" and renamed "Velocity" keeps its group and stores the new title under the Name key.
void MelixQwtCurveAdapterBase::setName(const QString &value, bool config_save)
{
    m_curve->setTitle(value);
    replot();
    if (config_save)
        writeValue(kName, value);
    emit nameChanged(value);
}

void MelixQwtCurveAdapterBase::setVisible(bool visible, bool config_save)
{
    m_curve->setVisible(visible);
    replot();
    if (config_save)
        writeValue(kVisible, visible);
    emit visibleChanged(visible);
}

// The pen is read back after applying, so the setting and the signal carry what the curve really
// holds, not what was asked for.
void MelixQwtCurveAdapterBase::setCurvePen(const QPen &pen, bool config_save)
{
    applyCurvePen(pen);
    replot();
    if (config_save)
        writeValue(kCurvePen, QVariant::fromValue(curvePen()));
    emit curveLineColorChanged(curvePen().color());
}

// Common end of the single-property pen setters, which start from the current pen to keep its
// other properties. It emits nothing, so a new style or width does not announce a colour change;
// setLineColor() adds that signal itself.
void MelixQwtCurveAdapterBase::changePen(const QPen &pen, bool config_save)
{
    applyCurvePen(pen);
    replot();
    if (config_save)
        writeValue(kCurvePen, QVariant::fromValue(pen));
}

void MelixQwtCurveAdapterBase::setLineStyle(Qt::PenStyle style, bool config_save)
{
    QPen pen = curvePen();
    pen.setStyle(style);
    changePen(pen, config_save);
}

void MelixQwtCurveAdapterBase::setLineWidth(double width, bool config_save)
{
    QPen pen = curvePen();
    pen.setWidthF(width);
    changePen(pen, config_save);
}

void MelixQwtCurveAdapterBase::setLineColor(const QColor &color, bool config_save)
{
    QPen pen = curvePen();
    pen.setColor(color);
    changePen(pen, config_save);
    emit curveLineColorChanged(pen.color());
}

void MelixQwtCurveAdapterBase::setFillBrush(const QBrush &brush, bool config_save)
{
    applyCurveBrush(brush);
    replot();
    if (config_save)
        writeValue(kFillBrush, QVariant::fromValue(brush));
}

// Changes only the colour: a brush of style NoBrush still fills nothing until setFillPattern()
// gives it a pattern.
void MelixQwtCurveAdapterBase::setFillColor(const QColor &color, bool config_save)
{
    QBrush brush = curveBrush();
    brush.setColor(color);
    setFillBrush(brush, config_save);
}

void MelixQwtCurveAdapterBase::setFillPattern(Qt::BrushStyle style, bool config_save)
{
    QBrush brush = curveBrush();
    brush.setStyle(style);
    setFillBrush(brush, config_save);
}

// The symbol is replaced as a whole, but only the one property that changed is written, under its
// own key.
void MelixQwtCurveAdapterBase::changeSymbol(const SymbolLook &look, const QString &key, const QVariant &value,
                                            bool config_save)
{
    replaceSymbol(look);
    replot();
    if (config_save)
        writeValue(key, value);
}

// Like the other symbol setters, it copies the current look, changes one field and hands the whole
// look on. The result of symbolLook() is not needed, as look starts out default-constructed.
void MelixQwtCurveAdapterBase::setSymbolFillColor(const QColor &color, bool config_save)
{
    SymbolLook look;
    symbolLook(look);
    look.brush.setColor(color);
    changeSymbol(look, kSymbolFillColor, color, config_save);
}

void MelixQwtCurveAdapterBase::setSymbolBorderColor(const QColor &color, bool config_save)
{
    SymbolLook look;
    symbolLook(look);
    look.pen.setColor(color);
    changeSymbol(look, kSymbolBorderColor, color, config_save);
}

// A size of 7 gives 7 by 7, while -3 gives -3 by -1; the setting keeps the plain number.
void MelixQwtCurveAdapterBase::setSymbolSize(int size, bool config_save)
{
    SymbolLook look;
    symbolLook(look);
    // Square, as a symbol's own size setter makes it from a width alone.
    look.size = QSize(size, size >= 0 ? size : -1);
    changeSymbol(look, kSymbolSize, size, config_save);
}

void MelixQwtCurveAdapterBase::setSymbolStyleValue(int style, bool config_save)
{
    SymbolLook look;
    symbolLook(look);
    look.style = style;
    changeSymbol(look, kSymbolStyle, style, config_save);
}

void MelixQwtCurveAdapterBase::setXAxis(int axis, bool config_save)
{
    m_curve->setXAxis(axis);
    replot();
    if (config_save)
        writeValue(kXAxis, axis);
}

void MelixQwtCurveAdapterBase::setYAxis(int axis, bool config_save)
{
    m_curve->setYAxis(axis);
    replot();
    if (config_save)
        writeValue(kYAxis, axis);
}
