/*
 * Decodes lock points from a binary block whose records hold x and y as floats at bytes 0 and 4
 * and a signed type at byte 8.
 */
#include "SignalDisplay/lockpoint.h"

#include "SignalDisplay/binarydatablock.h"

#include "littleendianfloat.h"

LockPoint::LockPoint(const QPointF &position, int type)
    : position(position)
    // Out-of-range types, negative ones included, would select no marker that
    // exists; they mean "no marker".
    , type(type >= 0 && type <= MaxType ? type : 0)
{
}

namespace SignalDisplay {

LockPointRecord readLockPointRecord(const BinaryDataBlock &block, int offset)
{
    LockPointRecord record;
    const QByteArray &payload = block.payload();
    // The sum is formed in 64 bits, so a large offset cannot overflow past the size check.
    if (offset < 0 || static_cast<qint64>(offset) + lockPointRecordSize > payload.size())
        return record;
    const char *data = payload.constData() + offset;
    const double x = readLittleEndianFloat(data);
    const double y = readLittleEndianFloat(data + 4);
    const int type = static_cast<qint8>(data[8]);
    // Checked before the constructor, which would turn a bad type into 0 and let the record pass
    // as valid.
    if (type < 0 || type > LockPoint::MaxType)
        return record;
    record.lockPoint = LockPoint(QPointF(x, y), type);
    record.valid = true;
    record.nextOffset = offset + lockPointRecordSize;
    return record;
}

std::vector<LockPointRecord> readLockPointRecords(const BinaryDataBlock &block)
{
    std::vector<LockPointRecord> records;
    LockPointRecord record = readLockPointRecord(block, 0);
    // Stops at the first record that is cut short or has a bad type; later records are not read.
    while (record.valid) {
        records.push_back(record);
        record = readLockPointRecord(block, record.nextOffset);
    }
    return records;
}

} // namespace SignalDisplay
