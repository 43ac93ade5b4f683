// Calibration scans against the scripted controller, with a motor that follows
// its set position and a meter channel that reads a wavelength per position.

#include "calibrationdevicetest.h"
#include "testpeer/deadline.h"

#include <MotorCalibration/motorcalibrationscanner.h>

using namespace calibrationtest;

namespace {

// Longer than the monitoring interval of the motor positions (100 ms), as a
// calibration settles: the update of one sample's set position then arrives
// before the next sample is started.
constexpr int kSettleMs = 150;

// Gives each position its own wavelength, so a reading paired with the wrong position is noticed:
// 667 reads 770.667. Dividing by 1000.0 keeps the fraction that an integer division would drop.
double wavelengthAt(int position)
{
    return 770.0 + position / 1000.0;
}

// Every test here starts with a motor that follows the set position on its own; a test that needs
// to move it by hand has to stop it first.
class ScannerTest : public CalibrationDeviceTest
{
protected:
    void SetUp() override
    {
        CalibrationDeviceTest::SetUp();
        // A fatal failure in the base SetUp() returns only from that function. Without this check
        // the motor would be started on a half-prepared fixture.
        if (HasFatalFailure())
            return;
        startMotor(&wavelengthAt);
    }

    std::unique_ptr<MotorCalibrationScanner> makeScanner(WavemeterChannel *meterChannel)
    {
        return monitored([&] { return std::make_unique<MotorCalibrationScanner>(1, meterChannel); });
    }

    // Collects one argument of every recorded signal, the first by default, so whole sequences can
    // be compared at once.
    static std::vector<int> ints(const QSignalSpy &spy, int argument = 0)
    {
        std::vector<int> values;
        for (const QList<QVariant> &arguments : spy)
            values.push_back(arguments.at(argument).toInt());
        return values;
    }

    static std::vector<bool> bools(const QSignalSpy &spy)
    {
        std::vector<bool> values;
        for (const QList<QVariant> &arguments : spy)
            values.push_back(arguments.at(0).toBool());
        return values;
    }
};

} // namespace

// A refused scan is silent: it emits neither finishedChanged nor indexChanged and writes no
// position. Two samples are too few, while three are accepted in the tests below.
TEST_F(ScannerTest, RefusesScansWithoutRangeOrTooFewSamples)
{
    auto scanner = makeScanner(&channel);
    QSignalSpy finished(scanner.get(), &MotorCalibrationScanner::finishedChanged);
    QSignalSpy index(scanner.get(), &MotorCalibrationScanner::indexChanged);
    EXPECT_FALSE(scanner->start(100, 100, 10));
    EXPECT_FALSE(scanner->start(0, 1000, 2));
    EXPECT_FALSE(scanner->start(0, 1000, -3));
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_TRUE(index.isEmpty());
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(peer->received(testpeer::Line::Command).find("param-set!"), std::string::npos);
}

TEST_F(ScannerTest, SamplesAreSpacedEvenlyWithTruncation)
{
    struct Case
    {
        int from;
        int to;
        int count;
        std::vector<int> positions;
    };
    // The offset from the start is truncated, not the position. From 1000 to 0 with 4 samples, the
    // second offset is -1000 / 3 = -333, giving 667 where truncating 666.67 would give 666; the
    // third is -2000 / 3 = -666, giving 334. The last sample lands exactly on the end.
    const Case cases[] = {
        {0, 1000, 3, {0, 500, 1000}},
        {1000, 0, 4, {1000, 667, 334, 0}},
        {-7, 8, 4, {-7, -2, 3, 8}},
    };
    for (const Case &c : cases) {
        auto scanner = makeScanner(&channel);
        scanner->setSettleTime(kSettleMs);
        QSignalSpy samples(scanner.get(), &MotorCalibrationScanner::newSample);
        QSignalSpy finished(scanner.get(), &MotorCalibrationScanner::finishedChanged);
        QSignalSpy index(scanner.get(), &MotorCalibrationScanner::indexChanged);
        ASSERT_TRUE(scanner->start(c.from, c.to, c.count));
        // finishedChanged comes twice per scan, false at the start and true at the end, so a count
        // of 2 means the scan is over.
        ASSERT_TRUE(waitFor([&] { return finished.count() == 2; })) << c.from << ".." << c.to;
        EXPECT_EQ(bools(finished), (std::vector<bool>{false, true}));
        EXPECT_EQ(ints(samples), c.positions);
        for (int i = 0; i < samples.count(); ++i)
            EXPECT_EQ(samples.at(i).at(1).toDouble(), wavelengthAt(c.positions[i]));
        // The index is reported as 0 at the start and then once after each sample, so 3 samples
        // give 0, 1, 2, 3.
        std::vector<int> indices{0};
        for (int n = 1; n <= c.count; ++n)
            indices.push_back(n);
        EXPECT_EQ(ints(index), indices);
        EXPECT_FALSE(scanner->failed());
    }
    EXPECT_TRUE(debug.contains("scanner: starting step 0"));
    EXPECT_TRUE(debug.contains("scanner: received sample: motor 667  wavelength 770.667"));
    EXPECT_TRUE(debug.contains("scanner: finihsed!"));
}

TEST_F(ScannerTest, ProgressIsTheTruncatedPercentage)
{
    auto scanner = makeScanner(&channel);
    scanner->setSettleTime(kSettleMs);
    QSignalSpy progress(scanner.get(), &MotorCalibrationScanner::progressChanged);
    QSignalSpy finished(scanner.get(), &MotorCalibrationScanner::finishedChanged);
    ASSERT_TRUE(scanner->start(0, 29, 30));
    // Thirty samples at 150 ms settle for 4.5 s in total, before any travel or messages, hence the
    // explicit deadline.
    ASSERT_TRUE(waitFor([&] { return finished.count() == 2; }, testpeer::kDeadlineMs));
    std::vector<int> expected{0};
    for (int n = 1; n <= 30; ++n)
        expected.push_back(n * 100 / 30);
    EXPECT_EQ(ints(progress), expected);
    // Fixed numbers check the formula above as well: 100 / 30 gives 3, 300 / 30 gives 10 and 400 /
    // 30 gives 13.
    EXPECT_EQ(expected[1], 3);
    EXPECT_EQ(expected[3], 10);
    EXPECT_EQ(expected[4], 13);
}

TEST_F(ScannerTest, ExtremePositionsDoNotOverflow)
{
    // Only the first step is taken; its position and the step arithmetic of
    // the span of the whole int range are checked through the written value.
    auto scanner = makeScanner(&channel);
    // With the follower stopped, the scan advances only when the test reports a position.
    motor->stop();
    // The span is -4294967295, which does not fit a 32-bit int. Half of it truncates to
    // -2147483647, and added to the start this gives 0. The lower end is written as a subtraction
    // because 2147483648 is no int literal.
    ASSERT_TRUE(scanner->start(2147483647, -2147483647 - 1, 3));
    ASSERT_TRUE(controllerReceived("(param-set! 'laser1:dl:motor:position-set 2147483647)\n"));
    // The middle position is -0.5 truncated toward zero.
    moveActualTo(2147483647);
    ASSERT_TRUE(controllerReceived("(param-set! 'laser1:dl:motor:position-set 0)\n"));
    scanner->abort();
}

TEST_F(ScannerTest, RunningScanRefusesAnotherStartAndAbortEndsIt)
{
    auto scanner = makeScanner(&channel);
    // A minute of settling makes sure the first sample is still in progress during the refused
    // start and the abort.
    scanner->setSettleTime(60000);
    QSignalSpy finished(scanner.get(), &MotorCalibrationScanner::finishedChanged);
    QSignalSpy samples(scanner.get(), &MotorCalibrationScanner::newSample);
    ASSERT_TRUE(scanner->start(0, 1000, 3));
    ASSERT_TRUE(waitFor([&] { return debug.contains("sampler: reached target position"); }));
    EXPECT_FALSE(scanner->start(0, 2000, 3));

    scanner->abort();
    // abort() reports the end before it returns, and an aborted scan does not count as failed.
    EXPECT_EQ(bools(finished), (std::vector<bool>{false, true}));
    EXPECT_TRUE(debug.contains("scanner: aborting"));
    EXPECT_FALSE(scanner->failed());

    // Accepted again although the sampler is still settling: the start idles
    // it first.
    scanner->setSettleTime(kSettleMs);
    // The new settle time does not shorten a settling that already runs. If the start left the
    // sampler as it was, the old minute would still block the new scan.
    ASSERT_TRUE(scanner->start(0, 1000, 3));
    ASSERT_TRUE(waitFor([&] { return finished.count() == 4; }));
    EXPECT_EQ(ints(samples), (std::vector<int>{0, 500, 1000}));

    // abort() reports the end also when nothing runs.
    scanner->abort();
    EXPECT_EQ(bools(finished), (std::vector<bool>{false, true, false, true, true}));
}

// Aborting the scan leaves the sampler settling, so its sample still arrives. The scanner must
// then drop it: no newSample, no index step and no move to 500.
TEST_F(ScannerTest, SampleAfterAbortChangesNothing)
{
    auto scanner = makeScanner(&channel);
    scanner->setSettleTime(200);
    QSignalSpy samples(scanner.get(), &MotorCalibrationScanner::newSample);
    QSignalSpy index(scanner.get(), &MotorCalibrationScanner::indexChanged);
    ASSERT_TRUE(scanner->start(0, 1000, 3));
    ASSERT_TRUE(waitFor([&] { return debug.contains("sampler: reached target position"); }));
    scanner->abort();
    // Waits until the late sample has really come in; otherwise the checks for absence below would
    // pass merely by being early.
    ASSERT_TRUE(waitFor([&] { return debug.contains("scanner: received sample: motor 0  wavelength 770"); }));
    ASSERT_TRUE(roundTrip());
    EXPECT_TRUE(samples.isEmpty());
    EXPECT_EQ(ints(index), std::vector<int>{0});
    EXPECT_EQ(peer->received(testpeer::Line::Command).find("position-set 500"), std::string::npos);
}

TEST_F(ScannerTest, SamplerErrorEndsTheScanAsFailed)
{
    auto scanner = makeScanner(&channel);
    scanner->setSettleTime(kSettleMs);
    QSignalSpy samples(scanner.get(), &MotorCalibrationScanner::newSample);
    QSignalSpy finished(scanner.get(), &MotorCalibrationScanner::finishedChanged);
    QSignalSpy errors(scanner.get(), &MotorCalibrationScanner::error);
    // The controller refuses the second position.
    bool scripted = false;
    // newSample is emitted before the next position is written, so a refusal scripted here hits
    // the write of 500. The flag keeps later samples, those of the second scan included, from
    // scripting another one.
    QObject::connect(scanner.get(), &MotorCalibrationScanner::newSample, [this, &scripted] {
        if (!scripted)
            peer->script(testpeer::Verb::ParamSet, kPositionSet, testpeer::Reply::error(-13, "invalid value"), 1);
        scripted = true;
    });
    ASSERT_TRUE(scanner->start(0, 1000, 3));
    ASSERT_TRUE(waitFor([&] { return finished.count() == 2; }));
    EXPECT_TRUE(scanner->failed());
    EXPECT_EQ(ints(samples), std::vector<int>{0});
    const std::vector<int> codes = ints(errors);
    ASSERT_FALSE(codes.empty());
    // Only the last code is compared, as codes of 0 from starting samples may come before it.
    EXPECT_EQ(codes.back(), 1);
    EXPECT_TRUE(debug.contains("scanner: received error"));
    ASSERT_TRUE(roundTrip());
    // The error ends the scan once; no further finishedChanged follows after the round trip.
    EXPECT_EQ(finished.count(), 2);

    // A new scan starts clean.
    ASSERT_TRUE(scanner->start(0, 1000, 3));
    EXPECT_FALSE(scanner->failed());
    ASSERT_TRUE(waitFor([&] { return finished.count() == 4; }));
    EXPECT_FALSE(scanner->failed());
}

TEST_F(ScannerTest, StartWhoseFirstSampleCannotStartEndsFailed)
{
    auto scanner = makeScanner(nullptr);
    QSignalSpy finished(scanner.get(), &MotorCalibrationScanner::finishedChanged);
    QSignalSpy errors(scanner.get(), &MotorCalibrationScanner::error);
    EXPECT_FALSE(scanner->start(0, 1000, 3));
    EXPECT_TRUE(scanner->failed());
    // Unlike a scan refused for its arguments, this one was begun, so both the start and the end
    // are reported although start() returns false.
    EXPECT_EQ(bools(finished), (std::vector<bool>{false, true}));
    EXPECT_EQ(ints(errors), (std::vector<int>{0, 2}));
    // Not stuck: the next start is taken (and fails the same way).
    EXPECT_FALSE(scanner->start(0, 1000, 3));
    // Two more signals on top of the first two show that the second start was really attempted and
    // not turned away as already running.
    EXPECT_EQ(finished.count(), 4);
}

TEST_F(ScannerTest, SettleTimeIsPassedOn)
{
    auto scanner = makeScanner(&channel);
    QSignalSpy changed(scanner.get(), &MotorCalibrationScanner::settleTimeChanged);
    scanner->setSettleTime(750);
    // The signal carries the new value and is emitted within the setter, so no waiting is needed.
    EXPECT_EQ(ints(changed), std::vector<int>{750});
}
