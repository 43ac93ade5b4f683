#ifndef MELIXPLOT_MELIXQWTPLOTCURVEADAPTER_H
#define MELIXPLOT_MELIXQWTPLOTCURVEADAPTER_H

#include "MelixPlot/melixqwtadapter.h"
#include "MelixPlot/melixqwtplotmetatypes.h"

#include <QBrush>
#include <QColor>
#include <QPen>

class QwtPlotCurve;

// Adapter of a curve: exposes and persists its pen, brush, style, baseline,
// symbol and axes. The curve is not owned. Without a parent the adapter
// attaches itself to the plot adapter of the curve's plot. A curve without a
// symbol is given a no-symbol one, so that the symbol keys always act.
class MelixQwtPlotCurveAdapter : public MelixQwtAdapter
{
    Q_OBJECT
public:
    explicit MelixQwtPlotCurveAdapter(QwtPlotCurve *curve, QObject *parent = nullptr);
    ~MelixQwtPlotCurveAdapter() override;

    QwtPlotItem *plotItem() const override;
    void loadSettings() override;
    void saveSettings() override;
    QString name() const override;
    bool loadName() override;
    void saveName() override;
    bool isVisible() const override;
    bool loadVisible() override;
    void saveVisible() override;

    QwtPlotCurve *curve() const { return m_curve; }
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
    void setCurveStyle(QwtPlotCurve::CurveStyle style, bool config_save = true);
    void setBaseline(double baseline, bool config_save = true);
    void setSymbolFillColor(const QColor &color, bool config_save = true);
    void setSymbolBorderColor(const QColor &color, bool config_save = true);
    void setSymbolSize(int size, bool config_save = true);
    void setSymbolStyle(QwtSymbol::Style style, bool config_save = true);
    void setXAxis(int axis, bool config_save = true);
    void setYAxis(int axis, bool config_save = true);

signals:
    void nameChanged(const QString &name);
    void visibleChanged(bool visible);
    void curveLineColorChanged(const QColor &color);

    void sigLineStyle(Qt::PenStyle style);
    void sigLineWidth(double width);
    void sigLineColor(const QColor &color);
    void sigCurveStyle(QwtPlotCurve::CurveStyle style);
    void sigBaseline(double baseline);
    void sigFillColor(const QColor &color);
    void sigFillPattern(Qt::BrushStyle style);
    void sigSymbolStyle(QwtSymbol::Style style);
    void sigSymbolBorderColor(const QColor &color);
    void sigSymbolFillColor(const QColor &color);
    void sigSymbolSize(int size);
    void sigXAxis(int axis);
    void sigYAxis(int axis);

private:
    // A new symbol built from the current one (style, brush, pen, size).
    QwtSymbol *copySymbol() const;
    void saveSymbolKeys();

    QwtPlotCurve *m_curve;
};

#endif // MELIXPLOT_MELIXQWTPLOTCURVEADAPTER_H
