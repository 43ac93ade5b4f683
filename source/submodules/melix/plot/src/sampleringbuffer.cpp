/*
 * Keeps the latest values in one contiguous run, so that they can be read without wrapping. The
 * buffer has twice the capacity, and values written to its upper part are mirrored into the lower
 * one.
 */
#include "MelixPlot/sampleringbuffer.h"

#include <algorithm>
#include <new>

SampleRingBuffer::SampleRingBuffer(int capacity)
    : m_capacity(capacity)
    , m_length(0)
{
    if (capacity < 0 || capacity > kMaximumCapacity)
        throw std::bad_alloc();
    m_length = 2 * capacity;
    m_buffer.reset(new double[static_cast<size_t>(std::max(m_length, 1))]);
}

SampleRingBuffer::~SampleRingBuffer() = default;

void SampleRingBuffer::append(double value)
{
    if (m_capacity == 0)
        return;
    ++m_head;
    // With capacity 3, indices 4 and 5 were mirrored to 0 and 1, so after 5 the head returns to 2
    // and the run 0 to 2 is complete.
    if (m_head == m_length)
        m_head = m_capacity - 1;
    m_buffer[m_head] = value;
    const int mirror = m_head - m_capacity - 1;
    if (mirror >= 0)
        m_buffer[mirror] = value;
    if (m_size < m_capacity)
        ++m_size;
}

void SampleRingBuffer::clear()
{
    m_size = 0;
    m_head = -1;
}

void SampleRingBuffer::copyFrom(const SampleRingBuffer &other)
{
    const int count = other.m_size;
    if (count == 0 || m_capacity == 0) {
        clear();
        return;
    }
    // Drops the oldest surplus; in both cases the run restarts at index 0.
    if (count > m_capacity) {
        std::copy(other.first() + (count - m_capacity), other.last() + 1, m_buffer.get());
        m_size = m_capacity;
    } else {
        std::copy(other.first(), other.last() + 1, m_buffer.get());
        m_size = count;
    }
    m_head = m_size - 1;
}
