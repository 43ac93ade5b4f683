/*
 * Gates a loop's inputs and feeds the finished model to two plot curves. markArrived collects the
 * bits and calls the subclass's recompute, and showModel passes the computed arrays on through
 * showSamples. setSubscribed starts and stops the flow of values.
 */
#include "BodePlot/bodecurvehandler.h"

#include <MelixPlot/linkedaxisadapter.h>

#include <qwt_plot_curve.h>

namespace {

constexpr int kPointCount = 1000;

} // namespace

BodeCurveHandler::BodeCurveHandler(int allArrived, QObject *parent)
    : QObject(parent)
    , m_magnitudeAdapter(new LinkedAxisAdapter)
    , m_phaseAdapter(new LinkedAxisAdapter)
    , m_allArrived(allArrived)
{
}

// The adapters are not QObject children of the handler: the plots' adapters
// adopt them when they are attached.
BodeCurveHandler::~BodeCurveHandler() = default;

FrequencyResponseSettings BodeCurveHandler::gridSettings(double minFrequency, double maxFrequency)
{
    FrequencyResponseSettings settings;
    settings.minFrequency = minFrequency;
    settings.maxFrequency = maxFrequency;
    settings.pointCount = kPointCount;
    // Only the PID model reads these; the others always compute both.
    settings.computeMagnitude = true;
    settings.computePhase = true;
    return settings;
}

void BodeCurveHandler::markArrived(int bit)
{
    // A repeated bit changes nothing here but still recomputes. With 31 expected, bits 1, 2, 4 and
    // 8 give 15 and wait; 16 completes the set. A bit outside the expected set would block
    // recomputing for good.
    m_arrived |= bit;
    if (m_arrived == m_allArrived)
        recompute();
}

void BodeCurveHandler::showSamples(const double *frequencies, const double *magnitude, const double *phase,
                                   int count)
{
    // Qwt keeps these pointers without copying, so the arrays must outlive their use by the
    // curves.
    m_magnitudeAdapter->curve()->setRawSamples(frequencies, magnitude, count);
    m_phaseAdapter->curve()->setRawSamples(frequencies, phase, count);
}

// Unsubscribing leaves the arrived bits set, so after resubscribing the first value recomputes at
// once.
void BodeCurveHandler::setSubscribed(bool subscribed)
{
    for (const Subscription &entry : subscriptions()) {
        if (!entry.parameter)
            continue;
        if (subscribed)
            entry.parameter->subscribe(this, nullptr, entry.intervalMs, 0.0);
        else
            entry.parameter->unsubscribe(this, nullptr);
    }
}
