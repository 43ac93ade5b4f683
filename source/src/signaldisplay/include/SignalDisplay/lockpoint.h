#ifndef SIGNALDISPLAY_LOCKPOINT_H
#define SIGNALDISPLAY_LOCKPOINT_H

#include <QPointF>

#include <vector>

namespace SignalDisplay {
class BinaryDataBlock;
}

// A lock candidate, the lock point or the tracking point: its position in the
// plot's units and its type. Type 0 draws no marker (for the lock point and the
// tracking point: there is none); 1 to 4 draw a disc whose highlighted quarter
// points up, down, left and right.
struct LockPoint
{
    static constexpr int MaxType = 4;

    LockPoint() = default;
    // A type outside 0 to 4 is stored as 0.
    LockPoint(const QPointF &position, int type);

    QPointF position;
    int type = 0;
};

// One lock-point record read from a block's payload.
struct LockPointRecord
{
    LockPoint lockPoint;
    bool valid = false;
    // The record's offset plus its size (9); set only when valid.
    int nextOffset = 0;
};

namespace SignalDisplay {

// Size of a packed record: float32 x, float32 y (little-endian), int8 type.
constexpr int lockPointRecordSize = 9;

// The record at offset of the block's payload. Invalid when fewer than nine
// bytes remain there or the type byte is outside 0 to 4.
LockPointRecord readLockPointRecord(const BinaryDataBlock &block, int offset);

// The records of the payload from offset 0 up to the first invalid one (a
// trailing remainder of one to eight bytes is ignored). Every element is valid.
std::vector<LockPointRecord> readLockPointRecords(const BinaryDataBlock &block);

} // namespace SignalDisplay

#endif // SIGNALDISPLAY_LOCKPOINT_H
