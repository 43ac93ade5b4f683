// Lock points and the reader of lock-point records.

#include "blockbuilder.h"

#include <SignalDisplay/binarydatablock.h>
#include <SignalDisplay/lockpoint.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using SignalDisplay::BinaryDataBlock;
using SignalDisplay::readLockPointRecord;
using SignalDisplay::readLockPointRecords;
using namespace blocktest;

// Payloads of lock-point records are wrapped in a parsed 'c' block and read back, singly or as a
// list. A record takes nine bytes, two floats and one type byte, and the nextOffset of one record
// is where the next begins. The reader and the LockPoint constructor treat a type outside 0 to 4
// differently: the constructor stores it as 0, the reader rejects the record.
BinaryDataBlock candidates(const QByteArray &payload)
{
    const BinaryDataBlock parsed(block('c', payload), 0);
    EXPECT_TRUE(parsed.isValid());
    return parsed;
}

TEST(LockPoint, TypeOutsideZeroToFourIsStoredAsZero)
{
    // The cases sit on both sides of each limit: 4 is kept and 5 becomes 0, 0 is kept and -1
    // becomes 0.
    const struct
    {
        int given;
        int stored;
    } cases[] = {{0, 0}, {1, 1}, {4, 4}, {5, 0}, {127, 0}, {-1, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        const LockPoint point(QPointF(1.0, 2.0), c.given);
        EXPECT_EQ(point.type, c.stored);
        EXPECT_EQ(point.position, QPointF(1.0, 2.0));
    }
    EXPECT_EQ(LockPoint().type, 0);
}

TEST(LockPointRecord, ReadsOneRecord)
{
    // Two records make 18 bytes. The coordinates are exact in binary, so widening them to double
    // loses nothing.
    const BinaryDataBlock block = candidates(lockPoint(1.5f, -2.25f, 3) + lockPoint(4.0f, 5.0f, 1));
    const LockPointRecord first = readLockPointRecord(block, 0);
    ASSERT_TRUE(first.valid);
    EXPECT_DOUBLE_EQ(first.lockPoint.position.x(), 1.5);
    EXPECT_DOUBLE_EQ(first.lockPoint.position.y(), -2.25);
    EXPECT_EQ(first.lockPoint.type, 3);
    EXPECT_EQ(first.nextOffset, 9);

    const LockPointRecord second = readLockPointRecord(block, first.nextOffset);
    ASSERT_TRUE(second.valid);
    EXPECT_DOUBLE_EQ(second.lockPoint.position.x(), 4.0);
    EXPECT_EQ(second.lockPoint.type, 1);
    EXPECT_EQ(second.nextOffset, 18);

    // Offset 18 is the end of the data, 10 leaves eight bytes and so one too few, and -1 lies
    // before the start.
    EXPECT_FALSE(readLockPointRecord(block, 18).valid);
    EXPECT_FALSE(readLockPointRecord(block, 10).valid);
    EXPECT_FALSE(readLockPointRecord(block, -1).valid);
}

TEST(LockPointRecord, FloatValuesAreWidened)
{
    // 0.1f widened to double differs from the double 0.1, so the expectation widens the same
    // float. 3.0e38 is close to the largest float, about 3.4e38.
    const float x = 0.1f;
    const BinaryDataBlock block = candidates(lockPoint(x, 3.0e38f, 0));
    const LockPointRecord record = readLockPointRecord(block, 0);
    ASSERT_TRUE(record.valid);
    EXPECT_EQ(record.lockPoint.position.x(), static_cast<double>(x));
    EXPECT_EQ(record.lockPoint.position.y(), static_cast<double>(3.0e38f));
    EXPECT_EQ(record.lockPoint.type, 0);
}

TEST(LockPointRecord, InvalidRecords)
{
    // The first two payloads are too short, the other three are complete but carry a bad type. The
    // type byte is signed, so 0xFF is written as -1.
    const struct
    {
        const char *what;
        QByteArray payload;
    } cases[] = {
        {"empty", QByteArray()},
        {"eight bytes", lockPoint(1.0f, 2.0f, 1).left(8)},
        {"type 5", lockPoint(1.0f, 2.0f, 5)},
        {"type 0xFF", lockPoint(1.0f, 2.0f, -1)},
        {"type -128", lockPoint(1.0f, 2.0f, -128)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(readLockPointRecord(candidates(c.payload), 0).valid);
        EXPECT_TRUE(readLockPointRecords(candidates(c.payload)).empty());
    }
}

TEST(LockPointRecord, ReadsAllRecordsUpToTheFirstInvalid)
{
    const QByteArray three = lockPoint(1.0f, 10.0f, 1) + lockPoint(2.0f, 20.0f, 2) + lockPoint(3.0f, 30.0f, 4);
    ASSERT_EQ(three.size(), 27);

    // The filler bytes would pass as type 1 if a ninth one completed a record, so it is the
    // missing length alone that stops the reader.
    for (int extra = 0; extra <= 8; ++extra) {
        SCOPED_TRACE(extra);
        // A remainder of up to eight bytes is ignored.
        const std::vector<LockPointRecord> records =
            readLockPointRecords(candidates(three + QByteArray(extra, '\x01')));
        ASSERT_EQ(records.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(records[i].valid);
            EXPECT_DOUBLE_EQ(records[i].lockPoint.position.x(), i + 1.0);
            EXPECT_DOUBLE_EQ(records[i].lockPoint.position.y(), (i + 1) * 10.0);
            // The offsets run 9, 18, 27, the last being the size of the three records.
            EXPECT_EQ(records[i].nextOffset, 9 * (i + 1));
        }
        EXPECT_EQ(records[2].lockPoint.type, 4);
    }

    // A record with a bad type ends the list there.
    const QByteArray broken = lockPoint(1.0f, 1.0f, 2) + lockPoint(2.0f, 2.0f, 5) + lockPoint(3.0f, 3.0f, 1);
    // The third record is valid by itself, yet it is not returned: the reader does not skip a bad
    // record and go on.
    const std::vector<LockPointRecord> records = readLockPointRecords(candidates(broken));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].lockPoint.type, 2);
}

} // namespace
