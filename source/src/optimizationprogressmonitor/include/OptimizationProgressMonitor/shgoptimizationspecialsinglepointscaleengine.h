#ifndef OPTIMIZATIONPROGRESSMONITOR_SHGOPTIMIZATIONSPECIALSINGLEPOINTSCALEENGINE_H
#define OPTIMIZATIONPROGRESSMONITOR_SHGOPTIMIZATIONSPECIALSINGLEPOINTSCALEENGINE_H

#include <qwt_scale_engine.h>

// The iterations axis of the optimisation progress monitor: a single point
// (lower bound equal to upper bound) spans 0 to 1 with step 1; every other
// range is scaled as the linear engine (base 10) does.
class ShgOptimizationSpecialSinglePointScaleEngine : public QwtLinearScaleEngine
{
public:
    ShgOptimizationSpecialSinglePointScaleEngine();
    ~ShgOptimizationSpecialSinglePointScaleEngine() override;

    void autoScale(int maxNumSteps, double &x1, double &x2, double &stepSize) const override;
};

#endif // OPTIMIZATIONPROGRESSMONITOR_SHGOPTIMIZATIONSPECIALSINGLEPOINTSCALEENGINE_H
