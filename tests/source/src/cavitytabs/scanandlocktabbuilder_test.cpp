/*
 * Builds a ScanAndLockTabBuilder from a model string such as "1:DL" and checks which widgets it
 * holds, what they show and which controller parameters they are bound to. The fixture's makeTab
 * turns the string into a SystemModel, puts it into the pool's source and hands the tab the first
 * head with its channel lists. Tests of the built form read widgets straight after makeTab. Tests
 * of live behaviour go on to bindAndShow, feed parameter values in through the scripted peer and
 * poll with waitFor, because the values reach the widgets through the event loop. Widgets are
 * found by object name, so renaming one in the form breaks the lookups here.
 */
#include "cavitytabsfixture.h"

#include "scanlock.h"

#include <CavityTabs/scanandlocktabbuilder.h>
#include <DeviceControlBuilder/systemmodelsource.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixtransparentwidget.h>
#include <MelixWidgets/melixtristateled.h>

#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

namespace {

using cavitytabstest::boundNames;

// Returns the data in list order, so comparing the result with a literal list checks the order of
// the items as well as their values. Data that does not convert to a number comes out as 0.
QList<int> itemData(QComboBox *box)
{
    QList<int> data;
    for (int i = 0; i < box->count(); ++i)
        data << box->itemData(i).toInt();
    return data;
}

// Keeps the tab under test and the system-model source it is built against. The source is made by
// the first makeTab and reused by later ones, while the tab is built anew each time.
class ScanAndLockTabTest : public cavitytabstest::CavityTabsTest
{
protected:
    void TearDown() override
    {
        // Both go while the base fixture's objects still stand; left to the destructor they would
        // outlive the base TearDown. Resetting an empty pointer does nothing, so this also works
        // when no tab was made.
        tab.reset();
        source.reset();
        CavityTabsTest::TearDown();
    }

    // The tab of the model's first head with the lists the device-control
    // builder gives it; the pool's system-model source holds the same model.
    void makeTab(const QString &modelString)
    {
        // The old tab goes before the source takes the new model, so it never sees a model it was
        // not built for. Without this line the assignment below would build the second tab while
        // the first still lives.
        tab.reset();
        // The source is registered once per SetUp. TearDown empties the pointer, so the next
        // makeTab after it makes and registers a new one.
        if (!source) {
            source = std::make_unique<SystemModelSource>();
            pool->addResource(source.get(), SystemModelSource::resourceId);
        }
        // The 3 is the user level. The string must name at least one head, because first() below
        // must not be called on an empty container.
        const SystemModel model(modelString, QMap<int, bool>(), 3);
        source->setCurrentSystemModel(model);
        const LaserModel laser = model.lasers().first();
        tab = std::make_unique<ScanAndLockTabBuilder>(laser, model.controller(), outputChannels(laser, {78}),
                                                      inputChannels(laser, model), outputChannels(laser, {78}),
                                                      lockInputsWithPidOutput(), outputChannels(laser, {150, 78, 58}),
                                                      scanShapes());
    }

    // Searches the whole tree below the tab and gives null when no widget has both this name and
    // this type. Tests of optional rows compare the result with null.
    template <typename T>
    T *widget(const char *name) const
    {
        return tab->findChild<T *>(QString::fromLatin1(name));
    }

    // Reads the widget's own hidden flag, not whether it is on screen: a row inside a hidden
    // parent still counts as shown, and the answer is usable before the tab is shown. The name
    // must exist, as the pointer is used unchecked.
    bool shown(const char *name) const { return !widget<QWidget>(name)->isHidden(); }

    // Declared before the tab, so that the destructor, too, would destroy the tab first.
    std::unique_ptr<SystemModelSource> source;
    std::unique_ptr<ScanAndLockTabBuilder> tab;
};

// One row of the visibility table: a model and three controller values go in, and the remaining
// fields are what the tab must settle on.
struct VisibilityCase
{
    const char *model;
    int zorf;
    int type;
    // The value of spectrum-input-channel. With PDH1-PDH2 and lock type 3, input 0 shows the error
    // row and input 43 hides it.
    int input;
    // Expected item data of the lock type list, in order. In the table, 3 is missing without PDH
    // units, and 1 is missing while Zorf 3 is selected.
    QList<int> lockTypes;
    // Expected only for models with ZORF units, and there for lock types 2 and 3 but not for 1.
    bool zorfRow;
    bool lockIn;
    bool setpoint;
    bool errorRow;
    // Goes with the error row, but in the table only for models with ZORF units: "0:PDH1-PDH2
    // 1:DL" shows the error row without it.
    bool invertedRow;
    bool pdhRow;
    // Compared only when errorRow is true, so the other cases leave it empty. PDH1 alone gives 40
    // and 42, PDH2 adds 44 and 46, and selecting Zorf 3 replaces the list with 0, 1, 2, 4.
    QList<int> errorItems;
    const char *setpointLabel;
};

TEST_F(ScanAndLockTabTest, RowsAndListsFollowTheLockTypeZorfSelectionAndInput)
{
    // The last four cases share one model and vary the Zorf selection and the type, so that
    // differences between them come from the values and not from the units present.
    const QList<VisibilityCase> cases = {
        {"1:DL", 0, 2, 0, {1, 2}, false, false, true, false, false, false, {}, "Set Level"},
        {"0:PDH1-PDH2 1:DL", 0, 3, 0, {1, 2, 3}, false, false, false, true, false, false, {40, 42, 44, 46},
         "Set Level"},
        {"0:PDH1-PDH2 1:DL", 0, 3, 43, {1, 2, 3}, false, false, false, false, false, false, {}, "Set Level"},
        {"0:ZORF1-ZORF3-PDH1 1:DL", 3, 3, 0, {2, 3}, true, false, false, true, true, true, {0, 1, 2, 4},
         "Compensation Offset"},
        {"0:ZORF1-ZORF3-PDH1 1:DL", 0, 3, 0, {1, 2, 3}, true, false, false, true, true, false, {40, 42},
         "Set Level"},
        {"0:ZORF1-ZORF3-PDH1 1:DL", 0, 1, 0, {1, 2, 3}, false, true, false, false, false, false, {}, "Set Level"},
        {"0:ZORF1-ZORF3-PDH1 1:DL", 0, 2, 0, {1, 2, 3}, true, false, true, false, false, false, {}, "Set Level"},
    };
    for (const VisibilityCase &c : cases) {
        SCOPED_TRACE(std::string(c.model) + " zorf " + std::to_string(c.zorf) + " type " + std::to_string(c.type)
                     + " input " + std::to_string(c.input));
        // Each case gets a fresh device, so no parameter value or tab state is carried over from
        // the case before. The calls stay balanced: the test runner's own TearDown matches the
        // last SetUp.
        TearDown();
        SetUp();
        // The values are set before the tab exists, so it meets them as the controller's present
        // state when it is bound, not as later changes.
        peer->setValue("laser1:dl:lock:zorf-selection", std::to_string(c.zorf));
        peer->setValue("laser1:dl:lock:type", std::to_string(c.type));
        peer->setValue("laser1:dl:lock:spectrum-input-channel", std::to_string(c.input));
        // 1 is in the list {0, 1, 2, 4} but not in {40, 42}; the error list must come out right in
        // both situations.
        peer->setValue("laser1:dl:lock:error-channel", "1");
        makeTab(QString::fromLatin1(c.model));
        bindAndShow(tab.get());
        auto *typeBox = widget<MelixComboBox>("melixComboBoxLockType");
        // A list without the type could never make it current, so that case passes here at once
        // and is judged by the checks below.
        ASSERT_TRUE(waitFor([&] {
            return typeBox->currentData().toInt() == c.type || !itemData(typeBox).contains(c.type);
        }));
        auto *errorBox = widget<MelixComboBox>("melixComboBoxLockErrorChannel");
        // Values arrive in any order; wait for the state they settle in.
        waitFor([&] {
            return shown("melixTransparentWidget_LockErrorChannel") == c.errorRow
                   && shown("melixTransparentWidget_LockPDHSelection") == c.pdhRow
                   && shown("groupBoxLockIn") == c.lockIn
                   && shown("melixTransparentWidget_LockZORFSelection") == c.zorfRow
                   && shown("melixTransparentWidget_LockSetLevel") == c.setpoint
                   && shown("melixTransparentWidget_ErrorChannelInverted") == c.invertedRow
                   && itemData(typeBox) == c.lockTypes && (!c.errorRow || itemData(errorBox) == c.errorItems)
                   && widget<QLabel>("_LockSetpointLabel")->text() == QLatin1String(c.setpointLabel);
        });
        // The result of the wait above is not tested. Checking the conditions again one by one
        // makes a failure tell which row or list is wrong, where the wait could only report a
        // timeout.
        EXPECT_EQ(shown("melixTransparentWidget_LockErrorChannel"), c.errorRow);
        EXPECT_EQ(shown("melixTransparentWidget_LockPDHSelection"), c.pdhRow);
        EXPECT_EQ(shown("groupBoxLockIn"), c.lockIn);
        EXPECT_EQ(widget<QLabel>("_LockSetpointLabel")->text(), QLatin1String(c.setpointLabel));
        EXPECT_EQ(itemData(typeBox), c.lockTypes);
        EXPECT_EQ(shown("melixTransparentWidget_LockZORFSelection"), c.zorfRow);
        EXPECT_EQ(shown("melixTransparentWidget_LockSetLevel"), c.setpoint);
        EXPECT_EQ(shown("melixTransparentWidget_ErrorChannelInverted"), c.invertedRow);
        if (c.errorRow) {
            EXPECT_EQ(itemData(widget<MelixComboBox>("melixComboBoxLockErrorChannel")), c.errorItems);
        }
    }
}

// The lists are filled while the tab is built, so nothing is bound here. The item data is the
// unit's number and not its position: "ZORF 3" stands at index 2 with data 3, behind a first entry
// with data 0.
TEST_F(ScanAndLockTabTest, ZorfListNamesTheUnitsOfTheModel)
{
    makeTab(QStringLiteral("0:ZORF1-ZORF3-PDH1 1:DL"));
    auto *zorf = widget<MelixComboBox>("melixComboBoxLockZORFSelection");
    ASSERT_EQ(zorf->count(), 3);
    EXPECT_EQ(zorf->itemText(1), QStringLiteral("ZORF 1"));
    EXPECT_EQ(zorf->itemText(2), QStringLiteral("ZORF 3"));
    EXPECT_EQ(itemData(zorf), (QList<int>{0, 1, 3}));
    // The single PDH1 unit gives two entries here.
    EXPECT_EQ(itemData(widget<MelixComboBox>("melixComboBoxLockPDHSelection")), (QList<int>{1, 2}));
    EXPECT_EQ(itemData(widget<MelixComboBox>("melixComboBoxPidSelection")), (QList<int>{0, 1, 2, 3}));
}

TEST_F(ScanAndLockTabTest, PidSelectionShowsItsPidBoxes)
{
    makeTab(QStringLiteral("1:DL"));
    bindAndShow(tab.get());
    // Indexed by the parameter value: 1 shows the first box, 2 the second, 3 both. The list offers
    // 0 to 3, so 4 stands for a value outside it and must hide both boxes; coming right after 3,
    // it has two visible boxes to hide.
    const QList<QPair<bool, bool>> expected = {{false, false}, {true, false}, {false, true}, {true, true},
                                               {false, false}};
    for (int value = 0; value <= 4; ++value) {
        push("laser1:dl:lock:pid-selection", std::to_string(value));
        EXPECT_TRUE(waitFor([&] {
            return shown("groupBoxPid1") == expected[value].first && shown("groupBoxPid2") == expected[value].second;
        })) << value;
    }
}

// A lock state of the controller with the LED style and button state it must lead to.
struct LedCase
{
    int state;
    MelixLED::LedStyles style;
    bool checked;
};

// The head is number 3 so that a name with a fixed head number would show up. The LED is fed by
// two virtual booleans, enabled-and-not-locked and enabled-and-locked, whose names carry the
// head's number; they are already set before binding.
TEST_F(ScanAndLockTabTest, LockLedAndButtonFollowTheLockStateOfTheirHead)
{
    makeTab(QStringLiteral("3:DL"));
    auto *button = widget<MelixLedToggleButton>("melixLedToggleButtonLockOnOff");
    auto *led = button->findChild<MelixTristateLED *>();
    ASSERT_NE(led, nullptr);
    EXPECT_EQ(led->nexalObjectName(), QStringLiteral("VirtualBool.Laser3DlLockEnabledAndNotLocked"));
    EXPECT_EQ(led->nexalObjectName2(), QStringLiteral("VirtualBool.Laser3DlLockEnabledAndLocked"));
    auto *holdLed = widget<MelixLedToggleButton>("melixLedToggleButtonHold")->findChild<MelixTristateLED *>();
    ASSERT_NE(holdLed, nullptr);
    EXPECT_EQ(holdLed->nexalObjectName(), QStringLiteral("VirtualBool.Laser3DlHoldAndStateOnHold"));
    bindAndShow(tab.get());
    // 5 is locked; above 5 enabled and not locked; below, not enabled.
    for (const LedCase &c : {LedCase{5, MelixLED::GreenOn, true}, LedCase{6, MelixLED::YellowOn, true},
                             LedCase{0, MelixLED::GreenOff, false}}) {
        // In the order 5, 6, 0 the LED changes its style at every step. The button stays checked
        // from 5 to 6, since the lock is enabled in both, and is released at 0.
        push("laser3:dl:lock:state", std::to_string(c.state));
        EXPECT_TRUE(waitFor([&] { return led->ledStyle() == c.style && button->isChecked() == c.checked; }))
            << c.state;
    }
}

// The suffixes are put together from the unit of the chosen output channel. Output 51 gives " mA"
// for the limit, " mA/V" for P, " mA/V/ms" for I, " mA/V*µs" for D and " mA pp" for the lock-in
// amplitude; output 50 puts V in the same places.
TEST_F(ScanAndLockTabTest, PidAndLockInUnitsFollowTheirOutputChannels)
{
    makeTab(QStringLiteral("1:DL-eom"));
    bindAndShow(tab.get());
    struct UnitCase
    {
        int output;
        const char *unit;
    };
    for (const UnitCase &c : {UnitCase{51, "mA"}, UnitCase{50, "V"}}) {
        const QString unit = QString::fromLatin1(c.unit);
        push("laser1:dl:lock:pid1:output-channel", std::to_string(c.output));
        push("laser1:dl:lock:lockin:modulation-output-channel", std::to_string(c.output));
        // Waits for one spin box of each pushed parameter, because the PID output and the lock-in
        // output arrive separately.
        EXPECT_TRUE(waitFor([&] {
            return widget<MelixDoubleSpinBox>("melixDoubleSpinboxPid1GainD")->suffix()
                       == QStringLiteral(" ") + unit + QStringLiteral("/V*µs")
                   && widget<MelixDoubleSpinBox>("melixDoubleSpinBoxLockInAmplitude")->suffix()
                          == QStringLiteral(" ") + unit + QStringLiteral(" pp");
        })) << c.output;
        // These three depend on the same PID 1 output as the D gain awaited above, so they are
        // read without a further wait.
        EXPECT_EQ(widget<MelixDoubleSpinBox>("melixDoubleSpinboxPid1Max")->suffix(), QStringLiteral(" ") + unit);
        EXPECT_EQ(widget<MelixDoubleSpinBox>("melixDoubleSpinboxPid1GainP")->suffix(),
                  QStringLiteral(" ") + unit + QStringLiteral("/V"));
        EXPECT_EQ(widget<MelixDoubleSpinBox>("melixDoubleSpinboxPid1GainI")->suffix(),
                  QStringLiteral(" ") + unit + QStringLiteral("/V/ms"));
    }
}

TEST_F(ScanAndLockTabTest, HeadTwoBindsTheFormUnderItsPrefix)
{
    makeTab(QStringLiteral("2:DL-eom"));
    const QSet<QString> names = boundNames(tab.get());
    // The names keep their leading colon, so that "laser2" and ":dl:lock:hold" join to
    // "laser2:dl:lock:hold".
    for (const char *relative :
         {":dl:lock:hold", ":dl:lock:spectrum-input-channel", ":dl:lock:type", ":dl:lock:pdh-selection",
          ":dl:lock:error-channel", ":dl:lock:error-channel-inverted", ":dl:lock:pid-selection",
          ":dl:lock:zorf-selection", ":dl:lock:lock-without-lockpoint", ":dl:lock:setpoint", ":dl:cc:current-set",
          ":dl:pc:voltage-set", ":dl:tc:temp-set", ":dl:eom:voltage-set", ":dl:lock:pid1:gain:all",
          ":dl:lock:pid1:gain:p", ":dl:lock:pid1:gain:i", ":dl:lock:pid1:gain:d", ":dl:lock:pid1:output-channel",
          ":dl:lock:pid1:sign", ":dl:lock:pid1:gain:i-cutoff-enabled", ":dl:lock:pid1:gain:i-cutoff",
          ":dl:lock:pid1:outputlimit:enabled", ":dl:lock:pid1:outputlimit:max", ":dl:lock:pid1:enabled",
          ":dl:lock:pid2:gain:all", ":dl:lock:pid2:gain:p", ":dl:lock:pid2:gain:i", ":dl:lock:pid2:gain:d",
          ":dl:lock:pid2:output-channel", ":dl:lock:pid2:sign", ":dl:lock:pid2:outputlimit:enabled",
          ":dl:lock:pid2:outputlimit:max", ":dl:lock:pid2:enabled", ":dl:lock:lockin:modulation-enabled",
          ":dl:lock:lockin:frequency", ":dl:lock:lockin:amplitude", ":dl:lock:lockin:modulation-output-channel",
          ":dl:lock:lockin:lock-level", ":dl:lock:lockin:phase-shift",
          ":dl:lock:candidate-filter:peak-noise-tolerance"}) {
        EXPECT_TRUE(names.contains(QStringLiteral("laser2") + QLatin1String(relative))) << relative;
    }
    // Looks at every bound name, also those not listed above. A leading colon would mean that a
    // relative name was left without its head prefix.
    for (const QString &name : names) {
        EXPECT_FALSE(name.startsWith(QLatin1Char(':'))) << name.toStdString();
        EXPECT_FALSE(name.startsWith(QStringLiteral("laser1"))) << name.toStdString();
    }
    // Virtual objects carry the head's number inside their name, which the prefix checks above do
    // not cover.
    EXPECT_TRUE(names.contains(QStringLiteral("VirtualBool.Laser2DlLockEnabledAndLocked")));
}

// A row the head has no option for is missing from the form, not just hidden: its parameter is not
// bound, and for the voltage row the label cannot be found either. The three models cover all
// rows, the voltage alone, and a head without the voltage.
TEST_F(ScanAndLockTabTest, MasterRowsFollowTheHeadsOptions)
{
    struct RowCase
    {
        const char *model;
        bool pc;
        bool tc;
        bool eom;
    };
    for (const RowCase &c : {RowCase{"1:DL-eom", true, true, true}, RowCase{"1:WYN", true, false, false},
                             RowCase{"1:DFB-eom", false, true, true}}) {
        makeTab(QString::fromLatin1(c.model));
        const QSet<QString> names = boundNames(tab.get());
        EXPECT_EQ(names.contains(QStringLiteral("laser1:dl:pc:voltage-set")), c.pc) << c.model;
        EXPECT_EQ(names.contains(QStringLiteral("laser1:dl:tc:temp-set")), c.tc) << c.model;
        EXPECT_EQ(names.contains(QStringLiteral("laser1:dl:eom:voltage-set")), c.eom) << c.model;
        EXPECT_EQ(widget<QLabel>("_PcSetVoltageLabel") != nullptr, c.pc) << c.model;
    }
}

TEST_F(ScanAndLockTabTest, ScanPanelTitleAndSmcPanel)
{
    makeTab(QStringLiteral("1:DL-smc"));
    // The tab's first layout item is itself a layout, the left column. Its order is fixed by
    // position: scan panel at 0, laser box at 2, SMC panel at 3 and a spacer at 4.
    QLayout *column = tab->layout()->itemAt(0)->layout();
    auto *first = qobject_cast<QGroupBox *>(column->itemAt(0)->widget());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->title(), QStringLiteral("SC - Scan Control"));
    EXPECT_EQ(first->minimumWidth(), 330);
    // Guards the positions read below, since itemAt gives null past the end.
    ASSERT_GE(column->count(), 5);
    EXPECT_EQ(column->itemAt(2)->widget(), widget<QWidget>("_LaserGroupBox"));
    QWidget *smc = column->itemAt(3)->widget();
    ASSERT_NE(smc, nullptr);
    // Comparing the class name spares this test the header of the SMC box.
    EXPECT_EQ(QString::fromLatin1(smc->metaObject()->className()), QStringLiteral("SmcGroupBox"));
    EXPECT_EQ(smc->minimumWidth(), 330);
    EXPECT_EQ(smc->maximumWidth(), 330);
    EXPECT_NE(column->itemAt(4)->spacerItem(), nullptr);

    // The widgets of the first tab are destroyed here, so the pointers taken above are dead and
    // the panel is looked up again.
    makeTab(QStringLiteral("1:DL-TA"));
    auto *scan = qobject_cast<QGroupBox *>(tab->layout()->itemAt(0)->layout()->itemAt(0)->widget());
    ASSERT_NE(scan, nullptr);
    EXPECT_EQ(scan->title(), QStringLiteral("SC - Master"));
}

TEST_F(ScanAndLockTabTest, FormFixesLocalesAndDecimals)
{
    makeTab(QStringLiteral("1:DL"));
    const QLocale enUs(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(widget<QWidget>("melixDoubleSpinboxPid1GainP")->locale(), enUs);
    EXPECT_EQ(widget<QWidget>("melixComboBoxLockInOutput")->locale(), enUs);
    // This box has no en_US locale of its own and takes the inherited one, so the check needs a
    // default locale other than en_US.
    EXPECT_NE(widget<QWidget>("melixDoubleSpinBoxLockInOutputOffset")->locale(), enUs);
    EXPECT_EQ(widget<MelixDoubleSpinBox>("melixDoubleSpinBoxLockInAmplitude")->decimals(), 5);
    EXPECT_EQ(widget<MelixDoubleSpinBox>("melix_double_spinbox_16")->decimals(), 5);
    // Equal minimum and maximum fix the width.
    EXPECT_EQ(widget<QWidget>("groupBoxLock")->minimumWidth(), 330);
    EXPECT_EQ(widget<QWidget>("groupBoxLock")->maximumWidth(), 330);
    EXPECT_EQ(widget<QPushButton>("auto_tavrel_button")->text(), QStringLiteral("Tavrel"));
    EXPECT_TRUE(widget<QWidget>("widgetLockInExtender")->isHidden());
    EXPECT_TRUE(widget<QWidget>("widgetPid1Extender")->isHidden());
}

} // namespace

namespace {

// A description without the Zorf selection: the tab builds, and the slots that
// would read it run without it and keep the error rows hidden.
TEST_F(ScanAndLockTabTest, WithoutZorfSelectionTheTabBuildsAndItsSlotsRun)
{
    QByteArray xml = DeviceDescription::xml();
    // If the description's text ever changes, replace finds nothing and leaves it whole; the null
    // check on the parameter below then stops the test.
    xml.replace("<param name=\"zorf-selection\" type=\"integer\"/>", "");
    auto reduced = std::make_unique<melix::NexalSystem>();
    ASSERT_TRUE(reduced->buildTreeFromXml(xml));
    virtualObjects.reset();
    pool->setSystem(reduced.get(), 0);
    ASSERT_EQ(reduced->findNexalObject(QStringLiteral("laser1:dl:lock:zorf-selection"),
                                       &melix::NexalIntParameter::staticMetaObject),
              nullptr);

    makeTab(QStringLiteral("0:ZORF1-PDH1 1:DL"));
    // The cast is sound because the lookup was given the same type's meta object.
    auto *type = static_cast<melix::NexalIntParameter *>(
        reduced->findNexalObject(QStringLiteral("laser1:dl:lock:type"), &melix::NexalIntParameter::staticMetaObject));
    ASSERT_NE(type, nullptr);
    // The signals are emitted by hand on a tab that was never bound, so no controller answer is
    // involved and the results are read without waiting. Type 3 is the one that shows the error
    // rows when the Zorf selection exists; type 2 shows the set level.
    emit type->valueChanged(3);
    emit widget<MelixComboBox>("melixComboBoxLockType")->valueShownChanged(QVariant(2));
    EXPECT_TRUE(widget<QWidget>("melixTransparentWidget_LockErrorChannel")->isHidden());
    EXPECT_TRUE(widget<QWidget>("melixTransparentWidget_ErrorChannelInverted")->isHidden());
    EXPECT_FALSE(widget<QWidget>("melixTransparentWidget_LockSetLevel")->isHidden());
    EXPECT_EQ(widget<QLabel>("_LockSetpointLabel")->text(), QStringLiteral("Set Level"));
    // The pool was given a plain pointer to the reduced system, which dies with this function. The
    // tab must go and the usual system must be back before that, also for the base TearDown.
    tab.reset();
    pool->setSystem(system.get(), 0);
}

} // namespace
