#ifndef MELIXPLOT_MELIXQWTTIMETRACESCALEENGINE_H
#define MELIXPLOT_MELIXQWTTIMETRACESCALEENGINE_H

#include <qwt_date_scale_engine.h>

// Date engine (local time) for time axes in milliseconds since the epoch.
// Auto-scaling shows either all data (latestWindow 0) or only the newest
// latestWindow milliseconds, widened by the two margins (fractions of the
// shown width). Ticks are placed by Qwt's date engine.
class MelixQwtTimeTraceScaleEngine : public QwtDateScaleEngine
{
public:
    MelixQwtTimeTraceScaleEngine(double latestWindow, double lowerMargin, double upperMargin);
    ~MelixQwtTimeTraceScaleEngine() override;

    void autoScale(int maxNumSteps, double &x1, double &x2, double &stepSize) const override;

    double latestWindow() const;
    double lowerMargin() const;
    double upperMargin() const;

private:
    double m_latestWindow;
    double m_lowerMargin;
    double m_upperMargin;
};

#endif // MELIXPLOT_MELIXQWTTIMETRACESCALEENGINE_H
