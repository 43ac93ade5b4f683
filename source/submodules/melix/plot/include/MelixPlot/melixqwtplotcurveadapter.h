#ifndef MELIXPLOT_MELIXQWTPLOTCURVEADAPTER_H
#define MELIXPLOT_MELIXQWTPLOTCURVEADAPTER_H

#include "MelixPlot/melixqwtcurveadapterbase.h"

#include <qwt_plot_curve.h>

// Adapter of a curve: exposes and persists its pen, brush, style, baseline,
// symbol and axes. The curve is not owned. Without a parent the adapter
// attaches itself to the plot adapter of the curve's plot. A curve without a
// symbol is given a no-symbol one, so that the symbol keys always act.
class MelixQwtPlotCurveAdapter : public MelixQwtCurveAdapterOf<QwtPlotCurve>
{
    Q_OBJECT
public:
    explicit MelixQwtPlotCurveAdapter(QwtPlotCurve *curve, QObject *parent = nullptr);
    ~MelixQwtPlotCurveAdapter() override;

public slots:
    void setCurveStyle(QwtPlotCurve::CurveStyle style, bool config_save = true);
    void setBaseline(double baseline, bool config_save = true);
    void setSymbolStyle(QwtSymbol::Style style, bool config_save = true);

signals:
    void sigCurveStyle(QwtPlotCurve::CurveStyle style);
    void sigBaseline(double baseline);
    void sigSymbolStyle(QwtSymbol::Style style);

protected:
    bool symbolLook(SymbolLook &look) const override;
    void replaceSymbol(const SymbolLook &look) override;
    void emitSymbolStyle(int style) override;
    void loadStyleSettings() override;
    void saveStyleSettings() override;
    void emitStyleSignals() override;
};

#endif // MELIXPLOT_MELIXQWTPLOTCURVEADAPTER_H
