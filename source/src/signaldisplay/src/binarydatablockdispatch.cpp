#include "SignalDisplay/binarydatablockdispatch.h"

#include "littleendianfloat.h"

#include <stdexcept>

namespace SignalDisplay {

void dispatchBinaryDataBlock(const BinaryDataBlockHandlerTable &handlers,
                             const BinaryDataBlock &block)
{
    const auto entry = handlers.find(blockTypeIndex(block));
    if (entry == handlers.end() || !entry->second)
        return;
    try {
        entry->second(block);
    } catch (const std::out_of_range &) {
        // A block that does not fit its consumer is skipped; the next one
        // is dispatched as usual.
    }
}

void dispatchBinaryDataBlocks(const std::vector<BinaryDataBlock> &blocks,
                              const BinaryDataBlockHandlerTable &handlers)
{
    for (const BinaryDataBlock &block : blocks)
        dispatchBinaryDataBlock(handlers, block);
}

void assignFloatArray(const BinaryDataBlock &block, QVector<double> &target)
{
    const QByteArray &payload = block.payload();
    if (payload.size() % 4 != 0)
        return;
    const int count = payload.size() / 4;
    target.resize(count);
    const char *data = payload.constData();
    // One detach for the whole array, not one check per element.
    double *out = target.data();
    for (int i = 0; i < count; ++i)
        out[i] = readLittleEndianFloat(data + 4 * i);
}

} // namespace SignalDisplay
