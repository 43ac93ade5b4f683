#ifndef MELIXPLOT_MELIXQWTNANINFEXCLUDINGDYNAMICPLOTCURVE_H
#define MELIXPLOT_MELIXQWTNANINFEXCLUDINGDYNAMICPLOTCURVE_H

#include "MelixPlot/melixqwtpiecewisedynamicplotcurve.h"

// The dynamic curve of parameter traces: a sample whose y is not a number or
// infinite, or whose time is not a number (a sample taken when the clock did
// not advance), is a gap.
class MelixQwtNanInfExcludingDynamicPlotCurve : public MelixQwtPiecewiseDynamicPlotCurve
{
public:
    MelixQwtNanInfExcludingDynamicPlotCurve(int capacity, const QString &title = QString());
    ~MelixQwtNanInfExcludingDynamicPlotCurve() override;

    bool isSampleValid(double x, double y) const override;
};

#endif // MELIXPLOT_MELIXQWTNANINFEXCLUDINGDYNAMICPLOTCURVE_H
