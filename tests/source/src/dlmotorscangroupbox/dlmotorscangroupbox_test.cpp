// The DL motor scan box against the scripted controller.

#include "melixtest/productdevice.h"

#include <DeviceControlBuilder/systemmodel.h>
#include <DlMotorScanGroupBox/dlmotorscangroupbox.h>
#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixcommandbutton.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <MelixWidgets/melixtogglebutton.h>

#include <QProgressBar>
#include <QTabWidget>

#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;

// The text of the value a literal stands for, as QVariant::toString gives it.
inline QString literalText(const std::string &literal)
{
    // Booleans are spelled "#t" and "#f" at the controller, but QVariant prints them as "true" and
    // "false".
    if (literal == "#t")
        return QStringLiteral("true");
    if (literal == "#f")
        return QStringLiteral("false");
    QString text = QString::fromStdString(literal);
    // The length check keeps a lone quote character from counting as both opening and closing
    // quote. The literal "ab" in quotes becomes ab; escapes inside are left as they are.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2);
    // Numbers pass through unchanged, so a literal has to be written the way QVariant prints it:
    // "1.50" would never match a double that prints as "1.5".
    return text;
}

// True once the spy has seen a value with that text (earlier updates of the
// old value may still be on their way).
inline bool sawValue(const QSignalSpy &spy, const QString &text)
{
    // Looks through all recorded emissions and not just the latest, so a late update with the old
    // value neither satisfies the search nor hides the wanted one.
    for (const QList<QVariant> &arguments : spy) {
        if (!arguments.isEmpty() && arguments.first().toString() == text)
            return true;
    }
    return false;
}

// Builds the scan box for a model with two motor heads and drives it through the controller. Tests
// either take a bare box from makeBox() or one from liveBox() that is bound, connected and shown,
// and then change its state with pushValue().
class DlMotorScanGroupBoxTest : public melixtest::ProductDevice
{
protected:
    std::unique_ptr<DlMotorScanGroupBox> makeBox(int head = 1)
    {
        const SystemModel model(QStringLiteral("1:DL-motor 2:DL-motor"), QMap<int, bool>(), 3);
        return std::make_unique<DlMotorScanGroupBox>(model.lasers().value(head));
    }

    bool hasSubscription(const std::string &path) const
    {
        // Gives the current state without waiting, so tests can wrap it in waitFor() to await a
        // subscription as well as its removal.
        for (const testpeer::Subscription &entry : peer->subscriptions()) {
            if (entry.path == path)
                return true;
        }
        return false;
    }

    MelixToggleButton *start(QWidget *box)
    {
        return box->findChild<MelixToggleButton *>(QStringLiteral("_tToggleButton_Start"));
    }
    MelixToggleButton *pause(QWidget *box)
    {
        return box->findChild<MelixToggleButton *>(QStringLiteral("_tToggleButton_Pause"));
    }
    QProgressBar *progressBar(QWidget *box) { return box->findChild<QProgressBar *>(QStringLiteral("_ProgressBar")); }

    // A value of the head-1 motor, pushed and waited for.
    void pushValue(const std::string &path, const std::string &literal)
    {
        // A failed ASSERT leaves just this helper; the calling test carries on with its next line.
        auto *parameter = find(QString::fromStdString(path));
        ASSERT_NE(parameter, nullptr);
        // The spy comes before the push so that the arrival cannot be missed. The value is set
        // first, since the push sends what the controller holds at that time.
        QSignalSpy arrived(parameter, qOverload<QVariant>(&melix::NexalParameter::valueChanged));
        peer->setValue(path, literal);
        peer->push(path);
        ASSERT_TRUE(waitFor([&] { return sawValue(arrived, literalText(literal)); }));
    }

    // A shown, bound box with its state subscribed at the controller.
    std::unique_ptr<DlMotorScanGroupBox> liveBox()
    {
        auto box = makeBox();
        melix::integrateMelixObjects(box.get(), pool.get());
        connectToPeer();
        box->show();
        // An EXPECT is needed here because ASSERT cannot be used in a function that returns a
        // value. The wait makes sure that a state pushed by the test right afterwards finds a
        // subscriber.
        EXPECT_TRUE(waitFor([&] { return hasSubscription("laser1:dl:motor:state"); }));
        return box;
    }
};

// Uses head 2 on purpose: names fixed to "laser1" would pass unnoticed with the default head.
TEST_F(DlMotorScanGroupBoxTest, FormBindsTheHeadsNames)
{
    auto box = makeBox(2);
    EXPECT_EQ(box->title(), QStringLiteral("Motor Control"));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Wide Scan"));
    EXPECT_EQ(box->minimumWidth(), 320);
    EXPECT_EQ(box->maximumWidth(), 320);

    struct Row
    {
        const char *object;
        const char *name;
    };
    const Row rows[] = {{"_tDSpinbox_ValueSet", "laser2:dl:motor:wavelength-set"},
                        {"_tBoxLabel_ValueAct", "laser2:dl:motor:wavelength-act"},
                        {"_tDSpinbox_ScanBegin", "laser2:dl:motor:scan:scan-begin"},
                        {"_tDSpinbox_ScanEnd", "laser2:dl:motor:scan:scan-end"},
                        {"_tBoxLabel_Inaccuracy", "laser2:dl:factory-settings:motor:calibration:inaccuracy"},
                        {"_tDSpinbox_ScanSpeed", "laser2:dl:motor:scan:speed"},
                        {"_tCombobox_Shape", "laser2:dl:motor:scan:shape"},
                        {"_tDSpinbox_Trigger_OutputThreshold", "laser2:dl:motor:scan:threshold-trigger:threshold"}};
    for (const Row &row : rows) {
        QObject *object = box->findChild<QObject *>(QString::fromLatin1(row.object));
        ASSERT_NE(object, nullptr) << row.object;
        EXPECT_EQ(object->property("ParameterName").toString(), QString::fromLatin1(row.name)) << row.object;
    }
    auto *stop = box->findChild<MelixCommandButton *>(QStringLiteral("_tCommandButton_Stop"));
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->property("CommandName").toString(), QStringLiteral("laser2:dl:motor:scan:stop"));
    // The start button is tied to no single parameter. What a click sends depends on the motor
    // state, as the next test shows.
    EXPECT_EQ(start(box.get())->property("ParameterName").toString(), QStringLiteral("none"));

    auto *actual = box->findChild<MelixBoxLabel *>(QStringLiteral("_tBoxLabel_ValueAct"));
    EXPECT_EQ(actual->textAfterValue(), QStringLiteral(" nm     "));
    EXPECT_EQ(actual->floatPrecision(), 3);
    auto *set = box->findChild<MelixDoubleSpinBox *>(QStringLiteral("_tDSpinbox_ValueSet"));
    EXPECT_EQ(set->decimals(), 3);
    EXPECT_EQ(set->suffix(), QStringLiteral(" nm"));

    auto *shape = box->findChild<MelixComboBox *>(QStringLiteral("_tCombobox_Shape"));
    ASSERT_EQ(shape->count(), 2);
    EXPECT_EQ(shape->itemText(0), QStringLiteral("Sawtooth"));
    EXPECT_EQ(shape->itemData(0).toInt(), 0);
    EXPECT_EQ(shape->itemText(1), QStringLiteral("Triangle"));
    EXPECT_EQ(shape->itemData(1).toInt(), 1);
    EXPECT_FALSE(shape->property("SendIndexNotUserData").toBool());

    // Picture buttons, enabled only while connected.
    EXPECT_EQ(start(box.get())->size(), start(box.get())->iconSize());
    EXPECT_TRUE(start(box.get())->styleSheet().contains(QStringLiteral("#ad0039")));
    EXPECT_FALSE(start(box.get())->isEnabled());
    EXPECT_FALSE(pause(box.get())->isEnabled());
    connectToPeer();
    EXPECT_TRUE(waitFor([&] { return start(box.get())->isEnabled() && pause(box.get())->isEnabled(); }));
}

// The command depends on the last known motor state alone: 5 continues a paused scan, 4 starts a
// new one. Each state is tried with the button unchecked and checked, to show that the check mark
// has no say in it.
TEST_F(DlMotorScanGroupBoxTest, StartContinuesOnlyFromPause)
{
    struct Case
    {
        const char *cachedState;
        bool checkedBefore;
        const char *command;
    };
    const Case cases[] = {{"5", false, "(exec 'laser1:dl:motor:scan:continue"},
                          {"4", false, "(exec 'laser1:dl:motor:scan:start"},
                          {"4", true, "(exec 'laser1:dl:motor:scan:start"},
                          {"5", true, "(exec 'laser1:dl:motor:scan:continue"}};
    peer->setValue("laser1:dl:motor:state", "4");
    auto box = liveBox();
    for (const Case &c : cases) {
        pushValue("laser1:dl:motor:state", c.cachedState);
        {
            // Presets the check mark without signals, so the box does not take it for an action of
            // the user.
            const QSignalBlocker blocker(start(box.get()));
            start(box.get())->setChecked(c.checkedBefore);
        }
        // Start and continue each occur in two rows, so the count is compared with the one just
        // before the click.
        const int before = receivedCount(c.command);
        start(box.get())->click();
        // Clicking a checked toggle button would normally uncheck it; here it has to end up
        // checked in both cases.
        EXPECT_TRUE(start(box.get())->isChecked()) << c.cachedState;
        EXPECT_TRUE(waitFor([&] { return receivedCount(c.command) == before + 1; })) << c.command;
        EXPECT_TRUE(commandLineSettled());
    }
}

// State 5 shows the pause button as checked. A click on it unchecks it and marks start, yet the
// command sent is pause again and not continue.
TEST_F(DlMotorScanGroupBoxTest, CheckedPauseClickChecksStartAndPausesAgain)
{
    peer->setValue("laser1:dl:motor:state", "5");
    auto box = liveBox();
    ASSERT_TRUE(waitFor([&] { return pause(box.get())->isChecked(); }));
    EXPECT_FALSE(start(box.get())->isChecked());

    pause(box.get())->click();
    EXPECT_FALSE(pause(box.get())->isChecked());
    EXPECT_TRUE(start(box.get())->isChecked());
    EXPECT_TRUE(commandReceived("(exec 'laser1:dl:motor:scan:pause"));
}

TEST_F(DlMotorScanGroupBoxTest, StateSetsButtonsWithoutCommands)
{
    peer->setValue("laser1:dl:motor:state", "0");
    auto box = liveBox();
    ASSERT_TRUE(commandLineSettled());
    // setChecked() does not emit clicked(), so these spies stay empty if the box follows the state
    // by setting check marks, and would fill if it simulated clicks.
    QSignalSpy startClicks(start(box.get()), &QAbstractButton::clicked);
    QSignalSpy pauseClicks(pause(box.get()), &QAbstractButton::clicked);

    struct Case
    {
        const char *state;
        bool start;
        bool pause;
    };
    // States 2 and 3 mark start, 5 marks pause and 4 marks neither. The order matters: 5 after 3
    // must clear start, and 4 after 5 must clear pause.
    const Case cases[] = {{"2", true, false}, {"3", true, false}, {"5", false, true}, {"4", false, false}};
    for (const Case &c : cases) {
        pushValue("laser1:dl:motor:state", c.state);
        EXPECT_EQ(start(box.get())->isChecked(), c.start) << c.state;
        EXPECT_EQ(pause(box.get())->isChecked(), c.pause) << c.state;
    }
    EXPECT_TRUE(commandLineSettled());
    EXPECT_EQ(startClicks.count(), 0);
    EXPECT_EQ(pauseClicks.count(), 0);
    // The bare prefix matches a command of any name, so the check covers more than the scan
    // commands.
    EXPECT_EQ(receivedCount("(exec '"), 0);
}

TEST_F(DlMotorScanGroupBoxTest, ProgressShowsRemainingMinutesAndSeconds)
{
    peer->setValue("laser1:dl:motor:scan:progress", "40");
    auto box = liveBox();
    ASSERT_TRUE(waitFor([&] { return hasSubscription("laser1:dl:motor:scan:remaining-time"); }));
    // The percentage has to be known before the times are tried, since every expected text begins
    // with "40%".
    pushValue("laser1:dl:motor:scan:progress", "40");
    // Minutes and seconds as Python's integer division and remainder give
    // them for these non-negative times.
    struct Case
    {
        const char *seconds;
        const char *text;
    };
    // 125 seconds are 2 times 60 with 5 left over, hence "2m 5s". Minutes are not turned into
    // hours: 3600 gives "60m 0s".
    const Case cases[] = {{"0", "40% (0m 0s)"},      {"59", "40% (0m 59s)"},    {"61", "40% (1m 1s)"},
                          {"125", "40% (2m 5s)"},    {"3599", "40% (59m 59s)"}, {"3600", "40% (60m 0s)"}};
    for (const Case &c : cases) {
        pushValue("laser1:dl:motor:scan:remaining-time", c.seconds);
        EXPECT_EQ(progressBar(box.get())->text(), QString::fromLatin1(c.text)) << c.seconds;
    }
}

TEST_F(DlMotorScanGroupBoxTest, SubscriptionsFollowTabSwitches)
{
    connectToPeer();
    QTabWidget tabs;
    auto box = makeBox();
    // The tab widget becomes the owner through addTab(), so the smart pointer has to give the box
    // up or it would be deleted twice.
    auto *boxPointer = box.release();
    tabs.addTab(boxPointer, QStringLiteral("Laser"));
    tabs.addTab(new QWidget(), QStringLiteral("Other"));
    tabs.show();
    for (const char *path : {"laser1:dl:motor:state", "laser1:dl:motor:scan:progress",
                             "laser1:dl:motor:scan:remaining-time"})
        EXPECT_TRUE(waitFor([&] { return hasSubscription(path); })) << path;
    // Switching tabs hides the box without destroying it. Its three subscriptions must end then,
    // and the state must be subscribed again when the tab comes back.
    tabs.setCurrentIndex(1);
    for (const char *path : {"laser1:dl:motor:state", "laser1:dl:motor:scan:progress",
                             "laser1:dl:motor:scan:remaining-time"})
        EXPECT_TRUE(waitFor([&] { return !hasSubscription(path); })) << path;
    tabs.setCurrentIndex(0);
    EXPECT_TRUE(waitFor([&] { return hasSubscription("laser1:dl:motor:state"); }));
}

} // namespace
