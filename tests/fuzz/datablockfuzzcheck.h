#ifndef MELIX_FUZZ_DATABLOCKFUZZCHECK_H
#define MELIX_FUZZ_DATABLOCKFUZZCHECK_H

// The rules that reading a byte-array value of tagged data blocks keeps,
// checked over one input: the parser, the block reader at every offset, the
// lock-point records and the dispatch to a monitor's handlers. Shared by the
// fuzzer fuzz_qt_data_blocks and the test that runs its seed corpus as
// ordinary test cases. The input is the value itself.

#include <SignalDisplay/binarydatablock.h>
#include <SignalDisplay/binarydatablockdispatch.h>
#include <SignalDisplay/lockpoint.h>

#include <QByteArray>
#include <QVector>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzcheck {

struct LockPointCounter
{
    void take(const LockPoint &point)
    {
        if (point.type < 0 || point.type > 4)
            badType = true;
        ++count;
    }
    int count = 0;
    bool badType = false;
};

inline std::string checkRecords(const SignalDisplay::BinaryDataBlock &block)
{
    const std::vector<LockPointRecord> records = SignalDisplay::readLockPointRecords(block);
    if (static_cast<int>(records.size()) > block.payloadLength() / SignalDisplay::lockPointRecordSize)
        return "more lock-point records than the payload holds";
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!records[i].valid)
            return "an invalid record in the list";
        if (records[i].nextOffset != static_cast<int>(i + 1) * SignalDisplay::lockPointRecordSize)
            return "a record at the wrong offset";
        if (records[i].lockPoint.type < 0 || records[i].lockPoint.type > 4)
            return "a record with a type outside 0 to 4";
    }
    // The list ends at the first record that cannot be read.
    const int end = static_cast<int>(records.size()) * SignalDisplay::lockPointRecordSize;
    if (SignalDisplay::readLockPointRecord(block, end).valid)
        return "the record list stopped before an invalid record";
    return std::string();
}

// The first broken rule, or the empty string.
inline std::string checkDataBlockInput(const std::uint8_t *data, std::size_t size)
{
    using namespace SignalDisplay;
    const QByteArray value(reinterpret_cast<const char *>(data), static_cast<int>(size));

    const std::vector<BinaryDataBlock> blocks = parseBinaryDataBlocks(value);
    int expectedOffset = 0;
    for (const BinaryDataBlock &block : blocks) {
        if (!block.isValid())
            return "an invalid block in the result";
        if (block.blockOffset() != expectedOffset)
            return "a gap or overlap between blocks";
        const int lengthField = block.payloadOffset() - block.blockOffset() - 2;
        if (lengthField < 1 || lengthField > 9)
            return "a length field of the wrong size";
        if (value.at(block.payloadOffset() - 1) != '\0')
            return "a length field without its 0x00";
        if (block.tag() != value.at(block.blockOffset()))
            return "a wrong tag";
        if (block.payloadLength() < 0 || block.nextBlockOffset() > value.size())
            return "a payload outside the value";
        if (block.payload() != value.mid(block.payloadOffset(), block.payloadLength()))
            return "a payload that is not the value's bytes";
        const int type = blockTypeIndex(block);
        if (type < 0 || type > 12)
            return "a type index outside 0 to 12";
        const std::string records = checkRecords(block);
        if (!records.empty())
            return records;
        expectedOffset = block.nextBlockOffset();
    }
    // Parsing stopped because the rest is no block.
    if (BinaryDataBlock(value, expectedOffset).isValid())
        return "the parser stopped before an invalid block";
    // The blocks found are all there is in the value up to that point.
    if (parseBinaryDataBlocks(value.left(expectedOffset)).size() != blocks.size())
        return "the parsed part gives other blocks";

    // A block may start anywhere: whatever is read lies inside the value.
    const int limit = value.size() < 256 ? value.size() + 1 : 256;
    for (int offset = -1; offset < limit; ++offset) {
        const BinaryDataBlock block(value, offset);
        if (!block.isValid()) {
            if (!block.payload().isEmpty())
                return "an invalid block with a payload";
            continue;
        }
        if (block.payloadOffset() <= offset || block.nextBlockOffset() > value.size())
            return "a block read at an offset reaches outside the value";
    }

    // Dispatch to the handlers of a monitor.
    QVector<double> x{1.0}, y1{1.0}, y2{1.0};
    LockPointCounter lockPoints, candidates;
    BinaryDataBlockHandlerTable handlers;
    handlers[BlockTypeX] = [&x](const BinaryDataBlock &b) { assignFloatArray(b, x); };
    handlers[BlockTypeChannel1] = [&y1](const BinaryDataBlock &b) { assignFloatArray(b, y1); };
    handlers[BlockTypeChannel2] = [&y2](const BinaryDataBlock &b) { assignFloatArray(b, y2); };
    handlers[BlockTypeLockPoint] = [&lockPoints](const BinaryDataBlock &b) {
        forwardLockPoint(b, &lockPoints, &LockPointCounter::take);
    };
    handlers[BlockTypeCandidates] = [&candidates](const BinaryDataBlock &b) {
        forwardLockPointList(b, &candidates, &LockPointCounter::take);
    };
    dispatchBinaryDataBlocks(blocks, handlers);

    // The last float-array block of a type with a whole number of values wins.
    const auto expectedSize = [&blocks](char tag) {
        int expected = 1;
        for (const BinaryDataBlock &block : blocks) {
            if (block.tag() == tag && block.payloadLength() % 4 == 0)
                expected = block.payloadLength() / 4;
        }
        return expected;
    };
    if (x.size() != expectedSize('x') || y1.size() != expectedSize('y') || y2.size() != expectedSize('Y'))
        return "a float array of the wrong size";
    int expectedLockPoints = 0;
    int expectedCandidates = 0;
    for (const BinaryDataBlock &block : blocks) {
        if (block.tag() == 'l' && readLockPointRecord(block, 0).valid)
            ++expectedLockPoints;
        if (block.tag() == 'c')
            expectedCandidates += static_cast<int>(readLockPointRecords(block).size());
    }
    if (lockPoints.count != expectedLockPoints || candidates.count != expectedCandidates)
        return "lock points forwarded that the blocks do not hold";
    if (lockPoints.badType || candidates.badType)
        return "a lock point with a type outside 0 to 4";
    return std::string();
}

} // namespace fuzzcheck

#endif // MELIX_FUZZ_DATABLOCKFUZZCHECK_H
