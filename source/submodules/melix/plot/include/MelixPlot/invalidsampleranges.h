#ifndef MELIXPLOT_INVALIDSAMPLERANGES_H
#define MELIXPLOT_INVALIDSAMPLERANGES_H

#include <QList>
#include <QPair>

#include <deque>
#include <utility>

// The positions of the invalid samples of a dynamic curve as ascending,
// non-overlapping ranges (first, last). Position 0 is the oldest held
// sample; when the curve is full, every append drops position 0 and moves
// the ranges one position towards it, as the sample buffers do.
//
// The ranges are kept in the numbers of the samples since the last clear, so
// that moving them costs nothing; a range that drops out entirely goes.
class InvalidSampleRanges
{
public:
    using Range = QPair<int, int>;

    explicit InvalidSampleRanges(int capacity);

    void sampleAppended(bool valid);
    void shift(int k);
    void setCapacity(int capacity);
    void clear();

    // Yields the maximal runs of positions within [from, to] that lie in no
    // range, ascending, then (-1, -1).
    void beginSegments(int from, int to);
    Range nextSegment();

    // The newest position at or before position that lies in no range, -1
    // when there is none.
    int lastValidAtOrBefore(int position) const;

    int capacity() const { return m_capacity; }
    int count() const { return m_count; }
    QList<Range> ranges() const;

private:
    // The range at index i in positions; a range that began before the
    // oldest held sample begins at position 0.
    Range range(size_t i) const;

    int m_capacity;
    int m_count = 0;
    // The number of the sample at position 0.
    long long m_dropped = 0;
    std::deque<std::pair<long long, long long>> m_ranges;
    int m_cursor = 0;
    int m_end = -1;
    size_t m_rangeIndex = 0;
};

#endif // MELIXPLOT_INVALIDSAMPLERANGES_H
