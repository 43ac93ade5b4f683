/*
 * Runs the FHG tab against the scripted controller and checks both directions: a choice in a
 * widget must send the right command, and a pushed value must change what the tab shows. A test
 * builds the tab from a system-model string, and those that exchange values then call
 * bindAndShow() before pushing. Pushed values arrive asynchronously, so results are awaited
 * instead of read at once. Tests of layout, texts and bound names need no connection.
 */
#include "cavitytabsfixture.h"

#include "fhg.h"

#include <CavityTabs/fhgtabbuilder.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixcommandbutton.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixtristateled.h>
#include <MelixWidgets/pushlabel.h>

#include <QGroupBox>
#include <QLabel>

namespace {

using cavitytabstest::boundNames;

class FhgTabTest : public cavitytabstest::CavityTabsTest
{
protected:
    // The tab goes first, while the virtual objects and the pool it may be bound to still exist;
    // the base class then takes those down.
    void TearDown() override
    {
        tab.reset();
        CavityTabsTest::TearDown();
    }

    void makeTab(const QString &modelString)
    {
        // Assigning alone would build the new tab while the old one still lives; the reset keeps
        // to one tab at a time.
        tab.reset();
        const SystemModel model(modelString, QMap<int, bool>(), 3);
        tab = std::make_unique<FhgTabBuilder>(model.lasers().first());
    }

    // Returns null when no child has both this object name and this type, which the master type
    // test uses to prove that a label is absent.
    template <typename T>
    T *widget(const char *name) const
    {
        return tab->findChild<T *>(QString::fromLatin1(name));
    }

    std::unique_ptr<FhgTabBuilder> tab;
};

TEST_F(FhgTabTest, ChoosingSlowAndFastSendsThreeAndShowsBothPidBoxes)
{
    makeTab(QStringLiteral("1:DL-TA-SHG-FHG"));
    bindAndShow(tab.get());
    auto *pid = widget<MelixComboBox>("_PidSelectionComboBox");
    ASSERT_EQ(pid->count(), 3);
    EXPECT_EQ(pid->itemText(2), QStringLiteral("PID Slow + Fast"));
    ASSERT_TRUE(waitFor([&] { return pid->isEnabled(); }));
    // Index 2 must send 3, so the command carries the entry's own value and not its position.
    pid->setCurrentIndex(2);
    EXPECT_TRUE(commandReceived("(param-set! 'laser1:nlo:fhg:lock:pid-selection 3)"));

    struct PidCase
    {
        int value;
        bool slow;
        bool fast;
    };
    // Each push changes at least one box from the state before it, starting from both shown after
    // the choice of 3. The wait therefore cannot be met by leftovers. Value 2 hides both, like 0.
    for (const PidCase &c : {PidCase{1, true, false}, PidCase{0, false, false}, PidCase{3, true, true},
                             PidCase{2, false, false}}) {
        push("laser1:nlo:fhg:lock:pid-selection", std::to_string(c.value));
        EXPECT_TRUE(waitFor([&] {
            // isHidden() reports the box's own flag, whatever the state of its parents. The
            // negation binds before the comparison, so this reads as shown equals c.slow.
            return !widget<QWidget>("_PidSlowGroupBox")->isHidden() == c.slow
                   && !widget<QWidget>("_PidFastGroupBox")->isHidden() == c.fast;
        })) << c.value;
    }
}

TEST_F(FhgTabTest, ChoosingTheSmallestAmplitudeSendsSixtyThree)
{
    makeTab(QStringLiteral("1:DL-TA-SHG-FHG"));
    bindAndShow(tab.get());
    auto *amplitude = widget<MelixComboBox>("_LocalOscillatorAplitudeComboBox");
    ASSERT_EQ(amplitude->count(), 11);
    ASSERT_TRUE(waitFor([&] { return amplitude->isEnabled(); }));
    // The text is the entry for raw value 63: 0.65 V lowered by 31.5 dB is about 0.0173 V.
    amplitude->setCurrentIndex(amplitude->findText(QStringLiteral("0.017 Vpp")));
    EXPECT_TRUE(commandReceived("(param-set! 'laser1:nlo:fhg:lock:local-oscillator:attenuation-raw 63)"));
    // The read that follows the write is answered before the push, which it
    // would otherwise undo.
    ASSERT_TRUE(commandLineSettled());
    // Raw 40 is 20 dB, a factor of ten, so 0.65 becomes 0.065.
    push("laser1:nlo:fhg:lock:local-oscillator:attenuation-raw", "40");
    EXPECT_TRUE(waitFor([&] { return amplitude->currentText() == QStringLiteral("0.065 Vpp"); }));
}

TEST_F(FhgTabTest, RelockInputSetsUnitAndPrecision)
{
    makeTab(QStringLiteral("1:DL-TA-SHG-FHG"));
    auto *threshold = widget<MelixDoubleSpinBox>("_ReLockLevelLowSpinBox");
    auto *hysteresis = widget<MelixDoubleSpinBox>("_ReLockHysteresisSpinBox");
    EXPECT_EQ(widget<MelixComboBox>("_ReLockInputSignalComboBox")->count(), 3);
    bindAndShow(tab.get());
    struct InputCase
    {
        int input;
        const char *suffix;
        int decimals;
    };
    // Inputs 5 and 1 give the same unit and precision, so a 4 stands between them to make each
    // change visible. Input 7 has no entry: the unit is empty, leaving the lone space as suffix,
    // and the decimals stay at the 2 set by the preceding 4.
    for (const InputCase &c : {InputCase{4, " mW", 2}, InputCase{5, " V", 5}, InputCase{4, " mW", 2},
                               InputCase{1, " V", 5}, InputCase{4, " mW", 2}, InputCase{7, " ", 2}}) {
        push("laser1:nlo:fhg:lock:window:input-channel", std::to_string(c.input));
        EXPECT_TRUE(waitFor([&] {
            return threshold->suffix() == QString::fromLatin1(c.suffix) && threshold->decimals() == c.decimals
                   && hysteresis->suffix() == QString::fromLatin1(c.suffix) && hysteresis->decimals() == c.decimals;
        })) << c.input << " " << threshold->suffix().toStdString() << " " << threshold->decimals();
    }
}

// The unit comes from the offered entries but the precision from the raw value. With the
// intra-cavity entry gone, value 1 therefore selects nothing and shows no unit, yet still gives
// five decimals.
TEST_F(FhgTabTest, OptionUvOffersTwoInputsAndValueOneStillSetsFiveDecimals)
{
    makeTab(QStringLiteral("1:DL-TA-SHG-FHG-uv"));
    auto *input = widget<MelixComboBox>("_ReLockInputSignalComboBox");
    ASSERT_EQ(input->count(), 2);
    EXPECT_EQ(input->itemText(0), QStringLiteral("FHG Power"));
    auto *threshold = widget<MelixDoubleSpinBox>("_ReLockLevelLowSpinBox");
    bindAndShow(tab.get());
    push("laser1:nlo:fhg:lock:window:input-channel", "4");
    // Reaching 2 decimals first makes the later 5 a real change.
    ASSERT_TRUE(waitFor([&] { return threshold->decimals() == 2; }));
    push("laser1:nlo:fhg:lock:window:input-channel", "1");
    EXPECT_TRUE(waitFor([&] { return threshold->decimals() == 5 && threshold->suffix() == QStringLiteral(" "); }))
        << threshold->suffix().toStdString();
    EXPECT_TRUE(waitFor([&] { return input->currentIndex() == -1; }));
}

TEST_F(FhgTabTest, MasterTypeDecidesTheMasterAndFeedForwardRows)
{
    struct RowCase
    {
        const char *model;
        bool dfb;
    };
    // The flag flips the expectations: a DL master has the voltage and feed-forward rows, a DFB
    // master the temperature row instead. The current and the PDH gain are expected for both.
    for (const RowCase &c : {RowCase{"1:DL-TA-SHG-FHG", false}, RowCase{"1:DFB-TA-SHG-FHG", true}}) {
        makeTab(QString::fromLatin1(c.model));
        const QSet<QString> names = boundNames(tab.get());
        EXPECT_TRUE(names.contains(QStringLiteral("laser1:dl:cc:current-set")));
        EXPECT_EQ(names.contains(QStringLiteral("laser1:dl:pc:voltage-set")), !c.dfb) << c.model;
        EXPECT_EQ(names.contains(QStringLiteral("laser1:dl:tc:temp-set")), c.dfb) << c.model;
        EXPECT_EQ(names.contains(QStringLiteral("laser1:nlo:fhg:pc:feedforward-enabled")), !c.dfb) << c.model;
        EXPECT_EQ(names.contains(QStringLiteral("laser1:nlo:fhg:pc:feedforward-factor")), !c.dfb) << c.model;
        EXPECT_TRUE(names.contains(QStringLiteral("laser1:nlo:pd:fhg-pdh-rf:gain")));
        EXPECT_EQ(widget<QLabel>("_MasterTcSetTempLabel") != nullptr, c.dfb) << c.model;
    }
}

TEST_F(FhgTabTest, OneClickOpensBothRelockBoxes)
{
    makeTab(QStringLiteral("1:DL-TA-SHG-FHG"));
    tab->show();
    auto *settings = widget<QWidget>("_ReLockSettingsSubGroupBox");
    auto *detection = widget<QWidget>("_ReLockLockDetectionSubGroupBox");
    auto *feedForward = widget<QWidget>("_PidSelectionFeedForwardWidget");
    auto *scan = widget<QWidget>("_CavityScanSettingsExtenderWidget");
    EXPECT_TRUE(settings->isHidden());
    EXPECT_TRUE(detection->isHidden());
    // This one label drives two boxes, while the boxes of the other labels must stay closed until
    // their own label is expanded.
    widget<PushLabel>("_ReLockExtenderPushLabel")->setExpanded(true);
    EXPECT_FALSE(settings->isHidden());
    EXPECT_FALSE(detection->isHidden());
    EXPECT_TRUE(feedForward->isHidden());
    EXPECT_TRUE(scan->isHidden());
    widget<PushLabel>("_PidSelectionFeedForwardPushLabel")->setExpanded(true);
    EXPECT_FALSE(feedForward->isHidden());
    EXPECT_TRUE(scan->isHidden());
}

TEST_F(FhgTabTest, OnHeadTwoTheLockLedFollowsLaserOne)
{
    const SystemModel model(QStringLiteral("1:DL 2:DL-TA-SHG-FHG"), QMap<int, bool>(), 3);
    // Built by hand because makeTab() takes the first laser, and here the FHG stage sits on the
    // second.
    tab = std::make_unique<FhgTabBuilder>(model.lasers().last());
    auto *button = widget<MelixLedToggleButton>("_LockEnableLedToggleButton");
    auto *led = button->findChild<MelixTristateLED *>();
    ASSERT_NE(led, nullptr);
    EXPECT_EQ(led->nexalObjectName(), QStringLiteral("VirtualBool.Laser1FhgLockEnabledAndNotLocked"));
    EXPECT_EQ(led->nexalObjectName2(), QStringLiteral("VirtualBool.Laser1FhgLockEnabledAndLocked"));
    // Leaving off the first letter catches both laser2 in parameter paths and Laser2 in virtual
    // object names.
    for (const QString &name : boundNames(tab.get()))
        EXPECT_FALSE(name.contains(QStringLiteral("aser2"))) << name.toStdString();
    bindAndShow(tab.get());
    // Only the lock state is pushed; the LED gets it through the two virtual objects named above,
    // which the fixture sets up. State 1 gives yellow, 2 green and 0 off.
    push("laser1:nlo:fhg:lock:state", "1");
    EXPECT_TRUE(waitFor([&] { return led->ledStyle() == MelixLED::YellowOn; }));
    push("laser1:nlo:fhg:lock:state", "2");
    EXPECT_TRUE(waitFor([&] { return led->ledStyle() == MelixLED::GreenOn; }));
    push("laser1:nlo:fhg:lock:state", "0");
    EXPECT_TRUE(waitFor([&] { return led->ledStyle() == MelixLED::GreenOff; }));
}

TEST_F(FhgTabTest, FormTextsAndDozuZodButton)
{
    makeTab(QStringLiteral("1:DL-TA-SHG-FHG"));
    auto *button = widget<MelixCommandButton>("melix_command_button");
    EXPECT_EQ(button->text(), QStringLiteral("DozuZOD"));
    // The binding is stored as a property on the widget, so it can be read before the tab is
    // integrated with the pool.
    EXPECT_EQ(button->property("CommandName").toString(),
              QStringLiteral("laser1:nlo:fhg:lock:local-oscillator:auto-pdh"));
    EXPECT_EQ(widget<QGroupBox>("_PidSlowGroupBox")->title(), QStringLiteral("PID Slow"));
    EXPECT_EQ(widget<QGroupBox>("_LockSettingsGroupBox")->title(), QStringLiteral("Cavity Lock Settings"));
    const QSet<QString> names = boundNames(tab.get());
    EXPECT_TRUE(names.contains(QStringLiteral("laser1:nlo:fhg:lock:pid2:gain:p")));
    EXPECT_TRUE(names.contains(QStringLiteral("laser1:nlo:fhg:lock:pid1:gain:d")));
    EXPECT_TRUE(names.contains(QStringLiteral("laser1:nlo:fhg:lock:lock-enabled")));
}

} // namespace
