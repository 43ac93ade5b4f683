/*
 * Autoscales as usual, then, unless the mode is Plain, doubles the range so that the data fill
 * only its upper (Top) or lower half.
 */
#include "MelixPlot/melixqwtlinearscaleengine.h"

MelixQwtLinearScaleEngine::MelixQwtLinearScaleEngine()
    : QwtLinearScaleEngine(10)
{
}

MelixQwtLinearScaleEngine::~MelixQwtLinearScaleEngine() = default;

void MelixQwtLinearScaleEngine::autoScale(int maxNumSteps, double &x1, double &x2,
                                          double &stepSize) const
{
    QwtLinearScaleEngine::autoScale(maxNumSteps, x1, x2, stepSize);
    if (m_mode == Plain)
        return;

    // Twice the range with the same number of ticks: the data take one half.
    stepSize *= 2.0;
    // From 0..10 with step 2, Top makes -10..10 and other modes 0..20, both with step 4.
    const double width = x2 - x1;
    if (m_mode == Top)
        x1 -= width;
    else
        x2 += width;
}

void MelixQwtLinearScaleEngine::setMode(int mode)
{
    m_mode = mode;
}

int MelixQwtLinearScaleEngine::mode() const
{
    return m_mode;
}
