#include "MelixPlot/melixqwtplotcurveadapter.h"

#include "plotitemsettingsconversion.h"

#include <qwt_plot_curve.h>
#include <qwt_symbol.h>
#include <qwt_text.h>

namespace {
const QString kName = QStringLiteral("Name");
const QString kVisible = QStringLiteral("Visible");
const QString kCurvePen = QStringLiteral("CurvePen");
const QString kFillBrush = QStringLiteral("FillBrush");
const QString kCurveStyle = QStringLiteral("CurveStyle");
const QString kBaseLine = QStringLiteral("BaseLine");
const QString kSymbolFillColor = QStringLiteral("SymbolFillColor");
const QString kSymbolBorderColor = QStringLiteral("SymbolBorderColor");
const QString kSymbolSize = QStringLiteral("SymbolSize");
const QString kSymbolStyle = QStringLiteral("SymbolStyle");
const QString kXAxis = QStringLiteral("xAxis");
const QString kYAxis = QStringLiteral("yAxis");
} // namespace

using namespace plotitemsettings;

MelixQwtPlotCurveAdapter::MelixQwtPlotCurveAdapter(QwtPlotCurve *curve, QObject *parent)
    : MelixQwtAdapter(parent)
    , m_curve(curve)
{
    registerMelixPlotMetaTypes();
    if (!parent)
        attachToPlotAdapter();
    if (m_curve && !m_curve->symbol())
        m_curve->setSymbol(new QwtSymbol(QwtSymbol::NoSymbol));
}

MelixQwtPlotCurveAdapter::~MelixQwtPlotCurveAdapter() = default;

QwtPlotItem *MelixQwtPlotCurveAdapter::plotItem() const
{
    return m_curve;
}

QString MelixQwtPlotCurveAdapter::name() const
{
    return m_curve->title().text();
}

bool MelixQwtPlotCurveAdapter::isVisible() const
{
    return m_curve->isVisible();
}

QColor MelixQwtPlotCurveAdapter::lineColor() const
{
    return m_curve->pen().color();
}

bool MelixQwtPlotCurveAdapter::loadName()
{
    QVariant value;
    if (!readValue(kName, value))
        return false;
    setName(value.toString(), false);
    return true;
}

void MelixQwtPlotCurveAdapter::saveName()
{
    writeValue(kName, name());
}

bool MelixQwtPlotCurveAdapter::loadVisible()
{
    QVariant value;
    if (!readValue(kVisible, value))
        return false;
    setVisible(value.toBool(), false);
    return true;
}

void MelixQwtPlotCurveAdapter::saveVisible()
{
    writeValue(kVisible, isVisible());
}

void MelixQwtPlotCurveAdapter::loadSettings()
{
    loadName();
    loadVisible();
    QVariant value;
    if (readValue(kCurvePen, value))
        setCurvePen(toPen(value), false);
    if (readValue(kFillBrush, value))
        setFillBrush(toBrush(value), false);
    if (readValue(kCurveStyle, value))
        setCurveStyle(static_cast<QwtPlotCurve::CurveStyle>(value.toInt()), false);
    if (readValue(kBaseLine, value))
        setBaseline(value.toDouble(), false);
    if (readValue(kSymbolFillColor, value))
        setSymbolFillColor(toColor(value), false);
    if (readValue(kSymbolBorderColor, value))
        setSymbolBorderColor(toColor(value), false);
    if (readValue(kSymbolSize, value))
        setSymbolSize(value.toInt(), false);
    if (readValue(kSymbolStyle, value))
        setSymbolStyle(static_cast<QwtSymbol::Style>(value.toInt()), false);
    if (readValue(kXAxis, value))
        setXAxis(value.toInt(), false);
    if (readValue(kYAxis, value))
        setYAxis(value.toInt(), false);
}

void MelixQwtPlotCurveAdapter::saveSettings()
{
    saveName();
    saveVisible();
    writeValue(kCurvePen, QVariant::fromValue(m_curve->pen()));
    writeValue(kFillBrush, QVariant::fromValue(m_curve->brush()));
    writeValue(kCurveStyle, static_cast<int>(m_curve->style()));
    writeValue(kBaseLine, m_curve->baseline());
    saveSymbolKeys();
    writeValue(kXAxis, m_curve->xAxis());
    writeValue(kYAxis, m_curve->yAxis());
}

void MelixQwtPlotCurveAdapter::saveSymbolKeys()
{
    const QwtSymbol *symbol = m_curve->symbol();
    writeValue(kSymbolFillColor, symbol ? symbol->brush().color() : QColor());
    writeValue(kSymbolBorderColor, symbol ? symbol->pen().color() : QColor());
    writeValue(kSymbolSize, symbol ? symbol->size().width() : 0);
    writeValue(kSymbolStyle, static_cast<int>(symbol ? symbol->style() : QwtSymbol::NoSymbol));
}

void MelixQwtPlotCurveAdapter::emitAllSignals()
{
    const QPen pen = m_curve->pen();
    const QBrush brush = m_curve->brush();
    const QwtSymbol *symbol = m_curve->symbol();
    emit sigName(name());
    emit sigVisable(isVisible());
    emit sigLineStyle(pen.style());
    emit sigLineWidth(pen.widthF());
    emit sigLineColor(pen.color());
    emit sigCurveStyle(m_curve->style());
    emit sigBaseline(m_curve->baseline());
    emit sigFillColor(brush.color());
    emit sigFillPattern(brush.style());
    emit sigSymbolStyle(symbol ? symbol->style() : QwtSymbol::NoSymbol);
    emit sigSymbolBorderColor(symbol ? symbol->pen().color() : QColor());
    emit sigSymbolFillColor(symbol ? symbol->brush().color() : QColor());
    emit sigSymbolSize(symbol ? symbol->size().width() : 0);
    emit sigXAxis(m_curve->xAxis());
    emit sigYAxis(m_curve->yAxis());
}

void MelixQwtPlotCurveAdapter::setName(const QString &value, bool config_save)
{
    m_curve->setTitle(value);
    replot();
    if (config_save)
        writeValue(kName, value);
    emit nameChanged(value);
}

void MelixQwtPlotCurveAdapter::setVisible(bool visible, bool config_save)
{
    m_curve->setVisible(visible);
    replot();
    if (config_save)
        writeValue(kVisible, visible);
    emit visibleChanged(visible);
}

void MelixQwtPlotCurveAdapter::setCurvePen(const QPen &pen, bool config_save)
{
    m_curve->setPen(pen);
    replot();
    if (config_save)
        writeValue(kCurvePen, QVariant::fromValue(m_curve->pen()));
    emit curveLineColorChanged(m_curve->pen().color());
}

void MelixQwtPlotCurveAdapter::setLineStyle(Qt::PenStyle style, bool config_save)
{
    QPen pen = m_curve->pen();
    pen.setStyle(style);
    m_curve->setPen(pen);
    replot();
    if (config_save)
        writeValue(kCurvePen, QVariant::fromValue(pen));
}

void MelixQwtPlotCurveAdapter::setLineWidth(double width, bool config_save)
{
    QPen pen = m_curve->pen();
    pen.setWidthF(width);
    m_curve->setPen(pen);
    replot();
    if (config_save)
        writeValue(kCurvePen, QVariant::fromValue(pen));
}

void MelixQwtPlotCurveAdapter::setLineColor(const QColor &color, bool config_save)
{
    QPen pen = m_curve->pen();
    pen.setColor(color);
    m_curve->setPen(pen);
    replot();
    if (config_save)
        writeValue(kCurvePen, QVariant::fromValue(pen));
    emit curveLineColorChanged(pen.color());
}

void MelixQwtPlotCurveAdapter::setFillBrush(const QBrush &brush, bool config_save)
{
    m_curve->setBrush(brush);
    replot();
    if (config_save)
        writeValue(kFillBrush, QVariant::fromValue(brush));
}

void MelixQwtPlotCurveAdapter::setFillColor(const QColor &color, bool config_save)
{
    QBrush brush = m_curve->brush();
    brush.setColor(color);
    setFillBrush(brush, config_save);
}

void MelixQwtPlotCurveAdapter::setFillPattern(Qt::BrushStyle style, bool config_save)
{
    QBrush brush = m_curve->brush();
    brush.setStyle(style);
    setFillBrush(brush, config_save);
}

void MelixQwtPlotCurveAdapter::setCurveStyle(QwtPlotCurve::CurveStyle style, bool config_save)
{
    m_curve->setStyle(style);
    replot();
    if (config_save)
        writeValue(kCurveStyle, static_cast<int>(style));
}

void MelixQwtPlotCurveAdapter::setBaseline(double baseline, bool config_save)
{
    m_curve->setBaseline(baseline);
    replot();
    if (config_save)
        writeValue(kBaseLine, baseline);
}

QwtSymbol *MelixQwtPlotCurveAdapter::copySymbol() const
{
    const QwtSymbol *current = m_curve->symbol();
    if (!current)
        return new QwtSymbol(QwtSymbol::NoSymbol);
    return new QwtSymbol(current->style(), current->brush(), current->pen(), current->size());
}

void MelixQwtPlotCurveAdapter::setSymbolFillColor(const QColor &color, bool config_save)
{
    QwtSymbol *symbol = copySymbol();
    QBrush brush = symbol->brush();
    brush.setColor(color);
    symbol->setBrush(brush);
    m_curve->setSymbol(symbol);
    replot();
    if (config_save)
        writeValue(kSymbolFillColor, color);
}

void MelixQwtPlotCurveAdapter::setSymbolBorderColor(const QColor &color, bool config_save)
{
    QwtSymbol *symbol = copySymbol();
    QPen pen = symbol->pen();
    pen.setColor(color);
    symbol->setPen(pen);
    m_curve->setSymbol(symbol);
    replot();
    if (config_save)
        writeValue(kSymbolBorderColor, color);
}

void MelixQwtPlotCurveAdapter::setSymbolSize(int size, bool config_save)
{
    QwtSymbol *symbol = copySymbol();
    symbol->setSize(size, -1);
    m_curve->setSymbol(symbol);
    replot();
    if (config_save)
        writeValue(kSymbolSize, size);
}

void MelixQwtPlotCurveAdapter::setSymbolStyle(QwtSymbol::Style style, bool config_save)
{
    QwtSymbol *symbol = copySymbol();
    symbol->setStyle(style);
    m_curve->setSymbol(symbol);
    replot();
    if (config_save)
        writeValue(kSymbolStyle, static_cast<int>(style));
}

void MelixQwtPlotCurveAdapter::setXAxis(int axis, bool config_save)
{
    m_curve->setXAxis(axis);
    replot();
    if (config_save)
        writeValue(kXAxis, axis);
}

void MelixQwtPlotCurveAdapter::setYAxis(int axis, bool config_save)
{
    m_curve->setYAxis(axis);
    replot();
    if (config_save)
        writeValue(kYAxis, axis);
}
