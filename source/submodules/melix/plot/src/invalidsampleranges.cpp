/*
 * Records which samples of a sliding window are invalid, as inclusive ranges of running sample
 * numbers. m_dropped is the number of the oldest held sample, so a window position is a number
 * minus m_dropped, and dropping samples leaves the stored ranges alone. Ranges stay ascending and
 * never touch, which the binary searches need. beginSegments and nextSegment share a cursor, so
 * the window must not change between their calls.
 */
#include "MelixPlot/invalidsampleranges.h"

#include <algorithm>

InvalidSampleRanges::InvalidSampleRanges(int capacity)
    : m_capacity(capacity)
{
}

void InvalidSampleRanges::sampleAppended(bool valid)
{
    // A curve without capacity holds nothing, so there is nothing to count.
    if (m_capacity <= 0)
        return;
    // When full, the oldest sample leaves before the new one is numbered. With capacity 3 and
    // range 1-2, another invalid sample gets number 3 and extends the range to 1-3.
    if (m_count == m_capacity)
        shift(1);
    if (!valid) {
        const long long number = m_dropped + m_count;
        if (!m_ranges.empty() && m_ranges.back().second == number - 1)
            m_ranges.back().second = number;
        else
            m_ranges.emplace_back(number, number);
    }
    ++m_count;
}

// Also takes a k above m_count: the ranges are then all removed and the count stops at 0.
void InvalidSampleRanges::shift(int k)
{
    m_dropped += k;
    while (!m_ranges.empty() && m_ranges.front().second < m_dropped)
        m_ranges.pop_front();
    m_count = std::max(0, m_count - k);
}

void InvalidSampleRanges::setCapacity(int capacity)
{
    if (capacity == m_capacity)
        return;
    if (capacity < m_count)
        shift(m_count - std::max(0, capacity));
    m_capacity = capacity;
}

void InvalidSampleRanges::clear()
{
    m_count = 0;
    m_dropped = 0;
    m_ranges.clear();
}

InvalidSampleRanges::Range InvalidSampleRanges::range(size_t i) const
{
    // The front range may have begun before the window, so its start is clamped: 1-3 with
    // m_dropped 2 gives positions 0-1.
    const auto &r = m_ranges[i];
    return Range(int(std::max(0LL, r.first - m_dropped)), int(r.second - m_dropped));
}

QList<InvalidSampleRanges::Range> InvalidSampleRanges::ranges() const
{
    QList<Range> positions;
    for (size_t i = 0; i < m_ranges.size(); ++i)
        positions.append(range(i));
    return positions;
}

void InvalidSampleRanges::beginSegments(int from, int to)
{
    m_cursor = from;
    m_end = to;
    // Ranges that end before from play no part.
    const long long number = m_dropped + from;
    m_rangeIndex = size_t(std::lower_bound(m_ranges.begin(), m_ranges.end(), number,
                                           [](const std::pair<long long, long long> &r, long long n) {
                                               return r.second < n;
                                           })
                          - m_ranges.begin());
}

// Returns the next run of valid positions, or (-1, -1) at the end. With 3-4 and 7 invalid, asking
// for 0 to 9 gives 0-2, 5-6 and 8-9.
InvalidSampleRanges::Range InvalidSampleRanges::nextSegment()
{
    while (m_cursor <= m_end) {
        if (m_rangeIndex >= m_ranges.size()) {
            const Range run(m_cursor, m_end);
            m_cursor = m_end + 1;
            return run;
        }
        const Range r = range(m_rangeIndex);
        if (m_cursor < r.first) {
            const Range run(m_cursor, std::min(m_end, r.first - 1));
            m_cursor = run.second + 1;
            return run;
        }
        if (m_cursor <= r.second)
            m_cursor = r.second + 1;
        ++m_rangeIndex;
    }
    return Range(-1, -1);
}

int InvalidSampleRanges::lastValidAtOrBefore(int position) const
{
    // The last range that begins at or before position.
    const long long number = m_dropped + position;
    const auto after = std::upper_bound(m_ranges.begin(), m_ranges.end(), number,
                                        [](long long n, const std::pair<long long, long long> &r) {
                                            return n < r.first;
                                        });
    if (after == m_ranges.begin())
        return position;
    const auto &r = *(after - 1);
    // Ranges never touch, so the sample just before one is valid; -1 means none is held.
    return number <= r.second ? int(std::max(-1LL, r.first - m_dropped - 1)) : position;
}
