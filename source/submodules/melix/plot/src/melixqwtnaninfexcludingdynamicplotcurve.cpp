#include "MelixPlot/melixqwtnaninfexcludingdynamicplotcurve.h"

#include <cmath>

MelixQwtNanInfExcludingDynamicPlotCurve::MelixQwtNanInfExcludingDynamicPlotCurve(
    int capacity, const QString &title)
    : MelixQwtPiecewiseDynamicPlotCurve(capacity, title)
{
}

MelixQwtNanInfExcludingDynamicPlotCurve::~MelixQwtNanInfExcludingDynamicPlotCurve() = default;

bool MelixQwtNanInfExcludingDynamicPlotCurve::isSampleValid(double x, double y) const
{
    // A NaN time cannot be placed on the time axis: neither drawn nor bounded.
    return std::isfinite(y) && !std::isnan(x);
}
