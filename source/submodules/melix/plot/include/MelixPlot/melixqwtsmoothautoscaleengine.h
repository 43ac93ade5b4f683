#ifndef MELIXPLOT_MELIXQWTSMOOTHAUTOSCALEENGINE_H
#define MELIXPLOT_MELIXQWTSMOOTHAUTOSCALEENGINE_H

#include "MelixPlot/melixqwtlinearscaleengine.h"

#include <memory>

// Linear engine for live data that keeps the auto-scaled range calm: the
// range grows at once when the data leave it, but shrinks at most once per
// second, and then to the envelope of the last ten data ranges.
//
// reset() makes the next four calls follow the data bounds unsmoothed and
// forget the history (for example after the data source changed).
class MelixQwtSmoothAutoScaleEngine : public MelixQwtLinearScaleEngine
{
public:
    MelixQwtSmoothAutoScaleEngine();
    ~MelixQwtSmoothAutoScaleEngine() override;

    void autoScale(int maxNumSteps, double &x1, double &x2, double &stepSize) const override;

    // Starts a reset: the same as autoScale(2147483647, 0, 0, 0).
    void reset();

    int historyLength() const;
    int shrinkIntervalMs() const;

private:
    struct State;

    const int m_historyLength;
    const int m_shrinkIntervalMs;
    // autoScale is const in Qwt's interface; the smoothing state lives in a
    // record of its own that the engine owns.
    std::unique_ptr<State> m_state;
};

#endif // MELIXPLOT_MELIXQWTSMOOTHAUTOSCALEENGINE_H
