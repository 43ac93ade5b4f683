#ifndef MELIXPLOT_SAMPLERINGBUFFER_H
#define MELIXPLOT_SAMPLERINGBUFFER_H

#include <memory>

// A fixed-capacity ring of doubles whose held values are always one
// contiguous slice, oldest first. The buffer has room for 2n values: after the
// first n values the newest index runs cyclically through n-1 .. 2n-1, and a
// value written at h is mirrored to h-(n+1) where that index exists. Writing a
// value never changes the slice that was current before it, so a painter may
// keep reading the previous slice while samples arrive.
//
// The capacity must lie in 0 .. 2^28-1; anything else fails like an
// impossible allocation (std::bad_alloc).
class SampleRingBuffer
{
public:
    static constexpr int kMaximumCapacity = (1 << 28) - 1;

    explicit SampleRingBuffer(int capacity);
    ~SampleRingBuffer();

    SampleRingBuffer(const SampleRingBuffer &) = delete;
    SampleRingBuffer &operator=(const SampleRingBuffer &) = delete;

    void append(double value);
    void clear();
    // Takes the newest values of other that fit into this capacity.
    void copyFrom(const SampleRingBuffer &other);

    int capacity() const { return m_capacity; }
    int size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }

    // The whole storage; indices below are positions in it.
    const double *data() const { return m_buffer.get(); }
    // Index of the oldest and the newest held value (first > last when empty).
    int firstIndex() const { return m_head - m_size + 1; }
    int lastIndex() const { return m_head; }
    const double *first() const { return m_buffer.get() + firstIndex(); }
    const double *last() const { return m_buffer.get() + m_head; }

private:
    int m_capacity;
    int m_length;
    int m_size = 0;
    int m_head = -1;
    std::unique_ptr<double[]> m_buffer;
};

#endif // MELIXPLOT_SAMPLERINGBUFFER_H
