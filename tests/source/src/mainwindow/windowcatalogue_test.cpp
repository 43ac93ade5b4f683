// The window catalogue: each window's type, kind, shown key and title, the
// controller windows' rebuild per model, the service window's "process" rule,
// the laser control window and the boxes of the dialog windows.

#include <MainWindow/diagnosisreportwindow.h>
#include <MainWindow/iowindow.h>
#include <MainWindow/laserconfigwindow.h>
#include <MainWindow/lockwizardwindow.h>
#include <MainWindow/motorcalibrationwindow.h>
#include <MainWindow/parameterwindow.h>
#include <MainWindow/servicewindow.h>
#include <MainWindow/zorfwindow.h>

#include <DeviceControl/kyrprodevicecontrolbuildercomponent.h>
#include <DeviceControl/laserwindowcustodian.h>
#include <DeviceControlBuilder/systemmodel.h>
#include <DeviceDescription/devicedescription.h>
#include <MelixMain/logmessagedispatcher.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalparameter.h>
#include <MelixNexal/nexalsystem.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <WindowComponents/coloredribbon.h>
#include <WindowComponents/coloredribbonwidget.h>
#include <WindowComponents/lasercolorgovernor.h>

#include "melixtest/logcapture.h"
#include "testpeer/deadline.h"
#include "testpeer/modaldialoghelper.h"
#include "testpeer/scriptedcontroller.h"

#include <QMap>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Builds by hand the surroundings a catalogue window expects: a resource pool with a system,
// settings, a plain widget as main window, the laser colours and the device control builder. The
// system has its parameter tree but no connection; tests that need one call connectToPeer().
class WindowCatalogueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The checks of a missing resource are fatal in the program; here they
        // only publish.
        melix::LogMessageDispatcher::destroy();
        melix::LogMessageDispatcher::create();
        // The policy belongs to the dispatcher just created. It is set before the pool and the
        // windows exist, so that no early message meets the default policy.
        melix::LogMessageDispatcher::instance()->setFatalErrorPolicy(
            melix::LogMessageDispatcher::FatalErrorIgnore);
        ASSERT_TRUE(settingsDir.isValid());
        DeviceDescription::registerResource();
        xml = DeviceDescription::xml();
        ASSERT_FALSE(xml.isEmpty());
        pool = std::make_unique<melix::ResourcePool>();
        system = std::make_unique<melix::NexalSystem>();
        // The tree comes from the description alone, without a controller, so tests can look up
        // parameters while disconnected.
        ASSERT_TRUE(system->buildTreeFromXml(xml));
        // The pool is given plain pointers here and below; the fixture's unique pointers stay the
        // owners and decide in TearDown() when each object goes.
        pool->setSystem(system.get(), 0);
        settings = std::make_unique<QSettings>(settingsDir.filePath(QStringLiteral("main.ini")),
                                               QSettings::IniFormat);
        pool->setMainSettings(settings.get());
        // Has to be in the pool before a window is made, because the windows take it as their
        // parent.
        mainWindow = std::make_unique<QWidget>();
        pool->setMainWindow(mainWindow.get());
        governor = new LaserColorGovernor(pool.get(), mainWindow.get());
        pool->addResource(governor, LaserColorGovernor::resourceId);
        builder = new KYRProDeviceControlBuilderComponent(pool.get(), mainWindow.get());
        pool->addResource(builder, KYRProDeviceControlBuilderComponent::resourceId);
    }

    void TearDown() override
    {
        // The windows are children of the main window.
        mainWindow.reset();
        // Follows the main window, so that windows bound to parameters are gone before the
        // parameters. The settings are released further down, since a window that goes can still
        // write its geometry to them.
        system.reset();
        pool.reset();
        // Null in the tests that never connected. The controller is stopped after the system on
        // the other end has gone.
        if (peer)
            peer->stop();
        settings.reset();
        melix::LogMessageDispatcher::destroy();
    }

    void connectToPeer()
    {
        peer = std::make_unique<testpeer::ScriptedController>(
            testpeer::DeviceModel::fromString(xml.toStdString()));
        peer->start();
        // The connect is asynchronous, so the spy has to listen before it is begun.
        QSignalSpy toggled(system.get(), &melix::AbstractSystem::connectedToggled);
        ASSERT_TRUE(system->connectTcpAsync(QStringLiteral("127.0.0.1"), peer->commandPort(),
                                            peer->monitorPort()));
        // The condition looks at the recorded signals, so one that arrived before the wait began
        // counts too.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !toggled.isEmpty(); }, testpeer::kDeadlineMs));
        // The signal tells of a change only, so the state itself is checked as well.
        ASSERT_TRUE(system->isConnected());
    }

    QByteArray xml;
    // Declared before the settings, so the folder still exists when they write their file for the
    // last time.
    QTemporaryDir settingsDir;
    std::unique_ptr<testpeer::ScriptedController> peer;
    std::unique_ptr<melix::ResourcePool> pool;
    std::unique_ptr<melix::NexalSystem> system;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<QWidget> mainWindow;
    // Plain pointers to objects that SetUp() makes with the main window; the fixture does not
    // delete them itself.
    LaserColorGovernor *governor = nullptr;
    KYRProDeviceControlBuilderComponent *builder = nullptr;
};

TEST_F(WindowCatalogueTest, TypesKindsShownKeysAndTitles)
{
    // One row of the catalogue: a window and what it should report. The last field is the expected
    // laserIndex(), which need not be the head number given to the constructor.
    struct Case {
        WidgetGuiComponent *window;
        int type;
        bool laserWindow;
        const char *shownKey;
        const char *title;
        int laser;
    };
    melix::ResourcePool *p = pool.get();
    // The windows are not deleted here, since the main window is their parent. Two rows stand out:
    // the laser config window is made for head 2 but reports index 1, with the 2 showing just in
    // its key, and the key of the laser control window carries no number although its index is 2.
    const Case cases[] = {
        {new IoWindow(p), 33, false, "IOWindowShown", "IO", 1},
        {new ParameterWindow(p), 34, false, "ParameterWindowShown", "Parameters", 1},
        {new ServiceWindow(p), 35, false, "ServiceWindowShown", "Service", 1},
        {new ZorfWindow(p), 36, false, "ZORFWindowShown", "Zorf pro", 1},
        {new LaserWindowCustodian(p, 2, 27), 27, true, "LaserControlShown", "Laser Control", 2},
        {new LaserConfigWindow(p, 2), 28, true, "LaserConfigShown2", "Laser Config", 1},
        {new DiagnosisReportWindow(p, 2, 29), 29, true, "LaserDiagnosisShown2", "Laser Diagnosis", 2},
        {new MotorCalibrationWindow(p, 2, 30), 30, true, "MotorCalibrationShown2", "Motor Calibration", 2},
        {new LockWizardWindow(p, 2, 31), 31, true, "LockWizardShown2", "Lock Wizard", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(c.window->componentType(), c.type);
        // Together with the next line this checks that a window has exactly one of the two bases,
        // the head's or the controller's.
        EXPECT_EQ(dynamic_cast<LaserHeadSpecificWidget *>(c.window) != nullptr, c.laserWindow);
        EXPECT_EQ(dynamic_cast<LaserControllerSpecificWidget *>(c.window) != nullptr, !c.laserWindow);
        EXPECT_EQ(c.window->shownKey(), QString::fromLatin1(c.shownKey));
        EXPECT_EQ(c.window->title(), QString::fromLatin1(c.title));
        EXPECT_EQ(int(c.window->laserIndex()), c.laser);
        EXPECT_EQ(c.window->parent(), mainWindow.get());
    }
}

TEST_F(WindowCatalogueTest, DialogWindowsCreateNothing)
{
    LaserConfigWindow config(pool.get(), 3);
    MotorCalibrationWindow motor(pool.get(), 3, 30);
    LockWizardWindow wizard(pool.get(), 3, 31);
    // The head's own number, unlike laserIndex(), which the table above expects to be 1 for this
    // type of window.
    EXPECT_EQ(config.laserNumber(), 3);
    // The model does contain head 3, so a missing widget below cannot be put down to a missing
    // head.
    const SystemModel model(QStringLiteral("1:DL 3:DL"), QMap<int, bool>(), 3);
    for (LaserHeadSpecificWidget *window :
         std::initializer_list<LaserHeadSpecificWidget *>{&config, &motor, &wizard}) {
        window->updateSystemModel(model, QStringLiteral("DL pro"));
        // Called directly, so that neither the model nor the setup job makes a widget. These
        // windows make their dialog when they are opened.
        window->_setup();
        EXPECT_EQ(window->widget(), nullptr);
    }
}

TEST_F(WindowCatalogueTest, ControllerWindowIsRebuiltPerModelAndTitledWhileDisconnected)
{
    IoWindow window(pool.get());
    const SystemModel model(QStringLiteral("1:DL"), QMap<int, bool>(), 3);
    window.updateSystemModel(model, QStringLiteral("S/N 7"));
    ASSERT_NE(window.widget(), nullptr);
    // While disconnected there is no name to add, and the title ends in a space. When connected
    // the same window reads "IO - Lab A", as the next test shows.
    EXPECT_EQ(window.widget()->windowTitle(), QStringLiteral("IO "));
    // The slash and the space of "S/N 7" each become an underscore. A slash left in the name would
    // open a subgroup in QSettings.
    EXPECT_EQ(window.settingsGroup(), QStringLiteral("S_N_7"));
    QSignalSpy closed(&window, &LaserControllerSpecificWidget::closed);
    QSignalSpy shown(&window, &LaserControllerSpecificWidget::shown);
    window.widget()->show();
    window.widget()->close();
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(closed.count(), 1);

    // A QPointer turns null when its object is deleted. Comparing addresses would prove nothing,
    // as the new widget may be given the old one's memory.
    QPointer<QWidget> old = window.widget();
    // The same model and name as before, and the window is still rebuilt. No event loop runs
    // before the next check, so the old widget must be deleted within this call and not later.
    window.updateSystemModel(model, QStringLiteral("S/N 7"));
    EXPECT_TRUE(old.isNull());
    EXPECT_NE(window.widget(), nullptr);
    settings->sync();
    // The key is made of the settings group, the window's shown key and "Geometry".
    EXPECT_TRUE(settings->contains(QStringLiteral("S_N_7/IOWindowShownGeometry")));
}

TEST_F(WindowCatalogueTest, ControllerWindowTitleUsesLabelThenSerialWhenConnected)
{
    connectToPeer();
    // The inner quotes belong to the value: the controller's side holds strings in their quoted
    // form.
    peer->setValue("system-label", "\"Lab A\"");
    peer->setValue("serial-number", "\"SN-1\"");
    auto *label = system->findNexalObject(QStringLiteral("system-label"),
                                          &melix::NexalStringParameter::staticMetaObject);
    auto *serial = system->findNexalObject(QStringLiteral("serial-number"),
                                           &melix::NexalStringParameter::staticMetaObject);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(serial, nullptr);
    // Setting a value on the controller does not by itself bring it into the system. Reading both
    // here makes sure the window finds them when it forms its title.
    static_cast<melix::NexalStringParameter *>(label)->synchronousGetStringParam();
    static_cast<melix::NexalStringParameter *>(serial)->synchronousGetStringParam();
    IoWindow window(pool.get());
    window.updateSystemModel(SystemModel(), QStringLiteral("SN-1"));
    ASSERT_NE(window.widget(), nullptr);
    // Label and serial number are both there, and the label wins.
    EXPECT_EQ(window.widget()->windowTitle(), QStringLiteral("IO - Lab A"));

    // With an empty label the title falls back to the serial number. The label has to be read
    // again, and the window rebuilt, before the title is compared.
    peer->setValue("system-label", "\"\"");
    static_cast<melix::NexalStringParameter *>(label)->synchronousGetStringParam();
    window.updateSystemModel(SystemModel(), QStringLiteral("SN-1"));
    EXPECT_EQ(window.widget()->windowTitle(), QStringLiteral("IO - SN-1"));
}

TEST_F(WindowCatalogueTest, ZorfWindowOnlyWithAZorfBoard)
{
    ZorfWindow window(pool.get());
    // A model with a laser head but no board: the window stays without a widget, while the IO
    // window gets one from the same kind of model.
    window.updateSystemModel(SystemModel(QStringLiteral("1:DL"), QMap<int, bool>(), 3),
                             QStringLiteral("S1"));
    EXPECT_EQ(window.widget(), nullptr);
    const SystemModel withZorf(QStringLiteral("0:ZORF1 1:DL"), QMap<int, bool>(), 3);
    // Makes sure the text is understood as a Zorf board; otherwise a missing widget below would
    // point to the wrong place.
    ASSERT_TRUE(withZorf.controller().hasZorf());
    window.updateSystemModel(withZorf, QStringLiteral("S1"));
    ASSERT_NE(window.widget(), nullptr);
    EXPECT_EQ(window.widget()->windowTitle(), QStringLiteral("Zorf pro "));
}

TEST_F(WindowCatalogueTest, ServiceWindowShowsAtProcessOnlyForInternalAndServiceLevels)
{
    connectToPeer();
    // Marks the window as shown in the last session, under the group of serial number "S1".
    // Without this mark the window would have no reason to appear at the process job.
    settings->setValue(QStringLiteral("S1/ServiceWindowShown"), true);
    for (int level = 0; level <= 4; ++level) {
        SCOPED_TRACE(level);
        const melix::NexalRequestError result = system->changeUserLevel(level, QString());
        ASSERT_GE(result.code(), 0);
        ASSERT_EQ(system->userLevel(), level);
        // A new window per level, so that nothing remembered from the level before takes part.
        ServiceWindow window(pool.get());
        window.updateSystemModel(SystemModel(), QStringLiteral("S1"));
        ASSERT_NE(window.widget(), nullptr);
        ASSERT_TRUE(window.isPreviouslyShown());
        // Hidden first, so that a window visible after the job was shown by the job.
        window.widget()->hide();
        EXPECT_TRUE(window.execute(melix::jobProcess));
        // Levels 0 and 1 show the window; from 2 to 4 it stays hidden, although it was shown last
        // time. The job itself reports success in both cases.
        EXPECT_EQ(window.widget()->isVisible(), level <= 1);
        window.widget()->hide();
        window.saveWindowState();
        // The state just saved is that of a hidden window, so the mark is put back for the next
        // level.
        settings->setValue(QStringLiteral("S1/ServiceWindowShown"), true);
    }
}

// Goes from a model without head 2 to one with it: the widget is missing first and is made by the
// second update of the same component.
TEST_F(WindowCatalogueTest, LaserControlWindowFollowsItsLaserHead)
{
    LaserWindowCustodian window(pool.get(), 2, 27);
    window.updateSystemModel(SystemModel(QStringLiteral("1:DL"), QMap<int, bool>(), 3),
                             QStringLiteral("DL pro"));
    EXPECT_EQ(window.widget(), nullptr);
    window.updateSystemModel(SystemModel(QStringLiteral("1:DL 2:DL"), QMap<int, bool>(), 3),
                             QStringLiteral("DL pro (2)"));
    auto *ribbon = qobject_cast<ColoredRibbonWidget *>(window.widget());
    ASSERT_NE(ribbon, nullptr);
    EXPECT_EQ(ribbon->laserIndex(), 2);
    EXPECT_EQ(ribbon->windowTitle(), QStringLiteral("Laser 2 - Laser Control"));
    // Space and brackets are replaced one by one: in "DL pro (2)" the second space and the opening
    // bracket give the two underscores in a row.
    EXPECT_EQ(window.settingsGroup(), QStringLiteral("DL_pro__2_"));
    // The colour is changed after the window was built, so the ribbon has to follow a later change
    // and not just read the colour once.
    governor->setLaserColor(2, Qt::red);
    EXPECT_EQ(ribbon->ribbon()->styleSheet(), QStringLiteral("background:#ff0000;"));
}

// The tab texts of the laser control window's tab widget; empty without one.
QStringList laserTabTexts(const WidgetGuiComponent &window)
{
    // qobject_cast passes a null pointer through, so a missing widget, one of another type or one
    // without content ends in an empty list.
    auto *ribbon = qobject_cast<ColoredRibbonWidget *>(window.widget());
    auto *tabs = ribbon ? qobject_cast<QTabWidget *>(ribbon->contentWidget()) : nullptr;
    QStringList texts;
    for (int i = 0; tabs && i < tabs->count(); ++i)
        texts << tabs->tabText(i);
    return texts;
}

// The doubled ampersand is how Qt writes a plain one in a tab's text; a single one would mark a
// shortcut key. tabText() returns the text in this raw form.
const QStringList shgTabs{QStringLiteral("Laser"), QStringLiteral("Scan&&Lock"), QStringLiteral("ReLock"),
                          QStringLiteral("SHG"), QStringLiteral("Stabilization")};
const QStringList shgFhgTabs{QStringLiteral("Laser"), QStringLiteral("Scan&&Lock"), QStringLiteral("ReLock"),
                             QStringLiteral("SHG"),   QStringLiteral("FHG"),        QStringLiteral("Stabilization")};

// A laser control window not shown makes no tabs and binds nothing; shown,
// it makes its tabs one per pass of the event loop, each bound as it comes.
TEST_F(WindowCatalogueTest, LaserControlWindowMakesItsTabsOnceShownOnePerPass)
{
    // Counts the widgets bound to a parameter, which lets the test see when the tabs are bound. It
    // is put into the pool before the window is made.
    auto *handler = new melix::MelixObjectIntegrationHandler(pool.get(), mainWindow.get());
    pool->setIntegrationHandler(handler);
    // A parameter of head 2, used as a sample: its use count is 0 while no tab exists and above 0
    // once they do.
    auto *temperature = qobject_cast<melix::NexalParameter *>(system->findNexalObject(
        QStringLiteral("laser2:dl:tc:temp-act"), &melix::NexalParameter::staticMetaObject));
    ASSERT_NE(temperature, nullptr);

    LaserWindowCustodian window(pool.get(), 2, 27);
    window.updateSystemModel(SystemModel(QStringLiteral("1:DL 2:DL-SHG-FHG"), QMap<int, bool>(), 3),
                             QStringLiteral("DL pro"));
    auto *ribbon = qobject_cast<ColoredRibbonWidget *>(window.widget());
    ASSERT_NE(ribbon, nullptr);
    EXPECT_FALSE(window.isBuildingTabs());
    EXPECT_EQ(ribbon->contentWidget(), nullptr);
    EXPECT_TRUE(melix::findMelixObjects(ribbon).isEmpty());
    EXPECT_EQ(handler->parameterUseCount(temperature), 0);

    // The number of tabs in each pass of the event loop while they are made.
    QList<int> counts{0};
    // A timer with interval 0 fires once per pass of the event loop, which makes it a clock for
    // watching the build.
    QTimer passes;
    passes.setInterval(0);
    QObject::connect(&passes, &QTimer::timeout, [&] {
        const int count = laserTabTexts(window).size();
        // Only a changed number is recorded. Two tabs made in one pass would leave out a number,
        // giving for example 0, 1, 3.
        if (counts.isEmpty() || counts.last() != count)
            counts << count;
    });
    passes.start();
    QSignalSpy built(&window, &LaserWindowCustodian::tabsBuilt);
    ribbon->show();
    // Showing the window marks the build as begun at once, before the event loop has run.
    EXPECT_TRUE(window.isBuildingTabs());
    ASSERT_TRUE(built.wait(testpeer::kDeadlineMs));
    passes.stop();

    EXPECT_EQ(laserTabTexts(window), shgFhgTabs);
    // From none to six, one step per tab of the SHG and FHG model.
    EXPECT_EQ(counts, (QList<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_GT(handler->parameterUseCount(temperature), 0);
    EXPECT_FALSE(window.isBuildingTabs());
}

// A model arriving while the window is shown gives a new window, shown,
// with the new model's tabs.
TEST_F(WindowCatalogueTest, ANewModelRebuildsTheShownLaserControlWindow)
{
    LaserWindowCustodian window(pool.get(), 2, 27);
    window.updateSystemModel(SystemModel(QStringLiteral("2:DL-SHG"), QMap<int, bool>(), 3),
                             QStringLiteral("DL pro"));
    ASSERT_NE(window.widget(), nullptr);
    window.widget()->show();
    // The first build has to be complete here, so that the new model meets a finished window; a
    // change in the middle of a build is the subject of the next test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isBuildingTabs(); }, testpeer::kDeadlineMs));
    ASSERT_EQ(laserTabTexts(window), shgTabs);

    QPointer<QWidget> old = window.widget();
    // Placed before the update, because the new window is shown within it and its build can begin
    // there.
    QSignalSpy built(&window, &LaserWindowCustodian::tabsBuilt);
    window.updateSystemModel(SystemModel(QStringLiteral("2:DL-SHG-FHG"), QMap<int, bool>(), 3),
                             QStringLiteral("DL pro"));
    EXPECT_TRUE(old.isNull());
    ASSERT_NE(window.widget(), nullptr);
    // The new widget takes over the shown state; without that the tabs would not be made, as they
    // wait for the window to be shown.
    EXPECT_TRUE(window.widget()->isVisible());
    ASSERT_TRUE(built.wait(testpeer::kDeadlineMs));
    EXPECT_EQ(laserTabTexts(window), shgFhgTabs);
    // Exactly one tab widget directly below the window, so the rebuild has not left a second one.
    EXPECT_EQ(window.widget()->findChildren<QTabWidget *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
}

// Whatever happens to the window or the model while its tabs are made, the
// build ends with the newest model's tabs or with nothing, never with tabs of
// an older model and never on a deleted widget.
TEST_F(WindowCatalogueTest, AModelChangeOrACloseWhileTheTabsAreMadeEndsWithTheNewest)
{
    // What happens in the middle of the build, and the state expected at its end: whether the
    // window is visible and which tabs it has.
    struct Case {
        const char *what;
        std::function<void(LaserWindowCustodian &)> midway;
        bool shown;
        QStringList tabs;
    };
    // The last two cases differ. A window closed by the user stays as a hidden widget and its
    // build goes on to all six tabs; the close job deletes the widget, so no tabs remain.
    const QList<Case> cases{
        {"a new model",
         [](LaserWindowCustodian &w) {
             w.updateSystemModel(SystemModel(QStringLiteral("2:DL-SHG"), QMap<int, bool>(), 3),
                                 QStringLiteral("DL pro"));
         },
         true, shgTabs},
        {"a model without the head",
         [](LaserWindowCustodian &w) {
             w.updateSystemModel(SystemModel(QStringLiteral("1:DL"), QMap<int, bool>(), 3),
                                 QStringLiteral("DL pro"));
         },
         false, {}},
        {"the window closed by the user", [](LaserWindowCustodian &w) { w.widget()->close(); }, false,
         shgFhgTabs},
        {"the window deleted by its close job", [](LaserWindowCustodian &w) { w._close(); }, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto window = std::make_unique<LaserWindowCustodian>(pool.get(), 2, 27);
        window->updateSystemModel(SystemModel(QStringLiteral("2:DL-SHG-FHG"), QMap<int, bool>(), 3),
                                  QStringLiteral("DL pro"));
        ASSERT_NE(window->widget(), nullptr);
        // Once the second tab is made, in the pass of the event loop that
        // sees it.
        bool done = false;
        // Records that the build was still running at that moment. If it had already finished, the
        // case would pass without testing anything, so this is checked at the end.
        bool midway = false;
        QTimer passes;
        passes.setInterval(0);
        QObject::connect(&passes, &QTimer::timeout, [&] {
            // The first part makes the step happen once: after a new model the tab count climbs
            // past 2 again and would set it off a second time.
            if (done || laserTabTexts(*window).size() < 2)
                return;
            done = true;
            midway = window->isBuildingTabs();
            c.midway(*window);
        });
        passes.start();
        window->widget()->show();
        // Both parts are needed: a build that has ended counts only if the step took place in it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return done && !window->isBuildingTabs(); }, testpeer::kDeadlineMs));
        passes.stop();
        EXPECT_TRUE(midway);
        EXPECT_EQ(laserTabTexts(*window), c.tabs);
        // A deleted widget and a hidden one both give false; the tab texts above tell the two
        // apart.
        EXPECT_EQ(window->widget() && window->widget()->isVisible(), c.shown);
        if (window->widget()) {
            EXPECT_EQ(window->widget()->findChildren<QTabWidget *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
        }
        // The component goes while nothing is left to build.
        window.reset();
        // Gives a pass of the build that was left in the queue the chance to run now, within the
        // case that caused it.
        QCoreApplication::processEvents();
    }
}

TEST_F(WindowCatalogueTest, DiagnosisWindowTitleAndUserLevels)
{
    DiagnosisReportWindow window(pool.get(), 3, 29);
    window.updateSystemModel(SystemModel(QStringLiteral("3:DL"), QMap<int, bool>(), 3),
                             QStringLiteral("DL pro"));
    ASSERT_NE(window.widget(), nullptr);
    EXPECT_EQ(window.widget()->windowTitle(), QStringLiteral("Laser 3 - Laser Diagnosis"));
    // This window uses the group "default" although it was given the name "DL pro", unlike the
    // laser control window, which makes its group from that name.
    EXPECT_EQ(window.settingsGroup(), QStringLiteral("default"));
    window.open();
    EXPECT_TRUE(window.widget()->isVisible());
    // Level 1 leaves an open window alone and level 2 hides it, the same border as for the service
    // window.
    window.adaptToUserLevel(1);
    EXPECT_TRUE(window.widget()->isVisible());
    window.adaptToUserLevel(2);
    EXPECT_FALSE(window.widget()->isVisible());
}

TEST_F(WindowCatalogueTest, MotorCalibrationWithoutWavemeterSoftwareShowsABox)
{
    MotorCalibrationWindow window(pool.get(), 1, 30);
    QString title;
    QString text;
    // Made before the window is opened: open() does not return while the box is up, so the box has
    // to be read and closed from within its own event loop. The type filter is what makes the cast
    // to QMessageBox valid.
    testpeer::ModalDialogHelper helper(
        [&](QWidget *w) {
            auto *box = static_cast<QMessageBox *>(w);
            title = box->windowTitle();
            text = box->text();
            // Ends the box, which lets open() below return.
            box->accept();
        },
        testpeer::ModalDialogHelper::ofType<QMessageBox>());
    window.open();
    // Without this check a box that never appeared would show up merely as two empty texts.
    ASSERT_TRUE(helper.done());
    EXPECT_EQ(title, QStringLiteral("Motor Calibration"));
    EXPECT_EQ(text, QStringLiteral("Please start the Wavemeter Software first."));
}

TEST_F(WindowCatalogueTest, LockWizardWithoutAScopeEngineShowsABox)
{
    // No scope is set up in this fixture, so opening leads to the message instead of the wizard.
    LockWizardWindow window(pool.get(), 2, 31);
    QString title;
    QString text;
    testpeer::ModalDialogHelper helper(
        [&](QWidget *w) {
            auto *box = static_cast<QMessageBox *>(w);
            title = box->windowTitle();
            text = box->text();
            box->accept();
        },
        testpeer::ModalDialogHelper::ofType<QMessageBox>());
    // Blocks until the helper has accepted the box; title and text are filled in by then.
    window.open();
    ASSERT_TRUE(helper.done());
    EXPECT_EQ(title, QStringLiteral("Lock Wizard"));
    EXPECT_EQ(text, QStringLiteral("Lock Wizard requires a scope. Assign one to this laser head."));
}

TEST_F(WindowCatalogueTest, LaserConfigDialogIsTitledWithItsOwnLaser)
{
    // Begins before the window is made, so that messages from its construction are captured as
    // well.
    melixtest::LogCapture log;
    LaserConfigWindow window(pool.get(), 3);
    // The kept model lacks head 3: the dialog still binds to laser 3.
    window.updateSystemModel(SystemModel(QStringLiteral("1:DL"), QMap<int, bool>(), 3),
                             QStringLiteral("DL pro"));
    QString title;
    bool modal = false;
    testpeer::ModalDialogHelper helper([&](QWidget *w) {
        title = w->windowTitle();
        // Has to be read while the dialog is open; it is gone when open() returns.
        modal = w->windowModality() == Qt::ApplicationModal;
        // Closes the dialog without accepting it, which lets open() return.
        static_cast<QDialog *>(w)->reject();
    });
    window.open();
    ASSERT_TRUE(helper.done());
    EXPECT_EQ(title, QStringLiteral("Laser 3 - Laser Config"));
    EXPECT_TRUE(modal);
    // The fixture's policy lets the program go on after a fatal message, so a failed binding would
    // pass unnoticed without this look at the log.
    const QStringList fatal = log.atLeast(melix::LogMessage::FatalError);
    EXPECT_TRUE(fatal.isEmpty()) << fatal.join(QLatin1Char('\n')).toStdString();
}

} // namespace
