// The reader, the lock-point records and the dispatch against byte vectors
// packed by an independent Python script (make_block_vectors.py, with struct),
// which also states the result each vector must give.

#include <SignalDisplay/binarydatablock.h>
#include <SignalDisplay/binarydatablockdispatch.h>
#include <SignalDisplay/lockpoint.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QVector>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace SignalDisplay;

// Runs the script once; an empty array when it failed (the failure is reported).
QJsonArray vectorCases()
{
    // A static local, so the script runs on the first call and the tests in this process share the
    // result. A failure is kept as well: it is reported once, in the test that called first, and
    // later calls get the empty array without another attempt.
    static const QJsonArray cases = [] {
        QProcess script;
        script.start(QStringLiteral(SIGNALDISPLAY_PYTHON),
                     {QStringLiteral(SIGNALDISPLAY_VECTOR_SCRIPT)});
        // waitForFinished is also false when the process could not be started. The exit status is
        // checked before the exit code, because the code means nothing after a crash.
        if (!script.waitForFinished(60000) || script.exitStatus() != QProcess::NormalExit
            || script.exitCode() != 0) {
            // ADD_FAILURE is used because the fatal ASSERT macros need a function that returns
            // void, and this one returns an array.
            ADD_FAILURE() << "the vector script failed: " << script.errorString().toStdString() << "\n"
                          << script.readAllStandardError().toStdString();
            return QJsonArray();
        }
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(script.readAllStandardOutput(), &error);
        if (error.error != QJsonParseError::NoError) {
            ADD_FAILURE() << "the vector script wrote no JSON: " << error.errorString().toStdString();
            return QJsonArray();
        }
        // If "cases" is missing or is not an array, Qt gives an empty array here and reports no
        // error.
        return document.object().value(QStringLiteral("cases")).toArray();
    }();
    return cases;
}

// The script writes its bytes as hex text, since a JSON string cannot carry arbitrary raw bytes.
QByteArray fromHex(const QJsonValue &value)
{
    return QByteArray::fromHex(value.toString().toLatin1());
}

// One list for each destination, in order of arrival, to be compared with the script's list of the
// same kind.
struct Sink
{
    void setLockPoint(const LockPoint &point) { lockPoints.push_back(point); }
    void setTrackingPoint(const LockPoint &point) { trackingPoints.push_back(point); }
    void addCandidate(const LockPoint &point) { candidates.push_back(point); }

    std::vector<LockPoint> lockPoints;
    std::vector<LockPoint> trackingPoints;
    std::vector<LockPoint> candidates;
};

void expectPoints(const std::vector<LockPoint> &points, const QJsonArray &expected, const char *what)
{
    SCOPED_TRACE(what);
    // The sizes must agree before the loop indexes points. A failure here leaves only this helper,
    // and the calling test goes on with its next check.
    ASSERT_EQ(static_cast<int>(points.size()), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        // Each expected point is an array of x, y and type, in that order.
        const QJsonArray point = expected.at(i).toArray();
        EXPECT_DOUBLE_EQ(points[i].position.x(), point.at(0).toDouble()) << i;
        EXPECT_DOUBLE_EQ(points[i].position.y(), point.at(1).toDouble()) << i;
        EXPECT_EQ(points[i].type, point.at(2).toInt()) << i;
    }
}

void expectVector(const QVector<double> &values, const QJsonValue &expected, const char *what)
{
    SCOPED_TRACE(what);
    // null: the handler left the target as it was.
    const QJsonArray array = expected.isNull() ? QJsonArray{9.0} : expected.toArray();
    // Null and an empty array mean different things: null expects the single 9.0 that the dispatch
    // test starts with, an empty array expects a target that was cleared. The 9.0 here and the one
    // there must change together.
    ASSERT_EQ(values.size(), array.size());
    for (int i = 0; i < array.size(); ++i)
        EXPECT_DOUBLE_EQ(values[i], array.at(i).toDouble()) << i;
}

TEST(DataBlockVectors, ScriptGivesTheCases)
{
    // The other tests loop over the cases and would pass with none. This lower limit makes a
    // script that gives too few cases show up.
    EXPECT_GE(vectorCases().size(), 20);
}

TEST(DataBlockVectors, Parser)
{
    for (const QJsonValue &entry : vectorCases()) {
        const QJsonObject c = entry.toObject();
        // Adds the case name to each failure, as all cases run inside one test.
        SCOPED_TRACE(c.value(QStringLiteral("name")).toString().toStdString());
        const QByteArray value = fromHex(c.value(QStringLiteral("value")));
        const QJsonArray expected = c.value(QStringLiteral("blocks")).toArray();

        const std::vector<BinaryDataBlock> blocks = parseBinaryDataBlocks(value);
        ASSERT_EQ(static_cast<int>(blocks.size()), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            const QJsonObject e = expected.at(i).toObject();
            const BinaryDataBlock &block = blocks[i];
            EXPECT_TRUE(block.isValid());
            // Where char is signed, a tag above 127 would be negative, while the script states the
            // byte as 0 to 255.
            EXPECT_EQ(static_cast<unsigned char>(block.tag()), e.value(QStringLiteral("tag")).toInt());
            EXPECT_EQ(blockTypeIndex(block), e.value(QStringLiteral("typeIndex")).toInt());
            EXPECT_EQ(block.blockOffset(), e.value(QStringLiteral("blockOffset")).toInt());
            // Offsets count from the start of the whole value. The header is the tag, the length
            // digits and a zero byte, so a block at offset 0 with a length of 12 has its payload
            // at 4 and the next block at 16.
            EXPECT_EQ(block.payloadOffset(), e.value(QStringLiteral("payloadOffset")).toInt());
            EXPECT_EQ(block.payloadLength(), e.value(QStringLiteral("payloadLength")).toInt());
            EXPECT_EQ(block.payload(), fromHex(e.value(QStringLiteral("payload"))));
            // The same block read on its own at its offset.
            const BinaryDataBlock alone(value, block.blockOffset());
            EXPECT_TRUE(alone.isValid());
            // Reading a block alone must give the same end as reading it in sequence, so the
            // parser can step from block to block by this offset.
            EXPECT_EQ(alone.nextBlockOffset(), block.nextBlockOffset());
        }
    }
}

TEST(DataBlockVectors, LockPointRecords)
{
    for (const QJsonValue &entry : vectorCases()) {
        const QJsonObject c = entry.toObject();
        SCOPED_TRACE(c.value(QStringLiteral("name")).toString().toStdString());
        const QJsonArray expected = c.value(QStringLiteral("blocks")).toArray();
        const std::vector<BinaryDataBlock> blocks = parseBinaryDataBlocks(fromHex(c.value(QStringLiteral("value"))));
        ASSERT_EQ(static_cast<int>(blocks.size()), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const char tag = blocks[i].tag();
            // Only these three tags carry lock point records; other payloads are not read as such.
            if (tag != 'c' && tag != 'l' && tag != 't')
                continue;
            std::vector<LockPoint> points;
            for (const LockPointRecord &record : readLockPointRecords(blocks[i])) {
                EXPECT_TRUE(record.valid);
                // Records lie back to back, so the end of each is a multiple of the record size.
                // points does not hold the current record yet, hence the + 1: with 9-byte records
                // the first ends at 9 and the second at 18.
                EXPECT_EQ(record.nextOffset, lockPointRecordSize * static_cast<int>(points.size() + 1));
                points.push_back(record.lockPoint);
            }
            // Only the records the reader returned are compared, so the script's list must end
            // where the reader stops.
            expectPoints(points, expected.at(i).toObject().value(QStringLiteral("records")).toArray(), "records");
        }
    }
}

TEST(DataBlockVectors, DispatchToTheMonitorsHandlers)
{
    for (const QJsonValue &entry : vectorCases()) {
        const QJsonObject c = entry.toObject();
        SCOPED_TRACE(c.value(QStringLiteral("name")).toString().toStdString());
        // Created anew for each case, so nothing carries over. expectVector relies on the 9.0 to
        // recognize a target that was not written.
        QVector<double> x{9.0}, y{9.0}, y2{9.0};
        Sink sink;
        BinaryDataBlockHandlerTable handlers;
        // The handlers hold references to locals of this round. The table is local to the same
        // round, so none of them is called after its target is gone.
        handlers[BlockTypeX] = [&x](const BinaryDataBlock &b) { assignFloatArray(b, x); };
        handlers[BlockTypeChannel1] = [&y](const BinaryDataBlock &b) { assignFloatArray(b, y); };
        handlers[BlockTypeChannel2] = [&y2](const BinaryDataBlock &b) { assignFloatArray(b, y2); };
        handlers[BlockTypeLockPoint] = [&sink](const BinaryDataBlock &b) {
            forwardLockPoint(b, &sink, &Sink::setLockPoint);
        };
        handlers[BlockTypeTrackingPoint] = [&sink](const BinaryDataBlock &b) {
            forwardLockPoint(b, &sink, &Sink::setTrackingPoint);
        };
        handlers[BlockTypeCandidates] = [&sink](const BinaryDataBlock &b) {
            forwardLockPointList(b, &sink, &Sink::addCandidate);
        };
        dispatchBinaryDataBlocks(parseBinaryDataBlocks(fromHex(c.value(QStringLiteral("value")))), handlers);

        const QJsonObject expected = c.value(QStringLiteral("dispatch")).toObject();
        // The keys follow the block tags, so "y" and "Y" are two different channels.
        expectVector(x, expected.value(QStringLiteral("x")), "x");
        expectVector(y, expected.value(QStringLiteral("y")), "y");
        expectVector(y2, expected.value(QStringLiteral("Y")), "Y");
        // All three lists are compared in every case, so a point sent to the wrong destination
        // shows up as well.
        expectPoints(sink.lockPoints, expected.value(QStringLiteral("lockPoints")).toArray(), "lock points");
        expectPoints(sink.trackingPoints, expected.value(QStringLiteral("trackingPoints")).toArray(),
                     "tracking points");
        expectPoints(sink.candidates, expected.value(QStringLiteral("candidates")).toArray(), "candidates");
    }
}

} // namespace
