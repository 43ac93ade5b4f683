#ifndef MELIX_FUZZ_WIDESCANCHUNKFUZZCHECK_H
#define MELIX_FUZZ_WIDESCANCHUNKFUZZCHECK_H

// The rules that taking apart the wide-scan recorder's chunks keeps, checked
// over one input (the value of one get-data answer). Shared by the fuzzer
// fuzz_qt_widescan_chunks and the test that runs its seed corpus as ordinary
// test cases.
//
// The chunk is read as the first of an export (start 0) and, when it starts
// elsewhere, as the chunk the export expects next.

#include "floatbytes.h"

#include <SignalDisplay/binarydatablock.h>
#include <SignalDisplay/widescanchunk.h>

#include <QByteArray>
#include <QVector>
#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzcheck {

inline bool sameChunk(const SignalDisplay::WideScanChunk &a, const SignalDisplay::WideScanChunk &b)
{
    if (a.status != b.status || a.start != b.start || a.count != b.count || a.columnTypes != b.columnTypes
        || a.columns.size() != b.columns.size())
        return false;
    for (std::size_t i = 0; i < a.columns.size(); ++i) {
        if (!sameValues(a.columns[i], b.columns[i]))
            return false;
    }
    return true;
}

inline QByteArray chunkBlock(char tag, const QByteArray &payload)
{
    return tag + QByteArray::number(payload.size()) + '\0' + payload;
}

// The rules of the chunk in value read for an export at expectedStart.
inline std::string checkWideScanChunk(const QByteArray &value, int expectedStart,
                                      SignalDisplay::WideScanChunk *read)
{
    using namespace SignalDisplay;
    using Status = WideScanChunk::Status;
    const WideScanChunk chunk = readWideScanChunk(value, expectedStart);
    *read = chunk;
    const std::vector<BinaryDataBlock> blocks = parseBinaryDataBlocks(value);

    const BinaryDataBlock *index = nullptr;
    for (const BinaryDataBlock &block : blocks) {
        if (block.tag() == 'i') {
            index = &block;
            break;
        }
    }
    if ((chunk.status == Status::NoIndex) != (index == nullptr))
        return "a chunk with an index block read as without one, or the other way round";
    if (!index)
        return chunk.start == 0 && chunk.count == 0 && chunk.columnTypes.empty() ? std::string()
                                                                                : "values from a chunk without index";
    if ((chunk.status == Status::BadIndex) != (index->payloadLength() != 8))
        return "an index block of 8 bytes refused, or one of another size taken";
    if (chunk.status == Status::BadIndex)
        return chunk.start == 0 && chunk.count == 0 && chunk.columnTypes.empty() ? std::string()
                                                                                : "values from a broken index";
    if (chunk.start != qFromLittleEndian<qint32>(index->payload().constData())
        || chunk.count != qFromLittleEndian<qint32>(index->payload().constData() + 4))
        return "a start or count that is not the index block's";
    if ((chunk.status == Status::OtherStart) != (chunk.start != expectedStart))
        return "a chunk taken for the wrong start";
    if (chunk.status == Status::OtherStart)
        return chunk.columnTypes.empty() && chunk.columns.empty() ? std::string()
                                                                   : "columns from a chunk that starts elsewhere";

    // The columns: every non-empty x, y and Y block, by type.
    std::vector<const BinaryDataBlock *> expected;
    for (const char tag : {'x', 'y', 'Y'}) {
        for (const BinaryDataBlock &block : blocks) {
            if (block.tag() == tag && block.payloadLength() > 0)
                expected.push_back(&block);
        }
    }
    if (chunk.columnTypes.size() != expected.size())
        return "columns that are not the chunk's non-empty data blocks";
    bool varying = false;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (chunk.columnTypes[i] != blockTypeIndex(*expected[i]))
            return "a column of the wrong type or out of order";
        varying = varying || expected[i]->payloadLength() / 4 != expected.front()->payloadLength() / 4;
    }
    if ((chunk.status == Status::VaryingSizes) != varying)
        return "columns of varying size not found, or found where there are none";
    if (varying)
        return chunk.columns.empty() ? std::string() : "samples from columns of varying size";
    const int samples = expected.empty() ? 0 : expected.front()->payloadLength() / 4;
    if ((chunk.status == Status::OtherCount) != (samples != chunk.count))
        return "a sample count that disagrees with the index taken, or one that agrees refused";
    if (chunk.status == Status::OtherCount)
        return chunk.columns.empty() ? std::string() : "samples from a chunk of the wrong count";

    if (chunk.status != Status::Samples || chunk.columns.size() != expected.size())
        return "a chunk that agrees with itself without its samples";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (!holdsFloatArray(chunk.columns[i], expected[i]->payload().left(4 * samples)))
            return "samples that are not the column's float32 values";
    }
    return std::string();
}

// The first broken rule, or the empty string.
inline std::string checkWideScanChunkInput(const std::uint8_t *data, std::size_t size)
{
    using namespace SignalDisplay;
    using Status = WideScanChunk::Status;
    const QByteArray value(reinterpret_cast<const char *>(data), static_cast<int>(size));

    WideScanChunk chunk;
    std::string broken = checkWideScanChunk(value, 0, &chunk);
    if (!broken.empty())
        return broken;
    if (chunk.status == Status::OtherStart) {
        broken = checkWideScanChunk(value, chunk.start, &chunk);
        if (!broken.empty())
            return "read at its own start: " + broken;
    }
    if (chunk.status != Status::Samples)
        return std::string();

    // The chunk written again, its columns' types in reverse order behind a
    // block that is ignored and the index last, each column with a byte after
    // its samples (a column of no sample may hold 1 to 3 bytes), reads the
    // same.
    QByteArray index(8, '\0');
    qToLittleEndian<qint32>(chunk.start, index.data());
    qToLittleEndian<qint32>(chunk.count, index.data() + 4);
    static const char tags[] = {'x', 'y', 'Y'};
    QByteArray written = chunkBlock('s', QByteArray("ignored"));
    for (int type = BlockTypeChannel2; type >= BlockTypeX; --type) {
        for (std::size_t i = 0; i < chunk.columns.size(); ++i) {
            if (chunk.columnTypes[i] == type)
                written += chunkBlock(tags[type], floatBytes(chunk.columns[i]) + '\x7f');
        }
    }
    written += chunkBlock('i', index);
    WideScanChunk again;
    broken = checkWideScanChunk(written, chunk.start, &again);
    if (!broken.empty())
        return "written again: " + broken;
    if (!sameChunk(again, chunk))
        return "a chunk written again reads otherwise";
    return std::string();
}

} // namespace fuzzcheck

#endif // MELIX_FUZZ_WIDESCANCHUNKFUZZCHECK_H
