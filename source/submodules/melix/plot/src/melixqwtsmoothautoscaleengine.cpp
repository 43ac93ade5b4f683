/*
 * Autoscaling that widens an axis at once but narrows it no more than once per shrink interval,
 * which keeps a live plot from jittering. autoScale() records the requested limits in a short
 * history, steadies them with the help of the last ones, and leaves the rest to the linear base
 * engine. What it remembers sits behind m_state, because the method is const. reset() goes through
 * the same method with a special set of arguments, after which a few calls pass unsmoothed.
 */
#include "MelixPlot/melixqwtsmoothautoscaleengine.h"

#include <QDateTime>
#include <QList>

#include <algorithm>
#include <limits>

// The two histories are filled and trimmed together, so entries at the same index belong to the
// same call.
struct MelixQwtSmoothAutoScaleEngine::State
{
    QList<double> lowHistory;
    QList<double> highHistory;
    double lastLow = 0.0;
    double lastHigh = 0.0;
    int lastSteps = 0;
    bool resetPending = false;
    int resetCount = 0;
    QDateTime lastShrinkTime;
};

namespace {

constexpr int kResetRequestSteps = std::numeric_limits<int>::max();
constexpr int kResetPassThroughCount = 3;

} // namespace

MelixQwtSmoothAutoScaleEngine::MelixQwtSmoothAutoScaleEngine()
    : m_historyLength(10)
    , m_shrinkIntervalMs(1000)
    , m_state(new State)
{
    // One day in the past: the first call shrinks to its own data range.
    m_state->lastShrinkTime = QDateTime::currentDateTime().addDays(-1);
}

MelixQwtSmoothAutoScaleEngine::~MelixQwtSmoothAutoScaleEngine() = default;

int MelixQwtSmoothAutoScaleEngine::historyLength() const
{
    return m_historyLength;
}

int MelixQwtSmoothAutoScaleEngine::shrinkIntervalMs() const
{
    return m_shrinkIntervalMs;
}

void MelixQwtSmoothAutoScaleEngine::reset()
{
    double x1 = 0.0;
    double x2 = 0.0;
    double stepSize = 0.0;
    autoScale(kResetRequestSteps, x1, x2, stepSize);
}

void MelixQwtSmoothAutoScaleEngine::autoScale(int maxNumSteps, double &x1, double &x2,
                                              double &stepSize) const
{
    State &s = *m_state;

    // This exact combination is the request made by reset(). No scale is calculated for it.
    if (maxNumSteps == kResetRequestSteps && x1 == 0.0 && x2 == 0.0 && stepSize == 0.0) {
        s.resetPending = true;
        s.resetCount = kResetPassThroughCount;
        return;
    }

    if (s.resetPending) {
        // The call that finds the count at zero clears the flag and still passes through, so a
        // count of 3 lets four calls go unsmoothed.
        if (s.resetCount > 0)
            --s.resetCount;
        else
            s.resetPending = false;
        s.lastShrinkTime = QDateTime::currentDateTime();
        s.lastSteps = maxNumSteps;
        // Remembered before the base call, which takes x1 and x2 by reference and may change them.
        s.lastLow = x1;
        s.lastHigh = x2;
        MelixQwtLinearScaleEngine::autoScale(maxNumSteps, x1, x2, stepSize);
        s.lowHistory.clear();
        s.highHistory.clear();
        return;
    }

    s.lowHistory.append(x1);
    s.highHistory.append(x2);
    while (s.lowHistory.size() > m_historyLength)
        s.lowHistory.removeFirst();
    while (s.highHistory.size() > m_historyLength)
        s.highHistory.removeFirst();

    // Grow at once.
    const bool belowLow = x1 < s.lastLow;
    // With last limits 0 to 10, data from 2 to 12 raises lastHigh to 12 and keeps the low end, so
    // the axis shows 0 to 12.
    const bool aboveHigh = x2 > s.lastHigh;
    if (belowLow && aboveHigh) {
        s.lastLow = x1;
        s.lastHigh = x2;
    } else if (belowLow) {
        s.lastLow = x1;
        x2 = s.lastHigh;
    } else if (aboveHigh) {
        s.lastHigh = x2;
        x1 = s.lastLow;
    }

    const QDateTime now = QDateTime::currentDateTime();
    const qint64 sinceShrink = s.lastShrinkTime.msecsTo(now);
    if (sinceShrink < m_shrinkIntervalMs) {
        // Never shrink within the interval.
        x1 = s.lastLow;
        x2 = s.lastHigh;
    } else {
        // Shrinks to the extremes of the recent calls, not just to the present data, so a recent
        // peak stays in view. The lists must not be empty here, which holds as long as the history
        // length is at least 1.
        x1 = *std::min_element(s.lowHistory.cbegin(), s.lowHistory.cend());
        x2 = *std::max_element(s.highHistory.cbegin(), s.highHistory.cend());
        s.lastShrinkTime = now;
        s.lastLow = x1;
        s.lastHigh = x2;
        s.lastSteps = maxNumSteps;
    }

    MelixQwtLinearScaleEngine::autoScale(s.lastSteps, x1, x2, stepSize);
}
