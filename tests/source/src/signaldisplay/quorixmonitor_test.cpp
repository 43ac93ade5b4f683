// The signal monitor built from configuration records for head 2 of the
// scripted controller serving the program's device description: the plot, its
// items and actions, the settings, the device lookups and subscriptions, and
// the lower rows of the form.

#include "productdevicetest.h"

#include <SignalDisplay/quorixcandidateslockhandlerplotitem.h>
#include <SignalDisplay/quorixmonitor.h>
#include <SignalDisplay/quorixsetpointlineplotitem.h>
#include <DeviceControlBuilder/signalcatalogue.h>

#include <DeviceControlBuilder/systemmodel.h>
#include <MelixMain/melixsettings.h>
#include <MelixPlot/melixplot.h>
#include <MelixPlot/melixqwtplotadapter.h>
#include <MelixWidgets/melixboxlabel.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixledtogglebutton.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <MelixWidgets/melixtristateled.h>

#include "testpeer/modaldialoghelper.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <qwt_plot_curve.h>
#include <qwt_plot_intervalcurve.h>
#include <qwt_plot_zoneitem.h>
#include <qwt_symbol.h>

#include <algorithm>
#include <cfloat>
#include <memory>

namespace {

using signaldisplaytest::ProductDeviceTest;
using Config = QuorixMonitorConfiguration;

// The number of heads in this string changes what the monitor subscribes to: with two heads it
// asks for laser2:daq-connected, with three it does not.
const char *const twoHeads = "1:DL 2:DL";
const char *const threeHeads = "1:DL 2:DL 3:DL";

// Prefixes every non-empty path of the table.
void prefix(QHash<int, QString> &table, const QString &with)
{
    // An empty path marks a parameter that the record leaves out, so it must stay empty. With a
    // prefix it would read "laser2:" and pass for a real path.
    for (auto it = table.begin(); it != table.end(); ++it)
        if (!it.value().isEmpty())
            it.value().prepend(with);
}

// A record like the master display's for head 2, with the lock-state flags
// and the lock-enabled object on the head's real parameters.
std::unique_ptr<Config> masterLike(const QString &settingsGroup = QString())
{
    // The path tables of a fresh Config hold paths without a head, and the steps below turn them
    // into paths of head 2. Entries set before the prefix() calls are given relative to their
    // table's prefix, entries set after them in full.
    auto config = std::make_unique<Config>();
    // The outer key is the lock kind and the inner key the display mode. Just mode 0 shows the
    // lock controls here, so a monitor that starts in another mode has them hidden.
    config->toolChoices[0][0] = ToolChoice().addTool(0).addTool(1).setLockControlsVisible(true);
    config->toolChoices[0][1] = ToolChoice().addTool(0);
    config->toolChoices[0][2] = ToolChoice().addTool(0);
    // Set before prefix() runs on lockPaths, so it ends up as
    // "laser2:dl:lock:lock-without-lockpoint".
    config->lockPaths[Config::LockWithoutLockpoint] = QStringLiteral("lock:lock-without-lockpoint");
    prefix(config->scopePaths, QStringLiteral("laser2:"));
    prefix(config->scanPaths, QStringLiteral("laser2:"));
    prefix(config->lockPaths, QStringLiteral("laser2:dl:"));
    // Both flags name the same parameter. They are set after prefix() and therefore written in
    // full; moved above it they would become "laser2:dl:laser2:dl:lock:lock-enabled".
    config->lockPaths[Config::LockEnabledAndLocked] = QStringLiteral("laser2:dl:lock:lock-enabled");
    config->lockPaths[Config::LockEnabledAndNotLocked] = QStringLiteral("laser2:dl:lock:lock-enabled");
    // An empty group means no per-user store: with no factory file either, the plot adapter then
    // has no settings object at all.
    config->settingsGroup = settingsGroup;
    config->timescaleChoices = {{QStringLiteral("1 ms"), 1.0}, {QStringLiteral("2 ms"), 2.0}};
    config->spectrumRangeChoices = {{QStringLiteral("1 kHz"), 1.0}};
    // mid() returns fewer than six ids if the map is shorter, so tests that index into this list
    // depend on the size of signalNameMap.
    config->availableSignals = signalNameMap.keys().mid(0, 6);
    return config;
}

std::unique_ptr<Config> wideScanLike()
{
    // Builds a record for the wide scan kind with its tables written out in full for head 2.
    // prefix() is not used, so a path added here needs its "laser2" from p.
    auto config = std::make_unique<Config>();
    config->lockKind = Config::WideScan;
    // The default entries name parameters of the other lock kinds. Keys not listed below, such as
    // 10 in scopePaths, are absent from the record and not merely empty.
    config->scopePaths.clear();
    config->scanPaths.clear();
    config->lockPaths.clear();
    const QString p = QStringLiteral("laser2");
    config->scopePaths = {{0, p + ":recorder:inputs:channel1:signal"}, {1, p + ":recorder:data:channel1:name"},
                          {2, p + ":recorder:data:channel1:unit"},    {3, p + ":recorder:data:channel1:signal"},
                          {4, p + ":recorder:inputs:channel2:signal"}, {5, p + ":recorder:data:channel2:name"},
                          {6, p + ":recorder:data:channel2:unit"},    {7, p + ":recorder:data:channel2:signal"},
                          {8, p + ":recorder:data:channelx:name"},    {9, p + ":recorder:data:channelx:unit"},
                          {11, p + ":recorder:data:zoom-data"}};
    config->scanPaths = {{0, p + ":recorder:data:zoom-offset"}, {1, p + ":recorder:data:zoom-amplitude"}};
    // The status label takes its text from this entry, which is why it is visible for a wide scan
    // although the record sets no tool choices.
    config->lockPaths = {{6, p + ":wide-scan:state-txt"}};
    config->recorderPaths = {{0, p + ":recorder:data:get-data"},
                             {1, p + ":recorder:data:recorded-sample-count"},
                             {2, p + ":recorder:state"}};
    config->wideScanPaths = {{0, p + ":wide-scan:continuous-mode"}};
    // Deliberately not 0: WideScanKind checks that the monitor puts the mode back to 0 for this
    // lock kind.
    config->displayMode = 1;
    return config;
}

class Monitor : public ProductDeviceTest
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in the base class returns from its own SetUp() and does not stop this
        // one, hence the explicit check before going on.
        ProductDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(settingsDir.isValid());
    }

    void TearDown() override
    {
        // The monitor holds the raw pool pointer that build() passed in, so it has to be gone
        // before the base class takes down its environment. Left to the member's destructor, it
        // would outlive TearDown().
        monitor.reset();
        ProductDeviceTest::TearDown();
    }

    // Replaces the monitor of the fixture and returns a pointer that stays valid until the next
    // build() or reset(). The new monitor is constructed before the old one is destroyed, so both
    // exist for a moment. A test that needs the old one's settings written first must call
    // monitor.reset() itself.
    QuorixMonitor *build(std::unique_ptr<Config> config, const char *model = twoHeads,
                         const QString &factoryPath = QString())
    {
        const SystemModel systemModel(QString::fromLatin1(model), {}, 3);
        monitor = std::make_unique<QuorixMonitor>(pool.get(), systemModel, 2, std::move(config), factoryPath);
        return monitor.get();
    }

    // Searches the whole widget tree by object name and type, and returns null if nothing matches.
    // The names come from the form, so renaming a widget there means changing the tests too.
    template <typename T = QWidget>
    T *child(const char *name) const
    {
        return monitor->findChild<T *>(QString::fromLatin1(name));
    }

    // Qwt keeps its items sorted by z, and items of equal z in the order they were attached. The
    // tests that pick at(0) or at(1) rely on that order.
    QList<QwtPlotItem *> items(int rtti) const { return monitor->plot()->itemList(rtti); }

    // An action of the canvas menu of the monitor's plot (the only plot alive
    // here): the menu without parent that holds "Export as Image".
    QAction *action(const QString &text) const
    {
        // A menu without parent cannot be reached through findChild() on the monitor, so the
        // search runs over the widgets of the whole application. Invisible actions are found as
        // well; null means that the menu lacks the entry.
        for (QWidget *widget : QApplication::allWidgets()) {
            auto *menu = qobject_cast<QMenu *>(widget);
            if (!menu || menu->parent())
                continue;
            const QList<QAction *> actions = menu->actions();
            if (std::none_of(actions.begin(), actions.end(),
                             [](QAction *a) { return a->text() == QStringLiteral("Export as Image"); }))
                continue;
            for (QAction *candidate : actions)
                if (candidate->text() == text)
                    return candidate;
        }
        return nullptr;
    }

    // Looks at what the controller has received so far, so a positive check belongs inside
    // waitFor(). The interval is written only on a match, which lets callers start it at -1 and
    // notice that nothing was found.
    bool subscribed(const std::string &path, int *interval = nullptr) const
    {
        for (const testpeer::Subscription &subscription : peer->subscriptions())
            if (subscription.path == path) {
                if (interval)
                    *interval = subscription.intervalMs;
                return true;
            }
        return false;
    }

    // The rows of a form layout: (label widget, field widgets).
    static QList<QWidget *> fieldWidgets(QFormLayout *layout)
    {
        // Collects the field widgets from the top row to the bottom, so positions in the result
        // follow the form. Rows without a field are skipped.
        QList<QWidget *> widgets;
        for (int row = 0; row < layout->rowCount(); ++row) {
            QLayoutItem *field = layout->itemAt(row, QFormLayout::FieldRole);
            // A widget or layout added across both columns is stored under the spanning role, and
            // the field role is then empty.
            if (!field)
                field = layout->itemAt(row, QFormLayout::SpanningRole);
            if (!field)
                continue;
            // A layout item holds either a widget or a nested layout. Nested layouts are opened
            // one level deep, enough for several controls side by side in a row.
            if (field->widget())
                widgets << field->widget();
            else if (QLayout *inner = field->layout())
                for (int i = 0; i < inner->count(); ++i)
                    if (QWidget *w = inner->itemAt(i)->widget())
                        widgets << w;
        }
        return widgets;
    }

    // The directory is removed with the fixture, so factory files written into it do not reach the
    // next test.
    QTemporaryDir settingsDir;
    std::unique_ptr<QuorixMonitor> monitor;
};

TEST_F(Monitor, MasterLikeRecordResolvesAndSubscribes)
{
    // Set before build(), so the controller already has these values when the monitor first asks
    // for them.
    peer->setValue("laser2:daq-connected", "#f");
    peer->setValue("laser2:dl:lock:setpoint", "0.25");
    peer->setValue("laser2:dl:lock:candidate-filter:edge-level", "-1.5");
    peer->setValue("laser2:dl:smc:tuning:current-min", "110.0");
    peer->setValue("laser2:dl:smc:tuning:current-max", "180.0");
    build(masterLike());

    EXPECT_EQ(monitor->windowTitle(), QStringLiteral("Signal Display"));
    EXPECT_EQ(monitor->plot()->objectName(), QStringLiteral("melixPlot"));
    EXPECT_EQ(monitor->plot()->title().text(), QStringLiteral("Signal Display"));
    EXPECT_EQ(monitor->plot()->axisTitle(QwtPlot::xBottom).text(), QStringLiteral("ms"));
    EXPECT_EQ(monitor->plot()->axisTitle(QwtPlot::yLeft).text(), QStringLiteral("mV"));
    EXPECT_EQ(monitor->plot()->axisTitle(QwtPlot::yRight).text(), QStringLiteral("mV"));
    EXPECT_TRUE(monitor->plot()->axisEnabled(QwtPlot::yRight));

    // Steps 9, 22, 26 and 27 as the controller sees them.
    int interval = -1;
    // Subscriptions travel to the controller asynchronously, so each one is waited for. The
    // interval is taken from the same list entry as the path.
    EXPECT_TRUE(waitFor([&] { return subscribed("laser2:dl:smc:tuning:current-min"); }));
    EXPECT_TRUE(waitFor([&] { return subscribed("laser2:dl:smc:tuning:current-max", &interval); }));
    EXPECT_EQ(interval, 100);
    EXPECT_TRUE(waitFor([&] { return subscribed("laser2:scan:offset"); }));
    EXPECT_TRUE(waitFor([&] { return subscribed("laser2:scan:amplitude"); }));
    EXPECT_TRUE(waitFor([&] { return subscribed("laser2:scan:output-channel"); }));
    EXPECT_TRUE(waitFor([&] { return subscribed("laser2:daq-connected"); }));
    EXPECT_TRUE(waitFor([&] { return subscribed("laser2:dl:serial-number"); }));
    // Checked after the waits above, when other subscriptions of this monitor have already reached
    // the controller.
    EXPECT_FALSE(subscribed("laser2:recorder:state"));

    // Items and the connections of the device objects.
    ASSERT_EQ(items(QuorixCandidatesLockHandlerPlotItem::RttiValue).size(), 1);
    ASSERT_EQ(items(QuorixSetpointLinePlotItem::RttiValue).size(), 1);
    // Plot items are not QObjects, so qobject_cast is not available. The static_cast is justified
    // by the rtti value used to select the item.
    auto *candidates = static_cast<QuorixCandidatesLockHandlerPlotItem *>(
        items(QuorixCandidatesLockHandlerPlotItem::RttiValue).first());
    auto *setpoint =
        static_cast<QuorixSetpointLinePlotItem *>(items(QuorixSetpointLinePlotItem::RttiValue).first());
    EXPECT_TRUE(candidates->showEdgeLevelLine());
    auto *setpointParameter = find<melix::NexalRealParameter>(QStringLiteral("laser2:dl:lock:setpoint"));
    auto *edgeParameter =
        find<melix::NexalRealParameter>(QStringLiteral("laser2:dl:lock:candidate-filter:edge-level"));
    ASSERT_TRUE(setpointParameter && edgeParameter);
    // This follows the full path from controller to parameter to plot item: each parameter is
    // asked to fetch its value, then the items are polled until they show the 0.25 and -1.5 set
    // above.
    setpointParameter->query();
    edgeParameter->query();
    EXPECT_TRUE(waitFor([&] { return setpoint->hasSetpoint() && setpoint->setpoint() == 0.25; }));
    EXPECT_TRUE(waitFor([&] { return candidates->edgeLevel() == -1.5; }));

    // The zones follow the tuning range.
    const auto zones = items(QwtPlotItem::Rtti_PlotZone);
    ASSERT_EQ(zones.size(), 2);
    for (QwtPlotItem *zone : zones) {
        // Qwt draws in ascending z, so -1000 puts the zones behind the grid and the curves.
        EXPECT_EQ(zone->z(), -1000);
        EXPECT_FALSE(zone->isVisible());
        EXPECT_EQ(static_cast<QwtPlotZoneItem *>(zone)->brush().color(), QColor(QStringLiteral("#72797b")));
    }
    // With a tuning range of 110 to 180, zone 0 covers everything up to 110 and zone 1 runs from
    // 180 to a fixed 10000000. The two limits are separate parameters and may arrive one after the
    // other, so one wait covers all four bounds.
    EXPECT_TRUE(waitFor([&] {
        const QwtInterval lower = static_cast<QwtPlotZoneItem *>(zones.at(0))->interval();
        const QwtInterval upper = static_cast<QwtPlotZoneItem *>(zones.at(1))->interval();
        return lower.minValue() == -DBL_MAX && lower.maxValue() == 110.0 && upper.minValue() == 180.0
               && upper.maxValue() == 10000000.0;
    }));

    // The lock LED with its two flags, the status text bound.
    const auto leds = monitor->findChildren<MelixTristateLED *>();
    ASSERT_EQ(leds.size(), 1);
    EXPECT_EQ(leds.first()->style1(), MelixLED::YellowOn);
    EXPECT_EQ(leds.first()->style2(), MelixLED::GreenOn);
    EXPECT_EQ(leds.first()->styleElse(), MelixLED::GreenOff);
    // The toggle button carries the tristate LED instead of one of its own, so both lock flags are
    // shown in one place.
    EXPECT_EQ(child<MelixLedToggleButton>("_LockEnabledLedToggleButton")->led(), leds.first());
    // The ParameterName property ties a widget to a device parameter. Reading it back shows the
    // path the monitor resolved without needing a value from the controller.
    EXPECT_EQ(child<MelixBoxLabel>("_LockStatusBoxLabel")->property("ParameterName").toString(),
              QStringLiteral("laser2:dl:lock:state-txt"));
    // The record starts in the time base, whose tool choice hides the lock controls.
    EXPECT_TRUE(child("_LockStatusBoxLabel")->isHidden());

    // Curves, grid and actions.
    QStringList titles;
    for (QwtPlotItem *curve : items(QwtPlotItem::Rtti_PlotCurve))
        titles << curve->title().text();
    EXPECT_EQ(titles, (QStringList{"Channel 1", "Channel 2", "Background Trace"}));
    // Channel 2 has its own scale on the right. curveHasSignal() depends on this, as it looks at
    // the axis a curve belongs to.
    EXPECT_EQ(items(QwtPlotItem::Rtti_PlotCurve).at(1)->yAxis(), int(QwtPlot::yRight));
    EXPECT_EQ(items(QwtPlotItem::Rtti_PlotGrid).size(), 1);
    EXPECT_TRUE(items(QwtPlotItem::Rtti_PlotIntervalCurve).isEmpty());
    ASSERT_TRUE(action(QStringLiteral("Export Data")));
    ASSERT_TRUE(action(QStringLiteral("Lock Candidate Filter")));
    // action() finds hidden entries too, so existence and visibility are checked separately.
    EXPECT_FALSE(action(QStringLiteral("Lock Candidate Filter"))->isVisible());
    ASSERT_TRUE(action(QStringLiteral("SMC Tuning Colors")));
    EXPECT_FALSE(action(QStringLiteral("SMC Tuning Colors"))->isVisible());

    // Timers of 250 ms and 150 ms, single shots armed by what they serve:
    // none runs in a monitor that nothing has changed.
    QList<int> intervals;
    // Only direct children count, which leaves out timers that belong to widgets inside the
    // monitor.
    const QList<QTimer *> timers = monitor->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
    for (QTimer *timer : timers) {
        intervals << timer->interval();
        EXPECT_TRUE(timer->isSingleShot());
    }
    EXPECT_TRUE(intervals.contains(250));
    EXPECT_TRUE(intervals.contains(150));
    // Polling gives a single shot armed during start-up the time to run out.
    EXPECT_TRUE(waitFor([&] {
        return std::none_of(timers.begin(), timers.end(), [](QTimer *timer) { return timer->isActive(); });
    }));

    // The scope-enable controls follow daq-connected.
    auto *scopeButton = child<MelixLedToggleButton>("_ScopeEnableButton");
    EXPECT_EQ(scopeButton->autoLedParameterName(), QStringLiteral("laser2:daq-connected"));
    EXPECT_EQ(child("_ScopeEnableLabel")->property("ParameterName").toString(),
              QStringLiteral("laser2:daq-connected"));
    // Hidden by hand first: "#t" must check the button without showing it, and "#f" must uncheck
    // it and bring it back.
    scopeButton->hide();
    // setValue() changes what the controller holds, and push() sends it to the subscribers. Both
    // are needed for a change to arrive.
    peer->setValue("laser2:daq-connected", "#t");
    peer->push("laser2:daq-connected");
    EXPECT_TRUE(waitFor([&] { return scopeButton->isChecked(); }));
    EXPECT_TRUE(scopeButton->isHidden());
    peer->setValue("laser2:daq-connected", "#f");
    peer->push("laser2:daq-connected");
    EXPECT_TRUE(waitFor([&] { return !scopeButton->isChecked() && !scopeButton->isHidden(); }));
}

TEST_F(Monitor, ThreeHeadsDoNotSubscribeDaqConnected)
{
    build(masterLike(), threeHeads);
    // An absent subscription proves something only once the monitor has finished subscribing. The
    // serial number serves as the sign that it has started, and commandLineSettled() waits for the
    // rest.
    ASSERT_TRUE(waitFor([&] { return subscribed("laser2:dl:serial-number"); }));
    ASSERT_TRUE(commandLineSettled());
    EXPECT_FALSE(subscribed("laser2:daq-connected"));
}

TEST_F(Monitor, EqualMaximumLeavesTheZone)
{
    peer->setValue("laser2:dl:smc:tuning:current-max", "180.0");
    build(masterLike());
    const auto zones = items(QwtPlotItem::Rtti_PlotZone);
    ASSERT_EQ(zones.size(), 2);
    auto *upper = static_cast<QwtPlotZoneItem *>(zones.at(1));
    // The first maximum has to be in place before the zone is marked, or its late arrival would
    // overwrite the mark.
    ASSERT_TRUE(waitFor([&] { return upper->interval().minValue() == 180.0; }));

    // Mark the zone; the same maximum again leaves the mark, a new one moves it.
    upper->setInterval(1.0, 2.0);
    auto *maximum = find<melix::NexalRealParameter>(QStringLiteral("laser2:dl:smc:tuning:current-max"));
    // The spy shows that the repeated 180.0 really arrived; without it the unchanged zone could
    // just mean that nothing was delivered yet. valueChanged is overloaded, hence qOverload.
    QSignalSpy arrived(maximum, qOverload<double>(&melix::NexalRealParameter::valueChanged));
    peer->push("laser2:dl:smc:tuning:current-max");
    ASSERT_TRUE(waitFor([&] { return !arrived.isEmpty(); }));
    EXPECT_EQ(upper->interval().minValue(), 1.0);
    EXPECT_EQ(upper->interval().maxValue(), 2.0);

    // A maximum that differs from the last one rebuilds the whole interval: the mark 1 to 2
    // becomes 185.5 to 10000000.
    peer->setValue("laser2:dl:smc:tuning:current-max", "185.5");
    peer->push("laser2:dl:smc:tuning:current-max");
    EXPECT_TRUE(waitFor([&] { return upper->interval().minValue() == 185.5; }));
    EXPECT_EQ(upper->interval().maxValue(), 10000000.0);
}

TEST_F(Monitor, EveryPathEmptyStillBuilds)
{
    // A plain Config is used instead of masterLike(), so there are no tool choices, signals or
    // settings group either.
    auto config = std::make_unique<Config>();
    config->scopePaths.clear();
    config->scanPaths.clear();
    config->lockPaths.clear();
    build(std::move(config));

    EXPECT_TRUE(monitor->findChildren<MelixTristateLED *>().isEmpty());
    EXPECT_TRUE(child("_LockStatusBoxLabel")->isHidden());
    EXPECT_TRUE(child("_LockStatusLabel")->isHidden());
    EXPECT_EQ(child<QFormLayout>("_LowerControlsLeftLayout")->rowCount(), 0);
    // The candidates item exists even without lock paths; without a path for the edge level it
    // just does not show that line.
    auto *candidates = static_cast<QuorixCandidatesLockHandlerPlotItem *>(
        items(QuorixCandidatesLockHandlerPlotItem::RttiValue).first());
    EXPECT_FALSE(candidates->showEdgeLevelLine());

    // The serial number is subscribed even for this record, so it does not come from the emptied
    // tables and can again mark the start of the subscriptions.
    ASSERT_TRUE(waitFor([&] { return subscribed("laser2:dl:serial-number"); }));
    ASSERT_TRUE(commandLineSettled());
    EXPECT_FALSE(subscribed("laser2:scan:offset"));
    EXPECT_FALSE(subscribed("laser2:scan:amplitude"));
}

TEST_F(Monitor, WideScanKind)
{
    build(wideScanLike());
    EXPECT_EQ(monitor->windowTitle(), QStringLiteral("Wide Scan Display"));
    EXPECT_EQ(monitor->plot()->title().text(), QStringLiteral("Wide Scan Display"));
    // The record asked for mode 1. The monitor changes its own copy of the configuration, so the
    // mode must be read from configuration().
    EXPECT_EQ(monitor->configuration().displayMode, 0);

    QStringList intervalTitles;
    // In this kind the channels are interval curves, which have their own rtti, and the ordinary
    // curves are missing altogether.
    for (QwtPlotItem *curve : items(QwtPlotItem::Rtti_PlotIntervalCurve))
        intervalTitles << curve->title().text();
    EXPECT_EQ(intervalTitles, (QStringList{"Channel 1", "Channel 2"}));
    EXPECT_EQ(items(QwtPlotItem::Rtti_PlotIntervalCurve).at(1)->yAxis(), int(QwtPlot::yRight));
    EXPECT_TRUE(items(QwtPlotItem::Rtti_PlotCurve).isEmpty());

    EXPECT_FALSE(action(QStringLiteral("Lock Candidate Filter")));
    EXPECT_TRUE(action(QStringLiteral("Export Data")));
    // The same label reads "Scan Status" here, since its row now shows the state of the wide scan.
    EXPECT_EQ(child<QLabel>("_LockStatusLabel")->text(), QStringLiteral("Scan Status"));
    EXPECT_EQ(child<QLabel>("_LockStatusLabel")->minimumWidth(), 220);
    EXPECT_FALSE(child("_LockStatusLabel")->isHidden());
    EXPECT_FALSE(child("_LockStatusBoxLabel")->isHidden());

    int interval = -1;
    EXPECT_TRUE(waitFor([&] { return subscribed("laser2:recorder:state", &interval); }));
    EXPECT_EQ(interval, 100);
    EXPECT_TRUE(waitFor([&] { return subscribed("laser2:recorder:data:zoom-offset"); }));
}

TEST_F(Monitor, NoToolChoicesHideModeButtonsAndLabel)
{
    auto config = masterLike();
    // With no tool choices at all there is no mode to switch to and no tool to pick, so the
    // captions go along with the buttons.
    config->toolChoices.clear();
    build(std::move(config));
    for (const char *name : {"_DisplayModeXy_PushButton", "_DisplayModeTime_PushButton",
                             "_DisplayModeFrequency_PushButton", "_DisplayModeLabel", "_ToolZoom_PushButton",
                             "labelTools"})
        EXPECT_TRUE(child(name)->isHidden()) << name;

    // Only the modes of the current lock kind count.
    auto partial = masterLike();
    partial->toolChoices.clear();
    // This entry belongs to lock kind 1 while the record has kind 0, so it must not bring back the
    // XY button.
    partial->toolChoices[1][0] = ToolChoice().addTool(0);
    // An entry without tools still makes its mode available: the Frequency button and the mode
    // label appear, while the zoom button and the tools label stay hidden.
    partial->toolChoices[0][2] = ToolChoice();
    build(std::move(partial));
    EXPECT_TRUE(child("_DisplayModeXy_PushButton")->isHidden());
    EXPECT_TRUE(child("_DisplayModeTime_PushButton")->isHidden());
    EXPECT_FALSE(child("_DisplayModeFrequency_PushButton")->isHidden());
    EXPECT_FALSE(child("_DisplayModeLabel")->isHidden());
    EXPECT_TRUE(child("_ToolZoom_PushButton")->isHidden());
    EXPECT_TRUE(child("labelTools")->isHidden());
}

TEST_F(Monitor, StoredZoneColourIsUsedAndWrittenBack)
{
    const QString group = QStringLiteral("quorix_monitor_test_zones");
    {
        // The group lives in the user's persistent settings, so leftovers of an earlier run are
        // cleared first. The block ends the object's life before the monitor opens the same group.
        melix::MelixSettings settings(group);
        settings.clear();
        settings.setValue(QStringLiteral("NonTuningZonesColor"), QColor(QStringLiteral("#123456")));
    }
    build(masterLike(group));
    EXPECT_EQ(monitor->nonTuningZonesColor(), QColor(QStringLiteral("#123456")));
    for (QwtPlotItem *zone : items(QwtPlotItem::Rtti_PlotZone))
        EXPECT_EQ(static_cast<QwtPlotZoneItem *>(zone)->brush().color(), QColor(QStringLiteral("#123456")));

    // A colour chosen through the action is kept and stored on destruction.
    QAction *colours = action(QStringLiteral("SMC Tuning Colors"));
    ASSERT_TRUE(colours);
    // Must exist before trigger(), which runs a modal dialog and does not return until the helper
    // has closed it.
    testpeer::ModalDialogHelper helper(
        [](QWidget *w) {
            auto *dialog = static_cast<QColorDialog *>(w);
            dialog->setCurrentColor(QColor(QStringLiteral("#abcdef")));
            dialog->accept();
        },
        testpeer::ModalDialogHelper::ofType<QColorDialog>());
    colours->trigger();
    ASSERT_TRUE(helper.done());
    EXPECT_EQ(monitor->nonTuningZonesColor(), QColor(QStringLiteral("#abcdef")));
    for (QwtPlotItem *zone : items(QwtPlotItem::Rtti_PlotZone))
        EXPECT_EQ(static_cast<QwtPlotZoneItem *>(zone)->brush().color(), QColor(QStringLiteral("#abcdef")));
    // The colour is written in the destructor, so the monitor has to be gone before the stored
    // value is read. It also ensures that the next build() starts from "#abcdef".
    monitor.reset();
    melix::MelixSettings settings(group);
    EXPECT_EQ(settings.value(QStringLiteral("NonTuningZonesColor")).value<QColor>(), QColor(QStringLiteral("#abcdef")));

    // A cancelled dialog changes nothing.
    build(masterLike(group));
    // The dialog is rejected without a new colour, so the monitor must keep the "#abcdef" it
    // loaded from the settings.
    testpeer::ModalDialogHelper cancel(testpeer::ModalDialogHelper::reject(),
                                       testpeer::ModalDialogHelper::ofType<QColorDialog>());
    action(QStringLiteral("SMC Tuning Colors"))->trigger();
    ASSERT_TRUE(cancel.done());
    EXPECT_EQ(monitor->nonTuningZonesColor(), QColor(QStringLiteral("#abcdef")));
}

TEST_F(Monitor, PerUserSettingsWinOverFactorySettings)
{
    const QString factoryPath = settingsDir.filePath(QStringLiteral("factory.ini"));
    {
        // The block closes the file before the monitor reads it; QSettings writes pending changes
        // at the latest in its destructor.
        QSettings factory(factoryPath, QSettings::IniFormat);
        factory.setValue(QStringLiteral("Plot/Channel 1/SymbolSize"), 5);
        factory.setValue(QStringLiteral("Plot/Channel 2/SymbolSize"), 6);
    }
    const QString group = QStringLiteral("quorix_monitor_test_layers");
    {
        melix::MelixSettings settings(group);
        settings.clear();
        settings.setValue(QStringLiteral("Plot/Channel 1/SymbolSize"), 9);
    }
    // The factory file gives sizes 5 and 6 and the user's group gives 9 for channel 1 alone. The
    // layers are merged key by key, so channel 1 gets 9 and channel 2 keeps the factory's 6.
    build(masterLike(group), twoHeads, factoryPath);
    const auto curves = items(QwtPlotItem::Rtti_PlotCurve);
    ASSERT_EQ(curves.size(), 3);
    // A curve without a symbol yields -1, which matches none of the expected sizes.
    const auto symbolSize = [](QwtPlotItem *item) {
        const QwtSymbol *symbol = static_cast<QwtPlotCurve *>(item)->symbol();
        return symbol ? symbol->size().width() : -1;
    };
    EXPECT_EQ(symbolSize(curves.at(0)), 9);
    EXPECT_EQ(symbolSize(curves.at(1)), 6);
    // Later changes go to the per-user store.
    EXPECT_EQ(monitor->plot()->plotAdapter()->settings()->fileName(), melix::MelixSettings(group).fileName());

    // Without the file (or without a path) nothing is read.
    build(masterLike(), twoHeads, settingsDir.filePath(QStringLiteral("missing.ini")));
    EXPECT_EQ(monitor->plot()->plotAdapter()->settings(), nullptr);
    // With a factory file but no group, the adapter works on the factory file itself, and channel
    // 1 now shows its 5 instead of the 9.
    build(masterLike(), twoHeads, factoryPath);
    EXPECT_EQ(monitor->plot()->plotAdapter()->settings()->fileName(), factoryPath);
    EXPECT_EQ(symbolSize(items(QwtPlotItem::Rtti_PlotCurve).at(0)), 5);
}

TEST_F(Monitor, VisibleSampleRangeAndCurveFilter)
{
    const struct
    {
        QVector<double> x;
        double lo;
        double hi;
        // The index of the first visible sample and the number of samples from there. Nothing
        // visible gives {0, 0}.
        QPair<int, int> expected;
    } cases[] = {
        {{}, 0, 1, {0, 0}},
        {{5, 6, 7}, 0, 1, {0, 0}},
        {{0, 1, 2, 3, 4}, 1, 3, {1, 3}},
        {{0, 1, 2, 9, 2}, 1, 3, {1, 2}},
        {{4, 3, 2, 1, 0}, 0.5, 10, {0, 4}},
        {{2, 2, 2}, 2, 2, {0, 3}},
    };
    // Both bounds are inclusive, and the range is one unbroken run: for 0, 1, 2, 9, 2 within 1 to
    // 3 it starts at index 1 and ends before the 9, so the count is 2 and the last 2 is left out.
    // Falling values work too: 4, 3, 2, 1, 0 within 0.5 to 10 gives four samples from index 0.
    for (const auto &c : cases)
        EXPECT_EQ(QuorixMonitor::visibleSampleRange(c.x, c.lo, c.hi), c.expected);

    build(masterLike());
    const auto curves = items(QwtPlotItem::Rtti_PlotCurve);
    // curveHasSignal() judges a curve by the title of its y axis, so the titles are set directly
    // here. Parentheses alone do not matter: "Lock Input (mV)" still counts as a signal.
    monitor->plot()->setAxisTitle(QwtPlot::yLeft, QStringLiteral("(None) mV"));
    monitor->plot()->setAxisTitle(QwtPlot::yRight, QStringLiteral("Lock Input (mV)"));
    EXPECT_FALSE(QuorixMonitor::curveHasSignal(curves.at(0)));
    EXPECT_TRUE(QuorixMonitor::curveHasSignal(curves.at(1)));
    // The comparison is case sensitive, so "(none)" is not taken for the "(None)" of an unused
    // channel.
    monitor->plot()->setAxisTitle(QwtPlot::yRight, QStringLiteral("(none)"));
    EXPECT_TRUE(QuorixMonitor::curveHasSignal(curves.at(1)));
    // A curve that is not attached has no plot and therefore no axis title to ask; the answer is
    // then false.
    QwtPlotCurve detached;
    EXPECT_FALSE(QuorixMonitor::curveHasSignal(&detached));
}

TEST_F(Monitor, FormOfTheToolBar)
{
    build(masterLike());
    EXPECT_EQ(child<QPushButton>("_DisplayModeXy_PushButton")->text(), QStringLiteral("XY"));
    EXPECT_EQ(child<QPushButton>("_DisplayModeTime_PushButton")->text(), QStringLiteral("Time"));
    EXPECT_EQ(child<QPushButton>("_DisplayModeFrequency_PushButton")->text(), QStringLiteral("Frequency"));
    for (const char *name :
         {"_DisplayModeXy_PushButton", "_DisplayModeTime_PushButton", "_DisplayModeFrequency_PushButton"}) {
        // The loop covers what the three mode buttons share. The name is streamed into each check,
        // so a failure tells which button it was.
        auto *button = child<QPushButton>(name);
        EXPECT_TRUE(button->isCheckable()) << name;
        EXPECT_EQ(button->iconSize(), QSize(35, 22)) << name;
        EXPECT_FALSE(button->icon().isNull()) << name;
        EXPECT_FALSE(button->icon().pixmap(QSize(35, 22), QIcon::Normal, QIcon::On).isNull()) << name;
        EXPECT_FALSE(button->icon().pixmap(QSize(35, 22), QIcon::Disabled, QIcon::Off).isNull()) << name;
        EXPECT_TRUE(button->group()) << name;
    }
    EXPECT_EQ(child<QPushButton>("_DisplayModeTime_PushButton")->minimumHeight(), 30);
    EXPECT_EQ(child<QPushButton>("_ToolCandidates_PushButton")->text(), QStringLiteral("Lock Points"));
    EXPECT_TRUE(child<QPushButton>("_ToolZoom_PushButton")->isChecked()) << "the zoom tool is the first";
    EXPECT_EQ(child<QLabel>("_LockEnabledLabel")->text(), QStringLiteral("Lock"));
    EXPECT_EQ(child<QLabel>("_ScopeEnableLabel")->text(), QStringLiteral("Scope"));
    auto *lock = child<MelixLedToggleButton>("_LockEnabledLedToggleButton");
    EXPECT_EQ(lock->text(), QStringLiteral("Enable"));
    EXPECT_EQ(lock->iconSize(), QSize(24, 24));
    // The monitor supplies the tristate LED for this button, so the button must not make one. The
    // scope button below does create its own.
    EXPECT_FALSE(lock->autoCreateLed());
    EXPECT_EQ(child<QWidget>("_LockStatusBoxLabel")->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(child<MelixLedToggleButton>("_ScopeEnableButton")->autoCreateLed());
    EXPECT_EQ(child<QLabel>("_DisplayModeLabel")->alignment(), Qt::AlignCenter);
}

// The lower rows built from records.
TEST_F(Monitor, LowerRowsFollowTheRecord)
{
    // Each case changes a fresh masterLike() record and states which combo boxes and check boxes
    // must remain.
    const struct
    {
        const char *name;
        std::function<void(Config &)> change;
        bool channel1;
        bool channel2;
        bool base;
        bool refresh;
        // Compared as a list, so the order from top to bottom counts as well. For lock kind 2 the
        // "Hold" box is missing.
        QStringList checkBoxes;
    } cases[] = {
        {"master", [](Config &) {}, true, true, true, true, {"Hold", "Autosave"}},
        {"no channels",
         [](Config &c) {
             // One path is emptied and the other removed, because both must count as absent.
             c.scopePaths[0].clear();
             c.scopePaths.remove(4);
         },
         false, false, true, true, {"Hold", "Autosave"}},
        {"no base",
         [](Config &c) {
             // Again one key removed and one emptied. Together they take away the selector for the
             // base, while the channel and refresh rows stay.
             c.scopePaths.remove(12);
             c.scopePaths[13].clear();
         },
         true, true, false, true, {"Hold", "Autosave"}},
        {"no refresh rate", [](Config &c) { c.scopePaths.remove(14); }, true, true, true, false,
         {"Hold", "Autosave"}},
        {"wide scan", [](Config &c) { c.lockKind = 2; }, true, true, true, true, {"Autosave"}},
    };
    for (const auto &c : cases) {
        // Adds the case name to every failure inside this round of the loop.
        SCOPED_TRACE(c.name);
        auto config = masterLike();
        c.change(*config);
        build(std::move(config));
        const QList<QWidget *> left = fieldWidgets(child<QFormLayout>("_LowerControlsLeftLayout"));
        QStringList parameters;
        // Other widgets in the rows are skipped. A selector is recognised by the parameter it is
        // bound to, so these checks do not depend on its position.
        for (QWidget *w : left)
            if (auto *combo = qobject_cast<MelixComboBox *>(w))
                parameters << combo->property("ParameterName").toString();
        EXPECT_EQ(parameters.contains("laser2:scope:channel1:signal"), c.channel1);
        EXPECT_EQ(parameters.contains("laser2:scope:channel2:signal"), c.channel2);
        EXPECT_EQ(parameters.contains("laser2:scope:channelx:scope-timescale"), c.base);
        EXPECT_EQ(parameters.contains("laser2:scope:update-rate"), c.refresh);
        QStringList boxes;
        for (QWidget *w : fieldWidgets(child<QFormLayout>("_LowerControlsRightLayout")))
            if (auto *box = qobject_cast<QCheckBox *>(w))
                boxes << box->text();
        EXPECT_EQ(boxes, c.checkBoxes);
    }
}

TEST_F(Monitor, SelectorsCarryTheAvailableSignals)
{
    auto config = masterLike();
    const QList<int> ids = config->availableSignals;
    ASSERT_GE(ids.size(), 3);
    // The override replaces the name of the second signal for this record alone; the others still
    // take theirs from signalNameMap.
    config->signalNameOverrides.insert(ids.at(1), "Overridden Name");
    config->channel1Title = QStringLiteral("Left <b>Title</b>");
    build(std::move(config));

    // The order follows the form: the two channel selectors, then the refresh rate, then the time
    // base. The indexes 0 to 3 below rely on it.
    QList<MelixComboBox *> selectors;
    for (QWidget *w : fieldWidgets(child<QFormLayout>("_LowerControlsLeftLayout")))
        if (auto *combo = qobject_cast<MelixComboBox *>(w))
            selectors << combo;
    ASSERT_GE(selectors.size(), 4);
    for (int s = 0; s < 2; ++s) {
        MelixComboBox *selector = selectors.at(s);
        // The selectors exchange the signal id kept as user data, not the position in the list.
        // The ids need not match the positions, so item i has to carry ids.at(i).
        EXPECT_FALSE(selector->sendIndexNotUserData());
        EXPECT_FALSE(selector->receiveIndexNotUserData());
        ASSERT_EQ(selector->count(), ids.size());
        for (int i = 0; i < ids.size(); ++i) {
            EXPECT_EQ(selector->itemData(i).toInt(), ids.at(i));
            const QString expected = i == 1 ? QStringLiteral("Overridden Name")
                                            : QString::fromUtf8(signalNameMap.value(ids.at(i)));
            EXPECT_EQ(selector->itemText(i), expected);
        }
        // Wide enough for its content, so that long signal names are not cut off.
        EXPECT_GE(selector->minimumWidth(), selector->minimumSizeHint().width());
    }
    // The refresh rate: "1 Hz" to "10 Hz".
    MelixComboBox *rate = selectors.at(2);
    EXPECT_EQ(rate->property("ParameterName").toString(), QStringLiteral("laser2:scope:update-rate"));
    ASSERT_EQ(rate->count(), 6);
    EXPECT_EQ(rate->itemText(0), QStringLiteral("1 Hz"));
    EXPECT_EQ(rate->itemText(5), QStringLiteral("10 Hz"));
    // The sixth entry stands for 10, not for its index 5, so here too the value has to come from
    // the user data.
    EXPECT_EQ(rate->itemData(5).toInt(), 10);
    // Time base from the record.
    MelixComboBox *time = selectors.at(3);
    ASSERT_EQ(time->count(), 2);
    EXPECT_EQ(time->itemText(1), QStringLiteral("2 ms"));
    EXPECT_EQ(time->itemData(1).toDouble(), 2.0);

    // The channel title is shown as plain text.
    bool found = false;
    for (QLabel *label : monitor->findChildren<QLabel *>())
        if (label->text() == QStringLiteral("Left <b>Title</b>")) {
            found = true;
            // With QLabel's default AutoText the tags would be taken as markup and vanish from
            // view. The title comes from the record and has to appear exactly as written.
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
    EXPECT_TRUE(found);
}

TEST_F(Monitor, PushedSignalSelectsItsItem)
{
    auto config = masterLike();
    const QList<int> ids = config->availableSignals;
    // The value is a signal id, not an index, and it is in place before build() so that the
    // selector can pick it up as its first value.
    peer->setValue("laser2:scope:channel1:signal", std::to_string(ids.at(3)));
    build(std::move(config));
    // This connects the widgets to the parameters in the pool through their ParameterName. The
    // other tests here only read the property and therefore do without it.
    melix::integrateMelixObjects(monitor.get(), pool.get());
    monitor->show();

    // Found by its parameter rather than by its place in the form, so added rows do not disturb
    // the test.
    MelixComboBox *selector = nullptr;
    for (QWidget *w : fieldWidgets(child<QFormLayout>("_LowerControlsLeftLayout")))
        if (auto *combo = qobject_cast<MelixComboBox *>(w))
            if (combo->property("ParameterName").toString() == QStringLiteral("laser2:scope:channel1:signal"))
                selector = combo;
    ASSERT_TRUE(selector);
    EXPECT_TRUE(waitFor([&] { return selector->currentData().toInt() == ids.at(3); }));

    // A change made on the controller's side must move the selection as well, from the fourth
    // signal to the third.
    peer->setValue("laser2:scope:channel1:signal", std::to_string(ids.at(2)));
    peer->push("laser2:scope:channel1:signal");
    EXPECT_TRUE(waitFor([&] { return selector->currentData().toInt() == ids.at(2); }));
    monitor->hide();
}

} // namespace
