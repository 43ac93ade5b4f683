#ifndef MELIXPLOT_MELIXQWTCURVEADAPTERBASE_H
#define MELIXPLOT_MELIXQWTCURVEADAPTERBASE_H

#include "MelixPlot/melixqwtadapter.h"
#include "MelixPlot/melixqwtplotmetatypes.h"

#include <QBrush>
#include <QColor>
#include <QPen>
#include <QSize>

// What the curve and interval-curve adapters share: the title, visibility,
// pen, brush, the colours and size of the symbol, and the axes of a curve,
// applied, persisted and exposed the same way for both. A subclass reaches
// its own curve's pen, brush and symbol, and adds what only its kind of
// curve has (the symbol style above all, whose type differs). The curve is
// not owned. Without a parent the adapter attaches itself to the plot
// adapter of the curve's plot. The subclasses derive from the template
// MelixQwtCurveAdapterOf below.
class MelixQwtCurveAdapterBase : public MelixQwtAdapter
{
    Q_OBJECT
public:
    ~MelixQwtCurveAdapterBase() override;

    QwtPlotItem *plotItem() const override;
    void loadSettings() override;
    void saveSettings() override;
    QString name() const override;
    bool isVisible() const override;

    QColor lineColor() const;

public slots:
    void setName(const QString &value, bool config_save = true) override;
    void setVisible(bool visible, bool config_save = true) override;
    void emitAllSignals() override;

    void setCurvePen(const QPen &pen, bool config_save = true);
    void setLineStyle(Qt::PenStyle style, bool config_save = true);
    void setLineWidth(double width, bool config_save = true);
    void setLineColor(const QColor &color, bool config_save = true);
    void setFillBrush(const QBrush &brush, bool config_save = true);
    void setFillColor(const QColor &color, bool config_save = true);
    void setFillPattern(Qt::BrushStyle style, bool config_save = true);
    void setSymbolFillColor(const QColor &color, bool config_save = true);
    void setSymbolBorderColor(const QColor &color, bool config_save = true);
    void setSymbolSize(int size, bool config_save = true);
    void setXAxis(int axis, bool config_save = true);
    void setYAxis(int axis, bool config_save = true);

signals:
    void nameChanged(const QString &name);
    void visibleChanged(bool visible);
    void curveLineColorChanged(const QColor &color);

    void sigLineStyle(Qt::PenStyle style);
    void sigLineWidth(double width);
    void sigLineColor(const QColor &color);
    void sigFillColor(const QColor &color);
    void sigFillPattern(Qt::BrushStyle style);
    void sigSymbolBorderColor(const QColor &color);
    void sigSymbolFillColor(const QColor &color);
    void sigSymbolSize(int size);
    void sigXAxis(int axis);
    void sigYAxis(int axis);

protected:
    // The parts of a symbol the adapter edits and stores. The style is the
    // value of the symbol kind's own enum, whose no-symbol is -1 in both
    // kinds; an interval symbol's width is held as a square size.
    struct SymbolLook
    {
        int style = -1;
        QBrush brush;
        QPen pen;
        QSize size;
    };

    MelixQwtCurveAdapterBase(QwtPlotItem *curve, QObject *parent);

    virtual QPen curvePen() const = 0;
    virtual void applyCurvePen(const QPen &pen) = 0;
    virtual QBrush curveBrush() const = 0;
    virtual void applyCurveBrush(const QBrush &brush) = 0;

    // The look of the curve's symbol. False when the curve has none; the look
    // is then that of a new no-symbol symbol.
    virtual bool symbolLook(SymbolLook &look) const = 0;
    // Gives the curve a new symbol of the look: symbols are replaced, never
    // edited in place.
    virtual void replaceSymbol(const SymbolLook &look) = 0;
    virtual void emitSymbolStyle(int style) = 0;

    // What a kind of curve persists and shows beyond the shared look: loaded
    // and saved after the fill brush, shown after the line colour.
    virtual void loadStyleSettings();
    virtual void saveStyleSettings();
    virtual void emitStyleSignals();

    // The symbol with the style, as the symbol style slots of the subclasses
    // set it.
    void setSymbolStyleValue(int style, bool config_save);

private:
    // Replaces the symbol by one of the look, replots and writes the key.
    void changeSymbol(const SymbolLook &look, const QString &key, const QVariant &value, bool config_save);
    void changePen(const QPen &pen, bool config_save);

    QwtPlotItem *m_curve;
};

// The shared part's reach into one kind of curve: its pen and brush. The
// subclass declares Q_OBJECT; this template does not, as moc does not read
// templates.
template <class Curve>
class MelixQwtCurveAdapterOf : public MelixQwtCurveAdapterBase
{
public:
    Curve *curve() const { return m_curve; }

protected:
    MelixQwtCurveAdapterOf(Curve *curve, QObject *parent)
        : MelixQwtCurveAdapterBase(curve, parent)
        , m_curve(curve)
    {
    }

    QPen curvePen() const override { return m_curve->pen(); }
    void applyCurvePen(const QPen &pen) override { m_curve->setPen(pen); }
    QBrush curveBrush() const override { return m_curve->brush(); }
    void applyCurveBrush(const QBrush &brush) override { m_curve->setBrush(brush); }

private:
    Curve *m_curve;
};

#endif // MELIXPLOT_MELIXQWTCURVEADAPTERBASE_H
