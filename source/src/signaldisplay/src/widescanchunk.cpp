/*
 * Decodes one chunk of recorder data into sample columns and reports through a status why a chunk
 * was not accepted. The index block is checked first, then the columns are collected, ordered and
 * compared in length with the index's count. The first failed check returns at once, and sample
 * values are converted after the checks have passed.
 */
#include "SignalDisplay/widescanchunk.h"

#include "SignalDisplay/binarydatablock.h"

#include "littleendianfloat.h"

#include <QtEndian>

#include <algorithm>

namespace SignalDisplay {

namespace {

// Payload of the recorder index block: start index and sample count.
constexpr int recorderIndexSize = 8;

bool isColumnType(int type)
{
    return type == BlockTypeX || type == BlockTypeChannel1 || type == BlockTypeChannel2;
}

} // namespace

WideScanChunk readWideScanChunk(const QByteArray &value, int expectedStart)
{
    using Status = WideScanChunk::Status;
    WideScanChunk chunk;
    const std::vector<BinaryDataBlock> blocks = parseBinaryDataBlocks(value);

    const auto index = std::find_if(blocks.begin(), blocks.end(), [](const BinaryDataBlock &block) {
        return blockTypeIndex(block) == BlockTypeRecorderIndex;
    });
    if (index == blocks.end()) {
        chunk.status = Status::NoIndex;
        return chunk;
    }
    if (index->payloadLength() != recorderIndexSize) {
        chunk.status = Status::BadIndex;
        return chunk;
    }
    const char *indexData = index->payload().constData();
    chunk.start = qFromLittleEndian<qint32>(indexData);
    chunk.count = qFromLittleEndian<qint32>(indexData + 4);
    // start and count are already filled in here, so the caller can see which chunk arrived in
    // place of the expected one.
    if (chunk.start != expectedStart) {
        chunk.status = Status::OtherStart;
        return chunk;
    }

    // The columns x, channel 1, channel 2, as far as present.
    std::vector<const BinaryDataBlock *> columns;
    for (const BinaryDataBlock &block : blocks) {
        if (isColumnType(blockTypeIndex(block)) && !block.payload().isEmpty())
            columns.push_back(&block);
    }
    // Orders by type number whatever the order in the data; equal types keep their relative order,
    // and a duplicate column is kept.
    std::stable_sort(columns.begin(), columns.end(), [](const BinaryDataBlock *a, const BinaryDataBlock *b) {
        return blockTypeIndex(*a) < blockTypeIndex(*b);
    });
    for (const BinaryDataBlock *column : columns)
        chunk.columnTypes.push_back(blockTypeIndex(*column));

    int samples = 0;
    if (!columns.empty()) {
        // Samples are four bytes each, so a 400-byte payload holds 100; the division drops an
        // incomplete sample at the end.
        samples = columns.front()->payloadLength() / 4;
        for (const BinaryDataBlock *column : columns) {
            if (column->payloadLength() / 4 != samples) {
                chunk.status = Status::VaryingSizes;
                return chunk;
            }
        }
    }
    // Without columns samples is 0, so a chunk announcing a count of 0 passes with an empty column
    // list.
    if (samples != chunk.count) {
        chunk.status = Status::OtherCount;
        return chunk;
    }

    chunk.status = Status::Samples;
    for (const BinaryDataBlock *column : columns) {
        QVector<double> values(samples);
        for (int sample = 0; sample < samples; ++sample)
            values[sample] = readLittleEndianFloat(column->payload().constData() + 4 * sample);
        chunk.columns.push_back(values);
    }
    return chunk;
}

} // namespace SignalDisplay
