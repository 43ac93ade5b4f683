// The precondition checker and preparer against the scripted controller, and
// the motor calibration's lists of checks and setups.

#include "calibrationdevicetest.h"

#include <DeviceControlBuilder/lasermodel.h>
#include <MotorCalibration/motorcalibrationpreconditions.h>
#include <MotorCalibration/preconditionchecker.h>
#include <MotorCalibration/preconditionpreparer.h>

using namespace calibrationtest;
using namespace std::chrono_literals;

namespace {

// Counts the places where needle starts in haystack. The search resumes one character after each
// match start, so overlapping matches count too: "aa" in "aaa" gives 2.
int occurrences(const std::string &haystack, const std::string &needle)
{
    int count = 0;
    for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1))
        ++count;
    return count;
}

// Turns the recorded emissions of a finished signal into its bool arguments, in order of emission.
// Comparing the result with a one-element vector therefore checks two things at once: the verdict,
// and that the signal has come exactly once so far. The first argument of the spied signal must be
// the bool.
std::vector<bool> outcomes(const QSignalSpy &spy)
{
    std::vector<bool> values;
    for (const QList<QVariant> &arguments : spy)
        values.push_back(arguments.at(0).toBool());
    return values;
}

class PreconditionTest : public CalibrationDeviceTest
{
protected:
    // Counts the write commands for one parameter in the command traffic the controller has
    // received. The trailing space in the search text ends the path, so a write to a longer path
    // with the same beginning is not counted. A count of 0 proves that no write was sent, which
    // the parameter's value alone could not show.
    int setsOf(const char *path) const
    {
        return occurrences(peer->received(testpeer::Line::Command), std::string("(param-set! '") + path + " ");
    }

    // Waits until the parameter has delivered a value to the device layer.
    bool delivered(const char *path, const std::function<void()> &cause)
    {
        // The spy has to exist before cause() runs, or a value delivered during the call itself
        // would be missed. The signal is overloaded, so QOverload picks the signature. That
        // signature also carries a request error, so a delivery seen here may be a failed or
        // warned request as well as a plain value.
        QSignalSpy spy(find<melix::NexalParameter>(path),
                       QOverload<QVariant, QDateTime, melix::NexalRequestError,
                                 melix::NexalParameterRequestType>::of(&melix::NexalParameter::valueChanged));
        cause();
        return waitFor([&] { return !spy.isEmpty(); });
    }
};

// A controller whose connections have the maintenance level, which may write
// the amplifier's seed limits.
class MaintenancePreconditionTest : public PreconditionTest
{
protected:
    // Raises the level for the tests that expect the shutdown delay to be written.
    // RefusedWriteFailsThePreparation stays on the base fixture for the opposite reason: it needs
    // the write to be refused.
    int userLevel() const override { return 2; }
};

// The first two parameters can be written at the base fixture's level, so the general preparer
// tests use them. The shutdown delay is the one the calibration itself changes, and it needs the
// maintenance fixture.
constexpr const char *kShape = "laser1:wide-scan:shape";
constexpr const char *kOutputChannel = "laser1:wide-scan:output-channel";
constexpr const char *kShutdownDelay = "laser1:amp:seed-limits:power-min-shutdown-delay";

} // namespace

// ---- the calibration's lists --------------------------------------------------------------------------------

TEST_F(PreconditionTest, CalibrationChecksFollowTheLaserModel)
{
    const QString emission = "Laser emission must be on.";
    const QString scan = "Scan must be disabled.";
    const QString aux = "Auxilliary scan must be disabled.";
    const QString wideScan = "WideScan must be stopped.";
    const QString power = "Power stabilization must be off.";
    const QString lock = "Laser lock must be off.";
    const QString shg = "SHG cavity lock must be off.";
    const QString fhg = "FHG cavity lock must be off.";
    // One model and what it must yield: laser is both the index given to LaserModel and the number
    // expected in each parameter path, texts is the full list in order, and setups is the number
    // of values to prepare.
    struct Case
    {
        QString options;
        uint laser;
        QStringList texts;
        int setups;
    };
    // The first four texts appear in every row. Power stabilization is missing for OPO-Vantrope,
    // the laser lock is missing for both OPO rows and CBC, SHG adds one cavity lock and FHG adds
    // both. A setup is expected for the rows with TA and for CBC.
    const Case cases[] = {
        {"DL", 1, {emission, scan, aux, wideScan, power, lock}, 0},
        {"DL-TA-SHG", 2, {emission, scan, aux, wideScan, power, lock, shg}, 1},
        {"DFB-FHG", 3, {emission, scan, aux, wideScan, power, lock, shg, fhg}, 0},
        {"OPO-Vantrope", 4, {emission, scan, aux, wideScan}, 0},
        {"OPO", 1, {emission, scan, aux, wideScan, power}, 0},
        {"CBC", 2, {emission, scan, aux, wideScan, power}, 1},
        {"WYN-TA*", 1, {emission, scan, aux, wideScan, power, lock}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.toStdString());
        const LaserModel laser(c.options, 3, c.laser);
        const QVector<PreconditionCheck> checks = MotorCalibrationPreconditions::checks(laser);
        QStringList texts;
        for (const PreconditionCheck &check : checks) {
            texts << check.text;
            // Ends the test on a null parameter, because the next line dereferences it.
            ASSERT_NE(check.parameter, nullptr);
            EXPECT_TRUE(check.parameter->fullName().startsWith(QStringLiteral("laser%1:").arg(c.laser)));
            // A freshly built list must not carry results, since these two flags describe the
            // course of a run.
            EXPECT_FALSE(check.arrived);
            EXPECT_FALSE(check.fulfilled);
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(MotorCalibrationPreconditions::setups(laser).size(), c.setups);
    }
    // A path that the device layer does not know is logged as a fatal record when the check is
    // built, so an empty list shows that all paths in the table's checks and setups were found.
    EXPECT_TRUE(log.fatal().empty());
}

TEST_F(PreconditionTest, CalibrationChecksNameTheirParametersAndValues)
{
    // This model yields all eight checks, so one list is enough to compare every path and expected
    // value. Laser 2 is used to show that the index reaches the paths.
    const QVector<PreconditionCheck> checks = MotorCalibrationPreconditions::checks(LaserModel("DL-FHG", 3, 2));
    // The loop below indexes an array of eight entries with the size of this list, so a different
    // size must end the test here.
    ASSERT_EQ(checks.size(), 8);
    const std::pair<QString, QVariant> expected[] = {
        {"laser2:emission", QVariant(true)},
        {"laser2:scan:enabled", QVariant(false)},
        {"laser2:scan-aux:enabled", QVariant(false)},
        {"laser2:wide-scan:state", QVariant(0)},
        {"laser2:power-stabilization:state", QVariant(0)},
        {"laser2:dl:lock:lock-enabled", QVariant(false)},
        {"laser2:nlo:shg:lock:state", QVariant(0)},
        {"laser2:nlo:fhg:lock:state", QVariant(0)},
    };
    for (int i = 0; i < checks.size(); ++i) {
        EXPECT_EQ(checks[i].parameter->fullName(), expected[i].first);
        // The type is compared apart from the value because QVariant equality may convert between
        // types. Without this line a bool false could pass for the int 0 that the state parameters
        // expect.
        EXPECT_EQ(checks[i].expected.userType(), expected[i].second.userType()) << i;
        EXPECT_EQ(checks[i].expected, expected[i].second) << i;
    }

    const QVector<PreconditionSetup> setups = MotorCalibrationPreconditions::setups(LaserModel("DL-TA", 3, 3));
    ASSERT_EQ(setups.size(), 1);
    EXPECT_EQ(setups[0].parameter->fullName(), "laser3:amp:seed-limits:power-min-shutdown-delay");
    EXPECT_EQ(setups[0].target, QVariant(3600));
    // Before a preparation has read the parameter there is no old value, so saved holds the
    // initial value given to the constructor.
    EXPECT_EQ(setups[0].saved, QVariant(0));
    EXPECT_FALSE(setups[0].changed);
    EXPECT_FALSE(setups[0].restored);
    EXPECT_EQ(MotorCalibrationPreconditions::kTimeoutMs, 3000);
}

TEST_F(PreconditionTest, MissingParameterIsFatal)
{
    // The lookup happens in the constructor, so the fatal record is there before any checker is
    // involved. The check object itself remains usable with a null parameter.
    const PreconditionCheck check("laser1:no-such-thing", QVariant(true), "text");
    EXPECT_EQ(check.parameter, nullptr);
    const std::vector<melix::LogMessage> fatal = log.fatal();
    ASSERT_EQ(fatal.size(), 1u);
    EXPECT_EQ(fatal[0].text(), "Cannot find NexalObject 'laser1:no-such-thing' of type "
                               "'melix::ActualNexalParameter'");

    // Where the record does not end the program, the run times out.
    PreconditionChecker checker;
    QSignalSpy finished(&checker, &PreconditionChecker::finished);
    // A null parameter delivers no value, so this check can end only through the timeout. 100 ms
    // keeps the test short, and the unanswered check must then be listed as failed.
    checker.check({check}, 100);
    ASSERT_TRUE(waitFor([&] { return !finished.isEmpty(); }));
    EXPECT_EQ(outcomes(finished), std::vector<bool>{false});
    EXPECT_EQ(checker.failedCheckTexts(), QStringList{"text"});
}

// ---- checker ------------------------------------------------------------------------------------------------

TEST_F(PreconditionTest, LaserReadyForCalibration)
{
    // Only emission has to be changed. The other checks for this model are expected to hold with
    // the controller's starting values.
    peer->setValue("laser1:emission", "#t");
    PreconditionChecker checker;
    QSignalSpy finished(&checker, &PreconditionChecker::finished);
    checker.check(MotorCalibrationPreconditions::checks(LaserModel("DL-SHG", 3, 1)), 3000);
    ASSERT_TRUE(waitFor([&] { return !finished.isEmpty(); }));
    EXPECT_EQ(outcomes(finished), std::vector<bool>{true});
    EXPECT_TRUE(checker.failedCheckTexts().isEmpty());
    // Gives a second, surplus signal the chance to arrive before the count is taken. Without the
    // round trip the count would be read too early to prove anything.
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(PreconditionTest, FailedChecksAreListedInOrder)
{
    // Emission is left at its starting value, which already fails its check. With the three values
    // set here, four of the six checks fail, while the auxiliary scan and power stabilization
    // texts must stay out of the list.
    peer->setValue("laser1:scan:enabled", "#t");
    peer->setValue("laser1:wide-scan:state", "2");
    peer->setValue("laser1:dl:lock:lock-enabled", "#t");
    PreconditionChecker checker;
    QSignalSpy finished(&checker, &PreconditionChecker::finished);
    checker.check(MotorCalibrationPreconditions::checks(LaserModel("DL", 3, 1)), 3000);
    ASSERT_TRUE(waitFor([&] { return !finished.isEmpty(); }));
    EXPECT_EQ(outcomes(finished), std::vector<bool>{false});
    EXPECT_EQ(checker.failedCheckTexts(),
              (QStringList{"Laser emission must be on.", "Scan must be disabled.", "WideScan must be stopped.",
                           "Laser lock must be off."}));
}

TEST_F(PreconditionTest, EmptyCheckListSucceedsAtOnce)
{
    PreconditionChecker checker;
    QSignalSpy finished(&checker, &PreconditionChecker::finished);
    // The verdict must be emitted inside check() itself, as the test does not wait before reading
    // the spy. Callers must therefore connect to finished before they start a run.
    checker.check({}, 3000);
    EXPECT_EQ(outcomes(finished), std::vector<bool>{true});
    EXPECT_TRUE(checker.failedCheckTexts().isEmpty());
}

TEST_F(PreconditionTest, CheckTimesOutOnce)
{
    peer->setValue("laser1:emission", "#t");
    // The answer is held back for 800 ms while the run below allows 200 ms, so it reaches the
    // device layer well after the verdict.
    peer->script(testpeer::Verb::ParamRef, "laser1:scan-aux:enabled", testpeer::Reply::normal().after(800ms), 1);
    PreconditionChecker checker;
    QSignalSpy finished(&checker, &PreconditionChecker::finished);
    const QVector<PreconditionCheck> checks{
        PreconditionCheck("laser1:emission", QVariant(true), "Laser emission must be on."),
        PreconditionCheck("laser1:scan-aux:enabled", QVariant(false), "Auxilliary scan must be disabled.")};
    // Waits for the late value itself, not for the verdict. Otherwise the test could end before
    // the value arrived and would not show that a finished run ignores it.
    ASSERT_TRUE(delivered("laser1:scan-aux:enabled", [&] { checker.check(checks, 200); }));
    EXPECT_EQ(outcomes(finished), std::vector<bool>{false});
    EXPECT_EQ(checker.failedCheckTexts(), QStringList{"Auxilliary scan must be disabled."});
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(finished.count(), 1) << "the late answer reports nothing";
}

TEST_F(PreconditionTest, OneMissedArrivalFailsTheRun)
{
    // Another subscriber makes emission arrive a second time, now fulfilled;
    // the run still fails.
    QObject subscriber;
    auto *emission = find<melix::NexalParameter>("laser1:emission");
    ASSERT_TRUE(delivered("laser1:emission", [&] { emission->subscribe(&subscriber, nullptr, 50, 0.0); }));
    // Holding this answer back for 1000 ms keeps the run open long enough for emission to arrive
    // twice within it.
    peer->script(testpeer::Verb::ParamRef, "laser1:scan:enabled", testpeer::Reply::normal().after(1000ms), 1);

    PreconditionChecker checker;
    QSignalSpy finished(&checker, &PreconditionChecker::finished);
    // The first arrival during the run still shows emission off, so the check is missed once.
    ASSERT_TRUE(delivered("laser1:emission", [&] {
        checker.check({PreconditionCheck("laser1:emission", QVariant(true), "Laser emission must be on."),
                       PreconditionCheck("laser1:scan:enabled", QVariant(false), "Scan must be disabled.")},
                      5000);
    }));
    // One check is still unanswered, so a miss alone must not end the run early.
    EXPECT_TRUE(finished.isEmpty());
    ASSERT_TRUE(delivered("laser1:emission", [&] {
        peer->setValue("laser1:emission", "#t");
        peer->push("laser1:emission");
    }));
    ASSERT_TRUE(waitFor([&] { return !finished.isEmpty(); }));
    EXPECT_EQ(outcomes(finished), std::vector<bool>{false});
    // The two results follow different rules: the verdict remembers any missed arrival, while the
    // list of failed texts reflects the last value of each check. A false verdict can therefore
    // come with an empty list.
    EXPECT_TRUE(checker.failedCheckTexts().isEmpty()) << "both last values were as expected";
}

TEST_F(PreconditionTest, NewCheckRunAbandonsTheWaitingOne)
{
    peer->setValue("laser1:emission", "#t");
    peer->script(testpeer::Verb::ParamRef, "laser1:scan:enabled", testpeer::Reply::normal().after(500ms), 1);
    PreconditionChecker checker;
    QSignalSpy finished(&checker, &PreconditionChecker::finished);
    // This run expects true although scanning is off at the start. If it were still active when
    // its answer arrives, it would report false or list "first run", which the assertions at the
    // end would notice.
    checker.check({PreconditionCheck("laser1:scan:enabled", QVariant(true), "first run")}, 5000);
    // The second run starts while the first is waiting, and the test then goes on until the first
    // run's delayed answer has arrived. Only then does a single true outcome prove that the first
    // run was dropped.
    ASSERT_TRUE(delivered("laser1:scan:enabled", [&] {
        checker.check({PreconditionCheck("laser1:emission", QVariant(true), "second run")}, 5000);
    }));
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(outcomes(finished), std::vector<bool>{true});
    EXPECT_TRUE(checker.failedCheckTexts().isEmpty());
}

// ---- preparer -----------------------------------------------------------------------------------------------

TEST_F(MaintenancePreconditionTest, PreparesAndRestoresTheShutdownDelay)
{
    peer->setValue(kShutdownDelay, "10");
    PreconditionPreparer preparer;
    QSignalSpy prepared(&preparer, &PreconditionPreparer::preparationFinished);
    QSignalSpy restored(&preparer, &PreconditionPreparer::restaurationFinished);
    preparer.prepare(MotorCalibrationPreconditions::setups(LaserModel("DL-TA", 2, 1)), 3000);
    ASSERT_TRUE(waitFor([&] { return !prepared.isEmpty(); }));
    EXPECT_EQ(outcomes(prepared), std::vector<bool>{true});
    EXPECT_EQ(peer->value(kShutdownDelay), "3600");
    // One write must do: the value read back after it equals the target and must not start
    // another.
    EXPECT_EQ(setsOf(kShutdownDelay), 1);

    // As the calibration closes: written back, not awaited.
    preparer.restore(0);
    // With a timeout of 0 there is no signal to wait for, so the test watches the controller's
    // value instead.
    ASSERT_TRUE(waitFor([&] { return peer->value(kShutdownDelay) == "10"; }));
    ASSERT_TRUE(roundTrip());
    EXPECT_TRUE(restored.isEmpty());
    EXPECT_EQ(outcomes(prepared), std::vector<bool>{true});
}

TEST_F(MaintenancePreconditionTest, AwaitedRestoration)
{
    peer->setValue(kShutdownDelay, "10");
    PreconditionPreparer preparer;
    QSignalSpy prepared(&preparer, &PreconditionPreparer::preparationFinished);
    QSignalSpy restored(&preparer, &PreconditionPreparer::restaurationFinished);
    preparer.prepare(MotorCalibrationPreconditions::setups(LaserModel("TA", 2, 1)), 3000);
    ASSERT_TRUE(waitFor([&] { return !prepared.isEmpty(); }));
    // A positive timeout asks for a report: restaurationFinished comes once the old value is back,
    // in contrast to restore(0) in the test before.
    preparer.restore(3000);
    ASSERT_TRUE(waitFor([&] { return !restored.isEmpty(); }));
    EXPECT_EQ(outcomes(restored), std::vector<bool>{true});
    EXPECT_EQ(peer->value(kShutdownDelay), "10");
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(restored.count(), 1);
}

TEST_F(PreconditionTest, RefusedWriteFailsThePreparation)
{
    // A normal user may not write the seed limits.
    peer->setValue(kShutdownDelay, "10");
    PreconditionPreparer preparer;
    QSignalSpy prepared(&preparer, &PreconditionPreparer::preparationFinished);
    preparer.prepare(MotorCalibrationPreconditions::setups(LaserModel("DL-TA", 3, 1)), 3000);
    ASSERT_TRUE(waitFor([&] { return !prepared.isEmpty(); }));
    // The refusal must end the run with false, and the controller must keep the 10 it had.
    EXPECT_EQ(outcomes(prepared), std::vector<bool>{false});
    EXPECT_EQ(peer->value(kShutdownDelay), "10");
}

TEST_F(PreconditionTest, SetupAlreadyAtTargetIsNeverWritten)
{
    peer->setValue(kShape, "2");
    PreconditionPreparer preparer;
    QSignalSpy prepared(&preparer, &PreconditionPreparer::preparationFinished);
    preparer.prepare({PreconditionSetup(kShape, QVariant(2), QVariant(0))}, 3000);
    ASSERT_TRUE(waitFor([&] { return !prepared.isEmpty(); }));
    EXPECT_EQ(outcomes(prepared), std::vector<bool>{true});
    // Nothing was changed by the preparation, so there is nothing to put back. The count below
    // covers both calls and would show a needless write from either.
    preparer.restore(0);
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(setsOf(kShape), 0);
}

TEST_F(PreconditionTest, EmptySetupListAndRestorations)
{
    PreconditionPreparer preparer;
    QSignalSpy prepared(&preparer, &PreconditionPreparer::preparationFinished);
    QSignalSpy restored(&preparer, &PreconditionPreparer::restaurationFinished);
    // As with the checker, an empty list reports within the call, so the spy must be in place
    // first.
    preparer.prepare({}, 3000);
    EXPECT_EQ(outcomes(prepared), std::vector<bool>{true});
    // A timeout of 0 suppresses the signal even when there is nothing to restore, whereas the
    // positive timeout below reports success at once.
    preparer.restore(0);
    EXPECT_TRUE(restored.isEmpty());
    preparer.restore(100);
    EXPECT_EQ(outcomes(restored), std::vector<bool>{true});
}

TEST_F(PreconditionTest, WarningAnswerCountsTheSetupOnce)
{
    // The write of the shape is answered with a warning (and not carried
    // out); the read that follows still shows the old value. The setup is
    // done with the warning: it is neither written again nor counted twice,
    // so the run waits for the output channel's slow write.
    peer->setValue(kShape, "1");
    peer->setValue(kOutputChannel, "7");
    peer->script(testpeer::Verb::ParamSet, kShape, testpeer::Reply::line("5"));
    peer->script(testpeer::Verb::ParamSet, kOutputChannel, testpeer::Reply::normal().after(300ms), 1);
    PreconditionPreparer preparer;
    // Records the controller's state at the very moment the signal is emitted. If the shape
    // counted twice, two of two setups would seem done before the 300 ms write, and this flag
    // would stay false although the verdict was true.
    bool outputChannelWritten = false;
    QObject::connect(&preparer, &PreconditionPreparer::preparationFinished,
                     [&] { outputChannelWritten = peer->value(kOutputChannel) == "4"; });
    QSignalSpy prepared(&preparer, &PreconditionPreparer::preparationFinished);
    auto *shape = find<melix::NexalParameter>(kShape);
    QSignalSpy shapeValues(shape, QOverload<QVariant, QDateTime, melix::NexalRequestError,
                                            melix::NexalParameterRequestType>::of(&melix::NexalParameter::valueChanged));
    preparer.prepare({PreconditionSetup(kShape, QVariant(3), QVariant(0)),
                      PreconditionSetup(kOutputChannel, QVariant(4), QVariant(0))},
                     3000);
    ASSERT_TRUE(waitFor([&] { return !prepared.isEmpty(); }));
    EXPECT_EQ(outcomes(prepared), std::vector<bool>{true});
    EXPECT_TRUE(outputChannelWritten);
    // The read, the warning, the read after it.
    ASSERT_GE(shapeValues.count(), 3);
    EXPECT_EQ(shapeValues.at(1).at(2).value<melix::NexalRequestError>().code(), 5);
    ASSERT_TRUE(roundTrip());
    // The read after the warning shows 1 and not the target 3, so a preparer that looked at values
    // alone would send a second write here.
    EXPECT_EQ(setsOf(kShape), 1) << "the read after the warning is not written again";
    EXPECT_EQ(prepared.count(), 1);
}

TEST_F(PreconditionTest, WarningAnswerCompletesTheSetup)
{
    peer->setValue(kShape, "1");
    peer->script(testpeer::Verb::ParamSet, kShape, testpeer::Reply::line("5"));
    PreconditionPreparer preparer;
    QSignalSpy prepared(&preparer, &PreconditionPreparer::preparationFinished);
    preparer.prepare({PreconditionSetup(kShape, QVariant(3), QVariant(0))}, 3000);
    ASSERT_TRUE(waitFor([&] { return !prepared.isEmpty(); }));
    EXPECT_EQ(outcomes(prepared), std::vector<bool>{true});
}

TEST_F(PreconditionTest, FailedReadWritesNothing)
{
    peer->setValue(kShape, "1");
    // Without a successful read there is no old value to return to, so the preparer must fail
    // without writing.
    peer->script(testpeer::Verb::ParamRef, kShape, testpeer::Reply::error(-10, "parameter not readable"), 1);
    PreconditionPreparer preparer;
    QSignalSpy prepared(&preparer, &PreconditionPreparer::preparationFinished);
    preparer.prepare({PreconditionSetup(kShape, QVariant(3), QVariant(0))}, 3000);
    ASSERT_TRUE(waitFor([&] { return !prepared.isEmpty(); }));
    EXPECT_EQ(outcomes(prepared), std::vector<bool>{false});
    // A restoration after the failed read must also send nothing, since the setup was not changed.
    preparer.restore(0);
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(setsOf(kShape), 0);
    EXPECT_EQ(peer->value(kShape), "1");
}

TEST_F(PreconditionTest, PreparationTimesOutOnce)
{
    peer->script(testpeer::Verb::ParamRef, kShape, testpeer::Reply::normal().after(800ms), 1);
    PreconditionPreparer preparer;
    QSignalSpy prepared(&preparer, &PreconditionPreparer::preparationFinished);
    // The value arrives about 600 ms after the 200 ms timeout. Waiting for it here lets the
    // assertions below prove that it triggers neither a second verdict nor a write.
    ASSERT_TRUE(delivered(kShape, [&] {
        preparer.prepare({PreconditionSetup(kShape, QVariant(3), QVariant(0))}, 200);
    }));
    EXPECT_EQ(outcomes(prepared), std::vector<bool>{false});
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(prepared.count(), 1);
    EXPECT_EQ(setsOf(kShape), 0) << "a late answer starts no write";
}

TEST_F(PreconditionTest, PreparedValuesAreRestoredInOrder)
{
    peer->setValue(kShape, "1");
    peer->setValue(kOutputChannel, "7");
    PreconditionPreparer preparer;
    QSignalSpy prepared(&preparer, &PreconditionPreparer::preparationFinished);
    preparer.prepare({PreconditionSetup(kShape, QVariant(3), QVariant(0)),
                      PreconditionSetup(kOutputChannel, QVariant(4), QVariant(0))},
                     3000);
    ASSERT_TRUE(waitFor([&] { return !prepared.isEmpty(); }));
    EXPECT_EQ(outcomes(prepared), std::vector<bool>{true});
    EXPECT_EQ(peer->value(kShape), "3");
    EXPECT_EQ(peer->value(kOutputChannel), "4");
    // Drops the commands of the preparation, so the positions compared at the end come from the
    // restoration.
    peer->clearTraffic();
    preparer.restore(0);
    ASSERT_TRUE(waitFor([&] { return peer->value(kShape) == "1" && peer->value(kOutputChannel) == "7"; }));
    const std::string received = peer->received(testpeer::Line::Command);
    // The wait above has already seen both old values at the controller, so both commands are in
    // the text and their positions can be compared.
    EXPECT_LT(received.find("(param-set! 'laser1:wide-scan:shape 1)"),
              received.find("(param-set! 'laser1:wide-scan:output-channel 7)"));
}
