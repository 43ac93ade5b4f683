/*
 * Splits a byte array into tagged blocks, each made of a tag character, a decimal length, a zero
 * byte and the payload. parseBinaryDataBlocks builds one BinaryDataBlock after another, each
 * starting where the previous one ended, and blockTypeIndex turns a block's tag into the index by
 * which handlers are looked up.
 */
#include "SignalDisplay/binarydatablock.h"

#include <QString>

namespace SignalDisplay {

namespace {
// With at most nine digits a length always fits an int.
constexpr int maxLengthDigits = 9;
} // namespace

// Each early return leaves the block not marked valid, although tag, length or payload offset may
// already be set. For "x8", a zero byte and 8 payload bytes at offset 0, the terminator is found
// at 2 and the payload covers bytes 3 to 10.
BinaryDataBlock::BinaryDataBlock(const QByteArray &value, int offset)
{
    if (offset < 0)
        return;
    m_blockOffset = offset;
    const int size = value.size();
    if (offset >= size)
        return;
    m_tag = value.at(offset);

    int terminator = offset + 1;
    for (;;) {
        if (terminator >= size)
            return;
        if (value.at(terminator) == '\0')
            break;
        ++terminator;
        if (terminator - (offset + 1) > maxLengthDigits)
            return;
    }
    const int digits = terminator - (offset + 1);
    if (digits == 0)
        return;

    bool ok = false;
    const uint length = QString::fromLatin1(value.constData() + offset + 1, digits).toUInt(&ok, 10);
    if (!ok)
        return;

    m_payloadLength = static_cast<int>(length);
    m_payloadOffset = terminator + 1;
    // 64-bit sum: a value near 2 GiB plus a nine-digit length must not wrap.
    if (static_cast<qint64>(m_payloadOffset) + m_payloadLength > size)
        return;

    // Reached only when the whole payload lies inside value. A length of 0 passes too, even at the
    // very end, and gives a valid block with an empty payload.
    m_payload = value.mid(m_payloadOffset, m_payloadLength);
    m_valid = true;
}

std::vector<BinaryDataBlock> parseBinaryDataBlocks(const QByteArray &value)
{
    std::vector<BinaryDataBlock> blocks;
    BinaryDataBlock block(value, 0);
    while (block.isValid()) {
        // Must be read before the move below, which may empty the block.
        const int next = block.nextBlockOffset();
        blocks.push_back(std::move(block));
        block = BinaryDataBlock(value, next);
    }
    // The first invalid block ends the list, be it the regular end of the value or a damaged
    // block, so anything behind a damaged block is dropped.
    return blocks;
}

int blockTypeIndex(const BinaryDataBlock &block)
{
    // Case matters: y and Y are different channels, and a/A and b/B are lower and upper traces.
    switch (block.tag()) {
    case 'x':
        return BlockTypeX;
    case 'y':
        return BlockTypeChannel1;
    case 'Y':
        return BlockTypeChannel2;
    case 'l':
        return BlockTypeLockPoint;
    case 'c':
        return BlockTypeCandidates;
    case 's':
        return BlockTypeS;
    case 't':
        return BlockTypeTrackingPoint;
    case 'a':
        return BlockTypeChannel1Lower;
    case 'A':
        return BlockTypeChannel1Upper;
    case 'b':
        return BlockTypeChannel2Lower;
    case 'B':
        return BlockTypeChannel2Upper;
    case 'i':
        return BlockTypeRecorderIndex;
    default:
        return BlockTypeOther;
    }
}

} // namespace SignalDisplay
