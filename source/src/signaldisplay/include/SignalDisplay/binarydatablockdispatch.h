#ifndef SIGNALDISPLAY_BINARYDATABLOCKDISPATCH_H
#define SIGNALDISPLAY_BINARYDATABLOCKDISPATCH_H

// Routing of parsed data blocks to the code that consumes their type: a table
// from block type index to handler, the loops that hand every block to the
// handler of its type, and the adapters from which handlers are made.
//
//   QVector<double> x;
//   BinaryDataBlockHandlerTable handlers;
//   handlers[BlockTypeX] = [&x](const BinaryDataBlock &b) { assignFloatArray(b, x); };
//   handlers[BlockTypeLockPoint] = [item](const BinaryDataBlock &b) {
//       forwardLockPoint(b, item, &CandidatesItem::setLockPoint); };
//   dispatchBinaryDataBlocks(parseBinaryDataBlocks(value), handlers);

#include "SignalDisplay/binarydatablock.h"
#include "SignalDisplay/lockpoint.h"

#include <QVector>

#include <functional>
#include <map>
#include <vector>

namespace SignalDisplay {

using BinaryDataBlockHandler = std::function<void(const BinaryDataBlock &)>;
// Type index -> handler; an index without entry has no consumer. The handlers
// hold plain pointers to targets that the caller keeps alive while it
// dispatches.
using BinaryDataBlockHandlerTable = std::map<int, BinaryDataBlockHandler>;

// Calls the handler registered for the block's type index, if any. A
// std::out_of_range thrown by the handler is swallowed; other exceptions pass.
void dispatchBinaryDataBlock(const BinaryDataBlockHandlerTable &handlers,
                             const BinaryDataBlock &block);

// Dispatches every block in order: of repeated float-array blocks the last
// wins, records of repeated list blocks accumulate.
void dispatchBinaryDataBlocks(const std::vector<BinaryDataBlock> &blocks,
                              const BinaryDataBlockHandlerTable &handlers);

// Overwrites target with the block's little-endian float32 values. A payload
// whose length is not a multiple of 4 leaves target unchanged; an empty one
// empties it.
void assignFloatArray(const BinaryDataBlock &block, QVector<double> &target);

// Calls (object->*member)(lockPoint) with the block's first lock-point record
// when that record is valid; bytes after it are ignored.
template <typename Object, typename Member>
void forwardLockPoint(const BinaryDataBlock &block, Object *object, Member member)
{
    const LockPointRecord record = readLockPointRecord(block, 0);
    if (record.valid)
        std::invoke(member, object, record.lockPoint);
}

// Calls (object->*member)(lockPoint) once per record of the block, in payload
// order, up to the first invalid record.
template <typename Object, typename Member>
void forwardLockPointList(const BinaryDataBlock &block, Object *object, Member member)
{
    for (const LockPointRecord &record : readLockPointRecords(block))
        std::invoke(member, object, record.lockPoint);
}

} // namespace SignalDisplay

#endif // SIGNALDISPLAY_BINARYDATABLOCKDISPATCH_H
