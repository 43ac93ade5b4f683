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
    if (m_count == m_capacity)
        shift(1);
    if (!valid) {
        if (!m_ranges.isEmpty() && m_ranges.last().second == m_count - 1)
            m_ranges.last().second = m_count;
        else
            m_ranges.append(Range(m_count, m_count));
    }
    ++m_count;
}

void InvalidSampleRanges::shift(int k)
{
    for (auto it = m_ranges.begin(); it != m_ranges.end();) {
        it->first -= k;
        it->second -= k;
        if (it->second < 0) {
            it = m_ranges.erase(it);
            continue;
        }
        if (it->first < 0)
            it->first = 0;
        ++it;
    }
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
    m_ranges.clear();
}

void InvalidSampleRanges::beginSegments(int from, int to)
{
    m_cursor = from;
    m_end = to;
    m_rangeIndex = 0;
}

InvalidSampleRanges::Range InvalidSampleRanges::nextSegment()
{
    while (m_cursor <= m_end) {
        if (m_rangeIndex >= m_ranges.size()) {
            const Range run(m_cursor, m_end);
            m_cursor = m_end + 1;
            return run;
        }
        const Range &range = m_ranges.at(m_rangeIndex);
        if (m_cursor < range.first) {
            const Range run(m_cursor, std::min(m_end, range.first - 1));
            m_cursor = run.second + 1;
            return run;
        }
        if (m_cursor <= range.second)
            m_cursor = range.second + 1;
        ++m_rangeIndex;
    }
    return Range(-1, -1);
}
