#ifndef MELIXPLOT_SAMPLEEXTREMESPYRAMID_H
#define MELIXPLOT_SAMPLEEXTREMESPYRAMID_H

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

// The extremes of some samples taken in order: the lowest and the highest y,
// each with the x of the first sample that has it, and the lowest and the
// highest x. Samples with a NaN y are never added.
struct SampleExtremes
{
    double yMin = std::numeric_limits<double>::quiet_NaN();
    double xAtYMin = 0.0;
    double yMax = std::numeric_limits<double>::quiet_NaN();
    double xAtYMax = 0.0;
    double xMin = std::numeric_limits<double>::quiet_NaN();
    double xMax = std::numeric_limits<double>::quiet_NaN();

    bool isEmpty() const { return std::isnan(yMin); }

    // Adds a sample that comes after those added so far. The comparisons are
    // written so that the first sample always enters, infinities included.
    void add(double x, double y)
    {
        if (!(y >= yMin)) {
            yMin = y;
            xAtYMin = x;
        }
        if (!(y <= yMax)) {
            yMax = y;
            xAtYMax = x;
        }
        if (!(x >= xMin))
            xMin = x;
        if (!(x <= xMax))
            xMax = x;
    }

    // Adds samples that come after those added so far.
    void add(const SampleExtremes &later)
    {
        if (later.isEmpty())
            return;
        if (!(later.yMin >= yMin)) {
            yMin = later.yMin;
            xAtYMin = later.xAtYMin;
        }
        if (!(later.yMax <= yMax)) {
            yMax = later.yMax;
            xAtYMax = later.xAtYMax;
        }
        if (!(later.xMin >= xMin))
            xMin = later.xMin;
        if (!(later.xMax <= xMax))
            xMax = later.xMax;
    }

    // Adds a sample that comes before those added so far: of equal extremes
    // it is the first. The same as adding those so far to it.
    void addEarlier(double x, double y)
    {
        if (isEmpty()) {
            add(x, y);
            return;
        }
        if (yMin >= y) {
            yMin = y;
            xAtYMin = x;
        }
        if (yMax <= y) {
            yMax = y;
            xAtYMax = x;
        }
        if (xMin >= x)
            xMin = x;
        if (xMax <= x)
            xMax = x;
    }

    // Adds samples that come before those added so far.
    void addEarlier(const SampleExtremes &earlier)
    {
        if (earlier.isEmpty())
            return;
        if (isEmpty()) {
            *this = earlier;
            return;
        }
        if (yMin >= earlier.yMin) {
            yMin = earlier.yMin;
            xAtYMin = earlier.xAtYMin;
        }
        if (yMax <= earlier.yMax) {
            yMax = earlier.yMax;
            xAtYMax = earlier.xAtYMax;
        }
        if (xMin >= earlier.xMin)
            xMin = earlier.xMin;
        if (xMax <= earlier.xMax)
            xMax = earlier.xMax;
    }
};

// The extremes of the samples of a dynamic curve in blocks at several levels
// (a min/max pyramid), kept as samples arrive, so that the extremes of any
// span of held samples cost a few dozen steps however many samples it holds.
//
// Samples are numbered from 0 (the first appended since construction or the
// last clear). A block of level L holds the samples from b * size(L) to
// (b + 1) * size(L) - 1; every level keeps its blocks in a ring just long
// enough for the held samples, so that a sample that drops out of the curve
// costs nothing: its blocks are never asked for again and their slots are
// taken over by new blocks.
//
// Only drawn samples count: a valid sample beside another valid one. A valid
// sample between two invalid ones is a run of one point, which neither a
// line passes through nor the bounds include.
class SampleExtremesPyramid
{
public:
    static constexpr int kBaseBlockSize = 16;
    static constexpr int kFanOut = 16;

    // The capacity is the number of samples the curve holds at most; like the
    // sample buffers, an impossible one fails as std::bad_alloc.
    explicit SampleExtremesPyramid(int capacity);

    void clear();
    void append(double x, double y, bool valid);

    // The number of the next sample (the number appended since the clear).
    qint64 appended() const { return m_appended; }

    // Whether the valid samples from first on come in increasing x wherever
    // two of them are neighbours.
    bool isOrderedFrom(qint64 first) const;

    // The extremes of the counted samples first..last, which must all be held.
    // Whole blocks give most of them; the few outside whole blocks are read
    // with sample(k, x, y), which returns whether sample k counts.
    template <typename Sample>
    SampleExtremes extremes(qint64 first, qint64 last, Sample sample) const;

    // The lowest and the highest y of samples first..last, which must all be
    // held and all count (a run of two or more valid samples), with y(k) the
    // y of sample k. The same values as extremes() at less work: without the
    // samples' x and which of equal extremes comes first, the samples outside
    // whole blocks are a plain scan.
    template <typename Y>
    void valueRange(qint64 first, qint64 last, Y y, double &low, double &high) const;

private:
    // Hands the fewest blocks that cover base blocks b..e, whole blocks of a
    // level above taken from there: at each level the blocks before those
    // of the level above to early(level, from, to), the ones after them to
    // late(level, from, to), from the lowest level up.
    template <typename Early, typename Late>
    void coveringBlocks(qint64 b, qint64 e, const Early &early, const Late &late) const;

    struct Level
    {
        qint64 size = 0;
        std::vector<SampleExtremes> blocks;

        SampleExtremes &block(qint64 b) { return blocks[size_t(b % qint64(blocks.size()))]; }
        const SampleExtremes &block(qint64 b) const
        {
            return blocks[size_t(b % qint64(blocks.size()))];
        }
    };

    void carry(int level, qint64 b);

    int m_capacity;
    std::vector<Level> m_levels;
    // The slot of the base block of the newest sample.
    size_t m_newestSlot = 0;
    qint64 m_appended = 0;
    bool m_previousValid = false;
    bool m_previousCounted = false;
    double m_previousX = 0.0;
    double m_previousY = 0.0;
    // The latest sample that is valid, follows a valid one and does not lie
    // after it in x (-1: none).
    qint64 m_lastUnordered = -1;
};

template <typename Early, typename Late>
void SampleExtremesPyramid::coveringBlocks(qint64 b, qint64 e, const Early &early, const Late &late) const
{
    for (size_t level = 0; level < m_levels.size(); ++level) {
        const Level &blocks = m_levels[level];
        const qint64 parentsFrom = (b + kFanOut - 1) / kFanOut;
        const qint64 parentsTo = (e + 1) / kFanOut - 1;
        if (level + 1 == m_levels.size() || parentsFrom > parentsTo) {
            early(blocks, b, e);
            return;
        }
        early(blocks, b, parentsFrom * kFanOut - 1);
        late(blocks, (parentsTo + 1) * kFanOut, e);
        b = parentsFrom;
        e = parentsTo;
    }
}

template <typename Sample>
SampleExtremes SampleExtremesPyramid::extremes(qint64 first, qint64 last, Sample sample) const
{
    // Extremes are gathered from both ends towards the middle, the left part
    // in order and the right part in reverse, so that of equal extremes the
    // first sample wins.
    SampleExtremes left;
    SampleExtremes right;
    const auto read = [&sample](qint64 k, SampleExtremes &into) {
        double x = 0.0;
        double y = 0.0;
        if (sample(k, x, y))
            into.add(x, y);
    };
    const auto readEarlier = [&sample, &right](qint64 k) {
        double x = 0.0;
        double y = 0.0;
        if (sample(k, x, y))
            right.addEarlier(x, y);
    };

    // Blocks from..to of a level, in order into the left part or in reverse
    // into the right one; neighbouring blocks lie in neighbouring slots.
    const auto forward = [&left](const Level &level, qint64 from, qint64 to) {
        const size_t n = level.blocks.size();
        size_t slot = size_t(from % qint64(n));
        for (qint64 b = from; b <= to; ++b) {
            left.add(level.blocks[slot]);
            if (++slot == n)
                slot = 0;
        }
    };
    const auto backward = [&right](const Level &level, qint64 from, qint64 to) {
        const size_t n = level.blocks.size();
        size_t slot = size_t(to % qint64(n));
        for (qint64 b = to; b >= from; --b) {
            right.addEarlier(level.blocks[slot]);
            slot = slot == 0 ? n - 1 : slot - 1;
        }
    };

    qint64 lo = first;
    qint64 hi = last;
    // The blocks above the base take a block only when the sample after it
    // arrived (that sample decides whether the block's last one counts), so
    // the newest sample is read directly.
    if (hi >= m_appended - 1 && lo <= hi)
        readEarlier(hi--);
    const qint64 base = kBaseBlockSize;
    while (lo <= hi && lo % base != 0)
        read(lo++, left);
    while (lo <= hi && (hi + 1) % base != 0)
        readEarlier(hi--);
    if (lo <= hi) {
        // Whole blocks b..e of the level; of these, those that make up whole
        // blocks of the level above are taken from there.
        coveringBlocks(lo / base, hi / base, forward, backward);
    }
    left.add(right);
    return left;
}

template <typename Y>
void SampleExtremesPyramid::valueRange(qint64 first, qint64 last, Y y, double &low, double &high) const
{
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -lowest;
    const auto scan = [&](qint64 from, qint64 to) {
        for (qint64 k = from; k <= to; ++k) {
            const double v = y(k);
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
    };
    qint64 lo = first;
    qint64 hi = last;
    // As in extremes(): the newest sample is in no block above the base yet.
    if (hi >= m_appended - 1 && lo <= hi) {
        scan(hi, hi);
        --hi;
    }
    const qint64 base = kBaseBlockSize;
    // The samples before the first and after the last whole base block.
    const qint64 blocksFrom = std::min(hi + 1, (lo + base - 1) / base * base);
    scan(lo, blocksFrom - 1);
    lo = blocksFrom;
    const qint64 blocksTo = std::max(lo - 1, (hi + 1) / base * base - 1);
    scan(blocksTo + 1, hi);
    hi = blocksTo;
    if (lo <= hi) {
        const auto take = [&](const Level &level, qint64 from, qint64 to) {
            const size_t n = level.blocks.size();
            size_t slot = size_t(from % qint64(n));
            for (qint64 b = from; b <= to; ++b) {
                // A block without counted samples has NaN extremes, which
                // std::min and std::max pass over as their second argument.
                lowest = std::min(lowest, level.blocks[slot].yMin);
                highest = std::max(highest, level.blocks[slot].yMax);
                if (++slot == n)
                    slot = 0;
            }
        };
        coveringBlocks(lo / base, hi / base, take, take);
    }
    low = lowest;
    high = highest;
}

#endif // MELIXPLOT_SAMPLEEXTREMESPYRAMID_H
