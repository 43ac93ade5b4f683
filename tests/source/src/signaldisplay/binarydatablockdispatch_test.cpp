// Dispatching parsed blocks to the handlers of their types.

#include "blockbuilder.h"

#include <SignalDisplay/binarydatablockdispatch.h>

#include <QVector>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using namespace SignalDisplay;
using namespace blocktest;

// Stands in for the candidates plot item.
struct LockPointSink
{
    // Takes its point by value while the two setters below take a reference, so the forwarding
    // helpers are tried with both signatures.
    void setLockPoint(LockPoint point) { lockPoints.push_back(point); }
    void setTrackingPoint(const LockPoint &point) { trackingPoints.push_back(point); }
    void addCandidate(const LockPoint &point) { candidates.push_back(point); }

    // Points are kept in the order they arrive. Nothing clears these lists, so they add up over
    // several dispatch calls in one test.
    std::vector<LockPoint> lockPoints;
    std::vector<LockPoint> trackingPoints;
    std::vector<LockPoint> candidates;
};

// The handlers of a monitor: x and both channels, lock point, tracking point
// and candidates.
class Dispatch : public ::testing::Test
{
protected:
    // The handlers capture the fixture itself, so each one writes to the vectors and the sink that
    // the test body then reads. The table and its targets are members of the same object, so a
    // handler cannot outlive its target.
    void SetUp() override
    {
        handlers[BlockTypeX] = [this](const BinaryDataBlock &b) { assignFloatArray(b, x); };
        handlers[BlockTypeChannel1] = [this](const BinaryDataBlock &b) { assignFloatArray(b, y1); };
        handlers[BlockTypeChannel2] = [this](const BinaryDataBlock &b) { assignFloatArray(b, y2); };
        handlers[BlockTypeLockPoint] = [this](const BinaryDataBlock &b) {
            forwardLockPoint(b, &sink, &LockPointSink::setLockPoint);
        };
        handlers[BlockTypeTrackingPoint] = [this](const BinaryDataBlock &b) {
            forwardLockPoint(b, &sink, &LockPointSink::setTrackingPoint);
        };
        handlers[BlockTypeCandidates] = [this](const BinaryDataBlock &b) {
            forwardLockPointList(b, &sink, &LockPointSink::addCandidate);
        };
    }

    // Uses the table as it stands at the time of the call, so a test may add handlers or clear the
    // table first.
    void dispatch(const QByteArray &value)
    {
        dispatchBinaryDataBlocks(parseBinaryDataBlocks(value), handlers);
    }

    BinaryDataBlockHandlerTable handlers;
    // 9.0 marks an untouched target. No float payload in these tests contains it, so a vector
    // still holding 9.0 was not written, while an emptied one has size 0.
    QVector<double> x{9.0};
    QVector<double> y1{9.0};
    QVector<double> y2{9.0};
    LockPointSink sink;
};

TEST_F(Dispatch, RoutesEveryBlockToItsHandler)
{
    // The tags differ by case: 'y' ends up in y1 and 'Y' in y2. The 'c' payload is two 9-byte
    // records back to back, 18 bytes, and must give two candidates.
    dispatch(block('x', floats({0.0f, 1.0f, 2.0f})) + block('y', floats({0.5f, 1.5f, 2.5f}))
             + block('Y', floats({-1.0f, -2.0f, -3.0f})) + block('l', lockPoint(1.0f, 2.0f, 1))
             + block('t', lockPoint(3.0f, 4.0f, 2))
             + block('c', lockPoint(5.0f, 6.0f, 3) + lockPoint(7.0f, 8.0f, 4)));
    // These values are exact in binary, so widening from float to double loses nothing and an
    // exact comparison holds.
    EXPECT_EQ(x, (QVector<double>{0.0, 1.0, 2.0}));
    EXPECT_EQ(y1, (QVector<double>{0.5, 1.5, 2.5}));
    EXPECT_EQ(y2, (QVector<double>{-1.0, -2.0, -3.0}));
    ASSERT_EQ(sink.lockPoints.size(), 1u);
    EXPECT_EQ(sink.lockPoints[0].position, QPointF(1.0, 2.0));
    EXPECT_EQ(sink.lockPoints[0].type, 1);
    ASSERT_EQ(sink.trackingPoints.size(), 1u);
    EXPECT_EQ(sink.trackingPoints[0].type, 2);
    ASSERT_EQ(sink.candidates.size(), 2u);
    EXPECT_EQ(sink.candidates[1].position, QPointF(7.0, 8.0));
}

TEST_F(Dispatch, BlocksWithoutHandlerChangeNothing)
{
    // The size is given explicitly because a string literal would end at its first zero byte.
    QByteArray recorderIndex = QByteArray(8, '\0');
    // The 'a' tag does have a handler slot, BlockTypeChannel1Lower, but SetUp leaves it unset.
    dispatch(block('s', "anything") + block('i', recorderIndex) + block('a', floats({1.0f}))
             + block('?', "x"));
    EXPECT_EQ(x, QVector<double>{9.0});
    EXPECT_EQ(y1, QVector<double>{9.0});
    EXPECT_TRUE(sink.lockPoints.empty());
    EXPECT_TRUE(sink.candidates.empty());
}

TEST_F(Dispatch, RepeatedBlocks)
{
    // The last float array wins; candidate records accumulate.
    dispatch(block('y', floats({1.0f, 2.0f})) + block('c', lockPoint(1.0f, 1.0f, 1))
             + block('y', floats({3.0f})) + block('c', lockPoint(2.0f, 2.0f, 2)));
    // The second array is shorter than the first, so a leftover 2.0 would show if the values were
    // only overwritten in place.
    EXPECT_EQ(y1, QVector<double>{3.0});
    ASSERT_EQ(sink.candidates.size(), 2u);
    EXPECT_EQ(sink.candidates[0].type, 1);
    EXPECT_EQ(sink.candidates[1].type, 2);
}

TEST_F(Dispatch, FloatArrayLengthRules)
{
    // The length must be a multiple of 4. 10 bytes would be two floats and a rest of 2, so nothing
    // is assigned at all. 0 is a multiple of 4, so an empty payload is a valid array of no values
    // and clears the target.
    const struct
    {
        const char *what;
        QByteArray payload;
        QVector<double> expected;
    } cases[] = {
        {"10 bytes leave the target", QByteArray(10, '\0'), QVector<double>{9.0}},
        {"1 byte leaves the target", QByteArray(1, '\0'), QVector<double>{9.0}},
        {"0 bytes empty it", QByteArray(), QVector<double>{}},
        {"12 bytes give 3 values", floats({1.0f, -2.0f, 0.25f}), QVector<double>{1.0, -2.0, 0.25}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh target for each case, so that one result cannot hide the next.
        QVector<double> target{9.0};
        assignFloatArray(BinaryDataBlock(block('y', c.payload), 0), target);
        EXPECT_EQ(target, c.expected);
    }

    // A longer target is cut to the payload's values.
    QVector<double> longer{1.0, 2.0, 3.0, 4.0, 5.0};
    assignFloatArray(BinaryDataBlock(block('y', floats({7.0f, 8.0f})), 0), longer);
    EXPECT_EQ(longer, (QVector<double>{7.0, 8.0}));
}

TEST_F(Dispatch, SingleLockPointNeedsAWholeRecord)
{
    // left(8) keeps both floats and cuts off the type byte, one byte short of a record.
    dispatch(block('l', lockPoint(1.0f, 2.0f, 1).left(8)));
    EXPECT_TRUE(sink.lockPoints.empty());

    // 18 bytes: only the first record counts.
    dispatch(block('l', lockPoint(1.0f, 2.0f, 1) + lockPoint(3.0f, 4.0f, 2)));
    ASSERT_EQ(sink.lockPoints.size(), 1u);
    EXPECT_EQ(sink.lockPoints[0].position, QPointF(1.0, 2.0));

    // A bad type forwards nothing.
    dispatch(block('t', lockPoint(1.0f, 2.0f, 9)));
    // The record has its full 9 bytes here, so it is the type 9 alone that stops it.
    EXPECT_TRUE(sink.trackingPoints.empty());
}

TEST_F(Dispatch, CandidateListEndsAtTheFirstInvalidRecord)
{
    // The second record has type 7, which is not accepted. The third would be valid with type 2,
    // but reading stops before it, so one candidate is left and not two.
    dispatch(block('c', lockPoint(1.0f, 2.0f, 1) + lockPoint(3.0f, 4.0f, 7) + lockPoint(5.0f, 6.0f, 2)));
    ASSERT_EQ(sink.candidates.size(), 1u);
    EXPECT_EQ(sink.candidates[0].position, QPointF(1.0, 2.0));
}

TEST_F(Dispatch, OutOfRangeErrorInAHandlerIsSwallowed)
{
    // A handler that indexes past its data, as a consumer with a fixed
    // number of slots might.
    std::vector<int> cells(2, 0);
    // With two cells only the indexes 0 and 1 exist. The payload of 5 bytes makes at(5) throw
    // std::out_of_range, and the payload "abc" further down does the same with at(3).
    handlers[BlockTypeChannel1Lower] = [&cells](const BinaryDataBlock &b) {
        cells.at(static_cast<std::size_t>(b.payloadLength())) = 1;
    };
    const QByteArray value = block('a', QByteArray(5, '\0')) + block('x', floats({4.0f}));
    EXPECT_NO_THROW(dispatch(value));
    // The block behind the failing one was still dispatched.
    EXPECT_EQ(x, QVector<double>{4.0});

    // A single block, too.
    EXPECT_NO_THROW(dispatchBinaryDataBlock(handlers, BinaryDataBlock(block('a', "abc"), 0)));
}

TEST_F(Dispatch, OtherErrorsPass)
{
    // std::runtime_error is not related to std::out_of_range, so it must reach the caller.
    handlers[BlockTypeChannel1Lower] = [](const BinaryDataBlock &) {
        throw std::runtime_error("not mine to swallow");
    };
    // The payload is empty, yet the handler has to run for the error to appear: a block of length
    // zero is dispatched like the others.
    EXPECT_THROW(dispatch(block('a', QByteArray())), std::runtime_error);
}

TEST_F(Dispatch, EmptyHandlerTable)
{
    // Without entries even the tags that SetUp had covered are skipped, and no error is raised.
    handlers.clear();
    dispatch(block('x', floats({1.0f})) + block('c', lockPoint(1.0f, 1.0f, 1)));
    EXPECT_EQ(x, QVector<double>{9.0});
    EXPECT_TRUE(sink.candidates.empty());
}

} // namespace
