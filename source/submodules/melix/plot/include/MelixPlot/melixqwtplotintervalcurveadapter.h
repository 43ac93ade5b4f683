#ifndef MELIXPLOT_MELIXQWTPLOTINTERVALCURVEADAPTER_H
#define MELIXPLOT_MELIXQWTPLOTINTERVALCURVEADAPTER_H

#include "MelixPlot/melixqwtcurveadapterbase.h"

#include <qwt_plot_intervalcurve.h>

// Adapter of an interval curve: exposes and persists its pen, brush, interval
// symbol and axes. The curve is not owned. Without a parent the adapter
// attaches itself to the plot adapter of the curve's plot. A curve without a
// symbol is given a no-symbol one, so that the symbol keys always act.
class MelixQwtPlotIntervalCurveAdapter : public MelixQwtCurveAdapterOf<QwtPlotIntervalCurve>
{
    Q_OBJECT
public:
    explicit MelixQwtPlotIntervalCurveAdapter(QwtPlotIntervalCurve *curve, QObject *parent = nullptr);
    ~MelixQwtPlotIntervalCurveAdapter() override;

public slots:
    void setSymbolStyle(QwtIntervalSymbol::Style style, bool config_save = true);

signals:
    void sigSymbolStyle(QwtIntervalSymbol::Style style);

protected:
    bool symbolLook(SymbolLook &look) const override;
    void replaceSymbol(const SymbolLook &look) override;
    void emitSymbolStyle(int style) override;
};

#endif // MELIXPLOT_MELIXQWTPLOTINTERVALCURVEADAPTER_H
