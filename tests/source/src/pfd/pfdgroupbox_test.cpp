// The PFD window and its board panels against the scripted controller serving
// the program's compiled-in description: rows and lists following the RF
// path, mode and reference path, the blinking lock lamp, the boards shown.

#include "melixtest/productdevice.h"

#include <DeviceControlBuilder/systemmodel.h>
#include <MelixNexal/virtualboolfromcombinedboolsproxy.h>
#include <MelixNexal/virtualbooltogglingfromboolproxy.h>
#include <MelixWidgets/melixbistateled.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <Pfd/pfdgroupbox.h>
#include <Pfd/pfdtabbuilder.h>
#include <Pfd/pfdwindow.h>
#include <Pfd/rampmodetexts.h>

#include <QApplication>
#include <QFont>
#include <QGroupBox>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace {

// The text lists slots, and one slot may hold several boards joined by dashes: "0:PFD1-PFD3 1:DL"
// puts PFD boards 1 and 3 in slot 0. The other two arguments are the same for each model here, so
// cases differ by the text alone.
SystemModel model(const char *text)
{
    return SystemModel(QString::fromLatin1(text), {}, 3);
}

// Keeps the order of the items, so comparing the result with a list checks positions as well as
// texts. A box without items gives an empty list.
QStringList itemTexts(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Holds one tab at a time and finds widgets in it by unit and object name. The lookups go through
// the tab, so a test has to build one before it uses them.
class PfdTest : public melixtest::ProductDevice
{
protected:
    void SetUp() override
    {
        ProductDevice::SetUp();
        // With manual pushes setValue only stores a value and push sends it, so a test decides
        // when the program sees a change and can alter several values before sending the first.
        peer->setPushMode(testpeer::PushMode::Manual);
    }

    void TearDown() override
    {
        // The widgets were integrated with the inherited pool, so they are destroyed before the
        // base class takes its own state down.
        tab.reset();
        ProductDevice::TearDown();
    }

    void makeBoundTab(const char *text)
    {
        // Values stored on the peer before this call need no push, as they are already there when
        // the connection is made. The widgets are bound by the integrate call; without it the
        // boxes would not follow the controller.
        tab = std::make_unique<PfdTabBuilder>(model(text));
        connectToPeer();
        melix::integrateMelixObjects(tab.get(), pool.get());
        tab->show();
    }

    // Searches by unit because the order of findChildren says nothing about the board number.
    // Gives null for a unit the tab does not have, and widget() uses the result directly, so ask
    // only for units named in the model.
    PfdGroupBox *box(int unit) const
    {
        for (PfdGroupBox *candidate : tab->findChildren<PfdGroupBox *>()) {
            if (candidate->unit() == unit)
                return candidate;
        }
        return nullptr;
    }

    // Searches inside one board, since the object names repeat from board to board. The result is
    // null when the name exists but the widget is not a T; the default QWidget is enough for
    // visibility checks.
    template <typename T = QWidget>
    T *widget(const char *name, int unit = 1) const
    {
        return box(unit)->findChild<T *>(QString::fromLatin1(name));
    }

    // isHidden() reads the widget's own flag and ignores its parents. A row inside a hidden group
    // box therefore still counts as shown, which the later steps of the path and mode test depend
    // on.
    bool shown(const char *name) const { return !widget(name)->isHidden(); }

    // Sets and pushes a value and waits until the combo box has shown it.
    void pushShown(const char *combo, const std::string &path, const std::string &literal, int unit = 1)
    {
        auto *list = widget<MelixComboBox>(combo, unit);
        // The spy has to exist before the push, or a quick answer would be missed. The signal is
        // also expected for a value that is already shown: the first step of the path and mode
        // test pushes 1 while the path is 1.
        QSignalSpy arrived(list, &MelixComboBox::valueShownChanged);
        peer->setValue(path, literal);
        peer->push(path);
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        // The path in the message tells which push got no answer.
        ASSERT_TRUE(waitFor([&] { return !arrived.isEmpty(); })) << path;
    }

    std::unique_ptr<PfdTabBuilder> tab;
};

TEST_F(PfdTest, ABoardIs320WideWhereItsRowsFit)
{
    // A font small enough for every row.
    const QFont font = QApplication::font();
    QApplication::setFont(QFont(font.family(), 6));
    tab = std::make_unique<PfdTabBuilder>(model("0:PFD1 1:DL"));
    // The application font is shared by the whole process, so it is put back as soon as the tab is
    // built, before an assertion can end the test and leave later tests with the small font.
    QApplication::setFont(font);
    const QList<PfdGroupBox *> boards = tab->findChildren<PfdGroupBox *>();
    ASSERT_EQ(boards.size(), 1);
    EXPECT_EQ(boards.first()->minimumWidth(), 320);
    EXPECT_EQ(boards.first()->maximumWidth(), 320);
}

TEST_F(PfdTest, BoardsOneToFourInModelOrder)
{
    struct BoardsCase
    {
        const char *model;
        QList<int> units;
    };
    // Only units 1 to 4 become boards: from PFD0-PFD2-PFD5 just 2 remains. A model without PFD
    // boards still gives a valid tab, with no group box in it.
    for (const BoardsCase &c : {BoardsCase{"0:PFD1-PFD3 1:DL", {1, 3}}, BoardsCase{"0:PFD0-PFD2-PFD5 1:DL", {2}},
                                BoardsCase{"0:PFD4-PFD3-PFD2-PFD1 1:DL", {4, 3, 2, 1}}, BoardsCase{"1:DL", {}}}) {
        tab = std::make_unique<PfdTabBuilder>(model(c.model));
        QList<int> units;
        for (PfdGroupBox *board : tab->findChildren<PfdGroupBox *>()) {
            units << board->unit();
            // 320 wide, or wider where a row needs more at the font.
            EXPECT_EQ(board->minimumWidth(), board->maximumWidth());
            EXPECT_GE(board->minimumWidth(), 320);
            EXPECT_GE(board->minimumWidth(), board->minimumSizeHint().width());
            // The title stops right after "(S/N: " because the serial number bound to the box
            // follows it, for unit 3 "PFD 3 (S/N: " and then the value of pfd3:serial-number.
            EXPECT_EQ(board->titelBeforeValue(), QStringLiteral("PFD %1 (S/N: ").arg(board->unit()));
            EXPECT_EQ(board->property("ParameterName").toString(),
                      QStringLiteral("pfd%1:serial-number").arg(board->unit()));
            EXPECT_EQ(board->findChild<QWidget *>(QStringLiteral("pfd_rf_path"))->property("ParameterName").toString(),
                      QStringLiteral("pfd%1:rf-path").arg(board->unit()));
            EXPECT_EQ(board->findChild<MelixBistateLED *>()->nexalObjectName(),
                      QStringLiteral("pfd%1-locked-led").arg(board->unit()));
        }
        // Both lists are sorted, so this compares which units exist and not the order in which the
        // tab returns them.
        std::sort(units.begin(), units.end());
        QList<int> expected = c.units;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(units, expected) << c.model;
        // The log is not cleared between cases, so a fatal error from one case also fails the
        // cases after it.
        EXPECT_TRUE(log.atLeast(melix::LogMessage::FatalError).isEmpty()) << c.model;
    }
}

// One board through a sequence of RF paths, modes and reference paths.
TEST_F(PfdTest, RowsAndListsFollowPathAndMode)
{
    // Stored before the connection, so the board starts on path 1 and its mode list settles on
    // "Tunable Filter" without a push.
    peer->setValue("pfd1:rf-path", "1");
    makeBoundTab("0:PFD1 1:DL");
    auto *path = widget<MelixComboBox>("pfd_rf_path");
    auto *mode = widget<MelixComboBox>("pfd_mode");
    auto *reference = widget<MelixComboBox>("pfd_reference_path");
    // The rows follow the mode and the lists the path and the mode: the steps
    // start once the first value of each of the three has been shown.
    QSignalSpy pathShown(path, &MelixComboBox::valueShownChanged);
    QSignalSpy modeShown(mode, &MelixComboBox::valueShownChanged);
    QSignalSpy referenceShown(reference, &MelixComboBox::valueShownChanged);
    ASSERT_TRUE(waitFor([&] { return !pathShown.isEmpty() && !modeShown.isEmpty() && !referenceShown.isEmpty(); }));
    // The mode list is refilled as a result of the path value, so a shown value alone does not
    // prove that the list is ready. The steps must start from settled lists because they check
    // them without waiting.
    ASSERT_TRUE(waitFor([&] { return itemTexts(mode) == QStringList{QStringLiteral("Tunable Filter")}; }))
        << itemTexts(mode).join(',').toStdString();

    // The controller's mode value is the position in this list plus one: "Adjustable" is 1, "Scan"
    // 2, "Scan External" 3 and "Hopping External" 4.
    const QStringList fourModes{QStringLiteral("Adjustable"), QStringLiteral("Scan"), QStringLiteral("Scan External"),
                                QStringLiteral("Hopping External")};
    const QStringList internalOnly{QStringLiteral("Internal")};
    const QStringList both{QStringLiteral("Internal"), QStringLiteral("External")};
    const QStringList noRows;
    // Each step checks every one of these rows, so a row that a step does not name must be hidden.
    // The mode row is left out because it is expected in all steps and checked on its own.
    const QStringList allRows{"pfd_center_frequency_entry1", "pfd_scan_frequency_entry", "pfd_frequency_slope_entry",
                              "pfd_frequency_amplitude_entry", "pfd_frequency1_entry", "pfd_frequency2_entry",
                              "pfd_frequency3_entry", "pfd_frequency4_entry", "pfd_feed_forward_factor_entry",
                              "pfd_feed_forward_offset_entry"};
    const QStringList hoppingRows{"pfd_frequency1_entry", "pfd_frequency2_entry", "pfd_frequency3_entry",
                                  "pfd_frequency4_entry", "pfd_feed_forward_factor_entry",
                                  "pfd_feed_forward_offset_entry"};

    // One push and the complete state expected after it. The combo names the box whose signal is
    // awaited and must be the one bound to the path. A referenceIndex of -1 means that the
    // controller's value is not among the items offered.
    struct Step
    {
        const char *what;
        const char *combo;
        const char *path;
        const char *value;
        QStringList modes;
        QString currentMode;
        QStringList references;
        bool referenceEnabled;
        int referenceIndex;
        const char *pathBox; // "LF Path", "LF-TF Path" or "HF"
        bool frequencyPlan;
        QStringList rows;    // the frequency-plan rows shown
    };
    // The steps build on each other and cannot be reordered or run singly. Path 2, for instance,
    // expects "Scan" only because the step before it set mode 2. On path 0 "Adjustable" is shown
    // at once, but External is offered only after mode 1 has been pushed.
    const Step steps[] = {
        {"LF-TF", "pfd_rf_path", "pfd1:rf-path", "1", {QStringLiteral("Tunable Filter")}, "Tunable Filter",
         internalOnly, false, 0, "LF-TF Path", true, {"pfd_center_frequency_entry1"}},
        {"LF", "pfd_rf_path", "pfd1:rf-path", "0", fourModes, "Adjustable", internalOnly, false, 0, "LF Path", true,
         {"pfd_center_frequency_entry1"}},
        {"Adjustable", "pfd_mode", "pfd1:frequency-plan:mode", "1", fourModes, "Adjustable", both, true, 0,
         "LF Path", true, {"pfd_center_frequency_entry1"}},
        {"Scan", "pfd_mode", "pfd1:frequency-plan:mode", "2", fourModes, "Scan", internalOnly, false, 0, "LF Path",
         true, {"pfd_center_frequency_entry1", "pfd_scan_frequency_entry", "pfd_frequency_amplitude_entry"}},
        {"HF keeps the list", "pfd_rf_path", "pfd1:rf-path", "2", fourModes, "Scan", internalOnly, false, 0, "HF",
         true, {"pfd_center_frequency_entry1", "pfd_scan_frequency_entry", "pfd_frequency_amplitude_entry"}},
        {"Hopping External", "pfd_mode", "pfd1:frequency-plan:mode", "4", fourModes, "Hopping External",
         internalOnly, false, 0, "HF", true, hoppingRows},
        {"Scan External", "pfd_mode", "pfd1:frequency-plan:mode", "3", fourModes, "Scan External", internalOnly,
         false, 0, "HF", true, {"pfd_center_frequency_entry1", "pfd_frequency_slope_entry",
                                "pfd_frequency_amplitude_entry"}},
        // The frequency plan hides, so its rows are no longer served until
        // the reference path is internal again.
        {"External not offered", "pfd_reference_path", "pfd1:reference-path", "1", fourModes, "Scan External",
         internalOnly, false, -1, "HF", false, {"pfd_center_frequency_entry1", "pfd_frequency_slope_entry",
                                                "pfd_frequency_amplitude_entry"}},
        {"LF-TF offers External while it is set", "pfd_rf_path", "pfd1:rf-path", "1",
         {QStringLiteral("Tunable Filter")}, "Tunable Filter", both, true, 1, "LF-TF Path", false,
         {"pfd_center_frequency_entry1", "pfd_frequency_slope_entry", "pfd_frequency_amplitude_entry"}},
        {"Internal", "pfd_reference_path", "pfd1:reference-path", "0", {QStringLiteral("Tunable Filter")},
         "Tunable Filter", both, true, 0, "LF-TF Path", true,
         {"pfd_center_frequency_entry1", "pfd_frequency_slope_entry", "pfd_frequency_amplitude_entry"}},
    };
    for (const Step &step : steps) {
        pushShown(step.combo, step.path, step.value);
        EXPECT_EQ(itemTexts(mode), step.modes) << step.what;
        EXPECT_EQ(mode->currentText(), step.currentMode) << step.what;
        // The reference list depends on what went before. The first LF-TF step offers Internal
        // alone. Later reference path 1 arrives while only Internal is listed, giving index -1;
        // the change to LF-TF then adds External at index 1. Going back to 0 selects index 0 and
        // leaves both items in place, with the box still enabled.
        EXPECT_EQ(itemTexts(reference), step.references) << step.what;
        EXPECT_EQ(reference->isEnabled(), step.referenceEnabled) << step.what;
        EXPECT_EQ(reference->currentIndex(), step.referenceIndex) << step.what;
        const QString pathBox = QString::fromLatin1(step.pathBox);
        // Exactly one of the two path boxes is visible. LF and LF-TF share _LFGroupBox and differ
        // only in its title, so the title is compared just when that box is shown.
        EXPECT_EQ(shown("_HFGroupBox"), pathBox == QStringLiteral("HF")) << step.what;
        EXPECT_EQ(shown("_LFGroupBox"), pathBox != QStringLiteral("HF")) << step.what;
        if (pathBox != QStringLiteral("HF")) {
            EXPECT_EQ(widget<QGroupBox>("_LFGroupBox")->title(), pathBox) << step.what;
        }
        EXPECT_EQ(shown("_FPGroupBox"), step.frequencyPlan) << step.what;
        // In the last three steps the rows stay those of "Scan External", even where the mode box
        // reads "Tunable Filter" or the frequency plan itself is hidden.
        for (const QString &row : allRows)
            EXPECT_EQ(shown(row.toLatin1().constData()), step.rows.contains(row)) << step.what << " " << row.toStdString();
        EXPECT_TRUE(shown("pfd_mode_entry")) << step.what;
    }
}

TEST_F(PfdTest, ChoosingAModeWritesItsValueAndAutomaticGainHidesManualGain)
{
    makeBoundTab("0:PFD2 1:DL");
    auto *mode = widget<MelixComboBox>("pfd_mode", 2);
    pushShown("pfd_rf_path", "pfd2:rf-path", "0", 2);
    // The choice below looks the mode up by text, and findText would give -1 on a list that is not
    // filled yet. The wait therefore covers the four modes of path 0 and the box being enabled.
    ASSERT_TRUE(waitFor([&] { return mode->count() == 4 && mode->isEnabled(); }));
    mode->setCurrentIndex(mode->findText(QStringLiteral("Hopping External")));
    // The chosen item is at position 3 but 4 is written, which shows that the item's value is sent
    // and not its index.
    EXPECT_TRUE(commandReceived("(param-set! 'pfd2:frequency-plan:mode 4)"));

    // The first wait could be met by the state the row already has. Going on to #f and back to #t
    // forces a change in each direction.
    for (const char *agc : {"#t", "#f", "#t"}) {
        peer->setValue("pfd2:lf:agc:enabled", agc);
        peer->push("pfd2:lf:agc:enabled");
        const bool on = std::string(agc) == "#t";
        EXPECT_TRUE(waitFor([&] { return widget("pfd_manual_gain_entry", 2)->isHidden() == on; })) << agc;
    }
}

class PfdLampTest : public PfdTest
{
protected:
    // Found by type alone, without an object name, so it gives the first bistate LED within the
    // board.
    MelixBistateLED *lamp(int unit = 1) const { return box(unit)->findChild<MelixBistateLED *>(); }

    void setClock(const char *detected, const char *locked, int unit = 1)
    {
        // Both values are stored before either is pushed, but they travel as two messages. The
        // program may briefly combine the new detected flag with the old locked flag, so callers
        // wait for the lamp state they want.
        const std::string board = "pfd" + std::to_string(unit);
        peer->setValue(board + ":external-clock-detected", detected);
        peer->setValue(board + ":external-clock-locked", locked);
        peer->push(board + ":external-clock-detected");
        peer->push(board + ":external-clock-locked");
    }

    // Both lamp states seen one after the other, each within the deadline.
    bool blinks(int unit = 1)
    {
        // The third wait matters: a lamp that lights once and then stays off would pass the first
        // two. The && chain stops at the first wait that runs out.
        return waitFor([&] { return lamp(unit)->ledStyle() == MelixLED::GreenOn; })
               && waitFor([&] { return lamp(unit)->ledStyle() == MelixLED::GreenOff; })
               && waitFor([&] { return lamp(unit)->ledStyle() == MelixLED::GreenOn; });
    }

    // The blinker is a parameter of the program, not of the controller; its name has a dash after
    // the board where controller paths have a colon.
    melix::VirtualBoolTogglingFromBoolProxy *toggling(int unit = 1) const
    {
        return find<melix::VirtualBoolTogglingFromBoolProxy>(QStringLiteral("pfd%1-locked-toggling").arg(unit));
    }
};

TEST_F(PfdLampTest, BlinksWhileDetectedAndNotLockedSteadyWhenLockedOffWithoutClock)
{
    makeBoundTab("0:PFD1 1:DL");
    ASSERT_NE(toggling(), nullptr);

    setClock("#t", "#f");
    EXPECT_TRUE(blinks());

    // Locked: steady green while the blinker below runs on.
    setClock("#t", "#t");
    ASSERT_TRUE(waitFor([&] { return lamp()->ledStyle() == MelixLED::GreenOn; }));
    ASSERT_TRUE(toggling()->isBlinking());
    // One GreenOn would also fit a blinking lamp, so the lamp is watched while the blinker changes
    // three times, which spans at least one full on phase and one full off phase.
    QSignalSpy toggled(toggling(), qOverload<QVariant>(&melix::NexalParameter::valueChanged));
    bool alwaysOn = true;
    EXPECT_TRUE(waitFor([&] {
        // The flag latches: once a sample finds the lamp off, it stays false until the check after
        // the wait.
        alwaysOn = alwaysOn && lamp()->ledStyle() == MelixLED::GreenOn;
        return toggled.size() >= 3;
    }));
    EXPECT_TRUE(alwaysOn);

    // No external clock: off, whatever the locked flag says.
    setClock("#f", "#t");
    // An unlit lamp alone could be the off phase of a blink, so the same sample must also find the
    // blinker stopped.
    EXPECT_TRUE(waitFor([&] { return lamp()->ledStyle() == MelixLED::GreenOff && !toggling()->isBlinking(); }));
}

TEST_F(PfdLampTest, RepeatedModelsReuseTheLampParameters)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The settings live in a file in the temporary folder, which is deleted with it, so the test
    // leaves the user's own settings alone. They and the main window are declared outside the
    // inner block and so outlive the PFD window.
    QSettings settings(folder.filePath(QStringLiteral("main.ini")), QSettings::IniFormat);
    QWidget mainWindow;
    pool->setMainWindow(&mainWindow);
    pool->setMainSettings(&settings);
    connectToPeer();
    {
        PfdWindow window(pool.get());
        EXPECT_EQ(window.componentType(), 39);
        EXPECT_EQ(window.shownKeyName(), QStringLiteral("PFDWindowShown"));
        // The same model three times: if each update made its own lamp parameters, the counts
        // below would be three times as high.
        for (int i = 0; i < 3; ++i)
            window.updateSystemModel(model("0:PFD1-PFD3 1:DL"), QStringLiteral("SN"));
        ASSERT_NE(window.widget(), nullptr);
        for (int unit : {1, 3}) {
            const QString board = QStringLiteral("pfd%1").arg(unit);
            int count = 0;
            for (QObject *child : system->children()) {
                // The dash keeps the controller's own parameters, such as pfd1:rf-path, out of the
                // count.
                if (child->objectName().startsWith(board + QLatin1Char('-')))
                    ++count;
            }
            EXPECT_EQ(count, 3) << unit;
        }
        // One blinker and two combined flags for each board make the three counted above; two
        // boards give 2 and 4.
        EXPECT_EQ(system->findChildren<melix::VirtualBoolTogglingFromBoolProxy *>().size(), 2);
        EXPECT_EQ(system->findChildren<melix::VirtualBoolFromCombinedBoolsProxy *>().size(), 4);

        window.widget()->show();
        auto *lastLamp = window.widget()->findChild<PfdGroupBox *>()->findChild<MelixBistateLED *>();
        ASSERT_NE(lastLamp, nullptr);
        peer->setValue("pfd1:external-clock-detected", "#t");
        peer->setValue("pfd1:external-clock-locked", "#f");
        peer->setValue("pfd3:external-clock-detected", "#t");
        peer->setValue("pfd3:external-clock-locked", "#f");
        for (const char *path : {"pfd1:external-clock-detected", "pfd1:external-clock-locked",
                                 "pfd3:external-clock-detected", "pfd3:external-clock-locked"})
            peer->push(path);
        // The lamps of the current widget have to blink, which shows that the reused parameters
        // still drive the boards after the repeated updates.
        for (PfdGroupBox *board : window.widget()->findChildren<PfdGroupBox *>()) {
            MelixBistateLED *led = board->findChild<MelixBistateLED *>();
            EXPECT_TRUE(waitFor([&] { return led->ledStyle() == MelixLED::GreenOn; })
                        && waitFor([&] { return led->ledStyle() == MelixLED::GreenOff; }))
                << board->unit();
        }
        // A model without PFD boards takes the widget away, so pointers to its boards and lamps
        // must not be used from here on.
        window.updateSystemModel(model("0:PDH1 1:DL"), QStringLiteral("SN"));
        EXPECT_EQ(window.widget(), nullptr);
    }
}

// Needs no tab: the pointer stays null, and the reset in TearDown accepts that.
TEST_F(PfdTest, TheCavityBridgeRampModeTexts)
{
    EXPECT_EQ(rampModeAutomaticText, QStringLiteral("Automatic"));
    EXPECT_EQ(rampModeTriggerText, QStringLiteral("Trigger"));
}

} // namespace
