#include "MelixPlot/melixqwtplotintervalcurveadapter.h"

#include "plotitemsettingsconversion.h"

#include <qwt_interval_symbol.h>
#include <qwt_plot_intervalcurve.h>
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

MelixQwtPlotIntervalCurveAdapter::MelixQwtPlotIntervalCurveAdapter(QwtPlotIntervalCurve *curve, QObject *parent)
    : MelixQwtAdapter(parent)
    , m_curve(curve)
{
    registerMelixPlotMetaTypes();
    if (!parent)
        attachToPlotAdapter();
    if (m_curve && !m_curve->symbol())
        m_curve->setSymbol(new QwtIntervalSymbol(QwtIntervalSymbol::NoSymbol));
}

MelixQwtPlotIntervalCurveAdapter::~MelixQwtPlotIntervalCurveAdapter() = default;

QwtPlotItem *MelixQwtPlotIntervalCurveAdapter::plotItem() const
{
    return m_curve;
}

QString MelixQwtPlotIntervalCurveAdapter::name() const
{
    return m_curve->title().text();
}

bool MelixQwtPlotIntervalCurveAdapter::isVisible() const
{
    return m_curve->isVisible();
}

QColor MelixQwtPlotIntervalCurveAdapter::lineColor() const
{
    return m_curve->pen().color();
}

bool MelixQwtPlotIntervalCurveAdapter::loadName()
{
    QVariant value;
    if (!readValue(kName, value))
        return false;
    setName(value.toString(), false);
    return true;
}

void MelixQwtPlotIntervalCurveAdapter::saveName()
{
    writeValue(kName, name());
}

bool MelixQwtPlotIntervalCurveAdapter::loadVisible()
{
    QVariant value;
    if (!readValue(kVisible, value))
        return false;
    setVisible(value.toBool(), false);
    return true;
}

void MelixQwtPlotIntervalCurveAdapter::saveVisible()
{
    writeValue(kVisible, isVisible());
}

void MelixQwtPlotIntervalCurveAdapter::loadSettings()
{
    loadName();
    loadVisible();
    QVariant value;
    if (readValue(kCurvePen, value))
        setCurvePen(toPen(value), false);
    if (readValue(kFillBrush, value))
        setFillBrush(toBrush(value), false);
    if (readValue(kSymbolFillColor, value))
        setSymbolFillColor(toColor(value), false);
    if (readValue(kSymbolBorderColor, value))
        setSymbolBorderColor(toColor(value), false);
    if (readValue(kSymbolSize, value))
        setSymbolSize(value.toInt(), false);
    if (readValue(kSymbolStyle, value))
        setSymbolStyle(static_cast<QwtIntervalSymbol::Style>(value.toInt()), false);
    if (readValue(kXAxis, value))
        setXAxis(value.toInt(), false);
    if (readValue(kYAxis, value))
        setYAxis(value.toInt(), false);
}

void MelixQwtPlotIntervalCurveAdapter::saveSettings()
{
    saveName();
    saveVisible();
    writeValue(kCurvePen, QVariant::fromValue(m_curve->pen()));
    writeValue(kFillBrush, QVariant::fromValue(m_curve->brush()));
    saveSymbolKeys();
    writeValue(kXAxis, m_curve->xAxis());
    writeValue(kYAxis, m_curve->yAxis());
}

void MelixQwtPlotIntervalCurveAdapter::saveSymbolKeys()
{
    const QwtIntervalSymbol *symbol = m_curve->symbol();
    writeValue(kSymbolFillColor, symbol ? symbol->brush().color() : QColor());
    writeValue(kSymbolBorderColor, symbol ? symbol->pen().color() : QColor());
    writeValue(kSymbolSize, symbol ? symbol->width() : 0);
    writeValue(kSymbolStyle, static_cast<int>(symbol ? symbol->style() : QwtIntervalSymbol::NoSymbol));
}

void MelixQwtPlotIntervalCurveAdapter::emitAllSignals()
{
    const QPen pen = m_curve->pen();
    const QBrush brush = m_curve->brush();
    const QwtIntervalSymbol *symbol = m_curve->symbol();
    emit sigName(name());
    emit sigVisable(isVisible());
    emit sigLineStyle(pen.style());
    emit sigLineWidth(pen.widthF());
    emit sigLineColor(pen.color());
    emit sigFillColor(brush.color());
    emit sigFillPattern(brush.style());
    emit sigSymbolStyle(symbol ? symbol->style() : QwtIntervalSymbol::NoSymbol);
    emit sigSymbolBorderColor(symbol ? symbol->pen().color() : QColor());
    emit sigSymbolFillColor(symbol ? symbol->brush().color() : QColor());
    emit sigSymbolSize(symbol ? symbol->width() : 0);
    emit sigXAxis(m_curve->xAxis());
    emit sigYAxis(m_curve->yAxis());
}

void MelixQwtPlotIntervalCurveAdapter::setName(const QString &value, bool config_save)
{
    m_curve->setTitle(value);
    replot();
    if (config_save)
        writeValue(kName, value);
    emit nameChanged(value);
}

void MelixQwtPlotIntervalCurveAdapter::setVisible(bool visible, bool config_save)
{
    m_curve->setVisible(visible);
    replot();
    if (config_save)
        writeValue(kVisible, visible);
    emit visibleChanged(visible);
}

void MelixQwtPlotIntervalCurveAdapter::setCurvePen(const QPen &pen, bool config_save)
{
    m_curve->setPen(pen);
    replot();
    if (config_save)
        writeValue(kCurvePen, QVariant::fromValue(m_curve->pen()));
    emit curveLineColorChanged(m_curve->pen().color());
}

void MelixQwtPlotIntervalCurveAdapter::setLineStyle(Qt::PenStyle style, bool config_save)
{
    QPen pen = m_curve->pen();
    pen.setStyle(style);
    m_curve->setPen(pen);
    replot();
    if (config_save)
        writeValue(kCurvePen, QVariant::fromValue(pen));
}

void MelixQwtPlotIntervalCurveAdapter::setLineWidth(double width, bool config_save)
{
    QPen pen = m_curve->pen();
    pen.setWidthF(width);
    m_curve->setPen(pen);
    replot();
    if (config_save)
        writeValue(kCurvePen, QVariant::fromValue(pen));
}

void MelixQwtPlotIntervalCurveAdapter::setLineColor(const QColor &color, bool config_save)
{
    QPen pen = m_curve->pen();
    pen.setColor(color);
    m_curve->setPen(pen);
    replot();
    if (config_save)
        writeValue(kCurvePen, QVariant::fromValue(pen));
    emit curveLineColorChanged(pen.color());
}

void MelixQwtPlotIntervalCurveAdapter::setFillBrush(const QBrush &brush, bool config_save)
{
    m_curve->setBrush(brush);
    replot();
    if (config_save)
        writeValue(kFillBrush, QVariant::fromValue(brush));
}

void MelixQwtPlotIntervalCurveAdapter::setFillColor(const QColor &color, bool config_save)
{
    QBrush brush = m_curve->brush();
    brush.setColor(color);
    setFillBrush(brush, config_save);
}

void MelixQwtPlotIntervalCurveAdapter::setFillPattern(Qt::BrushStyle style, bool config_save)
{
    QBrush brush = m_curve->brush();
    brush.setStyle(style);
    setFillBrush(brush, config_save);
}

QwtIntervalSymbol *MelixQwtPlotIntervalCurveAdapter::copySymbol() const
{
    const QwtIntervalSymbol *current = m_curve->symbol();
    if (!current)
        return new QwtIntervalSymbol(QwtIntervalSymbol::NoSymbol);
    return new QwtIntervalSymbol(*current);
}

void MelixQwtPlotIntervalCurveAdapter::setSymbolFillColor(const QColor &color, bool config_save)
{
    QwtIntervalSymbol *symbol = copySymbol();
    QBrush brush = symbol->brush();
    brush.setColor(color);
    symbol->setBrush(brush);
    m_curve->setSymbol(symbol);
    replot();
    if (config_save)
        writeValue(kSymbolFillColor, color);
}

void MelixQwtPlotIntervalCurveAdapter::setSymbolBorderColor(const QColor &color, bool config_save)
{
    QwtIntervalSymbol *symbol = copySymbol();
    QPen pen = symbol->pen();
    pen.setColor(color);
    symbol->setPen(pen);
    m_curve->setSymbol(symbol);
    replot();
    if (config_save)
        writeValue(kSymbolBorderColor, color);
}

void MelixQwtPlotIntervalCurveAdapter::setSymbolSize(int size, bool config_save)
{
    QwtIntervalSymbol *symbol = copySymbol();
    symbol->setWidth(size);
    m_curve->setSymbol(symbol);
    replot();
    if (config_save)
        writeValue(kSymbolSize, size);
}

void MelixQwtPlotIntervalCurveAdapter::setSymbolStyle(QwtIntervalSymbol::Style style, bool config_save)
{
    QwtIntervalSymbol *symbol = copySymbol();
    symbol->setStyle(style);
    m_curve->setSymbol(symbol);
    replot();
    if (config_save)
        writeValue(kSymbolStyle, static_cast<int>(style));
}

void MelixQwtPlotIntervalCurveAdapter::setXAxis(int axis, bool config_save)
{
    m_curve->setXAxis(axis);
    replot();
    if (config_save)
        writeValue(kXAxis, axis);
}

void MelixQwtPlotIntervalCurveAdapter::setYAxis(int axis, bool config_save)
{
    m_curve->setYAxis(axis);
    replot();
    if (config_save)
        writeValue(kYAxis, axis);
}
