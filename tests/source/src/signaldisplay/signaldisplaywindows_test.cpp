// The four signal-display windows of a laser head and the monitor records
// they build: titles, applicability, the records' paths, tool choices and
// signal lists, the jobs, retitling, and the compiled-in factory settings.

#include <SignalDisplay/fhgsignaldisplaywindow.h>
#include <SignalDisplay/mastersignaldisplaywindow.h>
#include <SignalDisplay/quorixmonitor.h>
#include <SignalDisplay/quorixmonitorconfigurationbuilders.h>
#include <SignalDisplay/shgsignaldisplaywindow.h>
#include <DeviceControlBuilder/signalcatalogue.h>
#include <SignalDisplay/widescandisplaywindow.h>

#include <DeviceControlBuilder/kyrprovirtualnexalobjectscomponent.h>
#include <DeviceControlBuilder/systemmodel.h>
#include <MelixGui/guicomponent.h>
#include <MelixPlot/melixplot.h>
#include <WindowComponents/coloredribbonwidget.h>
#include <WindowComponents/lasercolorgovernor.h>

#include "melixtest/productdevice.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

using Config = QuorixMonitorConfiguration;

// Selects which of the four window classes make() creates.
enum Kind { Master, Shg, Fhg, WideScan };

// The micro sign is given by its code point, so the expected labels don't depend on the encoding
// of the source file.
const QChar micro(0x00b5);

// The fixture sets up what the windows draw on: settings, a main window, the colour governor and
// the virtual objects. A test gets a bare component from make(), or one that has been given a
// system model from applied(). The widget exists only after a model that suits the window.
class SignalDisplayWindows : public melixtest::ProductDevice
{
protected:
    void SetUp() override
    {
        ProductDevice::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(settingsDir.isValid());
        // The INI file lives in a temporary folder, so user settings stay untouched and Jobs can
        // read back the keys that closing a window stores.
        settings = std::make_unique<QSettings>(settingsDir.filePath(QStringLiteral("main.ini")), QSettings::IniFormat);
        // The pool gets only a raw pointer; the fixture keeps ownership and must keep the settings
        // alive as long as the pool may use them.
        pool->setMainSettings(settings.get());
        mainWindow = std::make_unique<QWidget>();
        pool->setMainWindow(mainWindow.get());
        auto *governor = new LaserColorGovernor(pool.get(), mainWindow.get());
        pool->addResource(governor, LaserColorGovernor::resourceId);
        virtualObjects = std::make_unique<KYRProVirtualNexalObjectsComponent>(pool.get(), nullptr);
        // The lock paths checked below name objects such as
        // VirtualBool.Laser2DlLockEnabledAndLocked, so this component runs its setup job before
        // any window is made.
        ASSERT_TRUE(virtualObjects->execute(melix::jobSetup));
    }

    void TearDown() override
    {
        // Closing deletes each window's widget while settings and pool still exist. The QPointer
        // skips components that are already gone.
        for (const QPointer<TransientQuorixMonitorDockWidgetGuiComponent> &window : windows)
            if (window)
                window->executeJob(melix::jobClose);
        // The windows are children of the main window.
        mainWindow.reset();
        // The component was built on the pool, so it goes before the base TearDown().
        virtualObjects.reset();
        ProductDevice::TearDown();
        // The settings go last because the pool was handed their bare pointer.
        settings.reset();
    }

    // Creates the component without a model, so it has no widget yet, and lists it so that
    // TearDown() closes it. The last constructor argument is null, yet the component ends up with
    // the main window as parent, as KeysTypesAndFactoryFiles checks.
    TransientQuorixMonitorDockWidgetGuiComponent *make(Kind kind, int laser)
    {
        TransientQuorixMonitorDockWidgetGuiComponent *window = nullptr;
        switch (kind) {
        case Master:
            window = new MasterSignalDisplayWindow(pool.get(), laser, nullptr);
            break;
        case Shg:
            window = new ShgSignalDisplayWindow(pool.get(), laser, nullptr);
            break;
        case Fhg:
            window = new FhgSignalDisplayWindow(pool.get(), laser, nullptr);
            break;
        case WideScan:
            window = new WideScanDisplayWindow(pool.get(), laser, nullptr);
            break;
        }
        windows.append(window);
        return window;
    }

    // The window of that kind and head after the model was applied.
    TransientQuorixMonitorDockWidgetGuiComponent *applied(Kind kind, int laser, const QString &model,
                                                          int userLevel = 3, const QMap<int, bool> &fittings = {})
    {
        TransientQuorixMonitorDockWidgetGuiComponent *window = make(kind, laser);
        // The second argument becomes the settings group with space and slash replaced: head 1
        // gives "DL pro/1" and hence "DL_pro_1".
        window->updateSystemModel(SystemModel(model, fittings, userLevel), QStringLiteral("DL pro/%1").arg(laser));
        return window;
    }

    // The window's widget is a ribbon that holds the monitor as its content. qobject_cast passes
    // null through, so a component without a widget yields null here instead of a crash.
    static QuorixMonitor *monitorOf(TransientQuorixMonitorDockWidgetGuiComponent *window)
    {
        auto *ribbon = qobject_cast<ColoredRibbonWidget *>(window->widget());
        return ribbon ? qobject_cast<QuorixMonitor *>(ribbon->contentWidget()) : nullptr;
    }

    static LaserModel laserOf(const QString &model, int laser, int userLevel = 3)
    {
        // Heads are looked up by their number, not by position: in "3:DL" the only head is found
        // under 3. A missing head gives a default-made LaserModel rather than an error.
        return SystemModel(model, {}, userLevel).lasers().value(uint(laser));
    }

    QTemporaryDir settingsDir;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<QWidget> mainWindow;
    std::unique_ptr<KYRProVirtualNexalObjectsComponent> virtualObjects;
    // Deleting the main window can delete these components too; the QPointers then turn null
    // instead of dangling.
    QList<QPointer<TransientQuorixMonitorDockWidgetGuiComponent>> windows;
};

TEST_F(SignalDisplayWindows, TitlesAndApplicability)
{
    // The rows fix the title rules. One plain head gives the bare title, several heads add " -
    // Laser n", and an SHG head turns the main display into "Master Signal Display" without a
    // number, even beside a second head. The other rows check when a head gets no window at all.
    const struct
    {
        const char *name;
        Kind kind;
        int laser;
        const char *model;
        int userLevel;
        bool orvalin;
        const char *title; // null: no window
    } cases[] = {
        {"one head", Master, 1, "1:DL", 3, false, "Signal Display"},
        {"second of two heads", Master, 2, "1:DL 2:DL", 3, false, "Signal Display - Laser 2"},
        {"first of two heads", Master, 1, "1:DL 2:DL", 3, false, "Signal Display - Laser 1"},
        {"SHG head alone", Master, 1, "1:DL-SHG", 3, false, "Master Signal Display"},
        {"SHG head of two", Master, 1, "1:DL-SHG 2:DL", 3, false, "Master Signal Display"},
        {"wide scan, one head", WideScan, 1, "1:DL", 3, false, "Wide Scan Display"},
        {"wide scan, two heads", WideScan, 2, "1:DL-SHG 2:DL", 3, false, "Wide Scan Display - Laser 2"},
        {"SHG display", Shg, 1, "1:DL-SHG", 3, false, "SHG Signal Display"},
        {"FHG display", Fhg, 1, "1:DL-FHG", 3, false, "FHG Signal Display"},
        {"SHG display of an FHG head", Shg, 1, "1:DL-FHG", 3, false, "SHG Signal Display"},
        {"SHG display without SHG", Shg, 2, "1:DL-SHG 2:DL", 3, false, nullptr},
        {"FHG display without FHG", Fhg, 1, "1:DL-SHG", 3, false, nullptr},
        {"head not in the model", Master, 2, "1:DL", 3, false, nullptr},
        {"wide scan, head not in the model", WideScan, 3, "1:DL 2:DL", 3, false, nullptr},
        {"reduced DPSS view", Master, 1, "1:DPSS-SHG", 3, false, nullptr},
        {"reduced DPSS view, SHG", Shg, 1, "1:DPSS-SHG", 3, false, nullptr},
        {"internal DPSS view", Master, 1, "1:DPSS", 0, false, "Signal Display"},
        {"automatic-mode fitting", Master, 1, "1:DL", 3, true, nullptr},
        {"automatic-mode fitting, wide scan", WideScan, 1, "1:DL", 3, true, nullptr},
    };
    for (const auto &c : cases) {
        // All cases share one loop, so the trace adds the case name to a failure message.
        SCOPED_TRACE(c.name);
        QMap<int, bool> fittings;
        // The fitting is put in the map only when set; otherwise the model gets an empty map
        // rather than an entry with false.
        if (c.orvalin)
            fittings.insert(0, true);
        TransientQuorixMonitorDockWidgetGuiComponent *window =
            applied(c.kind, c.laser, QString::fromLatin1(c.model), c.userLevel, fittings);
        if (!c.title) {
            EXPECT_EQ(window->widget(), nullptr);
            // With no window built, the component still carries its default title, which shows
            // that no title was set either.
            EXPECT_EQ(window->title(), QStringLiteral("WidgetGuiComponent"));
            continue;
        }
        // A failed ASSERT ends the whole test, not just this case. It is needed here because the
        // following lines use the widget.
        ASSERT_NE(window->widget(), nullptr);
        EXPECT_EQ(window->title(), QString::fromLatin1(c.title));
        EXPECT_EQ(window->widget()->windowTitle(), QString::fromLatin1(c.title));
        // Even with a main window behind it, the display is a separate top-level window.
        EXPECT_TRUE(window->widget()->isWindow());
        EXPECT_TRUE(window->widget()->isHidden()) << "created hidden";
        EXPECT_EQ(window->settingsGroup(), QStringLiteral("DL_pro_%1").arg(c.laser));
        ASSERT_NE(monitorOf(window), nullptr);
        EXPECT_EQ(monitorOf(window)->laser(), c.laser);
    }
}

TEST_F(SignalDisplayWindows, KeysTypesAndFactoryFiles)
{
    const struct
    {
        Kind kind;
        int type;
        const char *shown;
        const char *factory;
    } cases[] = {
        {Master, 19, "QuorixMonitorWidgetShown", ":/config/signal_display_factory_settings.ini"},
        {WideScan, 20, "WideScanQuorixMonitor", ":/config/wide_scan_display_factory_settings.ini"},
        {Shg, 21, "ShgQuorixMonitor2DockWidgetShown", ":/config/shg_signal_display_factory_settings.ini"},
        {Fhg, 22, "FhgQuorixMonitor2DockWidgetShown", ":/config/fhg_signal_display_factory_settings.ini"},
    };
    for (const auto &c : cases) {
        // No model is applied, so type, key, factory file and parent must be right before any
        // widget exists.
        TransientQuorixMonitorDockWidgetGuiComponent *window = make(c.kind, 2);
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(window->componentType(), c.type);
        EXPECT_EQ(window->shownKeyName(), QString::fromLatin1(c.shown));
        EXPECT_EQ(window->factorySettings(), QString::fromLatin1(c.factory));
        EXPECT_EQ(window->parent(), mainWindow.get());
        EXPECT_TRUE(QFile::exists(window->factorySettings())) << "compiled in";
        QSettings factory(window->factorySettings(), QSettings::IniFormat);
        // QSettings reports NoError for a missing file as well, so only the key lookup on the next
        // line proves that content was read.
        EXPECT_EQ(factory.status(), QSettings::NoError);
        EXPECT_TRUE(factory.contains(QStringLiteral("Plot/Appearance/BackgroundColor")));
    }

    // The monitor reads its factory plot settings: the dark background.
    TransientQuorixMonitorDockWidgetGuiComponent *window = applied(Master, 1, QStringLiteral("1:DL"));
    ASSERT_TRUE(monitorOf(window));
    // The colour has to travel from the factory file through the monitor to the plot canvas, so
    // this covers the loading and not just the file.
    EXPECT_EQ(monitorOf(window)->plot()->canvasBackground().color(), QColor(QStringLiteral("#1b1e21")));
}

TEST_F(SignalDisplayWindows, Jobs)
{
    TransientQuorixMonitorDockWidgetGuiComponent *window = applied(Master, 1, QStringLiteral("1:DL"));
    // The QPointer turns null when the widget is deleted, which lets the later check tell a
    // deleted widget from one merely dropped.
    QPointer<QWidget> widget = window->widget();
    ASSERT_TRUE(widget);
    // The return value tells whether the job was handled: process and close give true, while setup
    // and an unknown job give false. Neither setup nor process may replace the widget.
    EXPECT_FALSE(window->executeJob(melix::jobSetup));
    EXPECT_EQ(window->widget(), widget.data());
    EXPECT_TRUE(window->executeJob(melix::jobProcess));
    EXPECT_EQ(window->widget(), widget.data());
    EXPECT_FALSE(window->executeJob("anything"));

    // Windows are created hidden, so the widget is shown first; the close job then has a true
    // state to store.
    widget->show();
    EXPECT_TRUE(window->executeJob(melix::jobClose));
    EXPECT_EQ(window->widget(), nullptr);
    EXPECT_TRUE(widget.isNull()) << "deleted";
    // The key joins the settings group "DL_pro_1" and the window's own shown key.
    EXPECT_TRUE(settings->value(QStringLiteral("DL_pro_1/QuorixMonitorWidgetShown")).toBool());
    EXPECT_FALSE(settings->contains(QStringLiteral("DL_pro_1/LaserColor")))
        << "the signal displays do not store the laser colour";

    // Each model rebuilds the window; a model without the head leaves none.
    window->updateSystemModel(SystemModel(QStringLiteral("1:DL"), {}, 3), QStringLiteral("DL pro"));
    // The component outlives its closed widget and builds a new one from the next model.
    QPointer<QWidget> first = window->widget();
    ASSERT_TRUE(first);
    // The model is the same as before, yet the old widget must still be deleted and replaced.
    window->updateSystemModel(SystemModel(QStringLiteral("1:DL"), {}, 3), QStringLiteral("DL pro"));
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(window->widget());
    // The component belongs to head 1 and this model has only head 2, so the old widget goes and
    // none follows.
    window->updateSystemModel(SystemModel(QStringLiteral("2:DL"), {}, 3), QStringLiteral("DL pro"));
    EXPECT_EQ(window->widget(), nullptr);
}

TEST_F(SignalDisplayWindows, Retitling)
{
    TransientQuorixMonitorDockWidgetGuiComponent *early = make(Master, 2);
    early->onLaserHeadIdentifierChange(2, QStringLiteral("Lab A")); // no window yet: nothing happens

    // Two heads are in the model so that the title starts as "Signal Display - Laser 2", which the
    // last check of this test compares.
    TransientQuorixMonitorDockWidgetGuiComponent *master = applied(Master, 2, QStringLiteral("1:DL 2:DL"));
    TransientQuorixMonitorDockWidgetGuiComponent *shg = applied(Shg, 1, QStringLiteral("1:DL-SHG 2:DL"));
    ASSERT_TRUE(master->widget() && shg->widget());

    // The rows run in order on the same two windows, so each starts from the title the row before
    // left. An empty identifier brings back a default title, and one meant for another head
    // changes nothing: the third row still expects the second row's text. The outer blanks are
    // part of the expected titles.
    const struct
    {
        TransientQuorixMonitorDockWidgetGuiComponent *window;
        int index;
        const char *identifier;
        const char *expected;
    } cases[] = {
        {master, 2, "Lab A", "Lab A - Signal Display "},
        {master, 2, "", " Laser 2 - Signal Display "},
        {master, 1, "Other head", " Laser 2 - Signal Display "},
        {shg, 1, "Lab B", "SHG Signal Display - Lab B"},
        {shg, 1, "", "SHG Signal Display"},
        {shg, 2, "Other head", "SHG Signal Display"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        c.window->onLaserHeadIdentifierChange(c.index, QString::fromLatin1(c.identifier));
        EXPECT_EQ(c.window->widget()->windowTitle(), QString::fromLatin1(c.expected));
    }
    EXPECT_EQ(master->title(), QStringLiteral("Signal Display - Laser 2")) << "the title itself stays";
}

TEST_F(SignalDisplayWindows, MasterConfiguration)
{
    const LaserModel head2 = laserOf(QStringLiteral("1:DL 2:DL"), 2);
    const ControllerModel controller(QStringLiteral("PDH1"));
    // The record is built directly from the models here, without a window or monitor.
    const std::unique_ptr<Config> config = createMasterQuorixMonitorConfiguration(head2, controller);

    // Lockable master: candidates tool and lock controls in XY, lock kind 1 too.
    const ToolChoice zoom = ToolChoice().addTool(0);
    // The tool choices are looked up by lock kind first and display mode second. The size counts
    // lock kinds, so a lockable master has 0 and 1.
    EXPECT_EQ(config->toolChoices.size(), 2);
    // Under lock kind 0 only mode 0 gets the second tool and the lock controls; modes 1 and 2 are
    // left with zoom.
    EXPECT_EQ(config->toolChoice(0, 0), ToolChoice().addTool(0).addTool(1).setLockControlsVisible(true));
    EXPECT_EQ(config->toolChoice(0, 1), zoom);
    EXPECT_EQ(config->toolChoice(0, 2), zoom);
    for (int mode : {0, 1, 2})
        EXPECT_EQ(config->toolChoice(1, mode), ToolChoice().addTool(0).setLockControlsVisible(true)) << mode;

    // The expected text has dots between the parts and the ending open-close, unlike its
    // neighbours with colons. The SHG and FHG records have a plain lock-enabled under the same key
    // 3.
    EXPECT_EQ(config->lockPaths.value(3), QStringLiteral("laser2.dl.lock.lock-enabled-open-close"));
    EXPECT_EQ(config->lockPaths.value(9), QStringLiteral("laser2:dl:lock:lock-without-lockpoint"));
    // The virtual names carry the head number too, so head 2 gives Laser2Dl.
    EXPECT_EQ(config->lockPaths.value(7), QStringLiteral("VirtualBool.Laser2DlLockEnabledAndLocked"));
    EXPECT_EQ(config->lockPaths.value(8), QStringLiteral("VirtualBool.Laser2DlLockEnabledAndNotLocked"));
    EXPECT_EQ(config->lockPaths.value(0), QStringLiteral("laser2:dl:lock:background-trace"));
    EXPECT_EQ(config->lockPaths.value(18), QStringLiteral("laser2:dl:lock:error-channel"));
    EXPECT_EQ(config->scopePaths.value(11), QStringLiteral("laser2:scope:data"));
    EXPECT_EQ(config->scopePaths.size(), 16);
    EXPECT_EQ(config->scanPaths.value(2), QStringLiteral("laser2:scan:output-channel"));
    // These two maps stay empty here; the wide-scan record is the one that fills them.
    EXPECT_TRUE(config->recorderPaths.isEmpty());
    EXPECT_TRUE(config->wideScanPaths.isEmpty());
    EXPECT_EQ(config->lockKind, 0);
    EXPECT_EQ(config->displayMode, 1);
    // Head 1 has no suffix and later heads append their number, so each head keeps its own
    // settings.
    EXPECT_EQ(config->settingsGroup, QStringLiteral("signal_display_settings2"));
    EXPECT_EQ(config->channel1Title, QStringLiteral("Input Trace Signal"));
    // The SHG and FHG records have this same value as their default setpoint signal but set 80 or
    // 110 as the actual one.
    EXPECT_EQ(config->setpointSignal, -100);
    EXPECT_FALSE(config->candidatesAlwaysEnabled);
    ASSERT_EQ(config->timescaleChoices.size(), 14);
    // The numbers are milliseconds: 50 µs is 0.05 and 1 s is 1000.
    EXPECT_EQ(config->timescaleChoices.first(), qMakePair(QStringLiteral("50 ") + micro + QStringLiteral("s"), 0.05));
    EXPECT_EQ(config->timescaleChoices.last(), qMakePair(QStringLiteral("1 s"), 1000.0));
    ASSERT_EQ(config->spectrumRangeChoices.size(), 11);
    // The spectrum ranges are in kilohertz, so 500 Hz is 0.5 and 1 MHz is 1000.
    EXPECT_EQ(config->spectrumRangeChoices.first(), qMakePair(QStringLiteral("500 Hz"), 0.5));
    EXPECT_EQ(config->spectrumRangeChoices.last(), qMakePair(QStringLiteral("1 MHz"), 1000.0));
    // Comparing with the catalogue ties the record to it; the check for 41 then makes sure that
    // the controller model really reached it.
    EXPECT_EQ(config->availableSignals, availableSignals(head2, controller));
    EXPECT_TRUE(config->availableSignals.contains(41)) << "the PDH signals of the controller";

    // Settings groups by head.
    EXPECT_EQ(createMasterQuorixMonitorConfiguration(laserOf(QStringLiteral("1:DL"), 1), ControllerModel())->settingsGroup,
              QStringLiteral("signal_display_settings"));
    // The suffix follows the head's number, not the number of heads: the only head of "3:DL" still
    // gets 3.
    EXPECT_EQ(createMasterQuorixMonitorConfiguration(laserOf(QStringLiteral("3:DL"), 3), ControllerModel())->settingsGroup,
              QStringLiteral("signal_display_settings3"));

    // A master that cannot be locked: only lock kind 0, zoom only, no lock controls.
    const std::unique_ptr<Config> dpss =
        createMasterQuorixMonitorConfiguration(laserOf(QStringLiteral("1:DPSS"), 1, 0), ControllerModel());
    // One entry means that lock kind 0 is the only one here, so the lookup for kind 1 must report
    // that nothing is there.
    EXPECT_EQ(dpss->toolChoices.size(), 1);
    for (int mode : {0, 1, 2})
        EXPECT_EQ(dpss->toolChoice(0, mode), zoom) << mode;
    EXPECT_FALSE(dpss->hasToolChoice(1, 0));
}

TEST_F(SignalDisplayWindows, ShgAndFhgConfigurations)
{
    // The signal lists depend on the model text: 84 appears for the -TA- models and 87 for the
    // others, 86 only for -fiber, and 113 only for heads with FHG. The second row opens the SHG
    // display of an FHG head, which still uses the shg paths.
    const struct
    {
        Kind kind;
        const char *model;
        QList<int> signalIds;
        const char *prefix;
        const char *locked;
        int setpoint;
        const char *group;
    } cases[] = {
        {Shg, "1:DL-TA-SHG-fiber", {-3, 90, 91, 85, 84, 83, 86, 82, 80, 81}, "laser1:nlo:shg:",
         "VirtualBool.Laser1ShgLockEnabledAndLocked", 80, "shg_signal_display_settings"},
        {Shg, "1:DL 2:DL-FHG", {-3, 90, 91, 85, 87, 83, 113, 82, 80, 81}, "laser2:nlo:shg:",
         "VirtualBool.Laser2ShgLockEnabledAndLocked", 80, "shg_signal_display_settings"},
        {Fhg, "1:DL-FHG-uv", {-3, 120, 121, 85, 87, 83, 113, 110, 111}, "laser1:nlo:fhg:",
         "VirtualBool.Laser1FhgLockEnabledAndLocked", 110, "fhg_signal_display_settings"},
        {Fhg, "1:DL-TA-FHG-fiber", {-3, 120, 121, 85, 84, 83, 113, 86, 112, 110, 111}, "laser1:nlo:fhg:",
         "VirtualBool.Laser1FhgLockEnabledAndLocked", 110, "fhg_signal_display_settings"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        // Character 5 of "laser2:nlo:shg:" is the head number, so one digit is cut out there and
        // the table needs no extra column.
        const int laser = QString::fromLatin1(c.prefix).mid(5, 1).toInt();
        // Unlike the master's test, this one reads the record from the monitor of a finished
        // window, so the path from model to monitor is covered as well.
        QuorixMonitor *monitor = monitorOf(applied(c.kind, laser, QString::fromLatin1(c.model)));
        ASSERT_TRUE(monitor);
        const Config &config = monitor->configuration();
        const QString prefix = QString::fromLatin1(c.prefix);
        // QList compares element by element, so the order of the signals counts, not just which
        // ones are there.
        EXPECT_EQ(config.availableSignals, c.signalIds);
        // These groups carry no head number, even for head 2 in the second row.
        EXPECT_EQ(config.settingsGroup, QString::fromLatin1(c.group));
        EXPECT_EQ(config.scopePaths.value(11), prefix + QStringLiteral("scope:data"));
        EXPECT_EQ(config.scanPaths.value(0), prefix + QStringLiteral("scan:offset"));
        EXPECT_EQ(config.lockPaths.value(3), prefix + QStringLiteral("lock:lock-enabled"));
        EXPECT_EQ(config.lockPaths.value(7), QString::fromLatin1(c.locked));
        EXPECT_TRUE(config.lockPaths.value(8).endsWith(QStringLiteral("LockEnabledAndNotLocked")));
        // Key 9 holds the lock-without-lockpoint path in the master's record. contains() is used
        // because value() would return an empty string both for a missing key and for an empty
        // path.
        EXPECT_FALSE(config.lockPaths.contains(9));
        EXPECT_EQ(config.toolChoices.size(), 1);
        // Lock controls show in every mode, but tool 1, which the master offers in mode 0, is
        // absent.
        for (int mode : {0, 1, 2})
            EXPECT_EQ(config.toolChoice(0, mode), ToolChoice().addTool(0).setLockControlsVisible(true)) << mode;
        EXPECT_EQ(config.channel1Title, QStringLiteral("Left Axis Signal"));
        EXPECT_EQ(config.channel2Title, QStringLiteral("Right Axis Signal"));
        // Two faster steps, 10 and 20 µs, come before the master's 14, so the master's first
        // value, 0.05, moves to index 2.
        ASSERT_EQ(config.timescaleChoices.size(), 16);
        EXPECT_EQ(config.timescaleChoices.at(0), qMakePair(QStringLiteral("10 ") + micro + QStringLiteral("s"), 0.01));
        EXPECT_EQ(config.timescaleChoices.at(1), qMakePair(QStringLiteral("20 ") + micro + QStringLiteral("s"), 0.02));
        EXPECT_EQ(config.timescaleChoices.at(2).second, 0.05);
        // Here the two extra ranges come at the end: the master's 11 stop at 1 MHz, and 2.5 and 5
        // MHz follow as 2500 and 5000 kHz.
        ASSERT_EQ(config.spectrumRangeChoices.size(), 13);
        EXPECT_EQ(config.spectrumRangeChoices.at(11), qMakePair(QStringLiteral("2.5 MHz"), 2500.0));
        EXPECT_EQ(config.spectrumRangeChoices.at(12), qMakePair(QStringLiteral("5 MHz"), 5000.0));
        EXPECT_TRUE(config.candidatesAlwaysEnabled);
        EXPECT_EQ(config.setpointSignal, c.setpoint);
        EXPECT_EQ(config.defaultSetpointSignal, -100);
    }
}

TEST_F(SignalDisplayWindows, WideScanConfiguration)
{
    // A Wyn head offers "Wyn Power" (70) elsewhere, never in the wide scan.
    const QString model = QStringLiteral("1:DL 2:WYN");
    // This makes sure that the catalogue does offer signal 70 for the head; without it, the later
    // check that 70 is missing would pass for no reason.
    ASSERT_TRUE(availableSignals(laserOf(model, 2), ControllerModel()).contains(70));
    QuorixMonitor *monitor = monitorOf(applied(WideScan, 2, model));
    ASSERT_TRUE(monitor);
    const Config &config = monitor->configuration();
    EXPECT_FALSE(config.availableSignals.contains(70));
    // The expected list is the catalogue's with 70 taken out, so the remaining signals must also
    // keep their order.
    QList<int> expected = availableSignals(laserOf(model, 2), ControllerModel());
    expected.removeAll(70);
    EXPECT_EQ(config.availableSignals, expected);

    // The master's record has tool choices for lock kinds 0 and 1; the wide scan uses 2 and has an
    // empty tool map.
    EXPECT_EQ(config.lockKind, 2);
    EXPECT_EQ(config.displayMode, 0) << "the wide-scan monitor always shows XY";
    EXPECT_EQ(config.settingsGroup, QStringLiteral("wide_scan_display_settings2"));
    EXPECT_TRUE(config.toolChoices.isEmpty());
    EXPECT_TRUE(config.timescaleChoices.isEmpty());
    EXPECT_TRUE(config.spectrumRangeChoices.isEmpty());
    EXPECT_EQ(config.channel1Title, QStringLiteral("Left Trace Signal"));
    EXPECT_EQ(config.channel2Title, QStringLiteral("Right Trace Signal"));
    EXPECT_EQ(config.setpointSignal, -100);
    EXPECT_FALSE(config.candidatesAlwaysEnabled);

    // Key 10 is left out on purpose: the wide scan's scope map runs from 0 to 9 and then 11, which
    // makes 11 entries against the master's 16.
    const QMap<int, QString> scope = {{0, "laser2:recorder:inputs:channel1:signal"},
                                      {1, "laser2:recorder:data:channel1:name"},
                                      {2, "laser2:recorder:data:channel1:unit"},
                                      {3, "laser2:recorder:data:channel1:signal"},
                                      {4, "laser2:recorder:inputs:channel2:signal"},
                                      {5, "laser2:recorder:data:channel2:name"},
                                      {6, "laser2:recorder:data:channel2:unit"},
                                      {7, "laser2:recorder:data:channel2:signal"},
                                      {8, "laser2:recorder:data:channelx:name"},
                                      {9, "laser2:recorder:data:channelx:unit"},
                                      {11, "laser2:recorder:data:zoom-data"}};
    // The loop looks only at expected keys, so an extra entry such as key 10 would be caught by
    // this size check alone.
    EXPECT_EQ(config.scopePaths.size(), scope.size());
    for (auto it = scope.cbegin(); it != scope.cend(); ++it)
        EXPECT_EQ(config.scopePaths.value(it.key()), it.value()) << it.key();
    // Keys 0 and 1 point at the recorder's zoom offset and amplitude, so the scan map leads to the
    // zoomed section and not to the head's scan settings.
    EXPECT_EQ(config.scanPaths.size(), 2);
    EXPECT_EQ(config.scanPaths.value(0), QStringLiteral("laser2:recorder:data:zoom-offset"));
    EXPECT_EQ(config.scanPaths.value(1), QStringLiteral("laser2:recorder:data:zoom-amplitude"));
    // Of the lock paths only key 6 is filled, and it leads to the wide scan's state text instead
    // of a lock.
    EXPECT_EQ(config.lockPaths.size(), 1);
    EXPECT_EQ(config.lockPaths.value(6), QStringLiteral("laser2:wide-scan:state-txt"));
    EXPECT_EQ(config.recorderPaths.value(0), QStringLiteral("laser2:recorder:data:get-data"));
    EXPECT_EQ(config.recorderPaths.value(1), QStringLiteral("laser2:recorder:data:recorded-sample-count"));
    EXPECT_EQ(config.recorderPaths.value(2), QStringLiteral("laser2:recorder:state"));
    EXPECT_EQ(config.wideScanPaths.value(0), QStringLiteral("laser2:wide-scan:continuous-mode"));
}

} // namespace
