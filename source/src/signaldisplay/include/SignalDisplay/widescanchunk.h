#ifndef SIGNALDISPLAY_WIDESCANCHUNK_H
#define SIGNALDISPLAY_WIDESCANCHUNK_H

#include <QByteArray>
#include <QVector>

#include <vector>

namespace SignalDisplay {

// One answer of the wide-scan recorder's get-data command, taken apart: a
// value of tagged data blocks with the recorder index block "i" (two
// little-endian int32: the chunk's start index and its sample count) and the
// float32 columns "x", "y" and "Y".
struct WideScanChunk
{
    // What the chunk holds, checked in this order.
    enum class Status {
        NoIndex,      // no "i" block
        BadIndex,     // the first "i" block's payload is not 8 bytes
        OtherStart,   // the chunk starts elsewhere than expected
        VaryingSizes, // the columns hold different numbers of samples
        OtherCount,   // the columns hold another number of samples than the "i" count
        Samples       // each column holds count samples (no column: count is 0)
    };

    Status status = Status::NoIndex;
    // From the first "i" block; 0 for NoIndex and BadIndex.
    qint32 start = 0;
    qint32 count = 0;
    // From VaryingSizes on: the block type index (BlockTypeX, BlockTypeChannel1,
    // BlockTypeChannel2) of each column, in column order: the blocks of those
    // types whose payload is not empty, sorted by type, blocks of one type in
    // their order. 1 to 3 bytes after the last whole sample are ignored.
    std::vector<int> columnTypes;
    // For Samples only: the count samples of each column, widened to double.
    std::vector<QVector<double>> columns;
};

// The chunk in value, for an export that expects it to start at
// expectedStart (the samples written so far).
WideScanChunk readWideScanChunk(const QByteArray &value, int expectedStart);

} // namespace SignalDisplay

#endif // SIGNALDISPLAY_WIDESCANCHUNK_H
