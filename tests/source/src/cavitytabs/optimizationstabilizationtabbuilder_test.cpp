/*
 * Checks how a model string, user level and laser index decide the groups, bound parameters and
 * signal lists of an optimization and stabilization tab, and how the tab then behaves at run time.
 * Tabs come from makeTab and stay owned by the fixture's list. Tests of construction look at the
 * unbound widgets; the others bind and show the tab, push parameter values from the controller
 * side, and wait for the widgets to follow or for commands to arrive. Status checks order their
 * values so that a leftover state cannot satisfy the next wait.
 */
#include "cavitytabsfixture.h"

#include <CavityTabs/optimizationstabilizationtabbuilder.h>
#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixcommandbutton.h>
#include <MelixWidgets/melixdoublespinbox.h>
#include <MelixWidgets/melixled.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixtristateled.h>
#include <MelixWidgets/pushlabel.h>

#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>

namespace {

// A running optimisation's lamp changes every half second.
constexpr int BlinkIntervalMs = 500;

using cavitytabstest::boundNames;

// keptGroups reports names in this order, so each expected list in the cases below has to follow
// it. For the WYN model that puts the stabilization group before the WYN optimization group.
const QStringList groupNames{"_QOR_PowerOptimizationGroupBox", "_PowerOptimizationGroupBox",
                             "_PowerStabilizationGroupBox",    "_Uv266PowerStabilizationGroupBox",
                             "_WynOptimizationGroupBox",       "_ShiftersGroupBox"};

class OptStabTabTest : public cavitytabstest::CavityTabsTest
{
protected:
    void TearDown() override
    {
        // Destroys the tabs while the base fixture is still intact; its own TearDown runs
        // afterwards.
        tabs.clear();
        CavityTabsTest::TearDown();
    }

    // Parses the model string and builds a tab for one of its lasers. The head is a zero-based
    // index into the laser values, not the laser number, and must be in range: for "1:DL
    // 2:DL-TA-opt_probe", 1 selects laser 2. The returned pointer is borrowed and stays valid
    // until tabs is cleared, also when further tabs are added, because a growing vector moves only
    // the owning pointers.
    OptimizationStabilizationTabBuilder *makeTab(const QString &modelString, int userLevel = 3, int head = 0)
    {
        const SystemModel model(modelString, QMap<int, bool>(), userLevel);
        tabs.push_back(std::make_unique<OptimizationStabilizationTabBuilder>(model.lasers().values().at(head)));
        return tabs.back().get();
    }

    // Finds a descendant by both object name and type. The result is null if either does not
    // match, and most callers use it unchecked, so a renamed widget shows up as a crash rather
    // than a failed expectation.
    template <typename T>
    static T *widget(QWidget *tab, const char *name)
    {
        return tab->findChild<T *>(QString::fromLatin1(name));
    }

    // Lists the groups that exist in the tab, whether visible or not. It therefore tells groups
    // that were removed or never built from those that are there, and works before the tab is
    // shown.
    static QStringList keptGroups(QWidget *tab)
    {
        QStringList kept;
        for (const QString &name : groupNames) {
            if (tab->findChild<QGroupBox *>(name))
                kept << name;
        }
        return kept;
    }

    // The status LED appended to a group's status row.
    static MelixLED *statusLed(QWidget *tab, const char *group)
    {
        // The search is recursive and also returns LEDs nested deeper in the group. Only one whose
        // direct parent is the group box itself counts, and the first such LED wins. The group
        // must exist; a group without a matching LED gives null.
        for (MelixLED *led : widget<QGroupBox>(tab, group)->findChildren<MelixLED *>()) {
            if (led->parentWidget()->objectName() == QString::fromLatin1(group))
                return led;
        }
        return nullptr;
    }

    // Owns each tab built by makeTab until a test or TearDown clears the list.
    std::vector<std::unique_ptr<OptimizationStabilizationTabBuilder>> tabs;
};

TEST_F(OptStabTabTest, GroupsRowsAndNamesFollowTheModel)
{
    // One model with its expectations: groups must match exactly, while bound and absent are
    // samples of names that must or must not occur. An empty absent list simply checks nothing
    // further.
    struct GroupCase
    {
        const char *model;
        int level;
        QStringList groups;
        QStringList bound;
        QStringList absent;
    };
    // Neighbouring cases differ in one feature to show its effect. One optimization stage, as in
    // "DL-opt_probe", has no start-optimization-all, while "DL-TA-opt_amp-opt_fiber" has it. The
    // user level matters too: "DPSS-SHG" keeps the UV stabilization and shifter groups at level 0,
    // but only the ordinary stabilization group at level 3.
    const QList<GroupCase> cases{
        {"1:DL-opt_probe", 3, {"_QOR_PowerOptimizationGroupBox", "_PowerStabilizationGroupBox"},
         {"laser1:dl:power-optimization:start-optimization-seed-probe",
          "laser1:dl:power-optimization:stage1:input:value-calibrated", "laser1:dl:power-optimization:status-string"},
         {"laser1:dl:power-optimization:start-optimization-all", "laser1:dl:power-optimization:fiber-advanced",
          "laser1:dl:power-optimization:start-optimization-amp"}},
        {"1:DL-TA-opt_amp-opt_fiber", 3, {"_QOR_PowerOptimizationGroupBox", "_PowerStabilizationGroupBox"},
         {"laser1:amp:power-optimization:start-optimization-amp", "laser1:amp:power-optimization:start-optimization-fiber",
          "laser1:amp:power-optimization:fiber-advanced", "laser1:amp:power-optimization:start-optimization-all",
          "laser1:amp:power-optimization:stage3:input:value-calibrated"},
         {"laser1:amp:power-optimization:start-optimization-seed-probe"}},
        {"1:DL-opt_amp-opt_fiber", 3, {"_QOR_PowerOptimizationGroupBox", "_PowerStabilizationGroupBox"},
         {"laser1:dl:power-optimization:start-optimization-amp", "laser1:dl:power-optimization:fiber-advanced"},
         {}},
        {"1:DL-TA-SHG-servo", 3, {"_PowerOptimizationGroupBox", "_PowerStabilizationGroupBox"},
         {"laser1:nlo:power-optimization:start-optimization-shg", "laser1:nlo:power-optimization:shg-advanced",
          "laser1:nlo:power-optimization:start-optimization-amp", "laser1:nlo:power-optimization:start-optimization-all",
          "laser1:nlo:power-optimization:status-string"},
         {"laser1:nlo:power-optimization:start-optimization-fhg", "laser1:nlo:power-optimization:start-optimization-fiber"}},
        {"1:DL-SHG-servo", 3, {"_PowerOptimizationGroupBox", "_PowerStabilizationGroupBox"},
         {"laser1:nlo:power-optimization:start-optimization-shg"},
         {"laser1:nlo:power-optimization:start-optimization-all", "laser1:nlo:power-optimization:shg-advanced",
          "laser1:nlo:power-optimization:start-optimization-amp"}},
        {"1:DL-FA-SHG-servo", 3, {"_PowerOptimizationGroupBox", "_PowerStabilizationGroupBox"},
         {"laser1:fiber-amp:pd:fiber-amp:power", "laser1:nlo:power-optimization:start-optimization-amp"},
         {"laser1:nlo:power-optimization:shg-advanced", "laser1:nlo:power-optimization:stage1:input:value-calibrated"}},
        {"1:DL-TA-SHG-FHG-fiber-servo", 3, {"_PowerOptimizationGroupBox", "_PowerStabilizationGroupBox"},
         {"laser1:nlo:power-optimization:start-optimization-fhg", "laser1:nlo:power-optimization:start-optimization-fiber",
          "laser1:nlo:power-optimization:stage4:input:value-calibrated",
          "laser1:nlo:power-optimization:stage5:input:value-calibrated"},
         {}},
        {"1:WYN", 3, {"_PowerStabilizationGroupBox", "_WynOptimizationGroupBox"},
         {"laser1:wyn:optimization:ravlen", "laser1:wyn:optimization:abort",
          "laser1:power-stabilization:feedforward-enabled"},
         {}},
        {"1:DL-TA-servo-opt_amp", 3, {"_QOR_PowerOptimizationGroupBox", "_PowerOptimizationGroupBox",
                                      "_PowerStabilizationGroupBox"},
         {"laser1:amp:power-optimization:start-optimization-amp", "laser1:nlo:power-optimization:status-string"},
         {}},
        {"1:DPSS-SHG", 0, {"_Uv266PowerStabilizationGroupBox", "_ShiftersGroupBox"},
         {"laser1:uv:power-stabilization:enabled", "laser1:uv:servo:comp-vert:value", "laser1:uv:perform-optimization"},
         {"laser1:power-stabilization:enabled"}},
        {"1:DPSS-SHG", 3, {"_PowerStabilizationGroupBox"}, {"laser1:power-stabilization:enabled"},
         {"laser1:uv:power-stabilization:enabled"}},
        {"1:DL 2:DL-TA-opt_probe", 3, {"_QOR_PowerOptimizationGroupBox", "_PowerStabilizationGroupBox"},
         {"laser2:amp:power-optimization:start-optimization-seed-probe", "laser2:pd-ext:cal-factor"},
         {"laser1:pd-ext:cal-factor"}}};
    for (const GroupCase &c : cases) {
        SCOPED_TRACE(c.model);
        // Only the two-laser model looks at its second laser; the others have a single one at
        // index 0. This is what makes its expected names start with laser2 and its laser1 name
        // absent.
        const int head = QString::fromLatin1(c.model).startsWith(QStringLiteral("1:DL 2:")) ? 1 : 0;
        OptimizationStabilizationTabBuilder *tab = makeTab(QString::fromLatin1(c.model), c.level, head);
        EXPECT_EQ(keptGroups(tab), c.groups);
        const QSet<QString> names = boundNames(tab);
        for (const QString &name : c.bound)
            EXPECT_TRUE(names.contains(name)) << name.toStdString();
        for (const QString &name : c.absent)
            EXPECT_FALSE(names.contains(name)) << name.toStdString();
        // A leading colon would mean that the laser prefix was left empty, and a remaining %1 that
        // a name template was never filled in. Either would be a name no controller parameter can
        // match.
        for (const QString &name : names) {
            EXPECT_FALSE(name.startsWith(QLatin1Char(':'))) << name.toStdString();
            EXPECT_FALSE(name.contains(QStringLiteral("%1"))) << name.toStdString();
        }
        // Every toolkit widget that is left carries a name: binding logs no
        // missing object.
        log.clear();
        // The log was emptied just before, so the messages checked here come from this binding and
        // not from building the tab.
        melix::integrateMelixObjects(tab, pool.get());
        for (const QString &text : log.texts())
            EXPECT_FALSE(text.contains(QStringLiteral("No NexalObject specified"))) << text.toStdString();
        // Drops this case's tab before the next model is built, so that no two cases have live
        // widgets at once.
        tabs.clear();
    }
}

TEST_F(OptStabTabTest, TheStatusLedFollowsTheStatusAndBlinksWhileRunning)
{
    OptimizationStabilizationTabBuilder *tab = makeTab(QStringLiteral("1:DL-SHG-servo"));
    MelixLED *led = statusLed(tab, "_PowerOptimizationGroupBox");
    ASSERT_NE(led, nullptr);
    // Grey is the state before any status has been received, which makes the first pushed status a
    // visible change.
    EXPECT_EQ(led->ledStyle(), MelixLED::Grey);
    bindAndShow(tab);
    struct StatusCase
    {
        int status;
        MelixLED::LedStyles style;
    };
    // Each status leads to a different style from the one before it, so a wait cannot succeed on
    // the old style: Grey, YellowOn, GreenOn, RedOn, and Grey again. The last status, 7, is
    // outside the known values and falls back to Grey.
    for (const StatusCase &c : {StatusCase{0, MelixLED::YellowOn}, StatusCase{2, MelixLED::GreenOn},
                                StatusCase{3, MelixLED::RedOn}, StatusCase{7, MelixLED::Grey}}) {
        push("laser1:nlo:power-optimization:status", std::to_string(c.status));
        EXPECT_TRUE(waitFor([&] { return led->ledStyle() == c.style; })) << c.status;
    }
    // Running: the first step shows GreenOff, then GreenOn and GreenOff alternate.
    push("laser1:nlo:power-optimization:status", "1");
    // The LED is Grey at this point, so GreenOff can only come from the running status. The
    // following two waits need the blinking to advance in both directions.
    ASSERT_TRUE(waitFor([&] { return led->ledStyle() == MelixLED::GreenOff; }));
    ASSERT_TRUE(waitFor([&] { return led->ledStyle() == MelixLED::GreenOn; }));
    ASSERT_TRUE(waitFor([&] { return led->ledStyle() == MelixLED::GreenOff; }));
    // Finished: the blinking stops on GreenOn.
    push("laser1:nlo:power-optimization:status", "2");
    ASSERT_TRUE(waitFor([&] { return led->ledStyle() == MelixLED::GreenOn; }));
    // GreenOn is also one of the two blinking phases, so reaching it does not prove that the
    // blinking has ended. Once a 500 ms interval has passed, a blink still running would have
    // switched to GreenOff.
    ASSERT_TRUE(melixtest::timerIntervalPassed(BlinkIntervalMs));
    EXPECT_EQ(led->ledStyle(), MelixLED::GreenOn);
    // Running again, then the connection goes: Grey, no more blinking.
    push("laser1:nlo:power-optimization:status", "1");
    ASSERT_TRUE(waitFor([&] { return led->ledStyle() == MelixLED::GreenOff; }));
    // The connection is dropped in the middle of blinking. The check after another interval makes
    // sure that no late blink step replaces the Grey.
    system->disconnect();
    ASSERT_TRUE(waitFor([&] { return led->ledStyle() == MelixLED::Grey; }));
    ASSERT_TRUE(melixtest::timerIntervalPassed(BlinkIntervalMs));
    EXPECT_EQ(led->ledStyle(), MelixLED::Grey);
}

TEST_F(OptStabTabTest, TwoTabsAndBothGroupsBlinkEachOnItsOwn)
{
    // Both tabs come from the same two-laser model, for index 0 and index 1. Only laser 1 has
    // opt_amp, which gives the first tab two optimization groups with a status LED each.
    OptimizationStabilizationTabBuilder *first = makeTab(QStringLiteral("1:DL-TA-servo-opt_amp 2:DL-TA-servo"), 3, 0);
    OptimizationStabilizationTabBuilder *second = makeTab(QStringLiteral("1:DL-TA-servo-opt_amp 2:DL-TA-servo"), 3, 1);
    MelixLED *qor = statusLed(first, "_QOR_PowerOptimizationGroupBox");
    MelixLED *nlo = statusLed(first, "_PowerOptimizationGroupBox");
    MelixLED *other = statusLed(second, "_PowerOptimizationGroupBox");
    ASSERT_TRUE(qor && nlo && other);
    bindAndShow(first);
    melix::integrateMelixObjects(second, pool.get());
    second->show();
    // Each group follows its own status.
    push("laser1:amp:power-optimization:status", "3");
    push("laser1:nlo:power-optimization:status", "0");
    // Both styles are required in the same pass, so one group's status may not overwrite the
    // other's LED.
    EXPECT_TRUE(waitFor([&] { return qor->ledStyle() == MelixLED::RedOn && nlo->ledStyle() == MelixLED::YellowOn; }));
    // Two LEDs blinking at once both keep alternating.
    push("laser1:nlo:power-optimization:status", "1");
    push("laser2:nlo:power-optimization:status", "1");
    // One change of style could still come from an LED that stops as soon as the other starts. Two
    // rounds demand repeated GreenOn and GreenOff from both LEDs while both are running, which
    // fails if the tabs share blinking state.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(waitFor([&] { return nlo->ledStyle() == MelixLED::GreenOn; })) << round;
        EXPECT_TRUE(waitFor([&] { return nlo->ledStyle() == MelixLED::GreenOff; })) << round;
        EXPECT_TRUE(waitFor([&] { return other->ledStyle() == MelixLED::GreenOn; })) << round;
        EXPECT_TRUE(waitFor([&] { return other->ledStyle() == MelixLED::GreenOff; })) << round;
    }
    // The QOR status was last set to 3 and has not changed, so the neighbouring group's blinking
    // must have left its LED alone.
    EXPECT_EQ(qor->ledStyle(), MelixLED::RedOn);
}

TEST_F(OptStabTabTest, AbortButtonsWriteTrue)
{
    OptimizationStabilizationTabBuilder *tab = makeTab(QStringLiteral("1:DL-TA-servo-opt_amp"));
    bindAndShow(tab);
    auto *nloAbort = widget<QPushButton>(tab, "_AbortOptimizationPushButton");
    auto *qorAbort = widget<QPushButton>(tab, "_QOR_AbortOptimizationPushButton");
    // QPushButton ignores click() while disabled, so both buttons have to be enabled before they
    // are pressed.
    ASSERT_TRUE(waitFor([&] { return nloAbort->isEnabled() && qorAbort->isEnabled(); }));
    nloAbort->click();
    EXPECT_TRUE(commandReceived("(param-set! 'laser1:nlo:power-optimization:abort #t)"));
    qorAbort->click();
    // The QOR group belongs to the amplifier here, so its abort goes to the amp prefix although
    // the button beside it writes to nlo.
    EXPECT_TRUE(commandReceived("(param-set! 'laser1:amp:power-optimization:abort #t)"));
}

// A controller whose description has no abort parameters.
class WithoutAbortTest : public OptStabTabTest
{
protected:
    // Removes every occurrence of the abort parameter from a copy of the description, so both
    // groups lose theirs. The replacement needs the exact text: if the description spells the
    // element differently, nothing is removed and the test below fails.
    QByteArray deviceDescriptionXml() const override
    {
        QByteArray xml = DeviceDescription::xml();
        xml.replace("<param name=\"abort\" type=\"boolean\"/>", "");
        return xml;
    }
};

TEST_F(WithoutAbortTest, AMissingAbortParameterLogsOneErrorAndWritesNothing)
{
    OptimizationStabilizationTabBuilder *tab = makeTab(QStringLiteral("1:DL-TA-servo-opt_amp"));
    bindAndShow(tab);
    auto *nloAbort = widget<QPushButton>(tab, "_AbortOptimizationPushButton");
    // The button becomes enabled although its parameter does not exist, so the click does reach
    // the code that reports the error.
    ASSERT_TRUE(waitFor([&] { return nloAbort->isEnabled(); }));
    // The texts are compared as a complete list below, so messages from building and binding have
    // to be gone first.
    log.clear();
    nloAbort->click();
    widget<QPushButton>(tab, "_QOR_AbortOptimizationPushButton")->click();
    // One message per click, in click order, each including its trailing newline. A second message
    // from either button would make the lists differ.
    EXPECT_EQ(log.texts(), (QStringList{"Power Optimization abort param not found\n",
                                        "QOR Power Optimization 'abort' param not found\n"}));
    EXPECT_EQ(log.records().front().level(), melix::LogMessage::Error);
    // A write still on its way would escape the count, so the command line has to settle before
    // zero means anything.
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(receivedCount(":abort"), 0);
}

TEST_F(OptStabTabTest, SignalListsUnitsAndTheExternalPhotodiodeRows)
{
    struct ListCase
    {
        const char *model;
        QStringList inputs;
        QStringList outputs;
    };
    // The order of entries is checked as well. Each stage contributes its own power input, with
    // External Power last, and options extend the outputs: TA adds "Amp. Current" and eom adds
    // "EOM Voltage Slow". Without an amplifier, "DL-SHG" offers "SHG Input Power" instead of "Amp.
    // Power".
    const QList<ListCase> cases{
        {"1:DL", {"External Power"}, {"CC Current", "Out A", "Out B"}},
        {"1:WYN", {"WYN Power", "External Power"}, {"CC Current", "Out A", "Out B"}},
        {"1:DL-TA-SHG-FHG-fiber-eom", {"Amp. Power", "SHG Power", "FHG Power", "Fiber Power", "External Power"},
         {"CC Current", "Amp. Current", "Out A", "Out B", "EOM Voltage Slow"}},
        {"1:DL-SHG", {"SHG Power", "SHG Input Power", "External Power"}, {"CC Current", "Out A", "Out B"}}};
    for (const ListCase &c : cases) {
        OptimizationStabilizationTabBuilder *tab = makeTab(QString::fromLatin1(c.model));
        auto *inputs = widget<MelixComboBox>(tab, "_PowerStabilizationInputSignalComboBox");
        auto *outputs = widget<MelixComboBox>(tab, "_PowerStabilizationOutputSignalComboBox");
        QStringList inputTexts;
        QStringList outputTexts;
        for (int i = 0; i < inputs->count(); ++i)
            inputTexts << inputs->itemText(i);
        for (int i = 0; i < outputs->count(); ++i)
            outputTexts << outputs->itemText(i);
        EXPECT_EQ(inputTexts, c.inputs) << c.model;
        EXPECT_EQ(outputTexts, c.outputs) << c.model;
        // The tab's own channel list has to stay the same length as the entries in the box.
        EXPECT_EQ(tab->stabilizationOutputChannels().size(), c.outputs.size()) << c.model;
        tabs.clear();
    }
    // The same amplifier power is read from a different input channel depending on the model: 84
    // when an SHG stage follows, 62 for the amplifier alone.
    EXPECT_EQ(ampPowerInputEntry(LaserModel(QStringLiteral("DL-TA-SHG"), 3, 1)).value.toInt(), 84);
    EXPECT_EQ(ampPowerInputEntry(LaserModel(QStringLiteral("DL-TA"), 3, 1)).value.toInt(), 62);

    // Before the first input value the external photodiode rows are there.
    OptimizationStabilizationTabBuilder *tab = makeTab(QStringLiteral("1:DL-TA"));
    auto *external = widget<QWidget>(tab, "_PowerStabilizationExtPwrControlsWidget");
    // isHidden() is used because the tab has not been shown yet; isVisible() would be false for
    // any child at this point.
    EXPECT_FALSE(external->isHidden());
    bindAndShow(tab);
    // 62 is the amplifier power channel of this model, as checked above, so the external
    // photodiode rows disappear. Channel 55 brings them back, which shows that hiding is not
    // final.
    push("laser1:power-stabilization:input-channel", "62");
    EXPECT_TRUE(waitFor([&] { return external->isHidden(); }));
    push("laser1:power-stabilization:input-channel", "55");
    EXPECT_TRUE(waitFor([&] { return !external->isHidden(); }));

    auto *channel = widget<MelixComboBox>(tab, "_PowerStabilizationExtPwrChannelComboBox");
    ASSERT_TRUE(waitFor([&] { return channel->isEnabled(); }));
    // Choosing the entry from code is enough to send a command, and what is sent is the entry's
    // value 4, not its text.
    channel->setCurrentIndex(channel->findText(QStringLiteral("Fast 4")));
    EXPECT_TRUE(commandReceived("(param-set! 'laser1:pd-ext:input-channel 4)"));

    // Enabling the stabilisation locks both signal choices.
    auto *inputs = widget<MelixComboBox>(tab, "_PowerStabilizationInputSignalComboBox");
    auto *outputs = widget<MelixComboBox>(tab, "_PowerStabilizationOutputSignalComboBox");
    // Locking is complete only when both boxes are disabled, and unlocking only when both are
    // enabled again, so each condition covers the pair.
    push("laser1:power-stabilization:enabled", "#t");
    EXPECT_TRUE(waitFor([&] { return !inputs->isEnabled() && !outputs->isEnabled(); }));
    push("laser1:power-stabilization:enabled", "#f");
    EXPECT_TRUE(waitFor([&] { return inputs->isEnabled() && outputs->isEnabled(); }));

    // The gains carry the output's unit.
    push("laser1:power-stabilization:output-channel", "51");
    auto *p = widget<MelixDoubleSpinBox>(tab, "melixDoubleSpinboxPid1GainP");
    auto *i = widget<MelixDoubleSpinBox>(tab, "melixDoubleSpinboxPid1GainI");
    auto *d = widget<MelixDoubleSpinBox>(tab, "melixDoubleSpinboxPid1GainD");
    EXPECT_TRUE(waitFor([&] {
        return p->suffix() == QStringLiteral(" mA/V") && i->suffix() == QStringLiteral(" mA/V/ms")
               && d->suffix() == QStringLiteral(" mA/V*µs");
    })) << p->suffix().toStdString() << i->suffix().toStdString() << d->suffix().toStdString();
    EXPECT_EQ(widget<MelixDoubleSpinBox>(tab, "melixDoubleSpinboxPid1Gain")->suffix(), QStringLiteral(" mA/mW"));
    EXPECT_TRUE(widget<QWidget>(tab, "_PowerStabilizationPidExtenderWidget")->isHidden());
}

TEST_F(OptStabTabTest, StatusAndProgressAreMonitoredOnlyWhileShown)
{
    OptimizationStabilizationTabBuilder *tab = makeTab(QStringLiteral("1:WYN-servo"));
    // This model has both a servo and a WYN optimization group, so one tab covers the nlo and the
    // WYN parameters. The steps of connecting, binding and showing are written out here because
    // showing is what should start the monitoring.
    connectToPeer();
    melix::integrateMelixObjects(tab, pool.get());
    tab->show();
    for (const char *path : {"laser1:nlo:power-optimization:status", "laser1:nlo:power-optimization:progress",
                             "laser1:wyn:optimization:progress"}) {
        // The text stops right after the path, so whatever follows it in the monitor command is
        // accepted.
        const std::string add = std::string("(add '") + path;
        EXPECT_TRUE(waitFor([&] { return peer->received(testpeer::Line::Monitor).find(add) != std::string::npos; }))
            << path;
    }
    auto *bar = widget<QProgressBar>(tab, "_WynOptimizationProgressBar");
    push("laser1:wyn:optimization:progress", "42");
    EXPECT_TRUE(waitFor([&] { return bar->value() == 42; }));
    // Hiding alone must end the monitoring: the tab still exists and is still bound when the
    // remove commands are expected.
    tab->hide();
    for (const char *path : {"laser1:nlo:power-optimization:status", "laser1:nlo:power-optimization:progress",
                             "laser1:wyn:optimization:progress"}) {
        const std::string remove = std::string("(remove '") + path;
        EXPECT_TRUE(waitFor([&] { return peer->received(testpeer::Line::Monitor).find(remove) != std::string::npos; }))
            << path;
    }
}

} // namespace
