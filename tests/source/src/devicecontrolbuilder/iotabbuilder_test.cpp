// The I/O tab against the scripted controller: its layout, the linked-laser
// rows, the source signals that follow the linked laser head, the unit rules,
// the digital outputs' mode rows and their rebinding to the linked head.

#include "controllertabdevice.h"

#include <DeviceControlBuilder/iotabbuilder.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <MelixWidgets/pushlabel.h>
#include <DeviceControlBuilder/signalcatalogue.h>

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace std::chrono_literals;

namespace {

SystemModel model(const char *text)
{
    return SystemModel(QString::fromLatin1(text), {}, 3);
}

// The scripted peer and GoogleTest's messages work with std::string, the program with QString.
std::string str(const QString &text)
{
    return text.toStdString();
}

// Fixture that opens an I/O tab on a connected scripted controller, plays the controller's side
// through deviceSets, and finds the tab's widgets by object name. A test calls openTab first,
// since tab is null until then.
class IoTab : public tabstest::ControllerTabDevice
{
protected:
    void TearDown() override
    {
        // The tab goes first, while the pool that its widgets are bound to still exists.
        tab.reset();
        tabstest::ControllerTabDevice::TearDown();
    }

    // Built and bound as the I/O window does, while connected.
    void openTab(const char *systemModel)
    {
        // The connection stands before the tab is built and bound, so that binding can subscribe
        // at the controller straight away.
        connectToPeer();
        tab = std::make_unique<IoTabBuilder>(model(systemModel));
        melix::integrateMelixObjects(tab.get(), pool.get());
        tab->show();
        // digital-out3 is the last of the digital outputs, so its subscription stands for the
        // binding having got through. With 0ms the peer looks once and returns, and waitFor does
        // the repeating.
        ASSERT_TRUE(waitFor([&] { return peer->waitForSubscription("io:digital-out3:mode", 0ms); }));
        ASSERT_TRUE(commandLineSettled());
    }

    // The controller sets the value and pushes it; waits until the program has it.
    void deviceSets(const QString &path, int value)
    {
        auto *parameter = find<melix::NexalIntParameter>(path);
        ASSERT_NE(parameter, nullptr) << str(path);
        // The push waits for the subscription, so that the program is listening when the value
        // goes out.
        ASSERT_TRUE(waitFor([&] { return peer->waitForSubscription(str(path), 0ms); })) << str(path);
        // setValue changes what the peer holds, and push sends it to the program. Tests that want
        // a value to be found by a read call setValue alone.
        peer->setValue(str(path), std::to_string(value));
        peer->push(str(path));
        // Passes at once when the cache already holds the value, so setting the same value twice
        // is allowed. The command line then settles before the test looks at the widgets.
        ASSERT_TRUE(waitFor([&] { return parameter->synchronousGetCachedIntParam() == value; }))
            << str(path);
        ASSERT_TRUE(commandLineSettled());
    }

    template <typename T>
    T *in(QWidget *box, const char *name) const
    {
        // Searches all levels below the box and needs both the name and the type to match. T may
        // be a base class: QWidget is enough for asking whether something is hidden.
        T *found = box->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QGroupBox *analogBox(int output) const { return tab->analogOut(output).groupBox(); }
    QGroupBox *digitalBox(int index) const { return tab->digitalOut(index).groupBox(); }

    // Text and data of the items in list order, so that comparing two results checks the order as
    // well.
    static QList<QPair<QString, int>> items(const QComboBox *box)
    {
        QList<QPair<QString, int>> all;
        for (int i = 0; i < box->count(); ++i)
            all << qMakePair(box->itemText(i), box->itemData(i).toInt());
        return all;
    }

    // The signals a monitor of the head offers, without the output's own one.
    static QList<QPair<QString, int>> expectedSources(const SystemModel &systemModel, uint laser,
                                                      int ownSignal)
    {
        // Taken from the signal catalogue and not from a fixed table: the tests check which head's
        // signals the tab offers and that the output's own is missing. That own signal is 20 for
        // Out A and 21 for Out B.
        QList<QPair<QString, int>> all;
        for (int signal :
             availableSignals(systemModel.lasers().value(laser), systemModel.controller())) {
            if (signal != ownSignal)
                all << qMakePair(QString::fromUtf8(signalName(signal)), signal);
        }
        return all;
    }

    // Whether the digital output's row is in the extension's grid.
    bool rowInGrid(int index, int row) const
    {
        // Asks whether both columns of the row are occupied. This is apart from being hidden, as a
        // widget that is hidden in place keeps its cell.
        auto *grid = digitalBox(index)->findChild<QGridLayout *>(QStringLiteral("extensionGridLayout"));
        return grid && grid->itemAtPosition(row, 0) && grid->itemAtPosition(row, 1);
    }

    std::unique_ptr<IoTabBuilder> tab;
};

TEST_F(IoTab, LaysOutTheAnalogOutputsAboveTheDigitalOnesInTwoColumns)
{
    openTab("1:DL 2:DL");
    auto *outer = qobject_cast<QVBoxLayout *>(tab->layout());
    ASSERT_NE(outer, nullptr);
    auto *grid = qobject_cast<QGridLayout *>(outer->itemAt(0)->layout());
    ASSERT_NE(grid, nullptr);
    // Each cell holds a layout whose first item is the box. An empty cell gives null, so a
    // misplaced box fails the comparison instead of crashing the test.
    auto boxAt = [&](int row, int column) -> QWidget * {
        QLayoutItem *cell = grid->itemAtPosition(row, column);
        return cell && cell->layout() ? cell->layout()->itemAt(0)->widget() : nullptr;
    };
    EXPECT_EQ(boxAt(0, 0), analogBox(0));
    EXPECT_EQ(boxAt(0, 1), analogBox(1));
    // Row 0 belongs to the analog outputs, hence the + 1: outputs 0 and 1 land in row 1, outputs 2
    // and 3 in row 2.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(boxAt(i / 2 + 1, i % 2), digitalBox(i)) << i;

    EXPECT_EQ(analogBox(0)->title(), QStringLiteral("Out A"));
    EXPECT_EQ(analogBox(1)->title(), QStringLiteral("Out B"));
    for (int i = 0; i < 4; ++i) {
        QGroupBox *box = digitalBox(i);
        EXPECT_EQ(box->title(), QStringLiteral("Digital Output %1").arg(i));
        // 320 wide, or wider where the title and the LED beside it need
        // more at the font; the LED sits right of the title.
        EXPECT_GE(box->width(), 320);
        // Equal minimum and maximum mean a fixed width, whatever value the font led to.
        EXPECT_EQ(box->minimumWidth(), box->maximumWidth());
        QWidget *led = box->findChild<QWidget *>(QStringLiteral("_statusLed"));
        ASSERT_NE(led, nullptr);
        EXPECT_GT(led->x(), box->fontMetrics().horizontalAdvance(box->title())) << i;
    }
    EXPECT_EQ(analogBox(0)->width(), 320);

    // The names lie below the controller's io module.
    EXPECT_EQ(in<MelixDoubleSpinBox>(analogBox(1), "_ArcFactorSpinBox")->nexalObjectName(),
              QStringLiteral("io:out-b:signal-monitor:factor"));
    EXPECT_EQ(in<MelixDoubleSpinBox>(analogBox(0), "melix_double_spinbox_18")->nexalObjectName(),
              QStringLiteral("io:out-a:voltage-set"));
    EXPECT_EQ(in<MelixCheckBox>(digitalBox(2), "_manualSetCheckBox")->nexalObjectName(),
              QStringLiteral("io:digital-out2:value-set"));

    auto *mode = in<MelixComboBox>(digitalBox(0), "_outputModeCombobox");
    // The item data are the mode numbers that the controller sends, the same ones the mode tests
    // below set.
    EXPECT_EQ(items(mode), (QList<QPair<QString, int>>{{"Scan Sync Trigger", 0},
                                                      {"Lock OK", 1},
                                                      {"WideScan Output Trigger", 2},
                                                      {"Manual Control", 3}}));
}

TEST_F(IoTab, ExtensionsStartClosedAndOpeningOneReadsTheLinkedLaserAgain)
{
    openTab("1:DL 2:DL");
    auto *extension = in<QWidget>(analogBox(0), "_AnalogOutExtenderWidget");
    auto *digitalExtension = in<QWidget>(digitalBox(1), "_digitalOutExtenderWidget");
    EXPECT_TRUE(extension->isHidden());
    EXPECT_TRUE(digitalExtension->isHidden());

    // Opening the tab may already have read the parameter, so the count is taken just before the
    // extension opens and has to grow after it.
    const int analogReads = receivedCount("(param-ref 'io:out-a:linked-laser)");
    in<PushLabel>(analogBox(0), "_AnalogOutExtenderPushLabel")->setExpanded(true);
    EXPECT_FALSE(extension->isHidden());
    EXPECT_TRUE(waitFor(
        [&] { return receivedCount("(param-ref 'io:out-a:linked-laser)") > analogReads; }));

    const int digitalReads = receivedCount("(param-ref 'io:digital-out1:linked-laser)");
    in<PushLabel>(digitalBox(1), "_digitalOutExtenderPushLabel")->setExpanded(true);
    EXPECT_FALSE(digitalExtension->isHidden());
    EXPECT_TRUE(waitFor([&] {
        return receivedCount("(param-ref 'io:digital-out1:linked-laser)") > digitalReads;
    }));
}

// With a single head there is nothing to choose, so the rows are out of the layouts as well as
// hidden, and no change of mode may bring them back.
TEST_F(IoTab, OneHeadHasNoLinkedLaserRowsWhateverTheMode)
{
    openTab("1:DL-TA");
    for (int output = 0; output < 2; ++output) {
        QGroupBox *box = analogBox(output);
        EXPECT_TRUE(in<QWidget>(box, "_LinkedLaserComboBox")->isHidden());
        EXPECT_TRUE(in<QWidget>(box, "_LinkedLaserLabel")->isHidden());
        auto *form = box->findChild<QFormLayout *>(QStringLiteral("extensionFormLayout"));
        // rowCount also counts rows whose widgets are hidden, so 4 shows that the linked-laser row
        // has been taken out.
        ASSERT_NE(form, nullptr);
        // Signal monitor, source, operating point and factor remain.
        EXPECT_EQ(form->rowCount(), 4);
        EXPECT_EQ(form->labelForField(in<QWidget>(box, "_ArcEnabledButton")),
                  in<QWidget>(box, "signalMonitorLabel"));
    }
    // Goes through the known modes, returns to 0 after manual control, and ends with 7, which the
    // mode list does not have. Row 0 of the grid is the linked-laser row.
    for (int mode : {0, 1, 2, 3, 0, 7}) {
        deviceSets(QStringLiteral("io:digital-out0:mode"), mode);
        EXPECT_FALSE(rowInGrid(0, 0)) << mode;
        EXPECT_TRUE(in<QWidget>(digitalBox(0), "_LinkedLaserComboBox")->isHidden()) << mode;
        EXPECT_TRUE(in<QWidget>(digitalBox(0), "_LinkedLaserLabel")->isHidden()) << mode;
    }
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(rowInGrid(i, 0)) << i;
}

TEST_F(IoTab, LinkedLaserItemsAreTheHeadsOwnNumbers)
{
    openTab("1:DL 3:DL-SHG");
    // The data are the heads' numbers and not positions: the second item carries 3, although it is
    // the second of two.
    const QList<QPair<QString, int>> heads{{"Laser 1", 1}, {"Laser 3", 3}};
    for (int output = 0; output < 2; ++output)
        EXPECT_EQ(items(in<QComboBox>(analogBox(output), "_LinkedLaserComboBox")), heads);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(items(in<QComboBox>(digitalBox(i), "_LinkedLaserComboBox")), heads);

    // Head 3 is linked by its number; head 2 does not exist.
    deviceSets(QStringLiteral("io:out-b:linked-laser"), 3);
    EXPECT_EQ(tab->analogOut(1).appliedLinkedLaser(), 3);
    EXPECT_EQ(items(in<QComboBox>(analogBox(1), "_ArcSignalComboBox")),
              expectedSources(tab->systemModel(), 3, 21));

    // The parameter does take the value 2, as deviceSets waits for it, but the tab keeps head 3
    // applied and the source list unchanged.
    deviceSets(QStringLiteral("io:out-b:linked-laser"), 2);
    EXPECT_EQ(tab->analogOut(1).appliedLinkedLaser(), 3) << "no head 2: the list stays";
    EXPECT_EQ(items(in<QComboBox>(analogBox(1), "_ArcSignalComboBox")),
              expectedSources(tab->systemModel(), 3, 21));

    // The digital outputs use the head's number too: linking head 3 binds the phase shift to names
    // that begin with "laser3".
    deviceSets(QStringLiteral("io:digital-out2:linked-laser"), 3);
    EXPECT_EQ(in<MelixDoubleSpinBox>(digitalBox(2), "_scanPhaseShiftSpinbox")->nexalObjectName(),
              QStringLiteral("laser3:scan:phase-shift"));
}

TEST_F(IoTab, SourceSignalsFollowTheLinkedHeadWithoutTheOwnOutput)
{
    openTab("0:PDH1 1:DL-TA 2:DL-SHG");
    const SystemModel &systemModel = tab->systemModel();
    deviceSets(QStringLiteral("io:out-a:linked-laser"), 1);
    deviceSets(QStringLiteral("io:out-b:linked-laser"), 1);
    auto *sourcesA = in<QComboBox>(analogBox(0), "_ArcSignalComboBox");
    auto *sourcesB = in<QComboBox>(analogBox(1), "_ArcSignalComboBox");
    EXPECT_EQ(items(sourcesA), expectedSources(systemModel, 1, 20));
    EXPECT_EQ(items(sourcesB), expectedSources(systemModel, 1, 21));
    // Each output lacks just its own signal and still offers the other output's.
    EXPECT_EQ(sourcesA->findData(20), -1);
    EXPECT_NE(sourcesA->findData(21), -1);
    EXPECT_EQ(sourcesB->findData(21), -1);
    EXPECT_NE(sourcesB->findData(20), -1);

    // The device's present signal is selected among the new items, and
    // refilling the list writes nothing.
    peer->setValue("io:out-a:signal-monitor:signal", "83");
    const int writes = receivedCount("(param-set! 'io:out-a:signal-monitor:signal");
    deviceSets(QStringLiteral("io:out-a:linked-laser"), 2);
    EXPECT_EQ(items(sourcesA), expectedSources(systemModel, 2, 20));
    // Makes sure that the two heads' lists differ. Otherwise the comparison before it would also
    // hold for a list that was never refilled.
    EXPECT_NE(items(sourcesA), expectedSources(systemModel, 1, 20));
    // Waits, because the value arrives with the controller's answer, after the list has been
    // refilled.
    EXPECT_TRUE(waitFor([&] { return sourcesA->currentData() == QVariant(83); }));
    EXPECT_EQ(sourcesA->currentText(), QStringLiteral("SHG Power"));
    EXPECT_EQ(receivedCount("(param-set! 'io:out-a:signal-monitor:signal"), writes);
}

// One row of the unit table. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores. The suffixes include their leading blank.
struct UnitCase {
    const char *name;
    int signal;
    const char *factorSuffix;
    const char *operatingPointSuffix;
};

// Joins the device fixture with a test parameter, so each row of the table runs in a fresh fixture
// with its own tab.
class IoUnits : public IoTab, public ::testing::WithParamInterface<UnitCase>
{
};

// The signal is set on Out B alone. Out A is looked at as well, to show that one output's signal
// does not touch the other's suffixes.
TEST_P(IoUnits, SuffixesFollowTheSourceSignalsUnit)
{
    const UnitCase c = GetParam();
    openTab("1:DL 2:DL");
    deviceSets(QStringLiteral("io:out-b:signal-monitor:signal"), c.signal);
    EXPECT_EQ(in<QDoubleSpinBox>(analogBox(1), "_ArcFactorSpinBox")->suffix(),
              QString::fromUtf8(c.factorSuffix));
    EXPECT_EQ(in<QDoubleSpinBox>(analogBox(1), "_OperatingPointSpinBox")->suffix(),
              QString::fromUtf8(c.operatingPointSuffix));
    // Out A keeps its form's suffix.
    EXPECT_EQ(in<QDoubleSpinBox>(analogBox(0), "_ArcFactorSpinBox")->suffix(), QStringLiteral(" V/V"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, IoUnits,
    ::testing::Values(UnitCase{"Kelvin", 57, " V/K", " \u00B0C"},
                      UnitCase{"NonLinear", 54, " V/V", " V/V"},
                      UnitCase{"Milliampere", 51, " V/mA", " mA"},
                      UnitCase{"Volt", 0, " V/V", " V"},
                      UnitCase{"DependsOnRoute", 31, " V/*", " *"},
                      UnitCase{"NotInCatalogue", 9999, " V/", " "}),
    [](const ::testing::TestParamInfo<UnitCase> &info) { return std::string(info.param.name); });

// One row of the mode table: what the digital output's extension shows in that mode. Label and
// shown are null together when the mode has nothing to configure.
struct ModeCase {
    const char *name;
    int mode;
    const char *label; // null: the configuration row is out
    const char *shown; // the one configuration widget shown
    bool linkedLaserRow;
};

class IoModes : public IoTab, public ::testing::WithParamInterface<ModeCase>
{
};

// Looks at the grid cells and the hidden flags separately, because a widget taken out of a layout
// remains a child of its box and would still be painted if it were not hidden too. The extension
// stays closed here: isHidden reads the widget's own flag, whereas isVisible would be false for
// all of them.
TEST_P(IoModes, ConfigurationRowShowsWhatTheModeUses)
{
    const ModeCase c = GetParam();
    openTab("1:DL 2:DL");
    QGroupBox *box = digitalBox(1);
    // From a mode with both rows, so that rows must leave and come back.
    deviceSets(QStringLiteral("io:digital-out1:mode"), 2);
    deviceSets(QStringLiteral("io:digital-out1:mode"), c.mode);

    auto *label = in<QLabel>(box, "_configLabel");
    EXPECT_EQ(rowInGrid(1, 1), c.label != nullptr);
    EXPECT_EQ(label->isHidden(), c.label == nullptr);
    if (c.label) {
        EXPECT_EQ(label->text(), QString::fromLatin1(c.label));
    }
    // With shown null all three widgets have to be hidden. That test comes first so that a null
    // pointer never reaches the string comparison.
    for (const char *name : {"_scanPhaseShiftSpinbox", "_wideScanThresholdSpinbox", "_manualSetCheckBox"})
        EXPECT_EQ(in<QWidget>(box, name)->isHidden(), !c.shown || std::string(name) != c.shown) << name;

    EXPECT_EQ(rowInGrid(1, 0), c.linkedLaserRow);
    EXPECT_EQ(in<QWidget>(box, "_LinkedLaserComboBox")->isHidden(), !c.linkedLaserRow);
    EXPECT_EQ(in<QWidget>(box, "_LinkedLaserLabel")->isHidden(), !c.linkedLaserRow);
    EXPECT_TRUE(rowInGrid(1, 2)) << "the invert row stays";

    // Back in mode 0 both rows return to their places.
    deviceSets(QStringLiteral("io:digital-out1:mode"), 0);
    auto *grid = box->findChild<QGridLayout *>(QStringLiteral("extensionGridLayout"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->itemAtPosition(0, 0)->widget(), in<QWidget>(box, "_LinkedLaserLabel"));
    EXPECT_EQ(grid->itemAtPosition(1, 0)->widget(), label);
    EXPECT_EQ(label->text(), QStringLiteral("Phase Shift"));
    EXPECT_FALSE(in<QWidget>(box, "_scanPhaseShiftSpinbox")->isHidden());
    EXPECT_FALSE(in<QWidget>(box, "_LinkedLaserComboBox")->isHidden());
    // Three rows of two cells: linked laser, configuration and invert. A row put back twice, or a
    // leftover item, would raise the count.
    EXPECT_EQ(grid->count(), 6);
}

// Manual control is the one mode without a linked-laser row, as its value does not come from a
// head. Lock OK and the unknown mode 9 have no configuration row but keep the linked laser.
INSTANTIATE_TEST_SUITE_P(
    Table, IoModes,
    ::testing::Values(ModeCase{"ScanSyncTrigger", 0, "Phase Shift", "_scanPhaseShiftSpinbox", true},
                      ModeCase{"LockOk", 1, nullptr, nullptr, true},
                      ModeCase{"WideScanOutputTrigger", 2, "Output Threshold",
                               "_wideScanThresholdSpinbox", true},
                      ModeCase{"ManualControl", 3, "Set Value", "_manualSetCheckBox", false},
                      ModeCase{"Unknown", 9, nullptr, nullptr, true}),
    [](const ::testing::TestParamInfo<ModeCase> &info) { return std::string(info.param.name); });

// Follows one digital output from no link to head 1 and on to head 2. Relinking has to rename the
// two boxes, release the old head's parameters, bind the new ones once, and move the
// output-channel subscription that decides the threshold's unit.
TEST_F(IoTab, RelinkingRebindsTheConfigurationAndFollowsTheNewHeadsOutputChannel)
{
    openTab("1:DL 2:DL");
    QGroupBox *box = digitalBox(0);
    auto *phase = in<MelixDoubleSpinBox>(box, "_scanPhaseShiftSpinbox");
    auto *threshold = in<MelixDoubleSpinBox>(box, "_wideScanThresholdSpinbox");
    // The name stays empty until the controller has reported a linked laser.
    EXPECT_TRUE(phase->nexalObjectName().isEmpty());
    auto *handler = pool->integrationHandler();

    deviceSets(QStringLiteral("io:digital-out0:linked-laser"), 1);
    EXPECT_EQ(phase->nexalObjectName(), QStringLiteral("laser1:scan:phase-shift"));
    EXPECT_EQ(threshold->nexalObjectName(),
              QStringLiteral("laser1:wide-scan:trigger:output-threshold"));
    // Head 1's subscription has to exist before the relinking. Without this wait, the later check
    // that it is gone could pass because it had never been made.
    ASSERT_TRUE(waitFor([&] { return peer->waitForSubscription("laser1:wide-scan:output-channel", 0ms); }));

    deviceSets(QStringLiteral("io:digital-out0:linked-laser"), 2);
    EXPECT_EQ(phase->nexalObjectName(), QStringLiteral("laser2:scan:phase-shift"));
    EXPECT_EQ(threshold->nexalObjectName(),
              QStringLiteral("laser2:wide-scan:trigger:output-threshold"));
    // Compares the pointers: the output follows the pool's own parameter object for head 2.
    EXPECT_EQ(tab->digitalOut(0).outputChannelParameter(),
              find<melix::NexalIntParameter>(QStringLiteral("laser2:wide-scan:output-channel")));
    // Laser 1's box parameters are free, laser 2's bound once each.
    EXPECT_EQ(handler->parameterUseCount(find(QStringLiteral("laser1:scan:phase-shift"))), 0);
    // A count of 1 shows that the box is bound and that the binding was not made twice.
    EXPECT_EQ(handler->parameterUseCount(find(QStringLiteral("laser2:scan:phase-shift"))), 1);
    EXPECT_EQ(handler->parameterUseCount(
                  find(QStringLiteral("laser2:wide-scan:trigger:output-threshold"))),
              1);
    ASSERT_TRUE(waitFor([&] { return peer->waitForSubscription("laser2:wide-scan:output-channel", 0ms); }));
    EXPECT_TRUE(waitFor([&] { return peer->waitForNoSubscription("laser1:wide-scan:output-channel", 0ms); }));

    // The device's value reaches the rebound box.
    peer->setValue("laser2:scan:phase-shift", "45.5");
    find(QStringLiteral("laser2:scan:phase-shift"))->query();
    EXPECT_TRUE(waitFor([&] { return qAbs(phase->value() - 45.5) < 1e-9; }));

    // Only laser 2's output channel sets the threshold's unit.
    deviceSets(QStringLiteral("laser2:wide-scan:output-channel"), 51);
    EXPECT_EQ(threshold->suffix(), QStringLiteral(" mA"));
    // deviceSets would not do for head 1, because it waits for a subscription that the relinking
    // has ended. The value is fetched with a query instead.
    peer->setValue("laser1:wide-scan:output-channel", "57");
    find(QStringLiteral("laser1:wide-scan:output-channel"))->query();
    // The program must really have 57 before the suffix is checked. Channel 57 would turn the unit
    // into degrees Celsius, so an unchanged " mA" shows that head 1 is no longer followed.
    ASSERT_TRUE(waitFor([&] {
        return find<melix::NexalIntParameter>(QStringLiteral("laser1:wide-scan:output-channel"))
                   ->synchronousGetCachedIntParam() == 57;
    }));
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(threshold->suffix(), QStringLiteral(" mA"));
    deviceSets(QStringLiteral("laser2:wide-scan:output-channel"), 56);
    EXPECT_EQ(threshold->suffix(), QStringLiteral(" \u00B0C"));

    // The same head again changes nothing.
    deviceSets(QStringLiteral("io:digital-out0:linked-laser"), 2);
    // A second binding for the same head would raise the count to 2.
    EXPECT_EQ(handler->parameterUseCount(find(QStringLiteral("laser2:scan:phase-shift"))), 1);
}

TEST_F(IoTab, ShrinksToItsMinimumSizeAfterALayoutChange)
{
    openTab("1:DL 2:DL");
    // Starts 300 pixels too large in both directions, so that the tab must shrink to pass. The
    // minimum is read anew at each poll, as opening the extension can change it.
    tab->resize(tab->minimumSize() + QSize(300, 300));
    in<PushLabel>(analogBox(0), "_AnalogOutExtenderPushLabel")->setExpanded(true);
    EXPECT_TRUE(waitFor([&] { return tab->size() == tab->minimumSize(); }));
}

} // namespace
