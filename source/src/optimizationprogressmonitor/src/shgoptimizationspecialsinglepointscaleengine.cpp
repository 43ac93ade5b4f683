/*
 * Replaces a one-point axis range before the linear engine would scale it.
 */
#include "OptimizationProgressMonitor/shgoptimizationspecialsinglepointscaleengine.h"

#include <cmath>

ShgOptimizationSpecialSinglePointScaleEngine::ShgOptimizationSpecialSinglePointScaleEngine()
    : QwtLinearScaleEngine(10)
{
}

ShgOptimizationSpecialSinglePointScaleEngine::~ShgOptimizationSpecialSinglePointScaleEngine() = default;

void ShgOptimizationSpecialSinglePointScaleEngine::autoScale(int maxNumSteps, double &x1, double &x2,
                                                             double &stepSize) const
{
    // The bounds are both input and output: a lone point at 0 arrives as 0 to 0 and leaves as 0 to
    // 1.
    if (!std::isnan(x1) && !std::isnan(x2) && x1 == x2) {
        x1 = 0.0;
        x2 = 1.0;
        stepSize = 1.0;
        return;
    }
    QwtLinearScaleEngine::autoScale(maxNumSteps, x1, x2, stepSize);
}
