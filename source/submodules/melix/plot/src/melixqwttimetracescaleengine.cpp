/*
 * Autoscaling for a time axis that can follow the newest samples. autoScale() can cut the range to
 * a window that ends at the latest value, and then adds margins given as fractions of the width.
 * Zero switches the step in question off.
 */
#include "MelixPlot/melixqwttimetracescaleengine.h"

MelixQwtTimeTraceScaleEngine::MelixQwtTimeTraceScaleEngine(double latestWindow,
                                                           double lowerMargin,
                                                           double upperMargin)
    : QwtDateScaleEngine(Qt::LocalTime)
    , m_latestWindow(latestWindow)
    , m_lowerMargin(lowerMargin)
    , m_upperMargin(upperMargin)
{
}

MelixQwtTimeTraceScaleEngine::~MelixQwtTimeTraceScaleEngine() = default;

void MelixQwtTimeTraceScaleEngine::autoScale(int maxNumSteps, double &x1, double &x2,
                                             double &stepSize) const
{
    Q_UNUSED(maxNumSteps)
    Q_UNUSED(stepSize)

    if (m_latestWindow != 0.0)
        x1 = x2 - m_latestWindow;
    // Taken after the cut and before the margins, so both use the same width. For 0 to 100000 with
    // a window of 10000 and margins of 0.1, the result is 89000 to 101000.
    const double width = x2 - x1;
    if (m_lowerMargin != 0.0)
        x1 -= m_lowerMargin * width;
    if (m_upperMargin != 0.0)
        x2 += m_upperMargin * width;
}

double MelixQwtTimeTraceScaleEngine::latestWindow() const
{
    return m_latestWindow;
}

double MelixQwtTimeTraceScaleEngine::lowerMargin() const
{
    return m_lowerMargin;
}

double MelixQwtTimeTraceScaleEngine::upperMargin() const
{
    return m_upperMargin;
}
