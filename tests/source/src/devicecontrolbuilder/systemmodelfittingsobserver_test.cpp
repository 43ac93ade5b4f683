// The software fittings observer against the scripted controller: the Orvalin
// automatic-mode fitting by mode, expert view and user level, its setting,
// its announcements, read errors and the tree adaptation it starts.

#include "controllertabdevice.h"

#include <DeviceControlBuilder/systemmodelfittingsobserver.h>
#include <DeviceControlBuilder/virtualvalueparameter.h>
#include <MelixNexal/actualnexalparameter.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

// The same path addresses the value on the scripted controller and, through mode(), the parameter
// in the program, so both sides of each test refer to one value.
const char *const modePath = "orvalin:automatic-mode";

class FittingsObserver : public tabstest::ControllerTabDevice
{
protected:
    // The observer is built on the raw pool pointer, so it is destroyed before the base fixture
    // cleans up. The spy may outlive it, since Qt drops a connection when its sender goes.
    void TearDown() override
    {
        observer.reset();
        tabstest::ControllerTabDevice::TearDown();
    }

    melix::NexalBoolParameter *mode() const
    {
        return find<melix::NexalBoolParameter>(QString::fromLatin1(modePath));
    }

    VirtualValueParameter *debugView() const
    {
        return find<VirtualValueParameter>(QStringLiteral("VirtualBool.OrvalinDebugView"));
    }

    // The spy is attached only after the constructor has run, so changes counts what is announced
    // from then on, not anything emitted during construction. Tests set up stored settings, the
    // expert view or a null settings pointer first when the observer has to start from them.
    void createObserver()
    {
        observer = std::make_unique<SystemModelFittingsObserver>(pool.get(), nullptr);
        changes = std::make_unique<QSignalSpy>(observer.get(),
                                               &SystemModelFittingsObserver::fittingsChanged);
    }

    // The controller switches the automatic mode; the value reaches the
    // program through the subscription.
    bool switchMode(bool on)
    {
        // The spy has to exist before the push, or a quick arrival would be missed. All recorded
        // values are searched, so an earlier arrival with the other value does not end the wait. A
        // repeated value must be signalled too, otherwise pushing the same mode twice would time
        // out here.
        QSignalSpy arrived(mode(), qOverload<bool>(&melix::NexalBoolParameter::valueChanged));
        peer->setValue(modePath, on ? "#t" : "#f");
        peer->push(modePath);
        return waitFor([&] {
            for (const QList<QVariant> &values : arrived) {
                if (values.at(0).toBool() == on)
                    return true;
            }
            return false;
        });
    }

    // An error telegram for the automatic mode, waited for until it arrived.
    bool pushModeError(int code)
    {
        // This overload carries value, time, error and request type, so index 2 below is the
        // error. Comparing its code keeps an unrelated arrival from being taken for the pushed
        // error.
        QSignalSpy arrived(mode(), qOverload<bool, QDateTime, melix::NexalRequestError,
                                             melix::NexalParameterRequestType>(
                                       &melix::NexalBoolParameter::valueChanged));
        peer->pushError(modePath, code, "refused");
        return waitFor([&] {
            for (const QList<QVariant> &values : arrived) {
                if (values.at(2).value<melix::NexalRequestError>().code() == code)
                    return true;
            }
            return false;
        });
    }

    // False covers both a stored false and a missing key, so a negative result does not show that
    // anything was written.
    bool storedFitting()
    {
        return settingsText().contains(QStringLiteral("SoftwareFittingsOrvalin=true"));
    }

    std::unique_ptr<SystemModelFittingsObserver> observer;
    std::unique_ptr<QSignalSpy> changes;
};

// One row of the truth table: the inputs set before and during the run, and the fitting expected
// at its end.
struct FittingCase {
    const char *name;
    bool automaticMode;
    bool debugView;
    int userLevel; // -1: the level is never announced
    bool fitting;
};

class FittingTable : public FittingsObserver, public ::testing::WithParamInterface<FittingCase>
{
};

TEST_P(FittingTable, FittingFollowsModeExpertViewAndLevel)
{
    const FittingCase c = GetParam();
    // The mode starts off, so the later switch is the only thing that can turn the fitting on, and
    // the change count starts from zero.
    peer->setValue(modePath, "#f");
    connectToPeer();
    ASSERT_TRUE(debugView()->setValue(c.debugView));
    createObserver();
    // The zero timeout makes each call a mere poll, while the outer waitFor does the waiting.
    // Without a subscription the pushed mode would not reach the program.
    ASSERT_TRUE(waitFor([&] { return peer->waitForSubscription(modePath, 0ms); }));
    // With -1 the block is skipped and the mode arrives before any level is known. Otherwise the
    // level must have been announced before the mode switches, because the fitting depends on
    // both.
    if (c.userLevel >= 0) {
        QSignalSpy levels(system.get(), &melix::AbstractSystem::userLevelChanged);
        ASSERT_EQ(system->changeUserLevel(c.userLevel, QString()).code(), 0);
        ASSERT_TRUE(waitFor([&] { return !levels.isEmpty(); }));
    }
    ASSERT_TRUE(commandLineSettled());
    ASSERT_EQ(changes->count(), 0) << "the mode is off so far";

    ASSERT_TRUE(switchMode(c.automaticMode));
    ASSERT_TRUE(commandLineSettled());

    // For mode on, expert view on and level 0, the fitting stays false with no announcement; the
    // same row at level 1 gives true and one announcement. value(0) also yields false when there
    // is no entry, so it does not tell a missing fitting from one that is off.
    EXPECT_EQ(observer->fitting(0), c.fitting);
    EXPECT_EQ(observer->fittings().value(0), c.fitting);
    EXPECT_EQ(changes->count(), c.fitting ? 1 : 0);
    EXPECT_EQ(storedFitting(), c.fitting) << settingsText().toStdString();

    // The same value again announces nothing.
    ASSERT_TRUE(switchMode(c.automaticMode));
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(changes->count(), c.fitting ? 1 : 0);
}

// The expert view suppresses the fitting only at level 0: levels 1 and "not yet announced" ignore
// it, and level 0 without it keeps the fitting. The last argument turns each row's name into the
// test name, so names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, FittingTable,
    ::testing::Values(FittingCase{"ModeOnUser", true, false, 3, true},
                      FittingCase{"ModeOffUser", false, false, 3, false},
                      FittingCase{"ExpertViewKeepsFullViewForInternal", true, true, 0, false},
                      FittingCase{"ExpertViewIgnoredForService", true, true, 1, true},
                      FittingCase{"ExpertViewIgnoredBeforeFirstLevel", true, true, -1, true},
                      FittingCase{"ModeOnInternalWithoutExpertView", true, false, 0, true}),
    [](const ::testing::TestParamInfo<FittingCase> &info) { return std::string(info.param.name); });

TEST_F(FittingsObserver, StartsFromTheStoredFittingBeforeConnecting)
{
    // The setting is written before the observer exists, and no connection is made, so a true
    // fitting can only come from the settings.
    settings->setValue(QStringLiteral("DeviceControlBuild/SoftwareFittingsOrvalin"), true);
    createObserver();
    EXPECT_TRUE(observer->fitting(0));
    EXPECT_EQ(observer->loadFittings().value(0), true);
    EXPECT_EQ(changes->count(), 0);
}

TEST_F(FittingsObserver, WithoutMainSettingsNothingIsStoredOrLoaded)
{
    // The settings are removed before the observer is created, so it finds nothing to load.
    // Storing a fitting still changes the value held in memory, but leaves the settings text
    // without it.
    pool->setMainSettings(nullptr);
    createObserver();
    EXPECT_TRUE(observer->fittings().isEmpty());
    EXPECT_FALSE(observer->fitting(0));
    observer->storeFitting(0, true);
    EXPECT_TRUE(observer->fitting(0));
    EXPECT_FALSE(storedFitting());
}

TEST_F(FittingsObserver, ExpertViewSwitchedOnReadsTheModeAgain)
{
    peer->setValue(modePath, "#t");
    connectToPeer();
    createObserver();
    ASSERT_TRUE(waitFor([&] { return observer->fitting(0); }));
    QSignalSpy levels(system.get(), &melix::AbstractSystem::userLevelChanged);
    ASSERT_EQ(system->changeUserLevel(0, QString()).code(), 0);
    ASSERT_TRUE(commandLineSettled());
    EXPECT_TRUE(observer->fitting(0));

    // The controller's value stays #t throughout, so the fitting can only go off because the mode
    // is judged again under the new expert view. The higher read count shows that it was requested
    // anew rather than reused.
    const int reads = receivedCount("(param-ref 'orvalin:automatic-mode)");
    ASSERT_TRUE(debugView()->setValue(true));
    ASSERT_TRUE(waitFor([&] { return !observer->fitting(0); }));
    EXPECT_GT(receivedCount("(param-ref 'orvalin:automatic-mode)"), reads);
    // One announcement is for the fitting going on after connecting, the second for it going off;
    // the level change in between adds none.
    EXPECT_EQ(changes->count(), 2);
    EXPECT_FALSE(storedFitting());
}

// An error code and whether it is expected to switch off a fitting that is on.
struct ErrorCase {
    const char *name;
    int code;
    bool clears;
};

class ReadErrors : public FittingsObserver, public ::testing::WithParamInterface<ErrorCase>
{
};

TEST_P(ReadErrors, OnlyAbsentModeErrorsSwitchTheFittingOff)
{
    const ErrorCase c = GetParam();
    peer->setValue(modePath, "#t");
    connectToPeer();
    createObserver();
    ASSERT_TRUE(waitFor([&] { return observer->fitting(0); }));
    ASSERT_TRUE(commandLineSettled());
    ASSERT_EQ(changes->count(), 1);
    // Counted only after the first mode value has been dealt with, so that any tree request it
    // caused is not blamed on the error.
    const int adaptations = receivedCount("(tree)");

    ASSERT_TRUE(pushModeError(c.code));
    ASSERT_TRUE(commandLineSettled());

    // With -22 the fitting goes off, the count rises from 1 to 2 and the stored value follows.
    // With -1 all three stay as they were.
    EXPECT_EQ(observer->fitting(0), !c.clears);
    EXPECT_EQ(changes->count(), c.clears ? 2 : 1);
    EXPECT_EQ(storedFitting(), !c.clears);
    // An error carries no mode: the tree is not adapted.
    EXPECT_EQ(receivedCount("(tree)"), adaptations);
}

// The clearing codes are individual values, not a range: -10 lies between -20 and -3 and still
// leaves the fitting alone.
INSTANTIATE_TEST_SUITE_P(Codes, ReadErrors,
                         ::testing::Values(ErrorCase{"Minus22", -22, true},
                                           ErrorCase{"Minus20", -20, true},
                                           ErrorCase{"Minus3", -3, true},
                                           ErrorCase{"Minus1", -1, false},
                                           ErrorCase{"Minus10", -10, false}),
                         [](const ::testing::TestParamInfo<ErrorCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(FittingsObserver, ModeChangeAdaptsTheTreeWhenTheAutomaticAdaptionCoversTheLevel)
{
    peer->setValue(modePath, "#f");
    connectToPeer();
    // Level 2 enables the automatic adaptation for this run; the counterpart test uses -1 to
    // switch it off.
    system->setAutoTreeUserlevel(2);
    createObserver();
    ASSERT_TRUE(waitFor([&] { return peer->waitForSubscription(modePath, 0ms); }));
    ASSERT_TRUE(commandLineSettled());
    const int before = receivedCount("(tree)");

    ASSERT_TRUE(switchMode(true));
    EXPECT_TRUE(waitFor([&] { return receivedCount("(tree)") > before; }));
}

TEST_F(FittingsObserver, ModeChangeLeavesTheTreeWithoutAutomaticAdaption)
{
    peer->setValue(modePath, "#f");
    connectToPeer();
    system->setAutoTreeUserlevel(-1);
    createObserver();
    ASSERT_TRUE(waitFor([&] { return peer->waitForSubscription(modePath, 0ms); }));
    ASSERT_TRUE(commandLineSettled());
    const int before = receivedCount("(tree)");

    ASSERT_TRUE(switchMode(true));
    ASSERT_TRUE(commandLineSettled());
    // The fitting being on proves that the mode change was processed, so the unchanged tree count
    // below is not just a change that never arrived.
    EXPECT_TRUE(observer->fitting(0));
    EXPECT_EQ(receivedCount("(tree)"), before);
}

} // namespace
