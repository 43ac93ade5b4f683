/*
 * Collects samples in two ring buffers of equal capacity and lets Qwt draw straight from their
 * memory, without a copy. After a change of samples, capacity or scale, the window of samples in
 * view is worked out again and its pointers are passed to Qwt. The sign of m_width selects the
 * view: zero shows all held samples, positive the latest stretch of that width, negative a fixed
 * interval. The last window also serves as the starting point for the next search.
 */
#include "MelixPlot/melixqwtdynamicplotcurve.h"

#include "MelixPlot/sampleringbuffer.h"

#include <algorithm>
#include <limits>
#include <new>

MelixQwtDynamicPlotCurve::MelixQwtDynamicPlotCurve(int capacity, const QString &title)
    : QwtPlotCurve(title)
    , m_x(new SampleRingBuffer(capacity))
    , m_y(new SampleRingBuffer(capacity))
    , m_capacity(capacity)
    , m_min(std::numeric_limits<double>::lowest())
    , m_max(std::numeric_limits<double>::max())
{
}

MelixQwtDynamicPlotCurve::~MelixQwtDynamicPlotCurve()
{
    // Qwt must not keep pointers into the buffers freed below.
    setRawSamples(nullptr, nullptr, 0);
}

// Times must strictly increase: after 5.0, another 5.0 is refused and 5.1 accepted. NaN compares
// false, so a NaN time gets in, and so does whatever follows it.
bool MelixQwtDynamicPlotCurve::appendSample(double x, double y)
{
    if (!m_x->isEmpty() && *m_x->last() >= x)
        return false;
    appendSampleUnchecked(x, y);
    return true;
}

void MelixQwtDynamicPlotCurve::appendSampleUnchecked(double x, double y)
{
    m_x->append(x);
    m_y->append(y);
    updateRawSamples();
}

void MelixQwtDynamicPlotCurve::clearSamples()
{
    m_x->clear();
    m_y->clear();
    m_windowStart = 0;
    m_windowCount = 0;
    setEmptySeries();
}

bool MelixQwtDynamicPlotCurve::setCapacity(int capacity)
{
    if (capacity == m_capacity)
        return true;
    // Takes the old buffers away from Qwt before the moves below free them.
    setEmptySeries();
    std::unique_ptr<SampleRingBuffer> x;
    std::unique_ptr<SampleRingBuffer> y;
    try {
        x.reset(new SampleRingBuffer(capacity));
        y.reset(new SampleRingBuffer(capacity));
    } catch (const std::bad_alloc &) {
        return false;
    }
    x->copyFrom(*m_x);
    m_x = std::move(x);
    y->copyFrom(*m_y);
    m_y = std::move(y);
    m_capacity = capacity;
    m_windowStart = 0;
    m_windowCount = 0;
    updateRawSamples();
    return true;
}

int MelixQwtDynamicPlotCurve::capacity() const
{
    return m_capacity;
}

int MelixQwtDynamicPlotCurve::sampleCount() const
{
    return m_x->size();
}

// Y axes are ignored. A negative width switches to the fixed view with the bounds last in force.
void MelixQwtDynamicPlotCurve::setAxisScaleLatest(int axis, double width)
{
    if (axis != QwtPlot::xBottom && axis != QwtPlot::xTop)
        return;
    m_axis = axis;
    m_width = width;
    updateRawSamples();
}

void MelixQwtDynamicPlotCurve::setAxisScale(int axis, double min, double max)
{
    if (axis != QwtPlot::xBottom && axis != QwtPlot::xTop)
        return;
    // Must precede the update, which would otherwise overwrite the given bounds.
    m_width = -1.0;
    m_min = min;
    m_max = max;
    m_axis = axis;
    updateRawSamples();
}

DynamicCurveViewRange MelixQwtDynamicPlotCurve::viewRange() const
{
    DynamicCurveViewRange range;
    range.mode = m_width == 0.0 ? 0 : (m_width > 0.0 ? 1 : 2);
    range.axis = m_axis;
    range.width = m_width;
    range.min = m_min;
    range.max = m_max;
    return range;
}

double MelixQwtDynamicPlotCurve::lastX(bool *ok) const
{
    const bool has = !m_x->isEmpty();
    if (ok)
        *ok = has;
    return has ? *m_x->last() : 0.0;
}

// Turns the buffer index into a position counted from the oldest sample: start 5 with first index
// 3 gives 2.
int MelixQwtDynamicPlotCurve::windowOffset() const
{
    if (m_x->isEmpty())
        return 0;
    return m_windowStart - m_x->firstIndex();
}

const double *MelixQwtDynamicPlotCurve::heldX() const
{
    return m_x->first();
}

const double *MelixQwtDynamicPlotCurve::heldY() const
{
    return m_y->first();
}

void MelixQwtDynamicPlotCurve::setEmptySeries()
{
    setRawSamples(m_x->data(), m_y->data(), 0);
}

// Needs at least one sample. It walks from the hint until it meets or passes the value, so the
// side depends on the direction: in 1, 2, 4, 7 the value 5 gives 7 when coming from 1, but 4 when
// coming from 7. Callers widen the window by one sample to allow for this.
int MelixQwtDynamicPlotCurve::findNearestSample(int hint, double value) const
{
    const double *d = m_x->data();
    const int first = m_x->firstIndex();
    const int last = m_x->lastIndex();
    int h = std::clamp(hint, first, last);
    if (value < d[h]) {
        while (value < d[h]) {
            if (h == first)
                return first;
            --h;
        }
    } else if (value > d[h]) {
        while (value > d[h]) {
            if (h == last)
                return last;
            ++h;
        }
    }
    return h;
}

void MelixQwtDynamicPlotCurve::updateRawSamples()
{
    if (m_x->isEmpty()) {
        setEmptySeries();
        return;
    }
    const int first = m_x->firstIndex();
    const int last = m_x->lastIndex();
    const double *xs = m_x->data();
    int start = first;
    int end = last;
    if (m_width == 0.0) {
        m_min = xs[first];
        m_max = xs[last];
    } else if (m_width > 0.0) {
        m_max = xs[last];
        m_min = m_max - m_width;
        start = findNearestSample(m_windowStart, m_min);
        if (start > first)
            --start;
    } else {
        // A fixed interval given upside down shows the samples between its
        // two bounds.
        const double lower = std::min(m_min, m_max);
        const double upper = std::max(m_min, m_max);
        // With no earlier window the hint is -1, which the search clamps to the first sample. For
        // times 1 to 10 and bounds 4.5 to 6.5 a fresh search finds 7 and 5; widened by one each,
        // the window is 4 to 8, so lines reach both edges.
        end = findNearestSample(m_windowStart + m_windowCount - 1, upper);
        start = findNearestSample(m_windowStart, lower);
        if (start > first)
            --start;
        if (end < last)
            ++end;
        // Times restart after a sample without a time; never a negative count.
        if (end < start)
            std::swap(start, end);
    }
    m_windowStart = start;
    m_windowCount = end - start + 1;
    // Applies the same distance from the oldest sample to y, which keeps the pairs together.
    const int yOffset = start - first;
    setRawSamples(xs + start, m_y->first() + yOffset, m_windowCount);
}
