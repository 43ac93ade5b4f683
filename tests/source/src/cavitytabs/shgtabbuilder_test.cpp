/*
 * Builds a ShgTabBuilder for one head and checks its form, its parameter names and how it follows
 * and writes controller values. Traffic runs both ways: choosing a combo box item must send a
 * param-set! command, and a value pushed by the peer must select the matching item and adjust
 * boxes, units or LEDs. A write is followed by a read whose answer could overwrite a later push,
 * so tests that do both wait for commandLineSettled in between. The model string and the user
 * level decide which parts of the form exist or are hidden.
 */
#include "cavitytabsfixture.h"

#include <CavityTabs/shgtabbuilder.h>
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

// Unlike the scan and lock tab, this one is built from the laser model alone, so the fixture keeps
// no system-model source.
class ShgTabTest : public cavitytabstest::CavityTabsTest
{
protected:
    void TearDown() override
    {
        // The tab goes while the base fixture's objects still stand; as a mere member it would
        // outlive the base TearDown.
        tab.reset();
        CavityTabsTest::TearDown();
    }

    // The user level is a parameter because the relock inputs and the master box of a DPSS head
    // depend on it. The old tab is destroyed first, which leaves pointers to its widgets dead
    // after each call.
    void makeTab(const QString &modelString, int userLevel = 3)
    {
        tab.reset();
        const SystemModel model(modelString, QMap<int, bool>(), userLevel);
        tab = std::make_unique<ShgTabBuilder>(model.lasers().first());
    }

    // Gives null when no widget below the tab has this name and type, which is how the tests
    // recognise a pruned box.
    template <typename T>
    T *widget(const char *name) const
    {
        return tab->findChild<T *>(QString::fromLatin1(name));
    }

    // A missing widget counts as not shown, so false alone does not tell a hidden box from one
    // that was never built. Like isHidden, it ignores whether the parents are visible.
    bool shown(const char *name) const
    {
        QWidget *box = widget<QWidget>(name);
        return box && !box->isHidden();
    }

    std::unique_ptr<ShgTabBuilder> tab;
};

// The items are not in the order of their values: index 2 writes 3 (slow and fast) and index 3
// writes 2 (slow and analog). Code that took the index for the value would swap these two.
TEST_F(ShgTabTest, PidSelectionWritesTheItemValueAndShowsItsBoxes)
{
    makeTab(QStringLiteral("1:DL-TA-SHG"));
    bindAndShow(tab.get());
    auto *pid = widget<MelixComboBox>("_PidSelectionComboBox");
    ASSERT_EQ(pid->count(), 5);
    EXPECT_EQ(pid->itemText(3), QStringLiteral("PID Slow + P Analog"));
    EXPECT_EQ(pid->itemText(4), QStringLiteral("PID Slow + Fast + P Analog"));
    // The box becomes enabled some time after binding, and the item is chosen only then.
    ASSERT_TRUE(waitFor([&] { return pid->isEnabled(); }));
    pid->setCurrentIndex(2);
    EXPECT_TRUE(commandReceived("(param-set! 'laser1:nlo:shg:lock:pid-selection 3)"));
    pid->setCurrentIndex(3);
    EXPECT_TRUE(commandReceived("(param-set! 'laser1:nlo:shg:lock:pid-selection 2)"));
    // The reads that follow the writes have been answered: a reply that came
    // after one of the pushes below would bring back the written value.
    ASSERT_TRUE(commandLineSettled());

    struct PidCase
    {
        int value;
        bool slow;
        bool fast;
        bool analog;
        const char *item;
    };
    // 7 matches no item: the text becomes empty and all three boxes hide.
    for (const PidCase &c : {PidCase{2, true, false, true, "PID Slow + P Analog"},
                             PidCase{4, true, true, true, "PID Slow + Fast + P Analog"},
                             PidCase{3, true, true, false, "PID Slow + Fast"}, PidCase{0, false, false, false, "None"},
                             PidCase{1, true, false, false, "PID Slow"}, PidCase{7, false, false, false, ""}}) {
        push("laser1:nlo:shg:lock:pid-selection", std::to_string(c.value));
        EXPECT_TRUE(waitFor([&] {
            return shown("_PidSlowGroupBox") == c.slow && shown("_PidFastGroupBox") == c.fast
                   && shown("_AnalogGainGroupBox") == c.analog && pid->currentText() == QString::fromLatin1(c.item);
        })) << c.value;
    }
    // Relies on 7 being the last case above; adding one behind it changes the index expected here.
    EXPECT_EQ(pid->currentIndex(), -1);
}

// The raw value is an attenuation, so it runs against the amplitude in the text: 63 belongs to
// "0.017 Vpp" and 21 to the larger "0.19 Vpp".
TEST_F(ShgTabTest, AttenuationItemsWriteAndMatchTheirRawValues)
{
    makeTab(QStringLiteral("1:DL-TA-SHG"));
    bindAndShow(tab.get());
    auto *amplitude = widget<MelixComboBox>("_LocalOscillatorAplitudeComboBox");
    ASSERT_EQ(amplitude->count(), 11);
    ASSERT_TRUE(waitFor([&] { return amplitude->isEnabled(); }));
    // The item is found by its text and not by a fixed index. If the text were missing, findText
    // would give -1, no item would be selected and the expected command would not come.
    amplitude->setCurrentIndex(amplitude->findText(QStringLiteral("0.017 Vpp")));
    EXPECT_TRUE(commandReceived("(param-set! 'laser1:nlo:shg:lock:local-oscillator:attenuation-raw 63)"));
    // The read that follows the write is answered before the push, which it
    // would otherwise undo.
    ASSERT_TRUE(commandLineSettled());
    push("laser1:nlo:shg:lock:local-oscillator:attenuation-raw", "21");
    EXPECT_TRUE(waitFor([&] { return amplitude->currentText() == QStringLiteral("0.19 Vpp"); }));
}

TEST_F(ShgTabTest, RelockInputSetsUnitAndPrecisionAndTheRejectionSignalKeepsTheDecimals)
{
    makeTab(QStringLiteral("1:DL-TA-SHG"));
    auto *input = widget<MelixComboBox>("_ReLockInputSignalComboBox");
    ASSERT_EQ(input->count(), 2);
    EXPECT_EQ(input->itemText(0), QStringLiteral("SHG Intra-Cav. Signal"));
    EXPECT_EQ(input->itemText(1), QStringLiteral("SHG Power"));
    // Threshold and hysteresis both take their unit and decimals from the relock input, so the
    // cases check them as a pair.
    auto *threshold = widget<MelixDoubleSpinBox>("_ReLockLevelLowSpinBox");
    auto *hysteresis = widget<MelixDoubleSpinBox>("_ReLockHysteresisSpinBox");
    bindAndShow(tab.get());
    struct InputCase
    {
        int input;
        const char *suffix;
        int decimals;
    };
    // 5 is not offered to this head: no unit, and its decimals stay.
    for (const InputCase &c : {InputCase{4, " mW", 2}, InputCase{1, " V", 5}, InputCase{4, " mW", 2},
                               InputCase{5, " ", 2}}) {
        // Input 1 raises the decimals to 5 and the second 4 brings them back to 2, so both
        // directions are seen. The 5 that follows must clear the unit to a single blank and leave
        // the 2 alone.
        push("laser1:nlo:shg:lock:window:input-channel", std::to_string(c.input));
        EXPECT_TRUE(waitFor([&] {
            return threshold->suffix() == QString::fromLatin1(c.suffix) && threshold->decimals() == c.decimals
                   && hysteresis->suffix() == QString::fromLatin1(c.suffix) && hysteresis->decimals() == c.decimals;
        })) << c.input << " " << threshold->suffix().toStdString() << " " << threshold->decimals();
    }
}

// At user level 0 a DPSS head gets a third relock input with data 5, and its master box is hidden.
TEST_F(ShgTabTest, TheInternalDpssViewOffersTheRejectionSignalAndHidesTheMaster)
{
    makeTab(QStringLiteral("1:DPSS-SHG"), 0);
    auto *input = widget<MelixComboBox>("_ReLockInputSignalComboBox");
    ASSERT_EQ(input->count(), 3);
    EXPECT_EQ(input->itemText(2), QStringLiteral("SHG Cav. Rej. Signal"));
    EXPECT_EQ(input->itemData(2).toInt(), 5);
    EXPECT_TRUE(widget<QGroupBox>("_MasterLaserGroupBox")->isHidden());
    auto *threshold = widget<MelixDoubleSpinBox>("_ReLockLevelLowSpinBox");
    bindAndShow(tab.get());
    // Input 4 comes first to bring the decimals to a known 2. Input 5 then changes the unit to V
    // but not the decimals, unlike input 1, which also has the unit V but sets 5 decimals.
    push("laser1:nlo:shg:lock:window:input-channel", "4");
    ASSERT_TRUE(waitFor([&] { return threshold->decimals() == 2; }));
    push("laser1:nlo:shg:lock:window:input-channel", "5");
    EXPECT_TRUE(waitFor([&] { return threshold->suffix() == QStringLiteral(" V"); }));
    EXPECT_EQ(threshold->decimals(), 2);

    // The same head at the service level: two inputs and the master box.
    makeTab(QStringLiteral("1:DPSS-SHG"), 1);
    EXPECT_EQ(widget<MelixComboBox>("_ReLockInputSignalComboBox")->count(), 2);
    EXPECT_FALSE(widget<QGroupBox>("_MasterLaserGroupBox")->isHidden());
}

// Voltage and temperature rows exclude each other: a DFB head has the temperature row, the others
// the voltage row, and the feed-forward parameters come and go with the voltage. The cavity
// temperature box needs the shgtc option.
TEST_F(ShgTabTest, ModelOptionsPruneTheForm)
{
    struct PruneCase
    {
        const char *model;
        bool dfb;
        bool cavityTc;
    };
    for (const PruneCase &c : {PruneCase{"1:DL-TA-SHG", false, false}, PruneCase{"1:DFB-TA-SHG", true, false},
                               PruneCase{"1:DL-TA-SHG-shgtc", false, true}}) {
        makeTab(QString::fromLatin1(c.model));
        const QSet<QString> names = boundNames(tab.get());
        EXPECT_TRUE(names.contains(QStringLiteral("laser1:dl:cc:current-set")));
        EXPECT_EQ(names.contains(QStringLiteral("laser1:dl:pc:voltage-set")), !c.dfb) << c.model;
        EXPECT_EQ(names.contains(QStringLiteral("laser1:dl:tc:temp-set")), c.dfb) << c.model;
        EXPECT_EQ(names.contains(QStringLiteral("laser1:nlo:shg:pc:feedforward-enabled")), !c.dfb) << c.model;
        EXPECT_EQ(names.contains(QStringLiteral("laser1:nlo:shg:pc:feedforward-factor")), !c.dfb) << c.model;
        EXPECT_TRUE(names.contains(QStringLiteral("laser1:nlo:pd:shg-pdh-rf:gain")));
        EXPECT_EQ(widget<QGroupBox>("_TcCavityGroupBox") != nullptr, c.cavityTc) << c.model;
        EXPECT_EQ(names.contains(QStringLiteral("laser1:nlo:shg:cavity-tc:temp-set")), c.cavityTc) << c.model;
        EXPECT_EQ(names.contains(QStringLiteral("laser1:nlo:shg:cavity-tc:temp-act")), c.cavityTc) << c.model;
        EXPECT_EQ(names.contains(QStringLiteral("laser1:nlo:shg:cavity-tc:enabled")), c.cavityTc) << c.model;
    }
    // The tab of the last case is still alive here, and it is the one with the cavity box; a case
    // added at the end must keep that option.
    const QGroupBox *cavity = widget<QGroupBox>("_TcCavityGroupBox");
    ASSERT_NE(cavity, nullptr);
    EXPECT_EQ(cavity->title(), QStringLiteral("TC - Cavity"));
}

TEST_F(ShgTabTest, FormTextsBindingsAndHiddenExtenders)
{
    makeTab(QStringLiteral("1:DL-TA-SHG-shgtc"));
    EXPECT_EQ(tab->objectName(), QStringLiteral("Shg"));
    EXPECT_EQ(widget<QGroupBox>("_AnalogGainGroupBox")->title(), QStringLiteral("P Analog"));
    EXPECT_EQ(widget<QGroupBox>("_PidSlowGroupBox")->title(), QStringLiteral("PID Slow"));
    auto *button = widget<MelixCommandButton>("melix_command_button");
    // The command button keeps its target in a dynamic property, so it is read from there.
    EXPECT_EQ(button->property("CommandName").toString(),
              QStringLiteral("laser1:nlo:shg:lock:local-oscillator:auto-pdh"));
    const QSet<QString> names = boundNames(tab.get());
    for (const char *name : {"laser1:nlo:shg:lock:analog-dl-gain:p-gain", "laser1:nlo:shg:lock:pid2:gain:p",
                             "laser1:nlo:shg:lock:pid1:gain:i-cutoff", "laser1:nlo:shg:scan:frequency",
                             "laser1:nlo:shg:lock:relock:delay", "laser1:nlo:shg:tc:temp-act"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
    for (const QString &name : names)
        EXPECT_FALSE(name.contains(QStringLiteral("fhg"))) << name.toStdString();

    // Showing without binding is enough here, as the extenders depend on their push labels and not
    // on controller values.
    tab->show();
    for (const char *name : {"_CavityScanSettingsExtenderWidget", "_ReLockSettingsSubGroupBox",
                             "_ReLockLockDetectionSubGroupBox", "_PidSelectionFeedForwardWidget"})
        EXPECT_FALSE(shown(name)) << name;
    // The label switches its extender directly, so the result is read without waiting.
    widget<PushLabel>("_CavityScanSettingsExtenderPushLabel")->setExpanded(true);
    EXPECT_TRUE(shown("_CavityScanSettingsExtenderWidget"));
    widget<PushLabel>("_CavityScanSettingsExtenderPushLabel")->setExpanded(false);
    EXPECT_FALSE(shown("_CavityScanSettingsExtenderWidget"));
}

// Although the tab is built for head 2, its names must lead to laser1, for the virtual booleans of
// the LED as well as for the plain parameters.
TEST_F(ShgTabTest, OnHeadTwoTheLockLedFollowsLaserOne)
{
    const SystemModel model(QStringLiteral("1:DL 2:DL-TA-SHG"), QMap<int, bool>(), 3);
    // Built directly, because makeTab would take the first head of the model.
    tab = std::make_unique<ShgTabBuilder>(model.lasers().last());
    auto *button = widget<MelixLedToggleButton>("_LockEnableLedToggleButton");
    auto *led = button->findChild<MelixTristateLED *>();
    ASSERT_NE(led, nullptr);
    EXPECT_EQ(led->nexalObjectName(), QStringLiteral("VirtualBool.Laser1ShgLockEnabledAndNotLocked"));
    EXPECT_EQ(led->nexalObjectName2(), QStringLiteral("VirtualBool.Laser1ShgLockEnabledAndLocked"));
    // Leaving out the first letter catches both "laser2" in parameter names and "Laser2" in
    // virtual object names.
    for (const QString &name : boundNames(tab.get()))
        EXPECT_FALSE(name.contains(QStringLiteral("aser2"))) << name.toStdString();
    bindAndShow(tab.get());
    // For this lock, 1 is enabled but not locked, 2 is locked and 0 is off, whereas the lock state
    // of the scan and lock tab counts as locked at 5.
    push("laser1:nlo:shg:lock:state", "1");
    EXPECT_TRUE(waitFor([&] { return led->ledStyle() == MelixLED::YellowOn; }));
    push("laser1:nlo:shg:lock:state", "2");
    EXPECT_TRUE(waitFor([&] { return led->ledStyle() == MelixLED::GreenOn; }));
    push("laser1:nlo:shg:lock:state", "0");
    EXPECT_TRUE(waitFor([&] { return led->ledStyle() == MelixLED::GreenOff; }));
}

} // namespace
