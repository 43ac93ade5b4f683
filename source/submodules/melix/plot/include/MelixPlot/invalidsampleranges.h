#ifndef MELIXPLOT_INVALIDSAMPLERANGES_H
#define MELIXPLOT_INVALIDSAMPLERANGES_H

#include <QList>
#include <QPair>

// The positions of the invalid samples of a dynamic curve as ascending,
// non-overlapping ranges (first, last). Position 0 is the oldest held
// sample; when the curve is full, every append drops position 0 and moves
// the ranges one position towards it, as the sample buffers do.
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

    int capacity() const { return m_capacity; }
    int count() const { return m_count; }
    const QList<Range> &ranges() const { return m_ranges; }

private:
    int m_capacity;
    int m_count = 0;
    QList<Range> m_ranges;
    int m_cursor = 0;
    int m_end = -1;
    int m_rangeIndex = 0;
};

#endif // MELIXPLOT_INVALIDSAMPLERANGES_H
