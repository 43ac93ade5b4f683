// The signal monitor's controls in the product's master window of head 2,
// against the scripted controller serving the program's description: the
// display-mode and tool buttons with the scope-engine service, hold, the
// 150 ms writer of the dragged setpoint and edge level, the lock-point pick,
// the scope-enable controls of two heads, and the lock button's handling of a
// boolean lock parameter and of a lock switched by two commands.

#include "blockbuilder.h"
#include "delimitedreader.h"

#include <SignalDisplay/applylockbuttonstate.h>
#include <SignalDisplay/candidatefilterdialog.h>
#include <SignalDisplay/mastersignaldisplaywindow.h>
#include <SignalDisplay/quorixcandidateslockhandlerplotitem.h>
#include <SignalDisplay/quorixmonitor.h>
#include <SignalDisplay/quorixsetpointlineplotitem.h>
#include <SignalDisplay/scopeenginescontrol.h>
#include <SignalDisplay/widescandataexportdialog.h>
#include <SignalDisplay/widescandisplaywindow.h>

#include <DeviceControlBuilder/kyrprovirtualnexalobjectscomponent.h>
#include <DeviceControlBuilder/systemmodel.h>
#include <MelixGui/guicomponent.h>
#include <MelixNexal/virtualboolfromparamandtwocommands.h>
#include <MelixPlot/melixplot.h>
#include <MelixPlot/melixqwtplotadapter.h>
#include <MelixPlot/melixqwtplotzoomer.h>
#include <MelixWidgets/melixcheckbox.h>
#include <MelixWidgets/melixcombobox.h>
#include <MelixWidgets/melixspinbox.h>
#include <WindowComponents/coloredribbonwidget.h>
#include <WindowComponents/lasercolorgovernor.h>

#include "melixtest/productdevice.h"
#include "testpeer/literal.h"
#include "testpeer/modaldialoghelper.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtEndian>

#include <qwt_plot_curve.h>
#include <qwt_text.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using testpeer::ModalDialogHelper;

// The number before a colon is the head number that head() puts into a path. Two engines serve two
// heads without conflict, while with three heads both can be taken by others, which the tests of
// the scope dialog rely on.
const char *const twoHeads = "1:DL 2:DL";
const char *const threeHeads = "1:DL 2:DL 3:DL";

// head(2, "busy") gives "laser2:busy".
std::string head(int number, const char *what)
{
    return "laser" + std::to_string(number) + ":" + what;
}

// SetUp() builds the services and seeds the scripted controller, but does not connect. A test can
// therefore still change the start values with peer->setValue() before openWindow() connects and
// builds the window from them.
class MonitorControls : public melixtest::ProductDevice
{
protected:
    void SetUp() override
    {
        ProductDevice::SetUp();
        // A failed ASSERT in the base SetUp() returns from that function alone, so the failure has
        // to be asked for here before the pool is used.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(settingsDir.isValid());
        // The settings live in a file of a temporary folder, so a test neither reads nor changes
        // the settings of the user who runs it.
        settings = std::make_unique<QSettings>(settingsDir.filePath(QStringLiteral("main.ini")), QSettings::IniFormat);
        // The pool is given a bare pointer while the fixture keeps the ownership. That is why
        // TearDown() releases the settings last, after the base class has finished with the pool.
        pool->setMainSettings(settings.get());
        mainWindow = std::make_unique<QWidget>();
        pool->setMainWindow(mainWindow.get());
        auto *governor = new LaserColorGovernor(pool.get(), mainWindow.get());
        pool->addResource(governor, LaserColorGovernor::resourceId);
        virtualObjects = std::make_unique<KYRProVirtualNexalObjectsComponent>(pool.get(), nullptr);
        ASSERT_TRUE(virtualObjects->execute(melix::jobSetup));
        engines = std::make_unique<ScopeEnginesControl>(pool.get());
        pool->addResource(engines.get(), ScopeEnginesControl::ResourceId);
        // XY mode unless a test says otherwise; channel 1 shows the lock input
        // and x the scan output, so the lock-candidates tool may stay.
        peer->setValue("laser2:scope:variant", "0");
        peer->setValue("laser2:scope:channel1:signal", "100");
        peer->setValue("laser2:scope:channelx:xy-signal", "101");
    }

    void TearDown() override
    {
        // The window is closed first, while the services it was built on still exist. The pointer
        // is null in tests that never open a window, such as those of LockButton, and also when
        // opening failed early.
        if (window)
            window->executeJob(melix::jobClose);
        mainWindow.reset();
        engines.reset();
        virtualObjects.reset();
        ProductDevice::TearDown();
        settings.reset();
    }

    // Gives the heads of the model their engines on the controller and waits
    // until the scope-engine service mirrors them.
    void setUpEngines(const char *model, const std::set<int> &assigned)
    {
        // May be called again within a test, as the lock table does for each of its rows; the
        // values are then overwritten and the wait below covers the change.
        const SystemModel systemModel(QString::fromLatin1(model), {}, 3);
        for (uint number : systemModel.lasers().keys()) {
            const int n = int(number);
            // With three heads and {1, 3}, heads 1 and 3 report "#t" and head 2 reports "#f".
            // Heads outside the set are written too, so an engine taken earlier in the test is
            // given back.
            peer->setValue(head(n, "daq-connected"), assigned.count(n) ? "#t" : "#f");
            peer->setValue(head(n, "busy"), "#f");
        }
        engines->setupLaserHeads(systemModel);
        // Compares each mirrored entry with the wanted set and also asks for a label, so a
        // half-filled entry does not count. An empty list would pass the loop without a
        // comparison, hence the check at its end.
        ASSERT_TRUE(waitFor([&] {
            const auto entries = engines->entries();
            for (const ScopeEngineLaserEntry &entry : entries)
                if (entry.scopeAssigned != (assigned.count(int(entry.laserIndex)) > 0) || entry.label.isEmpty())
                    return false;
            return !entries.isEmpty();
        }));
    }

    // Connects, applies the model to the master (or wide-scan) window of
    // head 2 and shows it.
    void openWindow(const char *model = twoHeads, const std::set<int> &assigned = {1}, bool wideScan = false)
    {
        connectToPeer();
        setUpEngines(model, assigned);
        // An ASSERT inside setUpEngines() leaves that helper only; without this check a window
        // would be built on engines that are not mirrored yet.
        if (HasFatalFailure())
            return;
        if (wideScan)
            window = new WideScanDisplayWindow(pool.get(), 2, nullptr);
        else
            window = new MasterSignalDisplayWindow(pool.get(), 2, nullptr);
        window->updateSystemModel(SystemModel(QString::fromLatin1(model), {}, 3), QStringLiteral("DL pro"));
        ASSERT_TRUE(window->widget());
        // The window's widget is a coloured ribbon around the monitor. The tests work on the
        // content widget and look up their buttons and selectors below it.
        monitor = qobject_cast<QuorixMonitor *>(qobject_cast<ColoredRibbonWidget *>(window->widget())->contentWidget());
        ASSERT_TRUE(monitor);
        // The window is shown once what its construction asked for has come,
        // as the program shows it after building it for the model.
        ASSERT_TRUE(commandLineSettled());
        window->widget()->show();
        // Values set later reach the monitor through this subscription, so a test must not change
        // data before it exists. The wide-scan window follows the recorder's zoom data instead of
        // the live scope data.
        ASSERT_TRUE(subscribed(wideScan ? "laser2:recorder:data:zoom-data" : "laser2:scope:data"));
        // A new configuration record starts with displayMode 1, so seeing 0 proves that the start
        // value has been replaced. The last wait then lets the commands caused by showing the
        // window drain, which gives the counts in the tests a steady base.
        ASSERT_TRUE(waitFor([&] { return monitor->configuration().displayMode == 0; }));
        ASSERT_TRUE(commandLineSettled());
    }

    // An action of the canvas menu of the monitor's plot (the only plot alive
    // here): the menu without parent that holds "Export as Image".
    static QAction *action(const QString &text)
    {
        // The menu has no parent, so a search below the monitor would not find it; the list of all
        // widgets is gone through instead. The "Export as Image" entry marks the right one among
        // other menus without parent.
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
        // Null means that there is no such menu or no entry with this text; the callers assert on
        // it before they trigger the action.
        return nullptr;
    }

    // findChild() gives null when the name is unknown or the widget is not a T. Callers therefore
    // name QWidget or QAbstractButton for controls that need not be a QPushButton, or when a list
    // mixes several kinds.
    template <typename T = QPushButton>
    T *child(const char *name) const
    {
        return monitor->findChild<T *>(QString::fromLatin1(name));
    }

    // Combo boxes are told apart by the parameter they are bound to, not by their object name. The
    // result is null if no box of the monitor is bound to the path.
    MelixComboBox *selector(const char *path) const
    {
        for (MelixComboBox *box : monitor->findChildren<MelixComboBox *>())
            if (box->nexalObjectName() == QString::fromLatin1(path))
                return box;
        return nullptr;
    }

    QCheckBox *checkBox(const QString &text) const
    {
        for (QCheckBox *box : monitor->findChildren<QCheckBox *>())
            if (box->text() == text)
                return box;
        return nullptr;
    }

    QuorixCandidatesLockHandlerPlotItem *candidatesItem() const
    {
        // itemList() filters by the type number, which is what makes the static_cast valid.
        // first() needs a non-empty list, so the monitor must already have added its item to the
        // plot.
        return static_cast<QuorixCandidatesLockHandlerPlotItem *>(
            monitor->plot()->itemList(QuorixCandidatesLockHandlerPlotItem::RttiValue).first());
    }

    QuorixSetpointLinePlotItem *setpointLine() const
    {
        return static_cast<QuorixSetpointLinePlotItem *>(
            monitor->plot()->itemList(QuorixSetpointLinePlotItem::RttiValue).first());
    }

    QwtPlotCurve *curve(int index) const
    {
        // The index counts the curves in the order of the plot's item list. Curve 0 shows the 'y'
        // block of the scope data, as the hold test checks; an index beyond the number of curves
        // is not allowed.
        return static_cast<QwtPlotCurve *>(monitor->plot()->itemList(QwtPlotItem::Rtti_PlotCurve).at(index));
    }

    void pushValue(const std::string &path, const std::string &literal)
    {
        // Two steps: setValue() changes what the controller holds, so later reads answer with it
        // as well, and push() reports it without waiting for a read.
        peer->setValue(path, literal);
        peer->push(path);
    }

    // Pushes scope data and waits until the monitor has had it. Pushed once,
    // by the subscription that reports the change, unless explicit.
    void pushScopeData(const QByteArray &value, bool explicitPush = true)
    {
        auto *parameter = find<melix::NexalBinaryParameter>(QStringLiteral("laser2:scope:data"));
        ASSERT_TRUE(parameter);
        // The spy is set up before the value is sent, since an arrival between the two would
        // otherwise be missed and the wait would run out.
        QSignalSpy arrived(parameter, qOverload<QByteArray>(&melix::NexalBinaryParameter::valueChanged));
        if (explicitPush)
            pushValue("laser2:scope:data", testpeer::Literal::binary(value.toStdString()));
        else
            peer->setValue("laser2:scope:data", testpeer::Literal::binary(value.toStdString()));
        // The bytes are compared because an earlier value may still arrive first. A test that
        // sends the same bytes twice could not tell the second arrival from a late first one,
        // which is why threeSamples() takes an offset.
        ASSERT_TRUE(waitFor([&] {
            for (const QList<QVariant> &args : arrived)
                if (args.at(0).toByteArray() == value)
                    return true;
            return false;
        }));
    }

    // Waits until the monitor's integer parameter caches the value.
    void waitForCached(const QString &path, int value)
    {
        auto *parameter = find<melix::NexalIntParameter>(path);
        ASSERT_TRUE(parameter);
        // Polls the cache instead of spying on a signal, so a value that arrived before the call
        // is accepted at once. Use pushInt() when the reaction to the signal matters.
        ASSERT_TRUE(waitFor([&] { return parameter->synchronousGetCachedIntParam() == value; })) << path.toStdString();
    }

    // Pushes an integer and waits until its value signal has brought it here
    // (the device cache has it a little earlier).
    void pushInt(const std::string &path, int value)
    {
        auto *parameter = find<melix::NexalIntParameter>(QString::fromStdString(path));
        ASSERT_TRUE(parameter);
        QSignalSpy arrived(parameter, qOverload<int>(&melix::NexalIntParameter::valueChanged));
        pushValue(path, std::to_string(value));
        // All arrivals since the push are searched, as the parameter may report another value
        // before the wanted one.
        ASSERT_TRUE(waitFor([&] {
            for (const QList<QVariant> &values : arrived)
                if (values.at(0).toInt() == value)
                    return true;
            return false;
        })) << path << " " << value;
    }

    // Chooses the lock-candidates tool with an engine at hand.
    void takeCandidatesTool()
    {
        // No dialog is expected here, and no helper would answer one. With the default two heads
        // this holds because showing the window has already taken the second engine for head 2.
        child("_ToolCandidates_PushButton")->click();
        ASSERT_TRUE(child("_ToolCandidates_PushButton")->isChecked());
        ASSERT_TRUE(commandLineSettled());
    }

    // Declared before the settings so that the folder outlives the file object that writes into
    // it.
    QTemporaryDir settingsDir;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<QWidget> mainWindow;
    std::unique_ptr<KYRProVirtualNexalObjectsComponent> virtualObjects;
    std::unique_ptr<ScopeEnginesControl> engines;
    // A guarded pointer: it turns null by itself when the window is deleted, so TearDown() can
    // test it without knowing who deleted it.
    QPointer<TransientQuorixMonitorDockWidgetGuiComponent> window;
    // Borrowed from the window and null until openWindow() has succeeded; it must not be used
    // after the window has been closed.
    QuorixMonitor *monitor = nullptr;
};

TEST_F(MonitorControls, DisplayModeButtonWritesTheVariantOnlyOnAChange)
{
    openWindow();
    const std::string variantWrite = "(param-set! 'laser2:scope:variant ";
    // The pattern ends before the value, so it counts writes of any mode. The count is taken first
    // because building the window may already have written one.
    const int before = receivedCount(variantWrite);

    QPushButton *time = child("_DisplayModeTime_PushButton");
    time->click();
    // Switched at once, before the controller's echo.
    EXPECT_EQ(monitor->configuration().displayMode, 1);
    EXPECT_TRUE(time->isChecked());
    EXPECT_FALSE(child("_DisplayModeXy_PushButton")->isChecked());
    ASSERT_TRUE(commandReceived("(param-set! 'laser2:scope:variant 1)"));
    // A second write would come a little later than the first, so the line is left to settle
    // before the writes are counted.
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(receivedCount(variantWrite), before + 1);

    // The checked button again: nothing is written.
    time->click();
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(receivedCount(variantWrite), before + 1);
    EXPECT_EQ(monitor->configuration().displayMode, 1);

    child("_DisplayModeFrequency_PushButton")->click();
    EXPECT_EQ(monitor->configuration().displayMode, 2);
    EXPECT_TRUE(commandReceived("(param-set! 'laser2:scope:variant 2)"));
}

TEST_F(MonitorControls, LockPointsWithoutAnEngineWritesTheSignalsAndKeepsZoom)
{
    // Heads 1 and 3 hold both engines; head 2's monitor asks for one.
    peer->setValue("laser2:scope:channel1:signal", "3");
    peer->setValue("laser2:scope:channelx:xy-signal", "5");
    openWindow(threeHeads, {1, 3});
    QuorixCandidatesLockHandlerPlotItem *item = candidatesItem();
    const bool itemVisible = item->isVisible();
    // From here on the log holds what the click causes, and the counts below can be compared with
    // 0.
    peer->clearTraffic();

    QString shown;
    // The helper has to be in place before the click: the dialog runs its own event loop inside
    // click(), which does not return until something closes it.
    ModalDialogHelper helper([&](QWidget *widget) {
        shown = widget->windowTitle();
        widget->findChild<QPushButton *>(QStringLiteral("closeButton"))->click();
    });
    child("_ToolCandidates_PushButton")->click();
    EXPECT_TRUE(helper.done());
    EXPECT_EQ(shown, QStringLiteral("Scope Control"));
    EXPECT_TRUE(commandReceived("(param-set! 'laser2:scope:channel1:signal 100)"));
    EXPECT_TRUE(commandReceived("(param-set! 'laser2:scope:channelx:xy-signal 101)"));
    // The dialog was closed without freeing an engine, so the tool change is dropped as a whole:
    // buttons, item visibility and zoom modifier stay as they were. The two signal writes have
    // been sent all the same.
    EXPECT_TRUE(child("_ToolZoom_PushButton")->isChecked());
    EXPECT_FALSE(child("_ToolCandidates_PushButton")->isChecked());
    EXPECT_EQ(item->isVisible(), itemVisible);
    EXPECT_EQ(monitor->plot()->plotAdapter()->zoomer()->zoomModifiers(), Qt::NoModifier);
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(receivedCount("(param-set! 'laser2:daq-connected"), 0) << "no engine was taken from another head";
}

TEST_F(MonitorControls, LockPointsWithAFreeEngineZoomsWithShift)
{
    // One of the two engines is in use and showing a window with three heads takes none, so the
    // click itself must fetch the free one.
    openWindow(threeHeads, {1});
    // Should a dialog appear after all, it is rejected, so the test fails on done() instead of
    // hanging in the dialog.
    ModalDialogHelper unexpected([](QWidget *widget) { static_cast<QDialog *>(widget)->reject(); });
    child("_ToolCandidates_PushButton")->click();
    EXPECT_FALSE(unexpected.done()) << "a free engine is taken without asking";
    EXPECT_TRUE(commandReceived("(param-set! 'laser2:daq-connected #t)"));
    EXPECT_TRUE(child("_ToolCandidates_PushButton")->isChecked());
    EXPECT_FALSE(child("_ToolZoom_PushButton")->isChecked());
    // With this tool the plain mouse belongs to picking a lock point, so zooming moves to the
    // Shift key.
    EXPECT_EQ(monitor->plot()->plotAdapter()->zoomer()->zoomModifiers(), Qt::ShiftModifier);
    EXPECT_TRUE(candidatesItem()->isVisible());
    EXPECT_TRUE(candidatesItem()->pickingEnabled());
    // Channel 1 stays on the lock input while the candidates are shown.
    ASSERT_TRUE(selector("laser2:scope:channel1:signal"));
    EXPECT_FALSE(selector("laser2:scope:channel1:signal")->isEnabled());

    // Going back to zoom has to undo all of it: modifier, visibility, picking and the blocked
    // selector of channel 1.
    child("_ToolZoom_PushButton")->click();
    EXPECT_TRUE(child("_ToolZoom_PushButton")->isChecked());
    EXPECT_EQ(monitor->plot()->plotAdapter()->zoomer()->zoomModifiers(), Qt::NoModifier);
    EXPECT_FALSE(candidatesItem()->isVisible());
    EXPECT_FALSE(candidatesItem()->pickingEnabled());
    EXPECT_TRUE(selector("laser2:scope:channel1:signal")->isEnabled());
}

TEST_F(MonitorControls, HoldDisablesAndFreezesReleaseRefreshes)
{
    openWindow();
    // Gives the curve the points (0, 5), (1, 6) and (2, 7); the last one is the reference for the
    // checks during and after the hold.
    pushScopeData(blocktest::block('x', blocktest::floats({0, 1, 2})) + blocktest::block('y', blocktest::floats({5, 6, 7})));
    ASSERT_EQ(curve(0)->dataSize(), 3u);
    const QString title = monitor->plot()->axisTitle(QwtPlot::yLeft).text();

    QCheckBox *hold = checkBox(QStringLiteral("Hold"));
    ASSERT_TRUE(hold);
    hold->setChecked(true);
    // Looked up as plain widgets because the list mixes push buttons with the LED toggle button.
    // The same list is used again after the release, so a control that stays disabled is noticed.
    const std::vector<const char *> frozen = {"_DisplayModeXy_PushButton", "_DisplayModeTime_PushButton",
                                              "_DisplayModeFrequency_PushButton", "_ToolZoom_PushButton",
                                              "_ToolCandidates_PushButton", "_LockEnabledLedToggleButton"};
    for (const char *name : frozen)
        EXPECT_FALSE(child<QWidget>(name)->isEnabled()) << name;
    // Both channel selectors, the refresh rate and both bases.
    const QList<MelixComboBox *> selectors = monitor->findChildren<MelixComboBox *>();
    ASSERT_EQ(selectors.size(), 5);
    for (MelixComboBox *selector : selectors)
        EXPECT_FALSE(selector->isEnabled()) << selector->nexalObjectName().toStdString();

    // Values and names that come while held change nothing.
    pushScopeData(blocktest::block('x', blocktest::floats({0, 1})) + blocktest::block('y', blocktest::floats({9, 9})));
    auto *name = find<melix::NexalStringParameter>(QStringLiteral("laser2:scope:channel1:name"));
    QSignalSpy nameArrived(name, qOverload<QString>(&melix::NexalStringParameter::valueChanged));
    pushValue("laser2:scope:channel1:name", testpeer::Literal::quote("Renamed"));
    // Both values have reached their parameters by now. An unchanged curve and title therefore
    // mean that the monitor ignored them, not that they are still on their way.
    ASSERT_TRUE(waitFor([&] { return !nameArrived.isEmpty(); }));
    EXPECT_EQ(curve(0)->dataSize(), 3u);
    EXPECT_EQ(curve(0)->sample(2), QPointF(2, 7));
    EXPECT_EQ(monitor->plot()->axisTitle(QwtPlot::yLeft).text(), title);

    // Released: the kept values and the new name are shown, the controls work.
    curve(0)->setSamples(QVector<double>(), QVector<double>());
    hold->setChecked(false);
    EXPECT_EQ(curve(0)->dataSize(), 3u);
    EXPECT_EQ(curve(0)->sample(2), QPointF(2, 7));
    EXPECT_TRUE(monitor->plot()->axisTitle(QwtPlot::yLeft).text().startsWith(QStringLiteral("Renamed (")));
    for (const char *name : frozen)
        EXPECT_TRUE(child<QWidget>(name)->isEnabled()) << name;
    for (MelixComboBox *selector : selectors)
        EXPECT_TRUE(selector->isEnabled()) << selector->nexalObjectName().toStdString();
}

TEST_F(MonitorControls, SetpointDragInXyWithTheCandidatesToolIsWritten)
{
    openWindow();
    takeCandidatesTool();
    const int edgeWrites = receivedCount("(param-set! 'laser2:dl:lock:candidate-filter:edge-level ");
    // The signal of the plot item is emitted directly in place of a mouse drag. The write follows
    // with the delay of the writer, so commandReceived() has to wait for it.
    emit setpointLine()->setpointChanged(0.375);
    EXPECT_TRUE(commandReceived("(param-set! 'laser2:dl:lock:setpoint 0.375)"));
    EXPECT_EQ(receivedCount("(param-set! 'laser2:dl:lock:candidate-filter:edge-level "), edgeWrites)
        << "the edge level did not change";

    // The same value again is not written again; the edge level drag is.
    emit setpointLine()->setpointChanged(0.375);
    emit candidatesItem()->edgeLevelChanged(-0.25);
    // The edge level doubles as a marker: once it is written, the writer has run after the
    // repeated setpoint too, so the count of 1 below cannot be too early.
    EXPECT_TRUE(commandReceived("(param-set! 'laser2:dl:lock:candidate-filter:edge-level -0.25)"));
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(receivedCount("(param-set! 'laser2:dl:lock:setpoint "), 1);
}

TEST_F(MonitorControls, EdgeDragWithALinewidthBoardIsUndone)
{
    peer->setValue("laser2:dl:lock:zorf-selection", "1");
    peer->setValue("laser2:dl:lock:candidate-filter:edge-level", "0.5");
    openWindow();
    // The reaction to an edge drag depends on the selection, so its start value must be cached
    // before the first drag.
    waitForCached(QStringLiteral("laser2:dl:lock:zorf-selection"), 1);
    takeCandidatesTool();
    // A second report of the selection must not double the connection.
    pushInt("laser2:dl:lock:zorf-selection", 2);
    ASSERT_TRUE(commandLineSettled());

    const std::string edgeRead = "(param-ref 'laser2:dl:lock:candidate-filter:edge-level)";
    const std::string edgeWrite = "(param-set! 'laser2:dl:lock:candidate-filter:edge-level ";
    const int reads = receivedCount(edgeRead);
    // The drag has moved the line.
    candidatesItem()->setEdgeLevel(0.125);
    emit candidatesItem()->edgeLevelChanged(0.125);
    ASSERT_TRUE(waitFor([&] { return receivedCount(edgeRead) > reads; }));
    // The line goes back to the controller's level.
    EXPECT_TRUE(waitFor([&] { return candidatesItem()->edgeLevel() == 0.5; }));
    // The writer has run once the setpoint dragged after it is written.
    emit setpointLine()->setpointChanged(0.75);
    ASSERT_TRUE(commandReceived("(param-set! 'laser2:dl:lock:setpoint 0.75)"));
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(receivedCount(edgeWrite), 0);
    EXPECT_EQ(receivedCount(edgeRead), reads + 1);

    // Without a board the drag is written again.
    pushInt("laser2:dl:lock:zorf-selection", 0);
    emit candidatesItem()->edgeLevelChanged(0.125);
    EXPECT_TRUE(commandReceived("(param-set! 'laser2:dl:lock:candidate-filter:edge-level 0.125)"));
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(receivedCount(edgeRead), reads + 1 + 1) << "one read after the write, none for the drag";
}

TEST_F(MonitorControls, PickSendsTheLockPointOnlyWhileNotLocked)
{
    openWindow();
    takeCandidatesTool();
    const std::string command = "(exec 'laser2:dl:lock:select-lockpoint ";
    // The three values of the list become the arguments of the command in the same order,
    // separated by blanks: 1.5, -2.25 and 3 give "1.5 -2.25 3".
    emit candidatesItem()->lockpointChanged(QVariantList{1.5, -2.25, 3});
    EXPECT_TRUE(commandReceived("(exec 'laser2:dl:lock:select-lockpoint 1.5 -2.25 3)"))
        << peer->received(testpeer::Line::Command);

    // Locked (lock state 5): a pick sends nothing.
    auto *locked = find<melix::NexalParameter>(QStringLiteral("VirtualBool.Laser2DlLockEnabledAndLocked"));
    ASSERT_TRUE(locked);
    pushValue("laser2:dl:lock:state", "5");
    // The virtual boolean is derived from the lock state, and the button follows it in turn. Both
    // are awaited, since a pick made before the monitor knows of the lock would still be sent.
    ASSERT_TRUE(waitFor([&] { return locked->synchronousGetParamCachedVariant().toBool(); }));
    ASSERT_TRUE(waitFor([&] { return child("_LockEnabledLedToggleButton")->isChecked(); }));
    emit candidatesItem()->lockpointChanged(QVariantList{4.0, 5.0, 1});
    ASSERT_TRUE(commandLineSettled());
    // The one execution is that of the first pick.
    EXPECT_EQ(receivedCount(command), 1);
}

TEST_F(MonitorControls, TwoHeadsShowingTakesAnEngineAndHidesTheScopeControls)
{
    openWindow(twoHeads, {1});
    EXPECT_TRUE(commandReceived("(param-set! 'laser2:daq-connected #t)"));
    QWidget *button = child<QWidget>("_ScopeEnableButton");
    QWidget *label = child<QWidget>("_ScopeEnableLabel");
    // Reads answered before the write may still report the engine as free;
    // once the controller reports it held, the controls stay hidden.
    auto *daq = find<melix::NexalBoolParameter>(QStringLiteral("laser2:daq-connected"));
    // The cached value is awaited and then the line is left to settle, so no older answer can
    // bring the controls back after the check.
    ASSERT_TRUE(waitFor([&] { return daq->synchronousGetCachedBoolParam(); }));
    ASSERT_TRUE(commandLineSettled());
    EXPECT_TRUE(button->isHidden());
    EXPECT_TRUE(label->isHidden());

    // The engine lost: the controls come back.
    pushValue("laser2:daq-connected", "#f");
    EXPECT_TRUE(waitFor([&] { return !button->isHidden() && !label->isHidden(); }));
    // Taken back through the button: hidden again when the controller reports it.
    ASSERT_TRUE(commandLineSettled());
    // The log still holds the "#t" written when the window was shown, which would satisfy the
    // expectation below without the button doing anything.
    peer->clearTraffic();
    static_cast<QAbstractButton *>(button)->click();
    EXPECT_TRUE(commandReceived("(param-set! 'laser2:daq-connected #t)"));
    EXPECT_TRUE(waitFor([&] { return button->isHidden() && label->isHidden(); }));
}

TEST_F(MonitorControls, ThreeHeadsKeepTheScopeControls)
{
    openWindow(threeHeads, {1});
    EXPECT_FALSE(child<QWidget>("_ScopeEnableButton")->isHidden());
    ASSERT_TRUE(commandLineSettled());
    // Unlike with two heads, an engine taken on showing could be missing for another head. The
    // pattern leaves the value open, so giving one up would be counted as well.
    EXPECT_EQ(receivedCount("(param-set! 'laser2:daq-connected"), 0) << "showing takes no engine";
}

// ---- applyLockButtonState ----

class LockButton : public MonitorControls
{
protected:
    // These tests call applyLockButtonState() with a plain button and open no window, so the
    // connection that openWindow() would make is made here.
    void SetUp() override
    {
        MonitorControls::SetUp();
        if (HasFatalFailure())
            return;
        connectToPeer();
        // A button that is not checkable ignores setChecked(), and the checks of its state would
        // then say nothing.
        button.setCheckable(true);
    }

    // The lock object that switches by the commands "close" (on) and "open".
    QPointer<QObject> twoCommandLock() const
    {
        // The function takes the lock as a plain QObject and finds out itself which kind it is, so
        // the typed object is wrapped without its type.
        return QPointer<QObject>(
            find<melix::VirtualBoolFromParamAndTwoCommands>(QStringLiteral("laser2.dl.lock.lock-enabled-open-close")));
    }

    QPushButton button;
};

TEST_F(LockButton, BooleanParameterTheControllerKeepsFalseReturnsAfterHalfASecond)
{
    auto *lockEnabled = find<melix::NexalBoolParameter>(QStringLiteral("laser2:dl:lock:lock-enabled"));
    ASSERT_TRUE(lockEnabled);
    peer->setValue("laser2:dl:lock:lock-enabled", "#f");
    // The controller answers the write without taking it.
    peer->script(testpeer::Verb::ParamSet, "laser2:dl:lock:lock-enabled", testpeer::Reply::line("0"));
    // A click has already toggled the button when its handler runs; checking it by hand gives the
    // function the same starting point.
    button.setChecked(true);
    QElapsedTimer since;
    // Started before the call, so the time measured can be longer than the real delay but not
    // shorter. The limit of 475 below is 500 ms less 5 %.
    since.start();
    applyLockButtonState(&button, QPointer<QObject>(lockEnabled), 2, true);
    // The call returns before the controller's value is known, so the button still shows the wish
    // and falls back only later.
    EXPECT_TRUE(button.isChecked()) << "the button waits for the controller";
    EXPECT_TRUE(commandReceived("(param-set! 'laser2:dl:lock:lock-enabled #t)"));
    EXPECT_TRUE(waitFor([&] { return !button.isChecked(); }));
    // A coarse timer may fire up to 5 % early.
    EXPECT_GE(since.elapsed(), 475);

    // A value the controller takes: the button shows it, even when it was
    // not checked by the click itself.
    peer->clearScripts();
    applyLockButtonState(&button, QPointer<QObject>(lockEnabled), 2, true);
    EXPECT_FALSE(button.isChecked());
    EXPECT_TRUE(waitFor([&] { return button.isChecked(); }));
    EXPECT_TRUE(lockEnabled->synchronousGetCachedBoolParam());
}

TEST_F(LockButton, TwoCommandLockTable)
{
    const struct
    {
        const char *what;
        // An empty list leaves "close" to the controller's ordinary reply. Each listed reply is
        // used up by one execution, after which the ordinary one applies again.
        std::vector<testpeer::Reply> closeReplies; // the replies to "close" in turn
        std::set<int> engines;                      // heads that hold an engine (three heads)
        bool endsChecked;
        int closeExecutions;
        const char *failureText; // null: no "Lock failure"
    } cases[] = {
        {"success", {}, {1, 2}, true, 1, nullptr},
        {"-1031, then success with a free engine", {testpeer::Reply::error(-1031, "no scope engine")}, {1}, true, 2,
         nullptr},
        {"-1031 without an engine", {testpeer::Reply::error(-1031, "no scope engine")}, {1, 3}, false, 1, nullptr},
        {"-5", {testpeer::Reply::error(-5, "<b>lock</b> refused")}, {1, 2}, false, 1, "<b>lock</b> refused"},
        {"-1031 twice with a free engine", {testpeer::Reply::error(-1031, "no scope engine"),
                                            testpeer::Reply::error(-1031, "no scope engine")},
         {1}, true, 2, nullptr},
    };
    // An error of -1031 is tried once more if an engine can be had: with {1} one is free and
    // "close" runs twice. With {1, 3} none is free, so the scope dialog opens, and closing it ends
    // the attempt after one execution. Two errors of -1031 in a row still give two executions and
    // no message, so there is no third try. Other errors, such as -5, are shown at once.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        setUpEngines(threeHeads, c.engines);
        ASSERT_FALSE(HasFatalFailure());
        // Replies that an earlier row did not use up must not answer the "close" of this row.
        peer->clearScripts();
        for (const testpeer::Reply &reply : c.closeReplies)
            peer->script(testpeer::Verb::Exec, "laser2:dl:lock:close", reply, 1);
        peer->clearTraffic();

        QString title;
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        bool scopeDialog = false;
        // One helper serves both kinds of dialog because a row may show either or none. The
        // variables keep their start values if nothing appears, which the checks below read as "no
        // dialog".
        ModalDialogHelper helper([&](QWidget *widget) {
            if (auto *box = qobject_cast<QMessageBox *>(widget)) {
                title = box->windowTitle();
                text = box->text();
                format = box->textFormat();
                box->accept();
                return;
            }
            // The scope dialog: closed without freeing an engine.
            scopeDialog = true;
            widget->findChild<QPushButton *>(QStringLiteral("closeButton"))->click();
        });
        button.setChecked(true);
        applyLockButtonState(&button, twoCommandLock(), 2, true);
        // Checked right after the call, without waiting: for this kind of lock the outcome, a
        // second try included, is settled before the function returns.
        EXPECT_EQ(button.isChecked(), c.endsChecked);
        ASSERT_TRUE(commandLineSettled());
        EXPECT_EQ(receivedCount("(exec 'laser2:dl:lock:close)"), c.closeExecutions);
        // True for {1, 3} alone: two engines are held and neither belongs to head 2. For {1, 2}
        // the head has its own, and for {1} one is free.
        EXPECT_EQ(scopeDialog, c.engines.size() == 2 && c.engines.count(2) == 0);
        if (c.failureText) {
            EXPECT_EQ(title, QStringLiteral("Lock failure"));
            EXPECT_EQ(text, QString::fromLatin1(c.failureText));
            // The text comes from the controller, so it is shown as plain text and "<b>" appears
            // as typed instead of turning the word bold.
            EXPECT_EQ(format, Qt::PlainText);
        } else {
            EXPECT_TRUE(title.isEmpty()) << text.toStdString();
        }
    }
}

TEST_F(LockButton, SwitchingOffARunningLockRunsOpen)
{
    button.setChecked(false);
    // No engines are set up in this test, and no helper waits for a dialog: switching off must
    // work without asking for an engine.
    applyLockButtonState(&button, twoCommandLock(), 2, false);
    EXPECT_FALSE(button.isChecked());
    EXPECT_TRUE(commandReceived("(exec 'laser2:dl:lock:open)"));
}

TEST_F(LockButton, OtherObjectsAndNoneAreLeftAlone)
{
    button.setChecked(true);
    // A null lock and an integer parameter are not switchable, so both calls leave the button
    // checked although false was asked for.
    applyLockButtonState(&button, QPointer<QObject>(), 2, false);
    applyLockButtonState(&button, QPointer<QObject>(find<melix::NexalIntParameter>(QStringLiteral("laser2:dl:lock:type"))),
                         2, false);
    // The button is optional. The lock is still switched, and the checks of the button's state
    // have to be skipped for a null pointer.
    applyLockButtonState(nullptr, twoCommandLock(), 2, false);
    EXPECT_TRUE(button.isChecked());
    EXPECT_TRUE(commandReceived("(exec 'laser2:dl:lock:open)")) << "a lock without button still switches";
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(receivedCount("(param-set! 'laser2:dl:lock:type"), 0);
}

TEST_F(MonitorControls, MonitorLockButtonShowsTheFailure)
{
    openWindow(twoHeads, {1});
    peer->script(testpeer::Verb::Exec, "laser2:dl:lock:close", testpeer::Reply::error(-5, "refused"), 1);
    QString text;
    // Limited to message boxes so that the static_cast in the handler is valid.
    ModalDialogHelper helper(
        [&](QWidget *widget) {
            text = static_cast<QMessageBox *>(widget)->text();
            static_cast<QDialog *>(widget)->accept();
        },
        ModalDialogHelper::ofType<QMessageBox>());
    auto *lockButton = child<QAbstractButton>("_LockEnabledLedToggleButton");
    lockButton->click();
    EXPECT_TRUE(helper.done());
    EXPECT_EQ(text, QStringLiteral("refused"));
    // The click had checked the button, so being unchecked here means that the failure has taken
    // it back.
    EXPECT_FALSE(lockButton->isChecked());
}

// ---- Export, autosave and the candidate filter from the monitor ----

class MonitorActions : public MonitorControls
{
protected:
    // The names and units are seeded before the connection is made, so the window finds them on
    // its first reads. The serial number holds a slash and a blank on purpose, because it becomes
    // part of the file names.
    void SetUp() override
    {
        MonitorControls::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(dir.isValid());
        // Files are meant for this subfolder. Its parent stays empty otherwise, so a file that
        // escapes the chosen folder can be seen there.
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("out")));
        outDir = dir.path() + QStringLiteral("/out");
        using testpeer::Literal;
        peer->setValue("laser2:dl:serial-number", Literal::quote("A/B 1"));
        peer->setValue("laser2:scope:channel1:name", Literal::quote("In"));
        peer->setValue("laser2:scope:channel1:unit", Literal::quote("mV"));
        peer->setValue("laser2:scope:channel2:name", Literal::quote("Out"));
        peer->setValue("laser2:scope:channel2:unit", Literal::quote("V"));
        peer->setValue("laser2:scope:channelx:name", Literal::quote("Scan"));
        peer->setValue("laser2:scope:channelx:unit", Literal::quote("V"));
    }

    // Waits until the left y axis shows the channel-1 name the controller has.
    void waitForTitles()
    {
        // A title is made of name and unit, which arrive separately, so the full text is awaited.
        // These texts and the serial number go into headers and file names, and an export before
        // they are known would be named differently.
        ASSERT_TRUE(waitFor([&] {
            return monitor->plot()->axisTitle(QwtPlot::yLeft).text() == QStringLiteral("In (mV)")
                   && monitor->plot()->axisTitle(QwtPlot::xBottom).text() == QStringLiteral("Scan (V)");
        }));
        auto *serial = find<melix::NexalStringParameter>(QStringLiteral("laser2:dl:serial-number"));
        ASSERT_TRUE(waitFor([&] { return serial->synchronousGetCachedStringParam() == QStringLiteral("A/B 1"); }));
    }

    // Checks "Autosave" and answers the directory dialog with the folder, or
    // cancels it for an empty one.
    bool startAutosave(const QString &folder)
    {
        QCheckBox *box = checkBox(QStringLiteral("Autosave"));
        if (!box)
            return false;
        ModalDialogHelper helper(
            [&](QWidget *w) {
                auto *dialog = static_cast<QFileDialog *>(w);
                if (folder.isEmpty()) {
                    static_cast<QDialog *>(dialog)->reject();
                    return;
                }
                dialog->selectFile(folder);
                // QFileDialog::accept() is protected, so it is called through QDialog; being
                // virtual, it still runs the file dialog's own handling of the selection.
                static_cast<QDialog *>(dialog)->accept();
            },
            ModalDialogHelper::ofType<QFileDialog>());
        box->setChecked(true);
        // Tells that the dialog came up and was answered, by cancelling too. Whether autosave is
        // really on has to be read from the check box.
        return helper.done();
    }

    // Sorted by name; with equal prefixes and on the same day, the time in the name puts the
    // newest file last.
    QStringList files(const QString &path) const { return QDir(path).entryList(QDir::Files, QDir::Name); }

    // The offset shifts the 'y' block alone: 1.0 gives 11, 21 and 31. Each call with another
    // offset is a new value for the controller, so the subscription reports it.
    QByteArray threeSamples(float offset = 0.0f) const
    {
        return blocktest::block('x', blocktest::floats({1, 2, 3}))
               + blocktest::block('y', blocktest::floats({10 + offset, 20 + offset, 30 + offset}))
               + blocktest::block('Y', blocktest::floats({-1, -2, -3}));
    }

    QTemporaryDir dir;
    QString outDir;
};

TEST_F(MonitorActions, ExportDataWritesTheCurvesOfTheSignalDisplay)
{
    openWindow();
    waitForTitles();
    pushScopeData(threeSamples());
    QAction *exportData = action(QStringLiteral("Export Data"));
    ASSERT_TRUE(exportData);

    const QString path = outDir + QStringLiteral("/manual.csv");
    bool heldWhileAsked = false;
    // Two dialogs follow each other during the one trigger(), first the file choice and then the
    // report. Each helper is limited to its type, so neither answers the dialog meant for the
    // other.
    ModalDialogHelper chooser(
        [&](QWidget *w) {
            heldWhileAsked = !child("_ToolZoom_PushButton")->isEnabled();
            auto *dialog = static_cast<QFileDialog *>(w);
            dialog->selectFile(path);
            static_cast<QDialog *>(dialog)->accept();
        },
        ModalDialogHelper::ofType<QFileDialog>());
    QString reported;
    ModalDialogHelper success(
        [&](QWidget *w) {
            reported = static_cast<QMessageBox *>(w)->windowTitle();
            static_cast<QMessageBox *>(w)->accept();
        },
        ModalDialogHelper::ofType<QMessageBox>());
    exportData->trigger();
    EXPECT_TRUE(chooser.done());
    EXPECT_TRUE(success.done());
    EXPECT_EQ(reported, QStringLiteral("Data exported"));
    EXPECT_TRUE(heldWhileAsked) << "the display is held during the export";
    EXPECT_TRUE(child("_ToolZoom_PushButton")->isEnabled()) << "and released after it";
    // One header row and three samples. The last row holds x, y and Y of the third sample, 3, 30
    // and -3; mid() leaves further columns out of the comparison.
    const std::vector<QStringList> rows = signaldisplaytest::readDelimited(path, "semicolon");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows.at(0).contains(QStringLiteral("In (mV)"))) << rows.at(0).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(rows.at(3).mid(0, 3), QStringList({"3", "30", "-3"}));
}

TEST_F(MonitorActions, CancelledAutosaveUnchecksAndWritesNothing)
{
    openWindow();
    // The empty string makes the helper cancel the directory dialog, and the result is still true
    // because the dialog was answered.
    ASSERT_TRUE(startAutosave(QString()));
    EXPECT_FALSE(checkBox(QStringLiteral("Autosave"))->isChecked());
    pushScopeData(threeSamples());
    ASSERT_TRUE(commandLineSettled());
    EXPECT_TRUE(files(outDir).isEmpty());
    EXPECT_TRUE(files(dir.path()).isEmpty());
}

TEST_F(MonitorActions, AutosaveWritesOneFilePerDisplayedValueNoneWhileHeld)
{
    openWindow();
    waitForTitles();
    ASSERT_TRUE(startAutosave(outDir));
    ASSERT_TRUE(checkBox(QStringLiteral("Autosave"))->isChecked());

    // Every value the monitor displays gives a file (the controller may send
    // a value more than once; two in the same millisecond share a name).
    auto *scope = find<melix::NexalBinaryParameter>(QStringLiteral("laser2:scope:data"));
    QSignalSpy deliveries(scope, qOverload<QByteArray>(&melix::NexalBinaryParameter::valueChanged));
    // Sent without an explicit push, so that the subscription alone delivers the value and extra
    // deliveries are kept low.
    pushScopeData(threeSamples(), false);
    pushScopeData(threeSamples(1.0f), false);
    ASSERT_TRUE(waitFor([&] { return files(outDir).size() >= 2; }));
    // An upper limit instead of an exact number: each delivery writes at most one file, and two of
    // the same millisecond write to the same name.
    EXPECT_LE(files(outDir).size(), deliveries.count());
    // The slash of the serial number becomes an underscore while its blank stays, giving "A_B 1".
    // In the channel texts the blanks are replaced, so "In (mV)" becomes "In_(mV)". The time ends
    // in three digits for the milliseconds.
    const QRegularExpression name(
        QStringLiteral("^A_B 1-Scan_\\(V\\)_In_\\(mV\\)_Out_\\(V\\)_\\d{6}_\\d\\d-\\d\\d-\\d\\d-\\d{3}\\.csv$"));
    for (const QString &file : files(outDir))
        EXPECT_TRUE(name.match(file).hasMatch()) << file.toStdString();
    const std::vector<QStringList> rows =
        signaldisplaytest::readDelimited(outDir + QLatin1Char('/') + files(outDir).last(), "semicolon");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows.at(0).contains(QStringLiteral("Out (V)"))) << rows.at(0).join(QLatin1Char('|')).toStdString();

    // Held: values are neither shown nor saved.
    checkBox(QStringLiteral("Hold"))->setChecked(true);
    const int beforeHold = files(outDir).size();
    // Cleared so that the count below proves that the held value did arrive; otherwise a lost
    // delivery would look like a working hold.
    deliveries.clear();
    pushScopeData(threeSamples(2.0f), false);
    ASSERT_TRUE(commandLineSettled());
    EXPECT_GE(deliveries.count(), 1);
    EXPECT_EQ(files(outDir).size(), beforeHold);
    checkBox(QStringLiteral("Hold"))->setChecked(false);

    // An x-channel name with path separators keeps the file in the folder.
    auto *xName = find<melix::NexalStringParameter>(QStringLiteral("laser2:scope:channelx:name"));
    QSignalSpy arrived(xName, qOverload<QString>(&melix::NexalStringParameter::valueChanged));
    pushValue("laser2:scope:channelx:name", testpeer::Literal::quote("../up/x"));
    ASSERT_TRUE(waitFor([&] { return !arrived.isEmpty(); }));
    pushScopeData(threeSamples(3.0f), false);
    // The slashes of "../up/x" are replaced and the dots stay, so the name holds ".._up_x", which
    // is no longer a path. The two checks that follow look for a file or folder created next to
    // the chosen one.
    ASSERT_TRUE(waitFor([&] { return files(outDir).filter(QStringLiteral("-.._up_x_(V)_")).size() >= 1; }))
        << files(outDir).join(',').toStdString();
    EXPECT_TRUE(files(dir.path()).isEmpty());
    EXPECT_FALSE(QDir(dir.path() + QStringLiteral("/up")).exists());

    // Off: no more files.
    checkBox(QStringLiteral("Autosave"))->setChecked(false);
    // Values still under way may be saved late, so they are let through before the files are
    // counted.
    ASSERT_TRUE(commandLineSettled());
    const int beforeOff = files(outDir).size();
    pushScopeData(threeSamples(4.0f), false);
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(files(outDir).size(), beforeOff);
}

TEST_F(MonitorActions, LockCandidateFilterOpensTheDialogOnTheHeadsFilter)
{
    // Type 2 leads to the edge filter, whose spin box is bound to the minimum distance. Type 0,
    // pushed further down, leads to the peak filter with its "top" box.
    peer->setValue("laser2:dl:lock:type", "2");
    openWindow();
    waitForCached(QStringLiteral("laser2:dl:lock:type"), 2);
    QAction *filter = action(QStringLiteral("Lock Candidate Filter"));
    ASSERT_TRUE(filter);
    EXPECT_FALSE(filter->isVisible()) << "only with the lock-candidates tool";
    takeCandidatesTool();
    EXPECT_TRUE(filter->isVisible());

    QString separation;
    QString title;
    bool modal = false;
    ModalDialogHelper helper(
        [&](QWidget *w) {
            title = w->windowTitle();
            modal = w->isModal();
            // The bound parameter is noted while the dialog is open, since its widgets may be gone
            // once trigger() has returned.
            if (auto *spin = w->findChild<MelixSpinBox *>())
                separation = spin->nexalObjectName();
            static_cast<QDialog *>(w)->reject();
        },
        ModalDialogHelper::ofType<CandidateFilterDialog>());
    filter->trigger();
    ASSERT_TRUE(helper.done());
    EXPECT_TRUE(modal);
    EXPECT_EQ(title, QStringLiteral("Please configure Lock Candidate Filter ..."));
    EXPECT_EQ(separation, QStringLiteral("laser2:dl:lock:candidate-filter:edge-min-distance"));

    // A peak lock offers the peak filter of the same head.
    pushValue("laser2:dl:lock:type", "0");
    waitForCached(QStringLiteral("laser2:dl:lock:type"), 0);
    QString top;
    ModalDialogHelper again(
        [&](QWidget *w) {
            if (auto *box = w->findChild<MelixCheckBox *>(QStringLiteral("top")))
                top = box->nexalObjectName();
            static_cast<QDialog *>(w)->reject();
        },
        ModalDialogHelper::ofType<CandidateFilterDialog>());
    // The same action is used again, so the kind of filter has to be chosen from the current type
    // when the dialog opens, not when the menu is built.
    filter->trigger();
    ASSERT_TRUE(again.done());
    EXPECT_EQ(top, QStringLiteral("laser2:dl:lock:candidate-filter:top"));
}

// The wide-scan display of head 2 with a recorder that holds three samples.
class WideScanActions : public MonitorActions
{
protected:
    void SetUp() override
    {
        MonitorActions::SetUp();
        if (HasFatalFailure())
            return;
        using testpeer::Literal;
        peer->setValue("laser2:recorder:data:channelx:name", Literal::quote("Scan"));
        peer->setValue("laser2:recorder:data:channelx:unit", Literal::quote("V"));
        peer->setValue("laser2:recorder:data:channel1:name", Literal::quote("In"));
        peer->setValue("laser2:recorder:data:channel1:unit", Literal::quote("mV"));
        peer->setValue("laser2:recorder:data:channel2:name", Literal::quote("Out"));
        peer->setValue("laser2:recorder:data:channel2:unit", Literal::quote("V"));
        // Must agree with the 3 in the handler below, which serves the samples with the numbers 0
        // to 2.
        peer->setValue("laser2:recorder:data:recorded-sample-count", "3");
        peer->setValue("laser2:recorder:state", "0");
        peer->setValue("laser2:wide-scan:continuous-mode", "#f");
        // Answers from the start number up to the end of the recording; the arguments after the
        // first are not looked at. Start 0 gives x 0, 0.5, 1 with y 0, 1, 2 and Y 0, -1, -2. A
        // start of 3 or more gives a count of 0 and empty blocks instead of a negative count.
        peer->setCommandHandler("laser2:recorder:data:get-data", [](const std::vector<std::string> &arguments) {
            const int start = std::stoi(arguments.at(0));
            const int count = std::max(0, 3 - start);
            QByteArray x, y, y2;
            for (int n = start; n < start + count; ++n) {
                x += blocktest::float32(0.5f * n);
                y += blocktest::float32(static_cast<float>(n));
                y2 += blocktest::float32(-static_cast<float>(n));
            }
            // The index block is eight bytes: the start number in the first four and the count in
            // the last four, both little-endian.
            QByteArray index(8, '\0');
            qToLittleEndian<qint32>(start, index.data());
            qToLittleEndian<qint32>(count, index.data() + 4);
            const QByteArray value = blocktest::block('i', index) + blocktest::block('x', x)
                                     + blocktest::block('y', y) + blocktest::block('Y', y2);
            return testpeer::Literal::binary(value.toStdString());
        });
    }

    void openWideScan()
    {
        openWindow("1:DL-SHG 2:DL", {1}, true);
        if (HasFatalFailure())
            return;
        // The right axis is awaited as well, because the name of channel 2 goes into the file
        // name.
        ASSERT_TRUE(waitFor([&] {
            return monitor->plot()->axisTitle(QwtPlot::yLeft).text() == QStringLiteral("In (mV)")
                   && monitor->plot()->axisTitle(QwtPlot::yRight).text() == QStringLiteral("Out (V)")
                   && monitor->plot()->axisTitle(QwtPlot::xBottom).text() == QStringLiteral("Scan (V)");
        }));
    }

    // The controller's recorder state, pushed and arrived here.
    void setState(int value)
    {
        auto *state = find<melix::NexalIntParameter>(QStringLiteral("laser2:recorder:state"));
        // The recorder's states matter as a sequence, so each one has to arrive before the next is
        // sent; otherwise a short state could be skipped.
        QSignalSpy arrived(state, qOverload<int>(&melix::NexalIntParameter::valueChanged));
        pushValue("laser2:recorder:state", std::to_string(value));
        ASSERT_TRUE(waitFor([&] {
            for (const QList<QVariant> &values : arrived)
                if (values.at(0).toInt() == value)
                    return true;
            return false;
        })) << value;
    }

    static int openExportDialogs()
    {
        int open = 0;
        // The export dialogs are top-level windows, so they are not found below the monitor.
        // Hidden ones are left out, as a closed dialog may exist for a while longer.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (qobject_cast<WideScanDataExportDialog *>(widget) && widget->isVisible())
                ++open;
        return open;
    }

    // Runs the message box the action shows; its title and text.
    QPair<QString, QString> boxOf(const std::function<void()> &action)
    {
        QPair<QString, QString> shown;
        // The helper is created before the action runs, because the message box blocks inside it.
        // If no box appears, both strings stay empty and the expectation on done() reports it.
        ModalDialogHelper helper(
            [&](QWidget *w) {
                auto *box = static_cast<QMessageBox *>(w);
                shown = qMakePair(box->windowTitle(), box->text());
                box->accept();
            },
            ModalDialogHelper::ofType<QMessageBox>());
        action();
        EXPECT_TRUE(helper.done());
        return shown;
    }
};

TEST_F(WideScanActions, ManualExportWhileRecordingIsRefused)
{
    openWideScan();
    // State 2 stands for a running recording here, and 0 for an idle recorder.
    setState(2);
    QAction *exportData = action(QStringLiteral("Export Data"));
    ASSERT_TRUE(exportData);
    const auto shown = boxOf([&] { exportData->trigger(); });
    EXPECT_EQ(shown.first, QStringLiteral("Data export not possible"));
    EXPECT_EQ(shown.second, QStringLiteral("Please wait with export until recording is finished."));
    EXPECT_EQ(openExportDialogs(), 0);
    ASSERT_TRUE(commandLineSettled());
    // The refusal comes before any data is asked for. The pattern has no opening bracket, so it
    // finds the command in any form.
    EXPECT_EQ(receivedCount("laser2:recorder:data:get-data"), 0);

    // Idle: the modal export dialog asks for the file and writes it.
    setState(0);
    const QString path = outDir + QStringLiteral("/manual.csv");
    ModalDialogHelper chooser(
        [&](QWidget *w) {
            static_cast<QFileDialog *>(w)->selectFile(path);
            static_cast<QDialog *>(w)->accept();
        },
        ModalDialogHelper::ofType<QFileDialog>());
    ModalDialogHelper done(ModalDialogHelper::accept(), ModalDialogHelper::ofType<QMessageBox>());
    exportData->trigger();
    EXPECT_TRUE(chooser.done());
    EXPECT_EQ(signaldisplaytest::readDelimited(path, "semicolon").size(), 4u);
}

TEST_F(WideScanActions, AutosaveInContinuousModeIsRefused)
{
    peer->setValue("laser2:wide-scan:continuous-mode", "#t");
    openWideScan();
    auto *continuous = find<melix::NexalBoolParameter>(QStringLiteral("laser2:wide-scan:continuous-mode"));
    // The value is asked for explicitly and then awaited in the cache, so the refusal does not
    // depend on whether the window has already read it.
    ASSERT_TRUE(continuous->query());
    ASSERT_TRUE(waitFor([&] { return continuous->synchronousGetCachedBoolParam(); }));
    QCheckBox *box = checkBox(QStringLiteral("Autosave"));
    ASSERT_TRUE(box);
    const auto shown = boxOf([&] { box->setChecked(true); });
    EXPECT_EQ(shown.first, QStringLiteral("Not possible"));
    EXPECT_EQ(shown.second, QStringLiteral("Autosave not possible with wide-scan in continuous-mode"));
    EXPECT_FALSE(box->isChecked());
}

TEST_F(WideScanActions, AFinishedRecordingIsSavedOnce)
{
    openWideScan();
    ASSERT_TRUE(startAutosave(outDir));
    ASSERT_TRUE(checkBox(QStringLiteral("Autosave"))->isChecked());
    auto *autosaveState =
        find<melix::NexalParameter>(QStringLiteral("VirtualBool.Laser2.Wide-Scan.Autosave"));
    // The virtual object is looked at only if it exists; the rest of the test does not depend on
    // it.
    if (autosaveState) {
        EXPECT_EQ(autosaveState->synchronousGetParamCachedVariant(), QVariant(true));
    }

    // 1, 0 without a recording seen: nothing.
    setState(1);
    setState(0);
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(openExportDialogs(), 0);
    EXPECT_TRUE(files(outDir).isEmpty());

    // 2, 1, 0: one file, named after the serial number and the channels.
    setState(2);
    setState(1);
    setState(0);
    // The file may exist while the export dialog is still at work, so both are awaited. The file
    // is counted again once the line has settled, which would reveal a second save.
    ASSERT_TRUE(waitFor([&] { return files(outDir).size() == 1 && openExportDialogs() == 0; }));
    ASSERT_TRUE(commandLineSettled());
    ASSERT_EQ(files(outDir).size(), 1);
    const QString file = files(outDir).first();
    // Here the blank of the serial number is replaced too, giving "A_B_1", and the time ends with
    // the seconds, unlike the names of the signal display's autosave.
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("^A_B_1-Scan_\\(V\\)_In_\\(mV\\)_Out_\\(V\\)_\\d{6}_\\d\\d-\\d\\d-\\d\\d\\.csv$"))
                    .match(file)
                    .hasMatch())
        << file.toStdString();
    const std::vector<QStringList> rows = signaldisplaytest::readDelimited(outDir + QLatin1Char('/') + file, "semicolon");
    ASSERT_EQ(rows.size(), 4u);
    // The last row is the sample with number 2: x is 0.5 * 2 = 1, y is 2 and Y is -2.
    EXPECT_EQ(rows.at(3).mid(0, 3), QStringList({"1", "2", "-2"}));
}

} // namespace
