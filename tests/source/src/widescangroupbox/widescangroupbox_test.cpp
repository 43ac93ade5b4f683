// The wide-scan box against the scripted controller.

#include "melixtest/productdevice.h"
#include "testpeer/modaldialoghelper.h"

#include <DeviceControlBuilder/kyrprovirtualnexalobjectscomponent.h>
#include <MelixGui/guicomponent.h>
#include <DeviceControlBuilder/systemmodel.h>
#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixcommandbutton.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <MelixWidgets/melixtogglebutton.h>
#include <SignalDisplay/scopeenginescontrol.h>
#include <WideScanGroupBox/widescangroupbox.h>

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QTabWidget>

#include <chrono>
#include <memory>
#include <set>

namespace {

using namespace std::chrono_literals;

// The text of the value a literal stands for, as QVariant::toString gives it.
inline QString literalText(const std::string &literal)
{
    // Boolean literals become the words that a QVariant holding a bool returns, so "#t" turns into
    // "true". Without this mapping pushValue would wait in vain for every boolean it sends.
    if (literal == "#t")
        return QStringLiteral("true");
    if (literal == "#f")
        return QStringLiteral("false");
    QString text = QString::fromStdString(literal);
    // Takes off one pair of surrounding quotes. The size check keeps a lone quote character from
    // counting as both the opening and the closing one. Numbers such as 56 pass through unchanged.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2);
    return text;
}

// True once the spy has seen a value with that text (earlier updates of the
// old value may still be on their way).
inline bool sawValue(const QSignalSpy &spy, const QString &text)
{
    // Compares by text, so the type inside the variant does not matter: an int 56 and a string
    // "56" both match the literal 56.
    for (const QList<QVariant> &arguments : spy) {
        if (!arguments.isEmpty() && arguments.first().toString() == text)
            return true;
    }
    return false;
}

// The output channels that makeBox hands to each box. The number in the middle is what the combo
// box stores as item data, so index 2 of the list yields 56 and not 2.
QList<ChannelEntry> channels()
{
    return {ChannelEntry(QStringLiteral("PC Voltage"), 50, QStringLiteral("V")),
            ChannelEntry(QStringLiteral("CC Current"), 51, QStringLiteral("mA")),
            ChannelEntry(QStringLiteral("TC Set Temperature"), 56, QStringLiteral("K")),
            ChannelEntry(QStringLiteral("TC Temperature"), 57, QStringLiteral("K"))};
}

// Fixture for a wide-scan box on top of the product device. A test picks one of two routes:
// makeBox for a bare form, or liveBox for a box that is integrated with the pool, connected and
// shown. Tests that depend on scope engines call setUpScopeEngines before liveBox.
class WideScanGroupBoxTest : public melixtest::ProductDevice
{
protected:
    void SetUp() override
    {
        // A fatal assertion inside a called function leaves just that function, so the base's
        // result has to be checked here. Going on after a failure would build the component on a
        // pool that may not exist.
        ProductDevice::SetUp();
        if (HasFatalFailure())
            return;
        virtualObjects = std::make_unique<KYRProVirtualNexalObjectsComponent>(pool.get(), nullptr);
        ASSERT_TRUE(virtualObjects->execute(melix::jobSetup));
    }

    void TearDown() override
    {
        // Both objects were built on the base's pool, so they have to go before the base is torn
        // down. Resetting control does nothing in tests that did not call setUpScopeEngines.
        control.reset();
        virtualObjects.reset();
        ProductDevice::TearDown();
    }

    // Builds the box from the model's entry for one head, without pool or connection. The map's
    // value() gives a default entry for an unknown key instead of failing, so head must be a
    // number that occurs in modelString.
    std::unique_ptr<WideScanGroupBox> makeBox(const char *modelString, int head)
    {
        const SystemModel model(QString::fromLatin1(modelString), QMap<int, bool>(), 3);
        return std::make_unique<WideScanGroupBox>(model.lasers().value(head), channels());
    }

    // The scope-engine control with the given heads holding the engines.
    void setUpScopeEngines(const char *modelString, const std::set<int> &assigned)
    {
        // Connects here already; liveBox later finds the system connected and skips its own call.
        connectToPeer();
        control = std::make_unique<ScopeEnginesControl>(pool.get());
        // The pool gets the raw pointer while the fixture's unique_ptr keeps the ownership.
        pool->addResource(control.get(), ScopeEnginesControl::ResourceId);
        const SystemModel model(QString::fromLatin1(modelString), QMap<int, bool>(), 3);
        for (uint number : model.lasers().keys()) {
            const int n = static_cast<int>(number);
            // The values are put on the peer before the control learns of its heads. With assigned
            // = {1, 2} and three heads, lasers 1 and 2 report #t and laser 3 reports #f, and none
            // of them is busy.
            peer->setValue("laser" + std::to_string(n) + ":daq-connected", assigned.count(n) ? "#t" : "#f");
            peer->setValue("laser" + std::to_string(n) + ":busy", "#f");
        }
        control->setupLaserHeads(model);
        // Waits until the control's entries agree with the wanted assignment. The final test for
        // an empty list is needed because a list without entries runs through the loop without a
        // mismatch and would end the wait too early.
        ASSERT_TRUE(waitFor([&] {
            const auto entries = control->entries();
            for (const ScopeEngineLaserEntry &entry : entries) {
                if (entry.scopeAssigned != (assigned.count(entry.laserIndex) > 0))
                    return false;
            }
            return !entries.isEmpty();
        }));
    }

    // Looks in the peer's current list for exactly this path. Tests use it in both directions: to
    // wait until a subscription appears and to wait until it is gone.
    bool hasSubscription(const std::string &path) const
    {
        for (const testpeer::Subscription &entry : peer->subscriptions()) {
            if (entry.path == path)
                return true;
        }
        return false;
    }

    // Finds a descendant at any depth by object name and type. The result is null when either does
    // not fit, which the row loop of FormBindsTheHeadsNames checks before it goes on.
    template <typename T>
    T *child(QWidget *box, const char *name)
    {
        return box->findChild<T *>(QString::fromLatin1(name));
    }
    MelixToggleButton *start(QWidget *box) { return child<MelixToggleButton>(box, "_tToggleButton_Start"); }

    // Changes a value on the peer and returns once the program's own parameter has announced it,
    // so a caller can check the widgets right after the call. The path must belong to a parameter
    // that find already knows.
    void pushValue(const std::string &path, const std::string &literal)
    {
        auto *parameter = find(QString::fromStdString(path));
        ASSERT_NE(parameter, nullptr) << path;
        // The spy has to listen before the value is sent, or the emission could be missed and the
        // wait below would time out. valueChanged is overloaded, so the QVariant version is picked
        // by hand.
        QSignalSpy arrived(parameter, qOverload<QVariant>(&melix::NexalParameter::valueChanged));
        peer->setValue(path, literal);
        peer->push(path);
        ASSERT_TRUE(waitFor([&] { return sawValue(arrived, literalText(literal)); })) << path;
    }

    // Gives a box that is integrated with the pool, connected, visible and subscribed to its
    // head's state. Values that a test wants the box to start with go on the peer before this
    // call.
    std::unique_ptr<WideScanGroupBox> liveBox(const char *modelString = "1:DL", int head = 1)
    {
        auto box = makeBox(modelString, head);
        melix::integrateMelixObjects(box.get(), pool.get());
        if (!system->isConnected())
            connectToPeer();
        // Subscriptions follow visibility, as ProgressTextAndTabSwitches checks, so the box is
        // shown before the wait for one.
        box->show();
        const std::string state = "laser" + std::to_string(head) + ":wide-scan:state";
        // The ASSERT macros need a void function, so this helper uses EXPECT and still returns the
        // box after a timeout. The state path is the one waited for; a test that pushes another
        // path may have to wait for that one too.
        EXPECT_TRUE(waitFor([&] { return hasSubscription(state); }));
        return box;
    }

    std::unique_ptr<KYRProVirtualNexalObjectsComponent> virtualObjects;
    // Stays null unless a test calls setUpScopeEngines.
    std::unique_ptr<ScopeEnginesControl> control;
};

// Checks the bare form, with no connection. Head 2 of a two-head model is used so that a prefix
// fixed to laser1 would show up.
TEST_F(WideScanGroupBoxTest, FormBindsTheHeadsNames)
{
    auto box = makeBox("1:DL 2:DL", 2);
    EXPECT_EQ(box->title(), QStringLiteral("Wide Scan"));
    EXPECT_EQ(box->minimumWidth(), 320);
    struct Row
    {
        const char *object;
        const char *property;
        const char *name;
    };
    // Each row holds a child's object name, the property that carries its binding and the expected
    // value. Two rows differ from the rest: the start button carries "none" instead of a path,
    // since its checked state is derived from the scan state, and the memory size uses dots where
    // the others use colons.
    const Row rows[] = {
        {"_tComboBox_OutputChannel", "ParameterName", "laser2:wide-scan:output-channel"},
        {"_tDSpinbox_ValueSet", "ParameterName", "laser2:wide-scan:value-set"},
        {"_tBoxLabel_ValueAct", "ParameterName", "laser2:wide-scan:value-act"},
        {"_tDSpinbox_ScanBegin", "ParameterName", "laser2:wide-scan:scan-begin"},
        {"_tDSpinbox_ScanEnd", "ParameterName", "laser2:wide-scan:scan-end"},
        {"_tCommandButton_OutputToZoomOffset", "CommandName", "laser2:wide-scan:set-output-to-zoom-offset"},
        {"_tCommandButton_ScanRangeToZoomRange", "CommandName", "laser2:wide-scan:set-scan-range-to-zoom-range"},
        {"_tCommandButton_ZoomRangeToScanRange", "CommandName", "laser2:wide-scan:set-zoom-range-to-scan-range"},
        {"_tToggleButton_Start", "ParameterName", "none"},
        {"_tCommandButton_Stop", "CommandName", "laser2:wide-scan:stop"},
        {"_tToggleButton_ContinuousMode", "ParameterName", "laser2:wide-scan:continuous-mode"},
        {"_tDSpinbox_ScanSpeed", "ParameterName", "laser2:wide-scan:speed"},
        {"_tCombobox_Shape", "ParameterName", "laser2:wide-scan:shape"},
        {"_tBoxLabel_RecorderStepsizeSet", "ParameterName", "laser2:wide-scan:recorder-stepsize-set"},
        {"_memory_size_mb", "ParameterName", "laser2.wide-scan.memory-size-mb"},
        {"_tLedToggleButton_InputEnabled", "ParameterName", "laser2:wide-scan:trigger:input-enabled"},
        {"_tCombobox_Trigger_InputChannel", "ParameterName", "laser2:wide-scan:trigger:input-channel"}};
    for (const Row &row : rows) {
        // Looked up as a plain QObject because the rows mix several widget classes.
        QObject *object = child<QObject>(box.get(), row.object);
        ASSERT_NE(object, nullptr) << row.object;
        EXPECT_EQ(object->property(row.property).toString(), QString::fromLatin1(row.name)) << row.object;
    }
    auto *output = child<MelixComboBox>(box.get(), "_tComboBox_OutputChannel");
    // The four entries are those of channels(), in the same order.
    ASSERT_EQ(output->count(), 4);
    EXPECT_EQ(output->itemData(2).toInt(), 56);
    auto *trigger = child<MelixComboBox>(box.get(), "_tCombobox_Trigger_InputChannel");
    // This list does not come from channels(). Its second entry shows again that item data is a
    // channel number and not an index: index 1 carries 3.
    ASSERT_EQ(trigger->count(), 2);
    EXPECT_EQ(trigger->itemText(1), QStringLiteral("Digital Input 3"));
    EXPECT_EQ(trigger->itemData(1).toInt(), 3);
    EXPECT_EQ(child<QGroupBox>(box.get(), "groupBox")->property("StyleSheetRole").toString(),
              QStringLiteral("GroupBoxNoTopPadding"));
    EXPECT_EQ(start(box.get())->size(), start(box.get())->iconSize());
    // The box was not integrated with the pool, and in that state the button must not accept a
    // click.
    EXPECT_FALSE(start(box.get())->isEnabled());
}

// Lasers 1 and 2 hold the engines and laser 3 has none. A click on its start button leads first to
// the assignment dialog and then to a message, and no start command may go out.
TEST_F(WideScanGroupBoxTest, StartWithoutEngineIsRefused)
{
    setUpScopeEngines("1:DL 2:DL 3:DL", {1, 2});
    auto box = liveBox("1:DL 2:DL 3:DL", 3);
    ASSERT_TRUE(commandLineSettled());
    // The assignment dialog is closed without freeing an engine; then the
    // information box is acknowledged.
    testpeer::ModalDialogHelper closeAssignment(testpeer::ModalDialogHelper::reject(),
                                                testpeer::ModalDialogHelper::ofType<ScopeEnginesControl>());
    // Both strings are declared ahead of the helper because its lambda writes into them by
    // reference.
    QString title;
    QString text;
    testpeer::ModalDialogHelper acknowledge(
        [&](QWidget *widget) {
            // The ofType filter lets only message boxes through, which makes this cast valid.
            auto *message = static_cast<QMessageBox *>(widget);
            title = message->windowTitle();
            text = message->text();
            message->accept();
        },
        testpeer::ModalDialogHelper::ofType<QMessageBox>());
    // The click runs both modal dialogs and returns after they are closed, so the two helpers must
    // be in place beforehand. The type filters give each helper its own dialog.
    start(box.get())->click();
    EXPECT_TRUE(closeAssignment.done());
    EXPECT_TRUE(acknowledge.done());
    EXPECT_EQ(title, QStringLiteral("Missing Scope Engine"));
    EXPECT_EQ(text, QStringLiteral("Wide Scan requires a scope. Please assign a scope to this laser."));
    EXPECT_FALSE(start(box.get())->isChecked());
    // A count of zero means little while commands may still be under way, so the command line
    // settles first.
    EXPECT_TRUE(commandLineSettled());
    EXPECT_EQ(receivedCount("(exec 'laser3:wide-scan:start"), 0);
}

// A checkable button normally toggles off when it is clicked while checked. This one stays
// checked, and each click sends the start command again.
TEST_F(WideScanGroupBoxTest, CheckedClickStartsAgain)
{
    setUpScopeEngines("1:DL", {1});
    // Set before the box exists, so the box meets this state when it subscribes and no separate
    // push is needed.
    peer->setValue("laser1:wide-scan:state", "1");
    auto box = liveBox();
    ASSERT_TRUE(waitFor([&] { return start(box.get())->isChecked(); }));
    start(box.get())->click();
    EXPECT_TRUE(start(box.get())->isChecked());
    EXPECT_TRUE(commandReceived("(exec 'laser1:wide-scan:start"));
    start(box.get())->click();
    // The first click has already satisfied a plain search for the command, so the second is
    // proved by the count reaching 2.
    EXPECT_TRUE(waitFor([&] { return receivedCount("(exec 'laser1:wide-scan:start") == 2; }));
    EXPECT_TRUE(start(box.get())->isChecked());
}

// No head holds an engine at the start. The box for laser 2 has to request one for its own head
// and then start, without a dialog, for which no helper is installed. The two checks show that
// both commands arrive but not in which order.
TEST_F(WideScanGroupBoxTest, SecondHeadBesideShgHeadObtainsItsOwnEngine)
{
    setUpScopeEngines("1:DL-SHG 2:DL", {});
    auto box = liveBox("1:DL-SHG 2:DL", 2);
    ASSERT_TRUE(commandLineSettled());
    start(box.get())->click();
    EXPECT_TRUE(commandReceived("(param-set! 'laser2:daq-connected #t)"));
    EXPECT_TRUE(commandReceived("(exec 'laser2:wide-scan:start"));
}

// Pushes scan states from the controller and checks that the button follows them without acting as
// if the user had pressed it.
TEST_F(WideScanGroupBoxTest, StatesCheckTheStartButtonWithoutClicks)
{
    auto box = liveBox();
    // setChecked emits toggled but not clicked, so this spy stays empty as long as the state is
    // applied by program.
    QSignalSpy clicks(start(box.get()), &QAbstractButton::clicked);
    struct Case
    {
        const char *state;
        bool checked;
    };
    // States 0 and 3 uncheck the button and the other values listed check it, 17 included. The
    // first five cases alternate between the two results, so a button that ignored a push would be
    // noticed.
    const Case cases[] = {{"1", true}, {"0", false}, {"2", true}, {"3", false}, {"4", true}, {"17", true}};
    for (const Case &c : cases) {
        pushValue("laser1:wide-scan:state", c.state);
        EXPECT_EQ(start(box.get())->isChecked(), c.checked) << c.state;
    }
    EXPECT_EQ(clicks.count(), 0);
    // The text stops after the quote, so it covers an exec command for whatever name, not just the
    // start.
    EXPECT_EQ(receivedCount("(exec '"), 0);
}

// With autosave on, a click on the continuous toggle brings up a message, and the box also writes
// #f to the controller so that the mode stays off there.
TEST_F(WideScanGroupBoxTest, ContinuousRefusedWhileAutosaveIsOn)
{
    auto box = liveBox();
    auto *autosave = find(QStringLiteral("VirtualBool.Laser1.Wide-Scan.Autosave"));
    ASSERT_NE(autosave, nullptr);
    // Autosave is a virtual parameter, so it is set on the parameter itself and not on the peer.
    autosave->setValue(QVariant(true));
    QString text;
    testpeer::ModalDialogHelper acknowledge(
        [&](QWidget *widget) {
            text = static_cast<QMessageBox *>(widget)->text();
            static_cast<QMessageBox *>(widget)->accept();
        },
        testpeer::ModalDialogHelper::ofType<QMessageBox>());
    child<MelixToggleButton>(box.get(), "_tToggleButton_ContinuousMode")->click();
    EXPECT_TRUE(acknowledge.done());
    EXPECT_EQ(text, QStringLiteral("Cannot enable 'continuous' mode, when 'autosave' is enabled."));
    EXPECT_TRUE(commandReceived("(param-set! 'laser1:wide-scan:continuous-mode #f)"));
}

TEST_F(WideScanGroupBoxTest, ChannelsRelabelRows)
{
    auto box = liveBox();
    // liveBox waits for the state path alone; the channel path needs its own wait before values
    // are pushed to it.
    ASSERT_TRUE(waitFor([&] { return hasSubscription("laser1:wide-scan:output-channel"); }));
    struct Case
    {
        const char *channel;
        const char *quantity;
        int decimals;
    };
    // Channels 20, 78 and 150 are missing from channels(), so name and decimals must follow from
    // the number and not from the combo box entries. Channels 20 and 50 are both voltages but use
    // 4 and 6 decimals, so the quantity alone does not fix the precision. Channel 150 gets the
    // neutral word "Value".
    const Case cases[] = {{"20", "Voltage", 4},     {"50", "Voltage", 6},     {"51", "Current", 5},
                          {"56", "Temperature", 3}, {"78", "Wavelength", 5}, {"150", "Value", 3}};
    for (const Case &c : cases) {
        pushValue("laser1:wide-scan:output-channel", c.channel);
        const QString quantity = QString::fromLatin1(c.quantity);
        // For channel 51 the four labels read "Set Current", "Actual Current", "Start Current" and
        // "End Current", and the four number fields below show 5 decimals.
        EXPECT_EQ(child<QLabel>(box.get(), "_label_ValueSet")->text(), QStringLiteral("Set ") + quantity);
        EXPECT_EQ(child<QLabel>(box.get(), "_label_ValueAct")->text(), QStringLiteral("Actual ") + quantity);
        EXPECT_EQ(child<QLabel>(box.get(), "_label_ScanBegin")->text(), QStringLiteral("Start ") + quantity);
        EXPECT_EQ(child<QLabel>(box.get(), "_label_ScanStop")->text(), QStringLiteral("End ") + quantity);
        EXPECT_EQ(child<MelixDoubleSpinBox>(box.get(), "_tDSpinbox_ValueSet")->decimals(), c.decimals);
        EXPECT_EQ(child<MelixBoxLabel>(box.get(), "_tBoxLabel_ValueAct")->floatPrecision(), c.decimals);
        EXPECT_EQ(child<MelixDoubleSpinBox>(box.get(), "_tDSpinbox_ScanBegin")->decimals(), c.decimals);
        EXPECT_EQ(child<MelixDoubleSpinBox>(box.get(), "_tDSpinbox_ScanEnd")->decimals(), c.decimals);
    }
}

TEST_F(WideScanGroupBoxTest, UnitsAndTriggerIcon)
{
    auto box = liveBox();
    ASSERT_TRUE(waitFor([&] { return hasSubscription("laser1:wide-scan:value-unit"); }));
    // The literal carries its own quotes, as strings do on the controller's side; literalText
    // removes them before the comparison.
    pushValue("laser1:wide-scan:value-unit", "\"°C\"");
    EXPECT_EQ(child<MelixDoubleSpinBox>(box.get(), "_tDSpinbox_ValueSet")->suffix(), QStringLiteral(" °C"));
    EXPECT_EQ(child<MelixDoubleSpinBox>(box.get(), "_tDSpinbox_ScanEnd")->suffix(), QStringLiteral(" °C"));
    // The read-only label adds five spaces after the unit, which the spin boxes do not.
    EXPECT_EQ(child<MelixBoxLabel>(box.get(), "_tBoxLabel_ValueAct")->textAfterValue(), QStringLiteral(" °C     "));
    // Speed and step size are temperature differences, so they are given in K although the value
    // itself is in °C.
    EXPECT_EQ(child<MelixDoubleSpinBox>(box.get(), "_tDSpinbox_ScanSpeed")->suffix(), QStringLiteral(" K/s"));
    EXPECT_EQ(child<MelixDoubleSpinBox>(box.get(), "_tBoxLabel_RecorderStepsizeSet")->suffix(), QStringLiteral(" K"));

    // An empty unit also drops the space in front of it. The speed keeps its bare "/s" and the
    // label keeps its five spaces of padding.
    pushValue("laser1:wide-scan:value-unit", "\"\"");
    EXPECT_EQ(child<MelixDoubleSpinBox>(box.get(), "_tDSpinbox_ValueSet")->suffix(), QString());
    EXPECT_EQ(child<MelixBoxLabel>(box.get(), "_tBoxLabel_ValueAct")->textAfterValue(), QStringLiteral("     "));
    EXPECT_EQ(child<MelixDoubleSpinBox>(box.get(), "_tDSpinbox_ScanSpeed")->suffix(), QStringLiteral("/s"));
    EXPECT_EQ(child<MelixDoubleSpinBox>(box.get(), "_tBoxLabel_RecorderStepsizeSet")->suffix(), QString());

    const qint64 playKey = start(box.get())->icon().pixmap(36, 28).toImage().cacheKey();
    Q_UNUSED(playKey)
    const QImage play = start(box.get())->icon().pixmap(36, 28).toImage();
    pushValue("laser1:wide-scan:trigger:input-enabled", "#t");
    const QImage trigger = start(box.get())->icon().pixmap(36, 28).toImage();
    EXPECT_NE(play, trigger);
    // The file's image is converted to the format of the rendered one, because images of different
    // formats need not compare equal. Size counts as well, so the picture must have the size that
    // the icon returns for 36 x 28.
    EXPECT_EQ(trigger, QImage(QStringLiteral(":/images/icon-play-with-trigger.png")).convertToFormat(trigger.format()));
    pushValue("laser1:wide-scan:trigger:input-enabled", "#f");
    EXPECT_EQ(start(box.get())->icon().pixmap(36, 28).toImage(), play);
}

TEST_F(WideScanGroupBoxTest, ProgressTextAndTabSwitches)
{
    connectToPeer();
    QTabWidget tabs;
    // The tab widget takes ownership when the page is added, so the unique_ptr has to let go or
    // the box would be deleted twice.
    auto *box = makeBox("1:DL", 1).release();
    tabs.addTab(box, QStringLiteral("Laser"));
    tabs.addTab(new QWidget(), QStringLiteral("Other"));
    tabs.show();
    const char *paths[] = {"laser1:wide-scan:output-channel", "laser1:wide-scan:value-unit",
                           "laser1:wide-scan:state",          "laser1:wide-scan:progress",
                           "laser1:wide-scan:remaining-time", "laser1:wide-scan:trigger:input-enabled"};
    for (const char *path : paths)
        EXPECT_TRUE(waitFor([&] { return hasSubscription(path); })) << path;

    pushValue("laser1:wide-scan:progress", "40");
    // 125 seconds are shown as 2m 5s, since 125 = 2 * 60 + 5, behind the percentage of the
    // progress value.
    pushValue("laser1:wide-scan:remaining-time", "125");
    EXPECT_EQ(child<QProgressBar>(box, "_ProgressBar")->text(), QStringLiteral("40% (2m 5s)"));

    // Switching to the other tab hides the box, and each of the listed paths must then be
    // unsubscribed. Switching back is checked on the state path.
    tabs.setCurrentIndex(1);
    for (const char *path : paths)
        EXPECT_TRUE(waitFor([&] { return !hasSubscription(path); })) << path;
    tabs.setCurrentIndex(0);
    EXPECT_TRUE(waitFor([&] { return hasSubscription("laser1:wide-scan:state"); }));
}

} // namespace
