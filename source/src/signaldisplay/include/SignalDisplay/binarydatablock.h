#ifndef SIGNALDISPLAY_BINARYDATABLOCK_H
#define SIGNALDISPLAY_BINARYDATABLOCK_H

// Tagged data blocks: the format in which the controller delivers scope
// traces, lock candidates, lock points, background traces and recorder data as
// the value of byte-array parameters.
//
// A value holds zero or more blocks back to back. One block is a tag byte, the
// payload length as 1 to 9 ASCII decimal digits, a 0x00 byte, and the payload.

#include <QByteArray>

#include <vector>

namespace SignalDisplay {

// The type index of a block's tag (blockTypeIndex). Handlers are registered by
// these numbers, and exports sort blocks by them.
enum BinaryDataBlockType : int {
    BlockTypeX = 0,                // "x": float32 x values
    BlockTypeChannel1 = 1,         // "y": float32 values of channel 1
    BlockTypeChannel2 = 2,         // "Y": float32 values of channel 2
    BlockTypeLockPoint = 3,        // "l": one lock-point record
    BlockTypeCandidates = 4,       // "c": lock-point records
    BlockTypeS = 5,                // "s": not interpreted
    BlockTypeTrackingPoint = 6,    // "t": one lock-point record
    BlockTypeChannel1Lower = 7,    // "a": float32 lower edge of channel 1's band
    BlockTypeChannel1Upper = 8,    // "A": float32 upper edge of channel 1's band
    BlockTypeChannel2Lower = 9,    // "b": float32 lower edge of channel 2's band
    BlockTypeChannel2Upper = 10,   // "B": float32 upper edge of channel 2's band
    BlockTypeRecorderIndex = 11,   // "i": two int32 values
    BlockTypeOther = 12            // any other tag: ignored
};

// One block read from a value. A value type; the payload is a copy.
class BinaryDataBlock
{
public:
    // Reads the block that starts at offset of value. Everything that is not a
    // complete block (negative offset, offset at or past the end, no length
    // digits, more than nine of them, no 0x00 before the end, a non-digit, a
    // payload reaching past the end) gives an invalid block with an empty
    // payload. A length of 0 is a valid block with an empty payload.
    BinaryDataBlock(const QByteArray &value, int offset);

    bool isValid() const { return m_valid; }
    char tag() const { return m_tag; }
    const QByteArray &payload() const { return m_payload; }
    // Position of the tag byte in the value.
    int blockOffset() const { return m_blockOffset; }
    // Position of the first payload byte in the value.
    int payloadOffset() const { return m_payloadOffset; }
    int payloadLength() const { return m_payloadLength; }
    // Where the following block begins; meaningful only for a valid block.
    int nextBlockOffset() const { return m_payloadOffset + m_payloadLength; }

private:
    bool m_valid = false;
    char m_tag = 0;
    QByteArray m_payload;
    int m_blockOffset = 0;
    int m_payloadOffset = 0;
    int m_payloadLength = 0;
};

// Every valid block from the start of the value, in order. The first invalid
// block ends the list; the bytes from there on are ignored. Reports nothing.
std::vector<BinaryDataBlock> parseBinaryDataBlocks(const QByteArray &value);

// The type index 0 to 12 of the block's tag (case-sensitive).
int blockTypeIndex(const BinaryDataBlock &block);

} // namespace SignalDisplay

#endif // SIGNALDISPLAY_BINARYDATABLOCK_H
