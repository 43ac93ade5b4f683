/*
 * Drives the axis context menus of a plot through real popups and dialogs, then checks the result
 * on the plot, in the adapter's signals and in the stored settings. Most tests share a fixture
 * that shows a plot and takes its adapter; a test picks an axis mode, chooses a menu entry and
 * compares scale, signal counts and INI keys. Dialog and submenu handlers have to be in place
 * before the click that opens their window. Settings are written and read only after the adapter
 * has been told not to ignore them, so tests about saving switch that first. The last group goes
 * the other way and loads INI text into a plot.
 */
#include "plottestsupport.h"

#include "MelixPlot/melixplot.h"
#include "MelixPlot/melixplotaxisscaledialog.h"
#include "MelixPlot/melixqwtlinearscaleengine.h"
#include "MelixPlot/melixqwtplotadapter.h"
#include "MelixPlot/melixqwttimetracescaleengine.h"

#include <MelixWidgets/melixdoublespinbox.h>

#include <QDateTime>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QInputDialog>
#include <QSignalSpy>

#include <qwt_date.h>
#include <qwt_date_scale_draw.h>
#include <qwt_scale_engine.h>

#include <gtest/gtest.h>

using namespace plottest;
using testpeer::ModalDialogHelper;

namespace {

// A plot that counts its redraws.
class CountingPlot : public MelixPlot
{
public:
    // Counts the call first and then forwards it, so the plot still redraws as usual. Calls made
    // through a QwtPlot pointer are counted too, because replot() is virtual in Qwt.
    void replot() override
    {
        ++replots;
        MelixPlot::replot();
    }
    // Runs on from construction. Tests take its value before an action and compare with that, not
    // with zero.
    int replots = 0;
};

// The same counter on a bare QwtPlot, for a test that builds the adapter itself and wants none of
// the setup MelixPlot brings.
class CountingQwtPlot : public QwtPlot
{
public:
    void replot() override
    {
        ++replots;
        QwtPlot::replot();
    }
    int replots = 0;
};

// Shows a 400 x 300 plot before each test, since the menus are opened on a visible window. No axis
// mode is set here, so tests start from the modes MelixPlot comes with.
class AxisMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plot.resize(400, 300);
        plot.show();
        // A fatal failure here leaves SetUp() with the adapter still null; GoogleTest then skips
        // the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
        adapter = plot.plotAdapter();
    }

    // Reads the scale division Qwt computed at its last axis update. After a direct setAxisScale()
    // or setAxisAutoScale() the value is the old one until the plot is replotted.
    double scaleMin(int axis) const { return plot.axisScaleDiv(axis).lowerBound(); }
    double scaleMax(int axis) const { return plot.axisScaleDiv(axis).upperBound(); }

    CountingPlot plot;
    // Borrowed from the plot in SetUp() and never deleted by the fixture.
    MelixQwtPlotAdapter *adapter = nullptr;
};

// One row of the mode table: a mode number and the menu texts expected for it, in order.
struct ModeCase
{
    // Handed to setAxisScaleMode() unchanged, including numbers such as -1, 7 and 42 for which no
    // menu is expected.
    int mode;
    QStringList entries;
};

class AxisMenuModes : public AxisMenu, public ::testing::WithParamInterface<ModeCase>
{
};

// Compares whole lists, so an extra entry or a changed order fails as well as a missing one.
TEST_P(AxisMenuModes, OfferTheirEntriesInOrder)
{
    adapter->setAxisScaleMode(QwtPlot::yRight, GetParam().mode);
    EXPECT_EQ(axisMenuTexts(&plot, QwtPlot::yRight), GetParam().entries);
}

// Modes 0 to 3 put Top, Bottom or both between Autoscale and Fixed. Mode 5 adds the choice of
// engine behind a "-" entry, and mode 6 has the two time entries instead of any of these. Numbers
// outside 0 to 6 give an empty list.
INSTANTIATE_TEST_SUITE_P(
    Table, AxisMenuModes,
    ::testing::Values(ModeCase{0, {"Autoscale", "Fixed"}},
                      ModeCase{1, {"Autoscale", "Top", "Fixed"}},
                      ModeCase{2, {"Autoscale", "Bottom", "Fixed"}},
                      ModeCase{3, {"Autoscale", "Top", "Bottom", "Fixed"}},
                      ModeCase{4, {"Fixed"}},
                      ModeCase{5, {"Autoscale", "Fixed", "-", "Linear", "Logarithmic"}},
                      ModeCase{6, {"Show latest...", "Show Range..."}},
                      ModeCase{-1, {}}, ModeCase{7, {}}, ModeCase{42, {}}));

// The loop runs over Qwt's axis numbers: yLeft 0, yRight 1, xBottom 2 and xTop 3. No mode is set
// first, so this pins the default of a MelixPlot.
TEST_F(AxisMenu, EveryAxisStartsWithAutoscaleAndFixed)
{
    for (int axis = 0; axis < 4; ++axis)
        EXPECT_EQ(axisMenuTexts(&plot, axis), (QStringList{"Autoscale", "Fixed"})) << axis;
}

// Uses a bare QwtPlot with a hand-made adapter, because the axes of a MelixPlot already have
// menus.
TEST(AxisMenuWithoutModes, AnAxisThatNeverGotAModeOffersNothing)
{
    QwtPlot plot;
    auto *adapter = new MelixQwtPlotAdapter(&plot);
    plot.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
    // The handler closes a menu that opens against expectation, so a failure is reported instead
    // of leaving a popup open.
    EXPECT_FALSE(openAxisMenu(&plot, QwtPlot::yLeft, [](QMenu *m) { m->close(); }));
    adapter->setAxisScaleMode(QwtPlot::xBottom, 4);
    EXPECT_EQ(axisMenuTexts(&plot, QwtPlot::xBottom), QStringList{"Fixed"});
    // Asked again after the bottom axis got its mode: a mode belongs to one axis and must not give
    // the left one a menu.
    EXPECT_FALSE(openAxisMenu(&plot, QwtPlot::yLeft, [](QMenu *m) { m->close(); }));
}

TEST_F(AxisMenu, TimeSubmenusHoldTheSameEntriesWithTheirSeconds)
{
    adapter->setTimeAxis(QwtPlot::xBottom);
    const QStringList texts{"30 sec", "1 min", "5 min", "10 min", "30 min", "1 hour", "custom", "all"};
    // Matches the texts by position, so "1 hour" carries 3600. "custom" has an invalid QVariant
    // because its seconds come from a dialog, and "all" is marked by -1.
    const QVariantList seconds{30, 60, 300, 600, 1800, 3600, QVariant(), -1};
    for (const QString &title : {QStringLiteral("Show latest..."), QStringLiteral("Show Range...")}) {
        QStringList shown;
        QVariantList data;
        std::unique_ptr<PopupWatcher> sub;
        openAxisMenu(&plot, QwtPlot::xBottom, [&](QMenu *menu) {
            // The watcher is made before the click so that it is already waiting when the submenu
            // pops up. It is kept outside the handler because its done() state is asked after the
            // menu has closed.
            sub.reset(new PopupWatcher(
                [&shown, &data, menu](QMenu *submenu) {
                    shown = menuTexts(submenu);
                    // Texts and data are copied while the submenu is open; the comparisons run
                    // later on the copies.
                    for (QAction *action : submenu->actions())
                        data.append(action->data());
                    // Both popups are closed, the inner one first, so that the outer call can
                    // return and the next title starts without an open menu.
                    submenu->close();
                    menu->close();
                },
                title));
            clickEntry(menu, title);
        });
        // The pointer is still null if the outer menu never opened, so it is tested before done()
        // is called.
        ASSERT_TRUE(sub && sub->done()) << title.toStdString();
        EXPECT_EQ(shown, texts) << title.toStdString();
        EXPECT_EQ(data, seconds) << title.toStdString();
    }
}

// Pairs an auto-scale state with the entries that must carry a check mark.
struct CheckCase
{
    int state;
    QStringList checked;
};

class AxisMenuChecks : public AxisMenu, public ::testing::WithParamInterface<CheckCase>
{
};

// Mode 3 is the one offering both Top and Bottom, so each of the states 1 to 3 has an entry to
// check. The state is applied after the mode and before the menu opens, which shows that the marks
// come from the axis and not from an earlier click.
TEST_P(AxisMenuChecks, FollowTheAxisWhenTheMenuOpens)
{
    adapter->setAxisScaleMode(QwtPlot::yLeft, 3);
    adapter->applyAutoScaleState(QwtPlot::yLeft, GetParam().state);
    EXPECT_EQ(adapter->autoScaleState(QwtPlot::yLeft), GetParam().state);
    QStringList checked;
    axisMenuTexts(&plot, QwtPlot::yLeft, &checked);
    EXPECT_EQ(checked, GetParam().checked);
}

// State 0 expects no mark at all: "Fixed" is offered in that menu but is not shown as checked.
INSTANTIATE_TEST_SUITE_P(States, AxisMenuChecks,
                         ::testing::Values(CheckCase{0, {}}, CheckCase{1, {"Autoscale"}},
                                           CheckCase{2, {"Top"}}, CheckCase{3, {"Bottom"}}));

// Follows one choice through all its effects: redraw, a single signal, the adapter's state, the
// stored keys and the marks when the menu is opened again.
TEST_F(AxisMenu, TopAfterAutoscaleLeavesOnlyTopCheckedAndStoresState2)
{
    IniStore store(QStringLiteral("axis-top"));
    adapter->setSettings(store.settings());
    // Needed for the key checks below; while the scale settings are ignored, changes are announced
    // but not written.
    adapter->setAxisScaleSettingsIgnored(false);
    adapter->setAxisScaleMode(QwtPlot::yLeft, 1);

    QStringList checked;
    axisMenuTexts(&plot, QwtPlot::yLeft, &checked);
    ASSERT_EQ(checked, QStringList{"Autoscale"}) << "y axes auto-scale from the start";

    QSignalSpy changed(adapter, &MelixQwtPlotAdapter::axisScaleChanged);
    const int replots = plot.replots;
    ASSERT_TRUE(chooseAxisMenuEntry(&plot, QwtPlot::yLeft, QStringLiteral("Top")));
    // Only a rise is required, since the number of redraws for one choice is not part of the
    // behaviour tested.
    EXPECT_GT(plot.replots, replots);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(adapter->autoScaleState(QwtPlot::yLeft), 2);
    // The key holds the state number, not a boolean: 2 for Top. The minimum and maximum are
    // written along with it.
    EXPECT_EQ(store.settings()->value(QStringLiteral("Axis/YLeftScaleAuto")).toInt(), 2);
    EXPECT_TRUE(store.settings()->contains(QStringLiteral("Axis/YLeftScaleMin")));
    EXPECT_TRUE(store.settings()->contains(QStringLiteral("Axis/YLeftScaleMax")));

    axisMenuTexts(&plot, QwtPlot::yLeft, &checked);
    EXPECT_EQ(checked, QStringList{"Top"});
}

// The entry is a toggle. The axis starts auto-scaled, so choosing it once switches auto-scaling
// off, which is stored as 0 and announced with the axis and false.
TEST_F(AxisMenu, UncheckingAutoscaleFixesTheRangeAndAnnouncesIt)
{
    IniStore store(QStringLiteral("axis-off"));
    adapter->setSettings(store.settings());
    adapter->setAxisScaleSettingsIgnored(false);
    QSignalSpy toggled(adapter, &MelixQwtPlotAdapter::autoscaleToggled);
    ASSERT_TRUE(chooseAxisMenuEntry(&plot, QwtPlot::yRight, QStringLiteral("Autoscale")));
    EXPECT_FALSE(plot.axisAutoScale(QwtPlot::yRight));
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_EQ(toggled.at(0).at(0).toInt(), int(QwtPlot::yRight));
    EXPECT_FALSE(toggled.at(0).at(1).toBool());
    EXPECT_EQ(store.settings()->value(QStringLiteral("Axis/YRightScaleAuto")).toInt(), 0);
}

// Covers an axis whose engine is Qwt's own. Autoscale then only flips the plot's flag: no redraw,
// no signal and no key, although saving is enabled.
TEST(AxisMenuPlainEngine, AutoscaleOnAPlainLinearEngineNeitherReplotsNorSaves)
{
    IniStore store(QStringLiteral("axis-plain"));
    CountingQwtPlot plot;
    auto *adapter = new MelixQwtPlotAdapter(&plot);
    // Gives the axes their modes; an adapter on a bare QwtPlot would otherwise open no menu.
    adapter->resetAxisScaleModes();
    adapter->setSettings(store.settings());
    adapter->setAxisScaleSettingsIgnored(false);
    // Set after the modes, so that the plain engine is the one in place when the entry is chosen.
    // The plot takes ownership of it.
    plot.setAxisScaleEngine(QwtPlot::yLeft, new QwtLinearScaleEngine);
    // An explicit scale also turns auto-scaling off in Qwt, so the choice below switches it on.
    plot.setAxisScale(QwtPlot::yLeft, 0, 5);
    plot.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));

    QSignalSpy changed(adapter, &MelixQwtPlotAdapter::axisScaleChanged);
    // Taken after the window is shown, so redraws caused by showing it do not count.
    const int replots = plot.replots;
    ASSERT_TRUE(chooseAxisMenuEntry(&plot, QwtPlot::yLeft, QStringLiteral("Autoscale")));
    EXPECT_TRUE(plot.axisAutoScale(QwtPlot::yLeft));
    EXPECT_EQ(plot.replots, replots);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(store.settings()->allKeys().isEmpty());
    EXPECT_EQ(adapter->autoScaleState(QwtPlot::yLeft), 1);

    // States 2 and 3 need the toolkit's engine: here they only switch auto-scaling on.
    plot.setAxisAutoScale(QwtPlot::yLeft, false);
    adapter->applyAutoScaleState(QwtPlot::yLeft, 3);
    EXPECT_TRUE(plot.axisAutoScale(QwtPlot::yLeft));
    // State 3 was asked for but 1 is read back, because this engine cannot keep a Bottom mode.
    EXPECT_EQ(adapter->autoScaleState(QwtPlot::yLeft), 1);
    EXPECT_EQ(changed.count(), 0);
}

// Goes from linear to logarithmic and back. Auto-scaling stays checked throughout, and each swap
// is announced once, which makes the count 1 and then 2.
TEST_F(AxisMenu, LinearAndLogarithmicSwapTheEngine)
{
    IniStore store(QStringLiteral("axis-log"));
    adapter->setSettings(store.settings());
    adapter->setAxisScaleSettingsIgnored(false);
    adapter->setAxisScaleMode(QwtPlot::yLeft, 5);
    QStringList checked;
    axisMenuTexts(&plot, QwtPlot::yLeft, &checked);
    EXPECT_EQ(checked, (QStringList{"Autoscale", "Linear"}));

    QSignalSpy changed(adapter, &MelixQwtPlotAdapter::axisScaleChanged);
    ASSERT_TRUE(chooseAxisMenuEntry(&plot, QwtPlot::yLeft, QStringLiteral("Logarithmic")));
    EXPECT_NE(dynamic_cast<QwtLogScaleEngine *>(plot.axisScaleEngine(QwtPlot::yLeft)), nullptr);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(store.settings()->contains(QStringLiteral("Axis/YLeftScaleAuto")));
    axisMenuTexts(&plot, QwtPlot::yLeft, &checked);
    EXPECT_EQ(checked, (QStringList{"Autoscale", "Logarithmic"}));

    ASSERT_TRUE(chooseAxisMenuEntry(&plot, QwtPlot::yLeft, QStringLiteral("Linear")));
    // Fetched again after the choice, because the plot deletes its previous engine when a new one
    // is set; an older pointer would dangle.
    QwtScaleEngine *engine = plot.axisScaleEngine(QwtPlot::yLeft);
    EXPECT_NE(dynamic_cast<QwtLinearScaleEngine *>(engine), nullptr);
    EXPECT_EQ(dynamic_cast<MelixQwtLinearScaleEngine *>(engine), nullptr)
        << "Qwt's own engine: no Top/Bottom modes any more";
    EXPECT_EQ(changed.count(), 2);
    axisMenuTexts(&plot, QwtPlot::yLeft, &checked);
    EXPECT_EQ(checked, (QStringList{"Autoscale", "Linear"}));
}

// Checks everything setTimeAxis() puts on the axis: the label formats, the engine with its
// starting window and margins, and the menu of mode 6.
TEST_F(AxisMenu, TimeAxisGetsDateLabelsTheTraceEngineAndItsMenu)
{
    adapter->setTimeAxis(QwtPlot::xBottom);
    auto *draw = dynamic_cast<QwtDateScaleDraw *>(plot.axisScaleDraw(QwtPlot::xBottom));
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(draw->dateFormat(QwtDate::Millisecond), QStringLiteral("hh:mm:ss:zzz"));
    EXPECT_EQ(draw->dateFormat(QwtDate::Second), QStringLiteral("hh:mm:ss"));
    EXPECT_EQ(draw->dateFormat(QwtDate::Minute), QStringLiteral("hh:mm"));
    EXPECT_EQ(draw->dateFormat(QwtDate::Hour), QStringLiteral("hh:mm"));
    // Compared with a fresh Qwt scale draw, so the test holds whatever Qwt's own format for days
    // is.
    EXPECT_EQ(draw->dateFormat(QwtDate::Day), QwtDateScaleDraw(Qt::LocalTime).dateFormat(QwtDate::Day));
    auto *engine = dynamic_cast<MelixQwtTimeTraceScaleEngine *>(plot.axisScaleEngine(QwtPlot::xBottom));
    ASSERT_NE(engine, nullptr);
    // 0 means that no window is set, the same value that choosing "all" leaves behind.
    EXPECT_EQ(engine->latestWindow(), 0.0);
    EXPECT_EQ(engine->lowerMargin(), 0.0);
    // A fraction of the window, not a time: 0.05 of a one-minute window is 3 seconds.
    EXPECT_EQ(engine->upperMargin(), 0.05);
    EXPECT_EQ(axisMenuTexts(&plot, QwtPlot::xBottom),
              (QStringList{"Show latest...", "Show Range..."}));
}

// Turns a time on one fixed day into Qwt's axis value, in milliseconds since 1970. One minute is
// therefore 60000 on the axis, while the menus count in seconds. Local time is used to match the
// axis labels.
double at(int hour, int minute, int second)
{
    return QwtDate::toDouble(QDateTime(QDate(2024, 3, 5), QTime(hour, minute, second), Qt::LocalTime));
}

// A time axis showing 10:00:00 to 10:10:00 with saving switched on; the expected numbers in its
// tests start from this range.
class TimeAxis : public AxisMenu
{
protected:
    void SetUp() override
    {
        // Must come first, because it fills in the adapter used by the next lines.
        AxisMenu::SetUp();
        adapter->setTimeAxis(QwtPlot::xBottom);
        adapter->setSettings(store.settings());
        adapter->setAxisScaleSettingsIgnored(false);
        // Comes after saving is switched on, so the range is also in the store. The test for "all"
        // relies on finding it there.
        adapter->setAxisScaleAndSave(QwtPlot::xBottom, at(10, 0, 0), at(10, 10, 0));
    }

    // Looks the engine up on each call, so a replaced engine is never reached through an old
    // pointer. Returns null if the axis has another kind of engine.
    MelixQwtTimeTraceScaleEngine *engine()
    {
        return dynamic_cast<MelixQwtTimeTraceScaleEngine *>(
            plot.axisScaleEngine(QwtPlot::xBottom));
    }

    // Chooses "custom" in a submenu and answers the input dialog; the value
    // proposed is returned.
    int chooseCustom(const QString &submenu, int answer, bool accept = true)
    {
        // Stays -1 if the dialog never appears, so the caller's comparison fails too.
        int proposed = -1;
        QString label;
        // Has to exist before the entry is chosen: the dialog is modal, and the click does not
        // return until this handler has accepted or rejected it.
        ModalDialogHelper input(
            [&](QWidget *w) {
                auto *dialog = static_cast<QInputDialog *>(w);
                // The proposal is read before the answer overwrites it.
                proposed = dialog->intValue();
                label = dialog->labelText();
                dialog->setIntValue(answer);
                if (accept)
                    dialog->accept();
                else
                    dialog->reject();
            },
            ModalDialogHelper::ofType<QInputDialog>());
        EXPECT_TRUE(chooseAxisMenuEntry(&plot, QwtPlot::xBottom, submenu, QStringLiteral("custom")));
        EXPECT_TRUE(input.done());
        EXPECT_EQ(label, QStringLiteral("Seconds:"));
        return proposed;
    }

    IniStore store{QStringLiteral("time-axis")};
};

// The shown range has its centre at 10:05:00. One minute puts 30 seconds on each side, giving
// 10:04:30 to 10:05:30. The new bounds are applied, announced and stored as a fixed range.
TEST_F(TimeAxis, ShowRangeCentresTheChosenWindowOnTheShownRange)
{
    ASSERT_DOUBLE_EQ(scaleMin(QwtPlot::xBottom), at(10, 0, 0));
    QSignalSpy changed(adapter, &MelixQwtPlotAdapter::axisScaleChanged);
    ASSERT_TRUE(chooseAxisMenuEntry(&plot, QwtPlot::xBottom, QStringLiteral("Show Range..."),
                                    QStringLiteral("1 min")));
    EXPECT_FALSE(plot.axisAutoScale(QwtPlot::xBottom));
    EXPECT_DOUBLE_EQ(scaleMin(QwtPlot::xBottom), at(10, 4, 30));
    EXPECT_DOUBLE_EQ(scaleMax(QwtPlot::xBottom), at(10, 5, 30));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_DOUBLE_EQ(changed.at(0).at(1).toDouble(), at(10, 4, 30));
    EXPECT_DOUBLE_EQ(store.settings()->value(QStringLiteral("Axis/XBottomScaleMax")).toDouble(),
                     at(10, 5, 30));
    EXPECT_EQ(store.settings()->value(QStringLiteral("Axis/XBottomScaleAuto")).toInt(), 0);
}

TEST_F(TimeAxis, ShowRangeCustomProposesTheShownSeconds)
{
    // Ten shown minutes are proposed as 600 seconds. The answer 120 puts 60 seconds on each side
    // of 10:05:00, giving 10:04:00 to 10:06:00.
    EXPECT_EQ(chooseCustom(QStringLiteral("Show Range..."), 120), 600);
    EXPECT_DOUBLE_EQ(scaleMin(QwtPlot::xBottom), at(10, 4, 0));
    EXPECT_DOUBLE_EQ(scaleMax(QwtPlot::xBottom), at(10, 6, 0));

    // Cancelled: nothing changes.
    QSignalSpy changed(adapter, &MelixQwtPlotAdapter::axisScaleChanged);
    // The proposal is now 120, so it follows the range on screen and not the one the test started
    // with.
    EXPECT_EQ(chooseCustom(QStringLiteral("Show Range..."), 10, false), 120);
    EXPECT_DOUBLE_EQ(scaleMin(QwtPlot::xBottom), at(10, 4, 0));
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(TimeAxis, ShowRangeAllShowsAllDataWithoutSaving)
{
    QSignalSpy latest(adapter, &MelixQwtPlotAdapter::axisScaleLatest);
    QSignalSpy changed(adapter, &MelixQwtPlotAdapter::axisScaleChanged);
    // Set on the plot directly, past the adapter, so the store still holds the 10:00:00 start.
    // Finding that value at the end shows that "all" wrote nothing.
    plot.setAxisScale(QwtPlot::xBottom, at(11, 0, 0), at(12, 0, 0));
    ASSERT_TRUE(chooseAxisMenuEntry(&plot, QwtPlot::xBottom, QStringLiteral("Show Range..."),
                                    QStringLiteral("all")));
    ASSERT_EQ(latest.count(), 1);
    EXPECT_EQ(latest.at(0).at(0).toInt(), int(QwtPlot::xBottom));
    // The entry's -1 reaches the signal as 0, meaning no limit on the window.
    EXPECT_EQ(latest.at(0).at(1).toDouble(), 0.0);
    ASSERT_NE(engine(), nullptr);
    EXPECT_EQ(engine()->latestWindow(), 0.0);
    // Auto-scaling stays off here, whereas a choice under "Show latest..." turns it on.
    EXPECT_FALSE(plot.axisAutoScale(QwtPlot::xBottom));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_DOUBLE_EQ(store.settings()->value(QStringLiteral("Axis/XBottomScaleMin")).toDouble(),
                     at(10, 0, 0));
}

// Runs several choices in a row, because each custom dialog proposes what the previous choice
// left. Seconds from the menu are announced and kept in the engine as milliseconds.
TEST_F(TimeAxis, ShowLatestRemembersTheSecondsForTheNextCustomChoice)
{
    QSignalSpy latest(adapter, &MelixQwtPlotAdapter::axisScaleLatest);
    QSignalSpy changed(adapter, &MelixQwtPlotAdapter::axisScaleChanged);

    // 60 is proposed before anything has been chosen. The answer 45 becomes 45 x 1000 = 45000.
    EXPECT_EQ(chooseCustom(QStringLiteral("Show latest..."), 45), 60);
    ASSERT_EQ(latest.count(), 1);
    EXPECT_EQ(latest.at(0).at(1).toDouble(), 45000.0);
    ASSERT_NE(engine(), nullptr);
    EXPECT_EQ(engine()->latestWindow(), 45000.0);
    EXPECT_EQ(engine()->upperMargin(), 0.05);
    EXPECT_TRUE(plot.axisAutoScale(QwtPlot::xBottom));

    ASSERT_TRUE(chooseAxisMenuEntry(&plot, QwtPlot::xBottom, QStringLiteral("Show latest..."),
                                    QStringLiteral("5 min")));
    ASSERT_EQ(latest.count(), 2);
    EXPECT_EQ(latest.at(1).at(1).toDouble(), 300000.0);
    EXPECT_EQ(engine()->latestWindow(), 300000.0);
    // The proposal comes from the "5 min" entry, so fixed entries are remembered just as typed
    // values are.
    EXPECT_EQ(chooseCustom(QStringLiteral("Show latest..."), 300), 300);

    ASSERT_TRUE(chooseAxisMenuEntry(&plot, QwtPlot::xBottom, QStringLiteral("Show latest..."),
                                    QStringLiteral("all")));
    EXPECT_EQ(latest.last().at(1).toDouble(), 0.0);
    EXPECT_EQ(engine()->latestWindow(), 0.0);
    // The stored 0 is below the input's minimum: it starts at 1.
    const int latestBefore = latest.count();
    EXPECT_EQ(chooseCustom(QStringLiteral("Show latest..."), 1, false), 1);
    EXPECT_EQ(latest.count(), latestBefore) << "a cancelled input changes nothing";

    EXPECT_EQ(changed.count(), 0) << "showing the latest data saves nothing";
}

TEST_F(TimeAxis, TheLatestWindowFollowsTheNewestSample)
{
    ASSERT_TRUE(chooseAxisMenuEntry(&plot, QwtPlot::xBottom, QStringLiteral("Show latest..."),
                                    QStringLiteral("1 min")));
    // An auto-scaled time axis with data up to 10:20:00 shows 10:19:00 to
    // 10:20:03 (5 % of the window after the newest sample).
    double low = at(9, 0, 0);
    // In and out values: they go in as the range of the data and come back as the bounds of the
    // scale. The early start at 9:00 is dropped in favour of the newest sample minus 60 seconds.
    double high = at(10, 20, 0);
    double step = 0.0;
    // The 8 is the largest number of major steps allowed; it does not bear on the two bounds
    // checked here.
    engine()->autoScale(8, low, high, step);
    EXPECT_DOUBLE_EQ(low, at(10, 19, 0));
    EXPECT_DOUBLE_EQ(high, at(10, 20, 3));
}

// Calls the adapter without a menu. The signal carries the axis, the lower and the upper bound,
// and is sent whether or not the settings are ignored.
TEST_F(AxisMenu, SaveAxisScaleAnnouncesAlwaysAndWritesOnlyWhenNotIgnored)
{
    IniStore store(QStringLiteral("axis-save"));
    adapter->setSettings(store.settings());
    QSignalSpy changed(adapter, &MelixQwtPlotAdapter::axisScaleChanged);

    adapter->setAxisScaleAndSave(QwtPlot::xTop, 2, 8);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), int(QwtPlot::xTop));
    EXPECT_DOUBLE_EQ(changed.at(0).at(1).toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(changed.at(0).at(2).toDouble(), 8.0);
    EXPECT_FALSE(plot.axisAutoScale(QwtPlot::xTop));
    // Nothing has switched saving on yet, so the INI text holds no scale key.
    EXPECT_FALSE(store.text().contains(QStringLiteral("Scale")));

    adapter->setAxisScaleSettingsIgnored(false);
    adapter->setAxisScaleAndSave(QwtPlot::xTop, 3, 9);
    const QString text = store.text();
    EXPECT_TRUE(text.contains(QStringLiteral("XTopScaleMin=3"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("XTopScaleMax=9"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("XTopScaleAuto=0"))) << text.toStdString();

    // An axis number outside 0...3 is only announced.
    adapter->saveAxisScale(7);
    // Two saved ranges and the call for axis 7 make three signals.
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(changed.last().at(0).toInt(), 7);
}

// One axis for the fixed-range test, with the name the dialog shows for it.
struct FixedCase
{
    int axis;
    // Serves twice: as the expected label text and, without its space, as the start of the
    // settings keys.
    const char *axisName;
};

class FixedRange : public AxisMenu, public ::testing::WithParamInterface<FixedCase>
{
};

TEST_P(FixedRange, AppliesTheDialogsBoundsAndSwitchesAutoscalingOff)
{
    const int axis = GetParam().axis;
    IniStore store(QStringLiteral("axis-fixed"));
    adapter->setSettings(store.settings());
    adapter->setAxisScaleSettingsIgnored(false);
    plot.setAxisAutoScale(axis, true);
    // Makes Qwt compute the auto-scaled range, so the bounds read next are the ones the dialog
    // should propose.
    plot.replot();
    const double shownLower = scaleMin(axis);
    const double shownUpper = scaleMax(axis);

    QString axisName;
    double proposedLower = 0;
    double proposedUpper = 0;
    testpeer::ModalDialogHelper dialog(
        [&](QWidget *w) {
            // The dialog's widgets are found by object name. Renaming one there makes findChild()
            // return null here.
            axisName = w->findChild<QLabel *>(QStringLiteral("_AxisNameLabel"))->text();
            auto *lower = w->findChild<MelixDoubleSpinBox *>(QStringLiteral("_LowerBoundSpinBox"));
            auto *upper = w->findChild<MelixDoubleSpinBox *>(QStringLiteral("_UpperBoundSpinBox"));
            proposedLower = lower->value();
            proposedUpper = upper->value();
            lower->setValue(2.5);
            upper->setValue(7.5);
            w->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        },
        testpeer::ModalDialogHelper::ofType<MelixPlotAxisScaleDialog>());
    QSignalSpy toggled(adapter, &MelixQwtPlotAdapter::autoscaleToggled);
    QSignalSpy changed(adapter, &MelixQwtPlotAdapter::axisScaleChanged);
    ASSERT_TRUE(chooseAxisMenuEntry(&plot, axis, QStringLiteral("Fixed")));
    ASSERT_TRUE(dialog.done());

    EXPECT_EQ(axisName, QLatin1String(GetParam().axisName));
    EXPECT_DOUBLE_EQ(proposedLower, shownLower);
    EXPECT_DOUBLE_EQ(proposedUpper, shownUpper);
    EXPECT_FALSE(plot.axisAutoScale(axis));
    EXPECT_DOUBLE_EQ(scaleMin(axis), 2.5);
    EXPECT_DOUBLE_EQ(scaleMax(axis), 7.5);
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_EQ(toggled.at(0).at(0).toInt(), axis);
    EXPECT_FALSE(toggled.at(0).at(1).toBool());
    // The choice sends more than one signal, so only the last one is checked for the final bounds.
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_DOUBLE_EQ(changed.last().at(1).toDouble(), 2.5);
    // "Y Left" becomes "Axis/YLeft", to which "ScaleAuto" or "ScaleMax" is added.
    const QString prefix =
        QStringLiteral("Axis/") + QString::fromLatin1(GetParam().axisName).remove(QLatin1Char(' '));
    EXPECT_EQ(store.settings()->value(prefix + QStringLiteral("ScaleAuto")).toInt(), 0);
    EXPECT_DOUBLE_EQ(store.settings()->value(prefix + QStringLiteral("ScaleMax")).toDouble(), 7.5);
}

INSTANTIATE_TEST_SUITE_P(Axes, FixedRange,
                         ::testing::Values(FixedCase{QwtPlot::yLeft, "Y Left"},
                                           FixedCase{QwtPlot::yRight, "Y Right"},
                                           FixedCase{QwtPlot::xBottom, "X Bottom"},
                                           FixedCase{QwtPlot::xTop, "X Top"}));

// Enters 4 for both bounds: the dialog closes with OK and the axis ends up with an interval of
// zero width.
TEST_F(AxisMenu, AFixedRangeWithEqualBoundsIsAcceptedAndApplied)
{
    testpeer::ModalDialogHelper dialog(
        [](QWidget *w) {
            w->findChild<MelixDoubleSpinBox *>(QStringLiteral("_LowerBoundSpinBox"))->setValue(4);
            w->findChild<MelixDoubleSpinBox *>(QStringLiteral("_UpperBoundSpinBox"))->setValue(4);
            w->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        },
        testpeer::ModalDialogHelper::ofType<MelixPlotAxisScaleDialog>());
    QSignalSpy changed(adapter, &MelixQwtPlotAdapter::axisScaleChanged);
    ASSERT_TRUE(chooseAxisMenuEntry(&plot, QwtPlot::yLeft, QStringLiteral("Fixed")));
    ASSERT_TRUE(dialog.done());
    EXPECT_FALSE(plot.axisAutoScale(QwtPlot::yLeft));
    EXPECT_EQ(plot.axisInterval(QwtPlot::yLeft).minValue(), plot.axisInterval(QwtPlot::yLeft).maxValue());
    // Once for switching auto-scaling off, once for the fixed range.
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(AxisMenu, ARejectedFixedRangeChangesNothing)
{
    // Leaves a known range behind. Auto-scaling is switched on again afterwards, so a wrongly
    // applied dialog would show as a lost flag. The spies are made later and miss this signal.
    adapter->setAxisScaleAndSave(QwtPlot::yLeft, 1, 3);
    plot.setAxisAutoScale(QwtPlot::yLeft, true);
    testpeer::ModalDialogHelper dialog(
        [](QWidget *w) {
            // Changed before the rejection, so the test also shows that an edited value is
            // dropped.
            w->findChild<MelixDoubleSpinBox *>(QStringLiteral("_LowerBoundSpinBox"))->setValue(-9);
            static_cast<QDialog *>(w)->reject();
        },
        testpeer::ModalDialogHelper::ofType<MelixPlotAxisScaleDialog>());
    QSignalSpy changed(adapter, &MelixQwtPlotAdapter::axisScaleChanged);
    QSignalSpy toggled(adapter, &MelixQwtPlotAdapter::autoscaleToggled);
    ASSERT_TRUE(chooseAxisMenuEntry(&plot, QwtPlot::yLeft, QStringLiteral("Fixed")));
    ASSERT_TRUE(dialog.done());
    EXPECT_TRUE(plot.axisAutoScale(QwtPlot::yLeft));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(toggled.count(), 0);
}

// Starts from INI text instead of menu choices, to test what loadSettings() takes from it.
class ScaleKeys : public ::testing::Test
{
protected:
    // Loads the given INI text into a fresh plot.
    void load(const QString &text, bool ignored)
    {
        // The text is written before the adapter gets the settings, and the ignore flag is set
        // before loading, since it decides whether the scale keys are read at all.
        store.writeText(text);
        plot.plotAdapter()->setSettings(store.settings());
        plot.plotAdapter()->setAxisScaleSettingsIgnored(ignored);
        plot.plotAdapter()->loadSettings();
    }

    IniStore store{QStringLiteral("scale-keys")};
    MelixPlot plot;
};

// Writes the keys with one plot and loads them into two others, once ignored and once not.
TEST_F(ScaleKeys, AreRestoredOnlyWhenNotIgnored)
{
    IniStore source(QStringLiteral("scale-keys-source"));
    {
        // The writing plot lives only in this block and is gone before its file is read back.
        MelixPlot original;
        original.plotAdapter()->setSettings(source.settings());
        original.plotAdapter()->setAxisScaleSettingsIgnored(false);
        original.plotAdapter()->setAxisScaleAndSave(QwtPlot::xBottom, 5, 50);
        // No explicit save follows for this axis; that state 3 comes back below shows that
        // applying a state stores it.
        original.plotAdapter()->applyAutoScaleState(QwtPlot::yLeft, 3);
        original.plotAdapter()->setAxisScaleAndSave(QwtPlot::yRight, -1, 1);
    }
    const QString text = source.text();

    load(text, true);
    EXPECT_TRUE(plot.axisAutoScale(QwtPlot::xBottom)) << "ignored keys are not read";
    // The file says 3, but the axis keeps its starting state 1.
    EXPECT_EQ(plot.plotAdapter()->autoScaleState(QwtPlot::yLeft), 1);

    // A fresh plot, so nothing from the ignored load can affect the result.
    MelixPlot restored;
    restored.plotAdapter()->setSettings(source.settings());
    restored.plotAdapter()->setAxisScaleSettingsIgnored(false);
    restored.plotAdapter()->loadSettings();
    restored.replot();
    EXPECT_FALSE(restored.axisAutoScale(QwtPlot::xBottom));
    EXPECT_DOUBLE_EQ(restored.axisScaleDiv(QwtPlot::xBottom).lowerBound(), 5);
    EXPECT_DOUBLE_EQ(restored.axisScaleDiv(QwtPlot::xBottom).upperBound(), 50);
    EXPECT_EQ(restored.plotAdapter()->autoScaleState(QwtPlot::yLeft), 3);
    EXPECT_FALSE(restored.axisAutoScale(QwtPlot::yRight));
    EXPECT_DOUBLE_EQ(restored.axisScaleDiv(QwtPlot::yRight).lowerBound(), -1);
    EXPECT_DOUBLE_EQ(restored.axisScaleDiv(QwtPlot::yRight).upperBound(), 1);
    EXPECT_TRUE(restored.axisAutoScale(QwtPlot::xTop)) << "an axis without keys is left alone";
}

// One INI text and what loading it must do to the left axis.
struct ScaleKeyCase
{
    // Becomes the end of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char *name;
    const char *file;
    // False means the file's scale is refused as a whole and the axis keeps its earlier range.
    bool applied;
    // Compared only when the file is applied; the 0 in refused rows has no meaning.
    int state;
};

class ScaleKeyFiles : public ScaleKeys, public ::testing::WithParamInterface<ScaleKeyCase>
{
};

// A refused file must not change the axis even in part. With "nomax", for instance, the minimum 1
// is present but the lower bound stays at 100.
TEST_P(ScaleKeyFiles, NeedAllThreeKeysAndAcceptOlderBooleans)
{
    plot.setAxisAutoScale(QwtPlot::yLeft, false);
    // A fixed range that appears in none of the files, so an untouched axis can be told from a
    // loaded one.
    plot.setAxisScale(QwtPlot::yLeft, 100, 200);
    load(QString::fromLatin1(GetParam().file), false);
    plot.replot();
    if (GetParam().applied) {
        EXPECT_EQ(plot.plotAdapter()->autoScaleState(QwtPlot::yLeft), GetParam().state);
        // The bounds 1 and 2 are checked for a fixed range only; in the other states the engine
        // works out the range itself.
        if (GetParam().state == 0) {
            EXPECT_DOUBLE_EQ(plot.axisScaleDiv(QwtPlot::yLeft).lowerBound(), 1);
            EXPECT_DOUBLE_EQ(plot.axisScaleDiv(QwtPlot::yLeft).upperBound(), 2);
        }
    } else {
        EXPECT_FALSE(plot.axisAutoScale(QwtPlot::yLeft));
        EXPECT_DOUBLE_EQ(plot.axisScaleDiv(QwtPlot::yLeft).lowerBound(), 100);
        EXPECT_DOUBLE_EQ(plot.axisScaleDiv(QwtPlot::yLeft).upperBound(), 200);
    }
}

// "true" is read as state 1 and "false" as state 0. Refused are files that lack a key, a minimum
// that is not a number ("low") and a state outside 0 to 3 (9).
INSTANTIATE_TEST_SUITE_P(
    Files, ScaleKeyFiles,
    ::testing::Values(
        ScaleKeyCase{"booleantrue", "[Axis]\nYLeftScaleMin=1\nYLeftScaleMax=2\nYLeftScaleAuto=true\n", true, 1},
        ScaleKeyCase{"booleanfalse", "[Axis]\nYLeftScaleMin=1\nYLeftScaleMax=2\nYLeftScaleAuto=false\n", true, 0},
        ScaleKeyCase{"state2", "[Axis]\nYLeftScaleMin=1\nYLeftScaleMax=2\nYLeftScaleAuto=2\n", true, 2},
        ScaleKeyCase{"fixed", "[Axis]\nYLeftScaleMin=1\nYLeftScaleMax=2\nYLeftScaleAuto=0\n", true, 0},
        ScaleKeyCase{"nomax", "[Axis]\nYLeftScaleMin=1\nYLeftScaleAuto=1\n", false, 0},
        ScaleKeyCase{"noauto", "[Axis]\nYLeftScaleMin=1\nYLeftScaleMax=2\n", false, 0},
        ScaleKeyCase{"badmin", "[Axis]\nYLeftScaleMin=low\nYLeftScaleMax=2\nYLeftScaleAuto=1\n", false, 0},
        ScaleKeyCase{"badstate", "[Axis]\nYLeftScaleMin=1\nYLeftScaleMax=2\nYLeftScaleAuto=9\n", false, 0}),
    [](const ::testing::TestParamInfo<ScaleKeyCase> &info) { return info.param.name; });

} // namespace
