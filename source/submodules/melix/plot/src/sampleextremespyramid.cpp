#include "MelixPlot/sampleextremespyramid.h"

#include "MelixPlot/sampleringbuffer.h"

#include <new>

SampleExtremesPyramid::SampleExtremesPyramid(int capacity)
    : m_capacity(capacity)
{
    if (capacity < 0 || capacity > SampleRingBuffer::kMaximumCapacity)
        throw std::bad_alloc();
    // Levels up to blocks as large as the capacity; a ring holds every block
    // that reaches into the held samples, and the one being filled.
    qint64 size = kBaseBlockSize;
    do {
        Level level;
        level.size = size;
        level.blocks.resize(size_t(capacity / size + 2));
        m_levels.push_back(std::move(level));
        size *= kFanOut;
    } while (size < capacity);
}

void SampleExtremesPyramid::clear()
{
    m_appended = 0;
    m_newestSlot = 0;
    m_previousValid = false;
    m_previousCounted = false;
    m_lastUnordered = -1;
}

void SampleExtremesPyramid::append(double x, double y, bool valid)
{
    if (m_capacity == 0)
        return;
    const qint64 k = m_appended++;
    // With room for one sample only, the one before is gone already.
    const bool pairs = valid && m_previousValid && m_capacity > 1;
    std::vector<SampleExtremes> &base = m_levels.front().blocks;
    if (pairs) {
        if (!m_previousCounted)
            base[m_newestSlot].add(m_previousX, m_previousY);
        if (!(x > m_previousX))
            m_lastUnordered = k;
    }
    if (k % kBaseBlockSize == 0) {
        // The block before is complete now that its last sample's neighbour
        // is known.
        if (k > 0) {
            carry(0, k / kBaseBlockSize - 1);
            if (++m_newestSlot == base.size())
                m_newestSlot = 0;
        }
        base[m_newestSlot] = SampleExtremes();
    }
    if (pairs)
        base[m_newestSlot].add(x, y);
    m_previousValid = valid;
    m_previousCounted = pairs;
    m_previousX = x;
    m_previousY = y;
}

void SampleExtremesPyramid::carry(int level, qint64 b)
{
    while (size_t(level) + 1 < m_levels.size()) {
        const SampleExtremes &complete = m_levels[size_t(level)].block(b);
        SampleExtremes &parent = m_levels[size_t(level) + 1].block(b / kFanOut);
        if (b % kFanOut == 0)
            parent = complete;
        else
            parent.add(complete);
        // The parent is complete with its last child.
        if ((b + 1) % kFanOut != 0)
            return;
        ++level;
        b /= kFanOut;
    }
}

bool SampleExtremesPyramid::isOrderedFrom(qint64 first) const
{
    // Only the latest disorder is remembered (samples appended unchecked);
    // the sample at first itself may follow its neighbour in any way.
    return m_lastUnordered <= first;
}
