// Reading tagged data blocks, splitting a value into them, and their types.

#include "blockbuilder.h"

#include <SignalDisplay/binarydatablock.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using SignalDisplay::BinaryDataBlock;
using SignalDisplay::blockTypeIndex;
using SignalDisplay::parseBinaryDataBlocks;
using namespace blocktest;

// The explicit size keeps the 0x00 bytes: built from the pointer alone, a QByteArray would end at
// the first of them. The size leaves out the literal's own terminator.
QByteArray bytes(const char *text, int size)
{
    return QByteArray(text, size);
}

TEST(BinaryDataBlock, EmptyValueHasNoBlocks)
{
    EXPECT_TRUE(parseBinaryDataBlocks(QByteArray()).empty());
    const BinaryDataBlock block(QByteArray(), 0);
    EXPECT_FALSE(block.isValid());
    EXPECT_TRUE(block.payload().isEmpty());
}

TEST(BinaryDataBlock, ZeroLengthBlock)
{
    // A block is a tag byte, the payload length in decimal digits, a 0x00 and then the payload.
    // Here 1 + 1 + 1 = 3 bytes of header put the payload, and with no payload also the next block,
    // at offset 3.
    const QByteArray value = bytes("x0\0", 3);
    const BinaryDataBlock block(value, 0);
    ASSERT_TRUE(block.isValid());
    EXPECT_EQ(block.tag(), 'x');
    EXPECT_TRUE(block.payload().isEmpty());
    EXPECT_EQ(block.blockOffset(), 0);
    EXPECT_EQ(block.payloadOffset(), 3);
    EXPECT_EQ(block.payloadLength(), 0);
    EXPECT_EQ(block.nextBlockOffset(), 3);

    // The next block starts right behind the 0x00.
    const std::vector<BinaryDataBlock> blocks = parseBinaryDataBlocks(value + bytes("a0\0", 3));
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[1].tag(), 'a');
    EXPECT_EQ(blocks[1].blockOffset(), 3);
}

TEST(BinaryDataBlock, TwoChannelBlocks)
{
    const QByteArray channel1 = floats({1.0f, 2.0f, 3.0f});
    const QByteArray channel2 = floats({-1.5f, 0.0f, 1e6f});
    // Three floats take 12 bytes, so each header is 4 bytes long, "y12" and the 0x00. The first
    // payload runs from 4 to 16, the second header starts at 16, its payload at 20, and the value
    // ends at 32.
    const QByteArray value = block('y', channel1) + block('Y', channel2);
    ASSERT_EQ(value.mid(0, 4), bytes("y12\0", 4));

    const std::vector<BinaryDataBlock> blocks = parseBinaryDataBlocks(value);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].tag(), 'y');
    EXPECT_EQ(blocks[0].payload(), channel1);
    EXPECT_EQ(blocks[0].blockOffset(), 0);
    EXPECT_EQ(blocks[0].payloadOffset(), 4);
    EXPECT_EQ(blocks[0].payloadLength(), 12);
    EXPECT_EQ(blocks[1].tag(), 'Y');
    EXPECT_EQ(blocks[1].payload(), channel2);
    EXPECT_EQ(blocks[1].blockOffset(), 16);
    EXPECT_EQ(blocks[1].payloadOffset(), 20);
    EXPECT_EQ(blocks[1].nextBlockOffset(), value.size());
    EXPECT_EQ(blockTypeIndex(blocks[0]), 1);
    EXPECT_EQ(blockTypeIndex(blocks[1]), 2);
}

TEST(BinaryDataBlock, LengthFieldOfNineDigits)
{
    // Leading zeros count towards the limit of nine digits. The value below with ten digits is
    // refused although its length is also 4.
    const QByteArray nine = bytes("x000000004\0", 11) + "abcd";
    const BinaryDataBlock block(nine, 0);
    ASSERT_TRUE(block.isValid());
    EXPECT_EQ(block.payloadLength(), 4);
    EXPECT_EQ(block.payload(), QByteArray("abcd"));

    const QByteArray ten = bytes("x0000000004\0", 12) + "abcd";
    EXPECT_FALSE(BinaryDataBlock(ten, 0).isValid());

    // The largest nine-digit length must fit the value.
    const QByteArray huge = bytes("x999999999\0", 11) + "abcd";
    EXPECT_FALSE(BinaryDataBlock(huge, 0).isValid());
}

TEST(BinaryDataBlock, ReadsAtAnOffset)
{
    // Nine payload bytes need one length digit, so the header takes 3 bytes and the payload starts
    // at 4 + 3 = 7. Offsets count from the start of the whole value, not of the block.
    const QByteArray value = QByteArray("junk") + block('c', "123456789");
    const BinaryDataBlock block(value, 4);
    ASSERT_TRUE(block.isValid());
    EXPECT_EQ(block.blockOffset(), 4);
    EXPECT_EQ(block.payloadOffset(), 7);
    EXPECT_EQ(block.payload(), QByteArray("123456789"));

    // A start before the value, at its end or beyond it gives an invalid block, so callers can
    // test isValid() instead of checking the range first.
    EXPECT_FALSE(BinaryDataBlock(value, -1).isValid());
    EXPECT_FALSE(BinaryDataBlock(value, value.size()).isValid());
    EXPECT_FALSE(BinaryDataBlock(value, value.size() + 10).isValid());
}

TEST(BinaryDataBlock, AnyByteIsATag)
{
    // The literal is split because "\03" would be read as a single octal escape. The pieces give a
    // 0x00 tag, the digit 3, the closing 0x00 and three payload bytes, 6 in all.
    const QByteArray value = bytes("\0" "3\0" "abc", 6);
    const BinaryDataBlock block(value, 0);
    ASSERT_TRUE(block.isValid());
    EXPECT_EQ(block.tag(), '\0');
    EXPECT_EQ(block.payload(), QByteArray("abc"));
    EXPECT_EQ(blockTypeIndex(block), 12);
}

struct InvalidCase
{
    const char *what;
    QByteArray bad;
};

// Each bad block ends the parsing: the valid block before it stays, the
// valid block behind it is never read.
TEST(BinaryDataBlock, StopsAtTheFirstInvalidBlock)
{
    const QByteArray first = block('a', floats({1.0f}));
    const QByteArray behind = block('b', floats({2.0f}));
    // Each entry must stay invalid when the block behind is appended. For "x99" that leaves 3 + 7
    // = 10 bytes after the header, still short of 99. The entry with a letter in its length has 26
    // payload bytes, so it cannot fail merely for being too short.
    const InvalidCase cases[] = {
        {"no length digits", bytes("x\0" "abcd", 6)},
        {"no 0x00 before the end", QByteArray("x12")},
        {"a non-digit in the length", bytes("x1a\0" "abcdefghijklmnopqrstuvwxyz", 30)},
        {"a negative length", bytes("x-1\0" "abcd", 8)},
        {"ten length digits", bytes("x0000000001\0" "a", 13)},
        {"a payload past the end", bytes("x99\0" "abc", 7)},
        {"a lone tag", QByteArray("x")},
    };
    for (const InvalidCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(BinaryDataBlock(c.bad, 0).isValid());
        EXPECT_TRUE(BinaryDataBlock(c.bad, 0).payload().isEmpty());

        const std::vector<BinaryDataBlock> blocks = parseBinaryDataBlocks(first + c.bad + behind);
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0].tag(), 'a');
        EXPECT_EQ(blocks[0].payload(), floats({1.0f}));

        EXPECT_TRUE(parseBinaryDataBlocks(c.bad + behind).empty());
    }
}

TEST(BinaryDataBlock, TruncatedValueKeepsEarlierBlocks)
{
    const QByteArray value = block('x', floats({1.0f, 2.0f})) + block('y', floats({3.0f, 4.0f}));
    // Cut anywhere inside the second block.
    const int secondStart = block('x', floats({1.0f, 2.0f})).size();
    // The blocks are 11 bytes each, so the cuts run from 11 to 21. The first cut leaves nothing of
    // the second block, the last one lacks only its final byte.
    for (int cut = secondStart; cut < value.size(); ++cut) {
        SCOPED_TRACE(cut);
        const std::vector<BinaryDataBlock> blocks = parseBinaryDataBlocks(value.left(cut));
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0].tag(), 'x');
    }
    EXPECT_EQ(parseBinaryDataBlocks(value).size(), 2u);
}

TEST(BinaryDataBlock, UninterpretedTagsAreParsedAndSkipped)
{
    const QByteArray value = block('s', "skip me") + block('?', "and me") + block('x', floats({5.0f}));
    const std::vector<BinaryDataBlock> blocks = parseBinaryDataBlocks(value);
    // The parser returns blocks whatever their tag. Leaving some out is up to the caller, who can
    // go by the type index, and the block behind them is still found.
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blockTypeIndex(blocks[0]), 5);
    EXPECT_EQ(blockTypeIndex(blocks[1]), 12);
    EXPECT_EQ(blockTypeIndex(blocks[2]), 0);
    EXPECT_EQ(blocks[2].payload(), floats({5.0f}));
}

TEST(BinaryDataBlock, TypeIndexTable)
{
    // The position of a tag in this string is its expected index, 0 to 11. The next number, 12,
    // stands for every tag that is not in the table.
    const std::string tags = "xyYlcstaAbBi";
    for (int index = 0; index < static_cast<int>(tags.size()); ++index) {
        SCOPED_TRACE(tags[index]);
        EXPECT_EQ(blockTypeIndex(BinaryDataBlock(block(tags[index], QByteArray()), 0)), index);
    }
    // Letter case counts; the board scope's channel tags are not in the table.
    for (char tag : std::string("XLCSTIz123\xff")) {
        SCOPED_TRACE(tag);
        // The last tag, 0xff, is negative where char is signed; it has to give 12 like the others.
        EXPECT_EQ(blockTypeIndex(BinaryDataBlock(block(tag, QByteArray()), 0)), 12);
    }
}

} // namespace
