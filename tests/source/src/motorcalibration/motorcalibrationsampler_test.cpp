// One calibration sample against the scripted controller: the motor's set and
// actual positions travel through the device layer, the settle timer runs for
// real, and the meter channel is read at its end.

#include "calibrationdevicetest.h"

#include <MotorCalibration/motorcalibrationsampler.h>

#include <QElapsedTimer>

using namespace calibrationtest;

namespace {

// Each test builds its own sampler, since laser number, channel and scripted replies differ from
// case to case. The base fixture supplies the controller peer, the default channel and the
// captured debug and fatal records that the tests read.
class SamplerTest : public CalibrationDeviceTest
{
protected:
    // The channel is handed over as a raw pointer and may be null. The caller keeps ownership,
    // which lets a test destroy the channel while the sampler still lives.
    std::unique_ptr<MotorCalibrationSampler> makeSampler(int laser, WavemeterChannel *meterChannel)
    {
        return monitored([&] { return std::make_unique<MotorCalibrationSampler>(laser, meterChannel); });
    }

    // A value telegram of the set position on the monitoring line, whatever
    // the controller holds; waits until the device layer has delivered it.
    void sendSetPositionTelegram(int position)
    {
        auto *parameter = find<melix::NexalIntParameter>(kPositionSet);
        // The spy has to be attached before the telegram goes out, or a quick delivery could be
        // missed.
        QSignalSpy delivered(parameter, QOverload<int>::of(&melix::NexalIntParameter::valueChanged));
        peer->sendRaw(testpeer::Line::Monitor,
                      testpeer::ScriptedController::valueTelegram(
                          testpeer::Literal::timestamp(std::chrono::system_clock::now()), kPositionSet,
                          std::to_string(position)));
        // Searches all recorded deliveries, because updates with other values may arrive as well.
        // A failed ASSERT in this void helper ends only the helper; the calling test goes on to
        // its own checks.
        ASSERT_TRUE(waitFor([&] {
            for (const QList<QVariant> &arguments : delivered) {
                if (arguments.at(0).toInt() == position)
                    return true;
            }
            return false;
        }));
    }

    // Flattens the recorded codes into plain ints, so that a test compares the whole sequence,
    // order and repeats included. In these tests 0 comes from an accepted start or from abort(), 1
    // from a refused write or a foreign change of the set position, and 2 from a missing channel.
    std::vector<int> errors(const QSignalSpy &spy) const
    {
        std::vector<int> codes;
        for (const QList<QVariant> &arguments : spy)
            codes.push_back(arguments.at(0).value<CalibrationError>());
        return codes;
    }
};

} // namespace

TEST_F(SamplerTest, TakesASampleAtTheTargetAfterSettling)
{
    auto sampler = makeSampler(1, &channel);
    EXPECT_EQ(sampler->state(), MotorCalibrationSampler::Idle);
    sampler->setSettleTime(50);
    QSignalSpy samples(sampler.get(), &MotorCalibrationSampler::newSample);
    QSignalSpy errorSpy(sampler.get(), &MotorCalibrationSampler::error);
    channel.setValues(780.5, 0.0);

    // start() only begins the sample. When it returns, the state is already Moving and code 0 has
    // been emitted, as the checks below run without waiting for anything.
    ASSERT_TRUE(sampler->start(1234));
    EXPECT_EQ(sampler->state(), MotorCalibrationSampler::Moving);
    EXPECT_EQ(errors(errorSpy), std::vector<int>{0});
    ASSERT_TRUE(controllerReceived("(param-set! 'laser1:dl:motor:position-set 1234)\n"));

    // On the way the motor passes other positions; only the target counts.
    moveActualTo(900);
    EXPECT_EQ(sampler->state(), MotorCalibrationSampler::Moving);
    moveActualTo(1234);
    ASSERT_TRUE(waitFor([&] { return !samples.isEmpty(); }));
    EXPECT_EQ(sampler->state(), MotorCalibrationSampler::Idle);
    ASSERT_EQ(samples.count(), 1);
    EXPECT_EQ(samples.at(0).at(0).toInt(), 1234);
    EXPECT_EQ(samples.at(0).at(1).toDouble(), 780.5);
    // Still the single 0 from the start: a successful sample adds no code of its own.
    EXPECT_EQ(errors(errorSpy), std::vector<int>{0});
    EXPECT_TRUE(debug.containsInOrder({"sampler: starting for motor position 1234", "sampler: motor started",
                                       "sampler: reached target position", "sampler: finished settling",
                                       "sampler: got wavelength 780.5"}))
        << debug.debugLines().join('\n').toStdString();
    EXPECT_TRUE(log.fatal().empty());
}

// Reaching the target once is enough to begin settling. Leaving it for 1100 and coming back
// neither cancels the settling nor begins a second one, so one start yields one sample.
TEST_F(SamplerTest, PassingTheTargetOnTheWayCountsTheFirstTime)
{
    auto sampler = makeSampler(1, &channel);
    // Long enough for the two further moves below to take place while the sampler is still
    // settling.
    sampler->setSettleTime(300);
    QSignalSpy samples(sampler.get(), &MotorCalibrationSampler::newSample);
    ASSERT_TRUE(sampler->start(1000));
    moveActualTo(1000);
    EXPECT_EQ(sampler->state(), MotorCalibrationSampler::Settling);
    moveActualTo(1100);
    moveActualTo(1000);
    EXPECT_EQ(sampler->state(), MotorCalibrationSampler::Settling);
    ASSERT_TRUE(waitFor([&] { return !samples.isEmpty(); }));
    EXPECT_EQ(debug.count("sampler: reached target position"), 1);
    // The round trip gives a second sample that might be on its way the chance to show up before
    // the final count.
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(samples.count(), 1);
}

// A refused start must leave the running sample untouched: no state change, no error code and no
// write to the controller.
TEST_F(SamplerTest, RefusesToStartUnlessIdle)
{
    auto sampler = makeSampler(1, &channel);
    ASSERT_TRUE(sampler->start(500));
    ASSERT_TRUE(controllerReceived("(param-set! 'laser1:dl:motor:position-set 500)\n"));
    // Created after the first start, so the 0 of that start is not recorded and the one seen after
    // abort() can only be from abort() itself.
    QSignalSpy errorSpy(sampler.get(), &MotorCalibrationSampler::error);
    EXPECT_FALSE(sampler->start(700));
    EXPECT_EQ(sampler->state(), MotorCalibrationSampler::Moving);
    EXPECT_TRUE(errorSpy.isEmpty());
    // That a command was not sent can be checked only after a round trip; before it, a write of
    // 700 might merely not have arrived yet.
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(peer->received(testpeer::Line::Command).find("position-set 700"), std::string::npos);

    sampler->abort();
    EXPECT_EQ(sampler->state(), MotorCalibrationSampler::Idle);
    EXPECT_EQ(errors(errorSpy), std::vector<int>{0});
    EXPECT_TRUE(sampler->start(700));
}

TEST_F(SamplerTest, RefusedWriteFailsUntilAborted)
{
    auto sampler = makeSampler(1, &channel);
    // The final 1 limits the refusal to a single write; later writes get the normal answer again.
    peer->script(testpeer::Verb::ParamSet, kPositionSet, testpeer::Reply::error(-13, "invalid value"), 1);
    QSignalSpy errorSpy(sampler.get(), &MotorCalibrationSampler::error);
    // The return value says only that the sample was begun. The controller's refusal arrives later
    // and shows as the Failed state and code 1.
    ASSERT_TRUE(sampler->start(-5));
    ASSERT_TRUE(waitFor([&] { return sampler->state() == MotorCalibrationSampler::Failed; }));
    EXPECT_EQ(errors(errorSpy), (std::vector<int>{0, 1}));
    // On a refused write the failure is logged first and "motor started" follows, so that line
    // marks the answered write and does not prove that the motor moves.
    EXPECT_TRUE(debug.containsInOrder({"sampler: failed with error invalid value", "sampler: motor started"}))
        << debug.debugLines().join('\n').toStdString();

    // Failed is left only through abort(), which brings the sampler back to Idle; a start before
    // that is turned down.
    EXPECT_FALSE(sampler->start(10));
    sampler->abort();
    EXPECT_TRUE(sampler->start(10));
}

TEST_F(SamplerTest, ForeignChangeOfTheSetPositionFailsTheSample)
{
    auto sampler = makeSampler(1, &channel);
    QSignalSpy errorSpy(sampler.get(), &MotorCalibrationSampler::error);

    // While Idle a change from outside is none of the sampler's business.
    pushPosition(kPositionSet, 42);
    ASSERT_TRUE(roundTrip());
    EXPECT_TRUE(errorSpy.isEmpty());

    ASSERT_TRUE(sampler->start(300));
    ASSERT_TRUE(controllerReceived("(param-set! 'laser1:dl:motor:position-set 300)\n"));
    // An update equal to the target is the sampler's own write.
    ASSERT_TRUE(waitFor([&] { return peer->value(kPositionSet) == "300"; }));
    pushPosition(kPositionSet, 300);
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(sampler->state(), MotorCalibrationSampler::Moving);
    // Set only after the peer was seen to hold 300. Were the write still pending, it could put 300
    // over this 301 and no foreign change would be left to detect.
    peer->setValue(kPositionSet, "301");
    peer->push(kPositionSet);
    ASSERT_TRUE(waitFor([&] { return sampler->state() == MotorCalibrationSampler::Failed; }));
    EXPECT_TRUE(debug.contains("sampler: position was changed from outside to 301"));
    // A foreign change gives the same code 1 as a refused write; only the debug text tells the two
    // apart.
    EXPECT_EQ(errors(errorSpy), (std::vector<int>{0, 1}));
}

TEST_F(SamplerTest, UpdateSentBeforeTheWriteTookEffectIsNoForeignChange)
{
    auto sampler = makeSampler(1, &channel);
    // Makes 42 the known set position before the start, which is what lets the sampler recognise
    // it later as the old value.
    pushPosition(kPositionSet, 42);
    QSignalSpy errorSpy(sampler.get(), &MotorCalibrationSampler::error);
    // The write is answered late, and a telegram the controller sent before
    // it took effect still carries 42.
    auto answer = std::make_shared<std::atomic<bool>>(false);
    // The flag is shared between the test and the scripted reply, so the test decides when the
    // held write is answered.
    peer->script(testpeer::Verb::ParamSet, kPositionSet, testpeer::Reply::normal().heldUntil(answer), 1);
    ASSERT_TRUE(sampler->start(300));
    sendSetPositionTelegram(42);
    EXPECT_EQ(sampler->state(), MotorCalibrationSampler::Moving);
    EXPECT_EQ(errors(errorSpy), std::vector<int>{0});

    // Once the controller has shown the target, the old value is a change.
    *answer = true;
    // "motor started" shows that the answer has been processed. Without this wait, the second 42
    // could still fall into the period in which the old value is tolerated.
    ASSERT_TRUE(waitFor([&] { return debug.contains("sampler: motor started"); }));
    sendSetPositionTelegram(42);
    // No waiting is needed here, as the helper returns only after the telegram has been delivered.
    EXPECT_EQ(sampler->state(), MotorCalibrationSampler::Failed);
    EXPECT_TRUE(debug.contains("sampler: position was changed from outside to 42"));
    EXPECT_EQ(errors(errorSpy), (std::vector<int>{0, 1}));
}

// Counterpart to the test before: 77 is neither the old value 42 nor the target 300, so it fails
// the sample even while the write is unanswered. The flag is released only after the checks, so
// the failure cannot stem from the answer.
TEST_F(SamplerTest, OtherValueBeforeTheWriteTookEffectIsAForeignChange)
{
    auto sampler = makeSampler(1, &channel);
    pushPosition(kPositionSet, 42);
    auto answer = std::make_shared<std::atomic<bool>>(false);
    peer->script(testpeer::Verb::ParamSet, kPositionSet, testpeer::Reply::normal().heldUntil(answer), 1);
    ASSERT_TRUE(sampler->start(300));
    sendSetPositionTelegram(77);
    EXPECT_EQ(sampler->state(), MotorCalibrationSampler::Failed);
    EXPECT_TRUE(debug.contains("sampler: position was changed from outside to 77"));
    *answer = true;
}

TEST_F(SamplerTest, SettleTimeAppliesFromTheNextSettling)
{
    auto sampler = makeSampler(1, &channel);
    // The motor follows the set position by itself and the meter reads 700 plus the position, so
    // target 10 must give 710 and target 20 must give 720.
    startMotor([](int position) { return 700.0 + position; });
    QSignalSpy samples(sampler.get(), &MotorCalibrationSampler::newSample);
    sampler->setSettleTime(50);

    ASSERT_TRUE(sampler->start(10));
    ASSERT_TRUE(waitFor([&] { return sampler->state() == MotorCalibrationSampler::Settling; }));
    QElapsedTimer settling;
    settling.start();
    // Changed in the middle of a settling: the running one must end after its 50 ms, and 1500 ms
    // applies to the next start.
    sampler->setSettleTime(1500);
    ASSERT_TRUE(waitFor([&] { return samples.count() == 1; }));
    EXPECT_LT(settling.elapsed(), 1400) << "the running settling keeps its 50 ms";
    EXPECT_EQ(samples.at(0).at(1).toDouble(), 710.0);

    ASSERT_TRUE(sampler->start(20));
    ASSERT_TRUE(waitFor([&] { return sampler->state() == MotorCalibrationSampler::Settling; }));
    // Measuring begins when the test notices Settling, slightly after the timer really started.
    // With 5 % of 1500 ms taken off, 1425 ms remain, so the limit of 1400 leaves 25 ms for that
    // delay.
    settling.restart();
    ASSERT_TRUE(waitFor([&] { return samples.count() == 2; }));
    // A coarse timer may fire up to 5 % early.
    EXPECT_GE(settling.elapsed(), 1400);
    EXPECT_EQ(samples.at(1).at(0).toInt(), 20);
    EXPECT_EQ(samples.at(1).at(1).toDouble(), 720.0);
}

TEST_F(SamplerTest, WithoutChannelNothingIsMoved)
{
    auto sampler = makeSampler(1, nullptr);
    // Without a channel the sampler is Failed from construction on, so the first start is refused
    // like any start in that state.
    EXPECT_EQ(sampler->state(), MotorCalibrationSampler::Failed);
    QSignalSpy errorSpy(sampler.get(), &MotorCalibrationSampler::error);
    EXPECT_FALSE(sampler->start(100));
    sampler->abort();
    EXPECT_EQ(sampler->state(), MotorCalibrationSampler::Idle);
    EXPECT_FALSE(sampler->start(100));
    EXPECT_EQ(sampler->state(), MotorCalibrationSampler::Failed);
    // The 0 comes from abort(). The second start, now from Idle, finds no channel and adds 2; the
    // first start added nothing.
    EXPECT_EQ(errors(errorSpy), (std::vector<int>{0, 2}));
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(peer->received(testpeer::Line::Command).find("param-set!"), std::string::npos);
}

TEST_F(SamplerTest, ChannelDestroyedWhileSettlingFailsTheSample)
{
    // Owned by the test and not by the fixture, so that it can be destroyed while the sampler is
    // using it.
    auto owned = std::make_unique<FedChannel>();
    auto sampler = makeSampler(1, owned.get());
    sampler->setSettleTime(200);
    QSignalSpy samples(sampler.get(), &MotorCalibrationSampler::newSample);
    QSignalSpy errorSpy(sampler.get(), &MotorCalibrationSampler::error);
    // Target 0 leads to Settling without the test moving the motor.
    ASSERT_TRUE(sampler->start(0));
    ASSERT_TRUE(waitFor([&] { return sampler->state() == MotorCalibrationSampler::Settling; }));
    owned.reset();
    ASSERT_TRUE(waitFor([&] { return sampler->state() == MotorCalibrationSampler::Failed; }));
    EXPECT_TRUE(samples.isEmpty());
    // Losing the channel during the sample gives the same code 2 as never having had one, and no
    // sample is emitted.
    EXPECT_EQ(errors(errorSpy), (std::vector<int>{0, 2}));
}

TEST_F(SamplerTest, MissingMotorParameterIsFatal)
{
    MotorCalibrationSampler sampler(5, &channel);
    const std::vector<melix::LogMessage> fatal = log.fatal();
    // Both lookups are made and reported, set position first; the first miss does not cut the
    // second short.
    ASSERT_EQ(fatal.size(), 2u);
    EXPECT_EQ(fatal[0].text(), "Cannot find NexalObject 'laser5:dl:motor:position-set' of type "
                               "'melix::NexalIntParameter'");
    EXPECT_EQ(fatal[1].text(), "Cannot find NexalObject 'laser5:dl:motor:position-act' of type "
                               "'melix::NexalIntParameter'");
    EXPECT_TRUE(fatal[0].isInternal());

    // Where the fatal record does not end the program, no write is issued.
    EXPECT_FALSE(sampler.start(1));
    EXPECT_TRUE(debug.contains("sampler: failed"));
    EXPECT_EQ(sampler.state(), MotorCalibrationSampler::Failed);
}

// A plain TEST without the fixture, so no resource pool has been created. The assertion on
// instance() guards this precondition against a pool left behind by another test.
TEST(SamplerWithoutPool, ReportsTheMissingPool)
{
    LogCapture log;
    FedChannel channel;
    ASSERT_EQ(melix::ResourcePool::instance(), nullptr);
    MotorCalibrationSampler sampler(1, &channel);
    const std::vector<melix::LogMessage> fatal = log.fatal();
    // Exactly one record: construction does not go on to the parameter lookups, which would have
    // added their own.
    ASSERT_EQ(fatal.size(), 1u);
    EXPECT_EQ(fatal[0].text(), "AssertCondition='resources'");
    EXPECT_TRUE(fatal[0].isInternal());
    EXPECT_EQ(fatal[0].sourceFile(), "source\\src\\motorcalibration\\calibrationsampler");
    EXPECT_EQ(fatal[0].sourceLine(), 27);
    EXPECT_EQ(fatal[0].sourceFunction(), "MotorCalibrationSampler::MotorCalibrationSampler");
    EXPECT_EQ(sampler.state(), MotorCalibrationSampler::Failed);
}
