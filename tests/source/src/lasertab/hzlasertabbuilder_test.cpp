// The narrow-linewidth laser's "TZR" page: the frequency-ramp mode mirrors the
// bridge's external trigger, and the names bind the head's cavity and PFD
// module 1.

#include "lasertabfixture.h"
#include "melixtest/eventloop.h"

#include <LaserTab/hzlasertabbuilder.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalobject.h>

#include <nexal.h>

#include <QComboBox>
#include <QDeadlineTimer>
#include <QGroupBox>

#include <gtest/gtest.h>

using lasertabtest::LaserTabTest;

namespace {

const char triggerPath[] = "pfd1:cavity-bridge:external-trigger-enabled";
const char scanPath[] = "pfd1:cavity-bridge:scan-enabled";
// Deliberately stops before the value and the closing bracket, so that counting it finds writes of
// "#t" and of "#f" alike.
const char triggerWrite[] = "(param-set! 'pfd1:cavity-bridge:external-trigger-enabled";

// Tests build the tab themselves, since the head number and the presence of the bridge vary, and
// then connect. The widget pointers are set by build() and belong to the tab.
class HzLaserTab : public LaserTabTest
{
protected:
    void build(int laserNumber = 1, bool showBridge = true)
    {
        tab = std::make_unique<HzLaserTabBuilder>(laserNumber, showBridge);
        combo = tab->findChild<QComboBox *>(QStringLiteral("frequencyRampComboBox"));
        autoRamp = tab->findChild<QWidget *>(QStringLiteral("autoRampGroupBox"));
        triggerRamp = tab->findChild<QWidget *>(QStringLiteral("triggerRampGroupBox"));
        // The three pointers are used unchecked by shownMode() and the tests, so a renamed widget
        // has to fail here.
        ASSERT_TRUE(combo && autoRamp && triggerRamp);
    }

    // Needs build() first, because the tab's own interest in the two parameters is what is
    // awaited. Letting the command line settle keeps commands caused by connecting from mixing
    // with those a test provokes.
    void connectAndSubscribe()
    {
        connectToPeer();
        ASSERT_TRUE(subscribed(triggerPath));
        ASSERT_TRUE(subscribed(scanPath));
        ASSERT_TRUE(commandLineSettled());
    }

    void pushTrigger(bool value)
    {
        // Returns only once the value has arrived, so callers can look at the mode right away.
        ASSERT_TRUE(pushAndWait(triggerPath, value ? "#t" : "#f"));
    }

    // "Automatic" or "Trigger" when the list box and the ramp box shown agree.
    QString shownMode() const
    {
        // The list box and both ramp boxes must tell the same story. Index 1 with the automatic
        // box still showing falls through to "inconsistent", which equals neither mode name and so
        // fails the comparison.
        if (combo->currentIndex() == 0 && !autoRamp->isHidden() && triggerRamp->isHidden())
            return combo->currentText();
        if (combo->currentIndex() == 1 && autoRamp->isHidden() && !triggerRamp->isHidden())
            return combo->currentText();
        return QStringLiteral("inconsistent");
    }

    // Runs only the device library's own loop, not Qt's: telegrams are read
    // and the parameter's cache follows them, while the values they carry
    // wait in Qt's event queue. True once the cache holds the value.
    static bool libraryLoopReached(melix::NexalBoolParameter *parameter, bool value)
    {
        // Ten seconds bound the loop, so a value that does not arrive gives a failed assertion
        // instead of a hanging test.
        const QDeadlineTimer deadline(10000);
        while (parameter->synchronousGetCachedBoolParam() != value) {
            if (deadline.hasExpired())
                return false;
            // Processing Qt events here would show the first value before the second has arrived,
            // and the overlap that the caller wants to create would be lost.
            d_poll();
        }
        return true;
    }

    std::unique_ptr<HzLaserTabBuilder> tab;
    QComboBox *combo = nullptr;
    QWidget *autoRamp = nullptr;
    QWidget *triggerRamp = nullptr;
};

TEST_F(HzLaserTab, StartsInAutomaticMode)
{
    build();
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Automatic"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Trigger"));
    EXPECT_EQ(shownMode(), QStringLiteral("Automatic"));
    EXPECT_EQ(fatalRecords(), 0);
}

TEST_F(HzLaserTab, ControllerValueSetsTheModeWithoutWritingBack)
{
    build();
    connectAndSubscribe();
    pushTrigger(true);
    EXPECT_EQ(shownMode(), QStringLiteral("Trigger"));
    pushTrigger(false);
    EXPECT_EQ(shownMode(), QStringLiteral("Automatic"));
    // A write sent by mistake could still be on its way. Only after the line has settled does a
    // count of zero mean that none was sent.
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(receivedCount(triggerWrite), 0);
}

TEST_F(HzLaserTab, ChoosingTriggerWritesOnce)
{
    build();
    connectAndSubscribe();
    // Puts the mode at "Automatic" from a known controller value, so the selection below is a real
    // change and the list box signals it.
    pushTrigger(false);

    combo->setCurrentIndex(1);
    ASSERT_TRUE(commandReceived("(param-set! 'pfd1:cavity-bridge:external-trigger-enabled #t)"));
    auto *trigger = find<melix::NexalBoolParameter>(QString::fromLatin1(triggerPath));
    // Waits for the new value to come back from the controller, since its return must not be taken
    // for another choice.
    ASSERT_TRUE(waitFor([&] { return trigger->synchronousGetCachedBoolParam(); }));
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(shownMode(), QStringLiteral("Trigger"));
    // The choice accounts for the single write. A second one would mean that the confirmed value
    // had been sent back.
    EXPECT_EQ(receivedCount(triggerWrite), 1);
}

TEST_F(HzLaserTab, AValueOlderThanAConfirmedWriteIsNeverWrittenBack)
{
    build();
    connectAndSubscribe();
    pushTrigger(false);
    auto *trigger = find<melix::NexalBoolParameter>(QString::fromLatin1(triggerPath));
    combo->setCurrentIndex(1);
    ASSERT_TRUE(commandReceived("(param-set! 'pfd1:cavity-bridge:external-trigger-enabled #t)"));
    ASSERT_TRUE(waitFor([&] { return trigger->synchronousGetCachedBoolParam(); }));
    ASSERT_TRUE(commandLineSettled());
    // Fixes the starting point: exactly one write, already confirmed, so a later count above 1
    // comes from the late values below.
    ASSERT_EQ(receivedCount(triggerWrite), 1);

    // After the write's reply the monitoring line still brings the old value,
    // then the current one. Both have reached the cache before the old one
    // is shown.
    peer->setValue(triggerPath, "#f");
    // setValue() changes what the peer holds; push() then sends it over the monitoring line.
    peer->push(triggerPath);
    ASSERT_TRUE(libraryLoopReached(trigger, false));
    peer->setValue(triggerPath, "#t");
    peer->push(triggerPath);
    // At this point the cache holds true again while the notification for false has not been
    // handled yet. A tab that compared the old value with the cache would see a difference and
    // might write.
    ASSERT_TRUE(libraryLoopReached(trigger, true));

    // Lets Qt deliver the two waiting values in order, false and then true. Moving the list box to
    // follow them must not count as a user's choice.
    ASSERT_TRUE(melixtest::queuedEventsDelivered());
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(receivedCount(triggerWrite), 1) << peer->received(testpeer::Line::Command);
    // A written-back "#f" would also have switched the peer off again, so its own value is checked
    // besides the count.
    EXPECT_EQ(peer->value(triggerPath), "#t");
    EXPECT_EQ(shownMode(), QStringLiteral("Trigger"));
}

TEST_F(HzLaserTab, RefusedWriteReturnsToTheModeInForce)
{
    build();
    connectAndSubscribe();
    pushTrigger(false);
    // Prepared before the selection, so that the write it causes meets the refusal.
    peer->script(testpeer::Verb::ParamSet, triggerPath,
                 testpeer::Reply::error(testpeer::errors::kNotWritable, "parameter not writable"), 1);

    combo->setCurrentIndex(1);
    ASSERT_TRUE(commandReceived("(param-set! 'pfd1:cavity-bridge:external-trigger-enabled #t)"));
    // The list box changes at once but the refusal arrives later, so the return to "Automatic" has
    // to be waited for.
    EXPECT_TRUE(waitFor([&] { return shownMode() == QStringLiteral("Automatic"); }))
        << shownMode().toStdString();
    ASSERT_TRUE(commandLineSettled());
    // Checked again after the line is quiet, to catch a mode that returns and then flips once
    // more. The count below shows that the return sent no write of its own.
    EXPECT_EQ(shownMode(), QStringLiteral("Automatic"));
    EXPECT_EQ(receivedCount(triggerWrite), 1);
}

TEST_F(HzLaserTab, RunningRampLocksTheMode)
{
    build();
    connectAndSubscribe();
    auto *scan = find<melix::NexalBoolParameter>(QString::fromLatin1(scanPath));
    // Going through true, false and true checks that the lock is released when the ramp stops and
    // set again when it restarts.
    for (const bool running : {true, false, true}) {
        push(scanPath, running ? "#t" : "#f");
        ASSERT_TRUE(waitFor([&] { return scan->synchronousGetCachedBoolParam() == running; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(combo->isEnabled(), !running);
    }
}

TEST_F(HzLaserTab, SecondHeadBindsItsCavityAndPfdModuleOne)
{
    // The cavity follows the head and becomes "laser2", while the bridge keeps "pfd1" whatever the
    // head number.
    build(2, true);
    auto *temperatures = tab->findChild<QGroupBox *>(QStringLiteral("cavityTemperatureControl"));
    auto *bridge = tab->findChild<QGroupBox *>(QStringLiteral("cavityBridge"));
    ASSERT_TRUE(temperatures && bridge);
    // Whole sets are compared, so an extra name fails as much as a missing one. A leftover
    // "laser1" path would show up as both.
    EXPECT_EQ(lasertabtest::boundNames(temperatures),
              (QSet<QString>{"laser2:hf-cavity:tc2:enabled", "laser2:hf-cavity:tc2:temp-set",
                             "laser2:hf-cavity:tc2:temp-act", "laser2:hf-cavity:tc1:enabled",
                             "laser2:hf-cavity:tc1:temp-set", "laser2:hf-cavity:tc1:temp-act"}));
    EXPECT_EQ(lasertabtest::boundNames(bridge),
              (QSet<QString>{"pfd1:cavity-bridge:output-enabled", "pfd1:cavity-bridge:output-frequency",
                             "pfd1:cavity-bridge:scan-enabled", "pfd1:cavity-bridge:end-frequency",
                             "pfd1:cavity-bridge:ramp-rate", "pfd1:cavity-bridge:step-size"}));
    // A misspelled path would bind silently to nothing, so each name in the tab is looked up among
    // the system's objects.
    for (const QString &name : lasertabtest::boundNames(tab.get()))
        EXPECT_NE(system->findNexalObject(name, &melix::NexalObject::staticMetaObject), nullptr)
            << name.toStdString();
    // The internal channel is tc2.
    auto *internal = tab->findChild<QGroupBox *>(QStringLiteral("internalTCGroupBox"));
    EXPECT_TRUE(lasertabtest::boundNames(internal).contains(QStringLiteral("laser2:hf-cavity:tc2:temp-set")));
    EXPECT_FALSE(bridge->isHidden());
}

TEST_F(HzLaserTab, WithoutPfdTheBridgeIsHiddenButStillWatched)
{
    // Hiding concerns the bridge box only. The mode still depends on the external trigger, so the
    // subscription must exist and a pushed value must still move the ramp boxes.
    build(1, false);
    EXPECT_TRUE(tab->findChild<QWidget *>(QStringLiteral("cavityBridge"))->isHidden());
    EXPECT_FALSE(tab->findChild<QWidget *>(QStringLiteral("cavityTemperatureControl"))->isHidden());
    connectAndSubscribe();
    pushTrigger(true);
    EXPECT_EQ(shownMode(), QStringLiteral("Trigger"));
}

} // namespace
