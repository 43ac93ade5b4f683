// The tuning-program fuzzer's seeds and rules as ordinary test cases, and the
// notifications its seeds hold.

#include "fuzzcorpus.h"
#include "gainlorfuzzcheck.h"

#include <gtest/gtest.h>

namespace {

QByteArray seed(const char *name)
{
    return fuzzcorpus::seed("fuzz_qt_gainlor_frames", name);
}

std::string check(const QByteArray &input)
{
    return fuzzcorpus::check(fuzzcheck::checkGainlorInput, input);
}

// The payloads of a stream (without the piece-size byte), in order, up to
// an oversized frame.
QList<QByteArray> payloadsOf(QByteArray stream)
{
    QList<QByteArray> payloads;
    QByteArray payload;
    for (GainlorFrameStatus status = takeGainlorFrame(stream, &payload);
         status != GainlorFrameStatus::Incomplete && status != GainlorFrameStatus::Oversized;
         status = takeGainlorFrame(stream, &payload)) {
        if (status == GainlorFrameStatus::Payload)
            payloads << payload;
    }
    return payloads;
}

TEST(GainlorFuzzCorpus, SeedsKeepTheRules)
{
    fuzzcorpus::forEachSeed("fuzz_qt_gainlor_frames", [](const QByteArray &input) {
        EXPECT_EQ(check(input), std::string());
        // The stream arriving byte by byte and in one piece.
        for (const char piece : {'\x00', '\xff'})
            EXPECT_EQ(check(piece + input.mid(1)), std::string());
    });
}

TEST(GainlorFuzzCorpus, SeedsHoldWhatTheirNamesSay)
{
    using Kind = GainlorNotification::Kind;
    const auto kinds = [](const char *name) {
        QList<Kind> result;
        for (const QByteArray &payload : payloadsOf(seed(name).mid(1)))
            result << readGainlorNotification(payload).kind;
        return result;
    };
    EXPECT_EQ(kinds("analysis_progress"), QList<Kind>{Kind::AnalysisProgress});
    EXPECT_EQ(kinds("optimization_progress_split"), QList<Kind>{Kind::OptimizationProgress});
    // The second result's gain is no finite number.
    EXPECT_EQ(kinds("two_results"), (QList<Kind>{Kind::OptimizationResult, Kind::Ignored}));
    EXPECT_EQ(kinds("disturbance"), QList<Kind>{Kind::DisturbanceSuppression});
    // Letters before the frame, a misplaced line feed, an empty frame and a
    // negative length are dropped; an array is no notification.
    EXPECT_EQ(kinds("garbage_between"), (QList<Kind>{Kind::AnalysisProgress, Kind::Ignored}));
    EXPECT_EQ(kinds("incomplete"), QList<Kind>{});
    EXPECT_EQ(kinds("leading_zeros"), (QList<Kind>{Kind::Ignored, Kind::Ignored}));

    const GainlorNotification disturbance =
        readGainlorNotification(payloadsOf(seed("disturbance").mid(1)).first());
    EXPECT_EQ(disturbance.frequency, (QVector<double>{1, 10, 100.5}));
    EXPECT_EQ(disturbance.magnitude, (QVector<double>{-3, 0, 0, 0}));

    // PID 3: rejected, with its values as read.
    const GainlorNotification rejected = readGainlorNotification(seed("bare_payload").mid(1));
    EXPECT_EQ(rejected.kind, Kind::RejectedResult);
    EXPECT_EQ(rejected.index, 3);
    EXPECT_EQ(rejected.gain, 0.0);
    EXPECT_EQ(rejected.p, 5e-324);
    EXPECT_EQ(rejected.i, 1.7976931348623157e308);
    EXPECT_FALSE(rejected.signPositive);

    const GainlorNotification result = readGainlorNotification(seed("result_extremes").mid(1));
    EXPECT_EQ(result.kind, Kind::OptimizationResult);
    EXPECT_EQ(result.index, 2);
    EXPECT_EQ(result.gain, 0.0);
    EXPECT_EQ(result.p, 5e-324);
    EXPECT_EQ(result.i, 1.7976931348623157e308);
    EXPECT_EQ(result.d, 0.1);
    EXPECT_TRUE(result.signPositive);

    // A frame, then a length beyond 16 MiB behind leading zeros: the stream
    // stops there.
    QByteArray stream = seed("oversized").mid(1);
    QByteArray payload;
    ASSERT_EQ(takeGainlorFrame(stream, &payload), GainlorFrameStatus::Payload);
    EXPECT_EQ(readGainlorNotification(payload).kind, Kind::AnalysisProgress);
    EXPECT_EQ(takeGainlorFrame(stream, &payload), GainlorFrameStatus::Oversized);
    EXPECT_TRUE(stream.startsWith("000016777217:"));
}

// A result with a number beyond the double range, or a key twice, keeps the
// rules; an empty input is an empty stream.
TEST(GainlorFuzzCorpus, RulesHoldAtTheEdges)
{
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("\x05"),
        QByteArrayLiteral("\x00" "0:\n"),
        QByteArray("\x03{\"method\": \"optimization-result\", \"params\": {\"gain\": -1e400, \"p\": 1, \"i\": 1, \"d\": 1}}"),
        QByteArray("\x03{\"method\": \"analysis-progress\", \"method\": \"optimization-progress\"}"),
        QByteArray("\x02" "999999999999:x\n9999999999999:y\n"),
    };
    for (const QByteArray &input : cases) {
        SCOPED_TRACE(input.toStdString());
        EXPECT_EQ(check(input), std::string());
    }
}

} // namespace
