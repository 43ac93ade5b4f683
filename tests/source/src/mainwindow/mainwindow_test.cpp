// The main window in-process: the components it registers and their order,
// the resources, the indicators per system model, the main menu per model and
// user level, saving the configuration and the device configuration dialog,
// against the scripted controller serving the product description.

#include <MainWindow/commandlineoptions.h>
#include <MainWindow/kyrpromainmenubuttoncomponent.h>
#include <MainWindow/mainwindow.h>

#include <DeviceControl/kyrprodevicecontrolbuildercomponent.h>
#include <DeviceControlBuilder/systemmodel.h>
#include <DeviceDescription/devicedescription.h>
#include <WindowComponents/laserwindowlist.h>

#include <MelixGui/guicomponentfactory.h>
#include <MelixGui/multicomposeddialog.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/nexalcontroller.h>
#include <MelixNexal/nexalsystem.h>
#include <MelixWidgets/melixbistateled.h>
#include <MelixWidgets/melixlabel.h>

#include "programarguments.h"
#include "testpeer/deadline.h"
#include "testpeer/modaldialoghelper.h"
#include "testpeer/scriptedcontroller.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>
#include <QTest>

#include <MelixMain/melixsettings.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the event loop until the condition holds, so timers, socket traffic and queued slots on
// this thread make progress while a test waits. The result is false once timeoutMs has passed;
// callers wrap it in ASSERT where the following lines depend on the condition, and in EXPECT where
// they do not.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = testpeer::kDeadlineMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// Gives each test a controller of its own and, through start() or by hand, one main window. The
// window receives a raw pointer to the options, so the options have to stay alive until TearDown
// has deleted the window.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registered before the description is read in the next statement to build the peer's
        // device model.
        DeviceDescription::registerResource();
        peer = std::make_unique<testpeer::ScriptedController>(
            testpeer::DeviceModel::fromString(DeviceDescription::xml().toStdString()));
        // A supported firmware, so that connecting shows no box.
        peer->setValue("fw-ver", "\"3.5.0\"");
        // Started once the firmware value is in place, so even the first connection reads it. It
        // also precedes start(), which builds the command line from this peer.
        peer->start();
        // No model saved by an earlier test: the main settings live under
        // the product's name, which the window's product settings make the
        // application's name.
        QCoreApplication::setApplicationName(QStringLiteral("KYRpro"));
        melix::MelixSettings(melix::MainSettingsGroup).clear();
    }

    // Takes things down in the order window, service, peer: the window lets go of the device
    // first, and the controller it talked to stops last.
    void TearDown() override
    {
        // Null when a test made no window or the window is already gone; the QPointer clears
        // itself on deletion.
        if (window) {
            // data() is read after close(), so if closing has already destroyed the window, the
            // delete gets a null pointer and does nothing.
            window->close();
            delete window.data();
        }
        // Closing a main window (here or in the test) ended the device
        // controller's service, as the program does when it closes; the next
        // test finds it serving, as the test program's start left it.
        melix::NexalController::instance()->initialize();
        peer->stop();
    }

    // The window with the command line given; waits for its start-up jobs.
    void start(bool withHost)
    {
        // Stored in the fixture and not in a local, because the window keeps being used with these
        // options after start() has returned. The ASSERT macros below need a function that returns
        // void, which is why start() reports nothing to its caller.
        options = std::make_unique<CommandLineOptions>();
        ASSERT_EQ(options->parseArguments(programArguments(*peer, withHost)), int(CommandLineOptions::Ready));
        window = new MainWindow(options.get());
        // Resource 10 being registered serves as the sign that the start-up jobs have run. The
        // pool is looked up anew on each poll since it may still be null at first.
        ASSERT_TRUE(waitFor([&] { return pool() && pool()->getResourceAsQObject(10); }));
        // With a host the window connects by itself, so the test body starts with a live
        // connection; without one it starts disconnected and connects by hand if it needs to.
        if (withHost) {
            ASSERT_TRUE(waitFor([&] { return system() && system()->isConnected(); }));
        }
    }

    // Null without a window, which lets the wait conditions poll it at any time.
    melix::ResourcePool *pool() const { return window ? window->resourcePool() : nullptr; }
    // Null as long as there is no pool, or when system 0 is not a NexalSystem. Wait conditions
    // check for that; test bodies use it directly after start().
    melix::NexalSystem *system() const
    {
        return pool() ? qobject_cast<melix::NexalSystem *>(pool()->system<QObject>(0)) : nullptr;
    }
    // Unlike system(), this does not check the pool, so it may be called only after start() has
    // succeeded.
    KYRProMainMenuButtonComponent *mainMenu() const
    {
        return qobject_cast<KYRProMainMenuButtonComponent *>(pool()->getResourceAsQObject(9));
    }
    // Looks the builder up through the pool, so it too belongs after start().
    KYRProDeviceControlBuilderComponent *builder() const
    {
        return KYRProDeviceControlBuilderComponent::instance(pool());
    }
    // Searches the whole widget tree below the window by object name. The result is null when the
    // name is unknown or the widget is not a T, so a wrong type looks the same as a missing
    // widget.
    template <typename T = QWidget>
    T *child(const char *name) const
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }

    std::unique_ptr<testpeer::ScriptedController> peer;
    std::unique_ptr<CommandLineOptions> options;
    // Does not own the window: TearDown deletes it. Being a QPointer, it turns null if the window
    // is destroyed earlier.
    QPointer<MainWindow> window;
};

// Compares complete id sequences, so an added, missing or moved component fails the test. Whoever
// adds a component has to put its id at the right place in the expected list.
TEST_F(MainWindowTest, ComponentsRunInTheProductsOrderAndCloseInReverse)
{
    start(false);
    const QList<int> setup = window->componentFactory()->componentSequence("setup");
    // The colour governor and the window components stand where they are
    // inserted, each before the earlier ones: after the main-window settings
    // (6), before the dock widgets (7); laser 4's windows before laser 1's;
    // the style sheet (14) before the builder (13); no component 11.
    QList<int> expected{0, 1, 2, 3, 4, 5, 6, 40, 0x10018, 0x10016, 0x10015};
    // The id of a laser's component is the laser number in the upper 16 bits plus the type. The +
    // binds tighter than the streaming <<, so the sum is appended: laser 4 with type 42 gives
    // 262144 + 42 = 262186, and laser 1 with type 19 gives 65536 + 19 = 65555. Four lasers with
    // eleven types add 44 ids.
    for (int laser = 4; laser >= 1; --laser)
        for (int type : {42, 41, 29, 31, 30, 26, 28, 27, 23, 20, 19})
            expected << (laser << 16) + type;
    expected << QList<int>{39, 38, 36, 35, 34, 33, 32, 37, 18, 7, 8, 9, 10, 12, 14, 13, 15, 16, 17};
    EXPECT_EQ(setup, expected);
    EXPECT_EQ(window->componentFactory()->componentSequence("process"), expected);
    // Built by prepending, so the last component set up is the first one expected to close.
    QList<int> reversed;
    for (int id : expected)
        reversed.prepend(id);
    EXPECT_EQ(window->componentFactory()->componentSequence("close"), reversed);
    EXPECT_FALSE(setup.contains(11));
}

// The numeric ids are the contract between the components that register a resource and those that
// look it up. Where possible the entry is compared with the very widget found by name, not just
// checked for being present.
TEST_F(MainWindowTest, RegistersTheProductsResources)
{
    start(false);
    melix::ResourcePool *p = pool();
    EXPECT_EQ(p->getResourceAsQObject(1), child<QPushButton>("_MainMenuButton"));
    EXPECT_EQ(p->getResourceAsQObject(2), child<QPushButton>("_HelpButton"));
    EXPECT_EQ(p->getResourceAsQObject(3), child("_CentralDeviceControlArea"));
    EXPECT_NE(builder(), nullptr);
    EXPECT_NE(mainMenu(), nullptr);
    // The options are stored as an untyped pointer, so only the address can be compared: it must
    // be the fixture's own object, not a copy.
    EXPECT_EQ(p->getResource(11).value<void *>(), static_cast<void *>(options.get()));
    EXPECT_NE(p->getResourceAsQObject(25), nullptr);
    EXPECT_NE(p->getResourceAsQObject(26), nullptr);
    // An id without a registered resource yields an invalid QVariant.
    EXPECT_FALSE(p->getResource(7).isValid());
    EXPECT_FALSE(p->internalMode());
    EXPECT_TRUE(p->detachedDialogs());
    // Each of these ids holds a list with one window per laser; laser n sits at index n - 1, so
    // laser 1 is at 0 and laser 4 at 3.
    for (int id : {13, 14, 15, 16, 22, 23, 27, 28}) {
        SCOPED_TRACE(id);
        const QVariant value = p->getResource(id);
        // Checked before value(), which would return an empty list for a wrong type and make the
        // failure look like a wrong size.
        ASSERT_TRUE(value.canConvert<LaserWindowList>());
        const LaserWindowList windows = value.value<LaserWindowList>();
        ASSERT_EQ(windows.size(), 4);
        for (int n = 1; n <= 4; ++n)
            EXPECT_NE(windows.at(n - 1), nullptr);
    }
    EXPECT_EQ(p->getResource(5).value<LaserWindowList>().size(), 10);
    EXPECT_EQ(p->getResource(6).value<LaserWindowList>().size(), 5);
    for (int id : {8, 12, 17, 18, 19, 20, 21, 24})
        EXPECT_NE(p->getResourceAsQObject(id), nullptr) << id;
    EXPECT_EQ(window->controllerWindowList().size(), 7);
    // Laser 1 has 14 windows, the others 11. The order test shows the same difference: eleven
    // types for each laser, plus the ids 0x10018, 0x10016 and 0x10015, whose upper half is 1.
    EXPECT_EQ(window->laserWindowGroup(1).size(), 14);
    for (int n = 2; n <= 4; ++n)
        EXPECT_EQ(window->laserWindowGroup(n).size(), 11);
    EXPECT_EQ(child<QFrame>("_MainMenuBar")->property("StyleSheetRole").toString(),
              QStringLiteral("MainMenuBar"));
}

TEST_F(MainWindowTest, FormStartsWithItsTextsAndTwentyOneShortcuts)
{
    // The form's texts before the window binds its widgets to the device.
    options = std::make_unique<CommandLineOptions>();
    // Built without start(), which would wait and let the event loop run. The texts below are read
    // directly after construction, while they are still those of the form.
    window = new MainWindow(options.get());
    EXPECT_EQ(window->objectName(), QStringLiteral("MainWindow"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("melix-kyrpro"));
    EXPECT_EQ(child<MelixLabel>("melixLabelSystemType")->text(), QStringLiteral("No system type"));
    EXPECT_EQ(child<MelixLabel>("melixLabelSerialNumber_2")->text(),
              QStringLiteral("No system label"));
    EXPECT_EQ(child<MelixLabel>("melixLabelSerialNumber")->text(),
              QStringLiteral("No serial number"));
    EXPECT_EQ(child<MelixLabel>("melixLabelNewErrors")->text(), QStringLiteral("Error("));
    EXPECT_EQ(child<MelixLabel>("melixLabelAllErrors")->text(), QStringLiteral("/)"));
    EXPECT_EQ(child<QPushButton>("_MainMenuButton")->minimumSize(), QSize(56, 56));
    EXPECT_EQ(child<QPushButton>("_MainMenuButton")->maximumSize(), QSize(56, 56));
    EXPECT_EQ(child<QFrame>("_MainMenuBar")->maximumHeight(), 62);
    EXPECT_TRUE(child<QPushButton>("pushButton_6")->property("isVerticalLine").toBool());
    EXPECT_FALSE(child<QLabel>("label")->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_FALSE(child<QLabel>("label_7")->pixmap(Qt::ReturnByValue).isNull());
    // From here on the start-up jobs must have run; the shortcuts are examined only afterwards.
    ASSERT_TRUE(waitFor([&] { return pool() && pool()->getResourceAsQObject(10); }));

    // An ASSERT because the loop below indexes up to 20 and would read past the end of a shorter
    // list.
    ASSERT_EQ(window->shortcuts().size(), 21);
    const QStringList keys{"F1", "F2", "F3", "F4", "Ctrl+F1", "Ctrl+F2", "Ctrl+F3", "Ctrl+F4",
                           "Ctrl+1", "Ctrl+2", "Ctrl+3", "Ctrl+4", "Ctrl+Shift+L", "Ctrl+Shift+H",
                           "Ctrl+Shift+F", "Ctrl+Shift+P", "Ctrl+Shift+T", "Ctrl+Shift+I",
                           "Ctrl+Shift+S", "Ctrl+Shift+D", "Ctrl+Shift+A"};
    // Compared by index, so the order of the shortcuts counts as well as their keys.
    for (int i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(window->shortcuts()[i]->key().toString(), keys[i]);
        // Application context lets a shortcut work from the other windows of the program too, not
        // only while the main window has the focus.
        EXPECT_EQ(window->shortcuts()[i]->context(), Qt::ApplicationShortcut);
    }
}

TEST_F(MainWindowTest, TheIdentityBlockShowsItsInitialTextsUntilTheFirstConnection)
{
    // The inner quotes belong to the controller's notation for a string; the labels are expected
    // to show the text without them.
    peer->setValue("system-type", "\"KYRpro\"");
    peer->setValue("system-label", "\"bench\"");
    peer->setValue("serial-number", "\"SN-0042\"");
    start(false);
    window->show();
    struct Row {
        const char *label;
        QString initial;
        QString connected;
    };
    // The initial texts differ from the connected ones in every row, so a label that keeps its old
    // text cannot pass the second loop.
    const Row rows[] = {
        {"melixLabelSystemType", QStringLiteral("No system type"), QStringLiteral("KYRpro")},
        {"melixLabelSerialNumber_2", QStringLiteral("No system label"), QStringLiteral("bench")},
        {"melixLabelSerialNumber", QStringLiteral("No serial number"), QStringLiteral("SN-0042")},
    };
    // Bound to the device while it is not connected: disabled, and still
    // showing what they show before any value arrived.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        auto *label = child<MelixLabel>(row.label);
        ASSERT_NE(label, nullptr);
        // Being disabled is the sign that the label has been bound to the unconnected device.
        // Reading the text before that would only test the form again.
        ASSERT_TRUE(waitFor([&] { return !label->isEnabled(); }));
        EXPECT_EQ(label->text(), row.initial);
    }

    ASSERT_TRUE(system()->connectTcpAsync(QStringLiteral("127.0.0.1"), peer->commandPort(),
                                          peer->monitorPort()));
    // The values arrive asynchronously and in no assumed order, so each label gets a wait of its
    // own.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        auto *label = child<MelixLabel>(row.label);
        EXPECT_TRUE(waitFor([&] { return label->text() == row.connected; })) << label->text().toStdString();
    }
}

TEST_F(MainWindowTest, IndicatorsFollowTheSystemModel)
{
    start(false);
    // All indicators the cases look at. Every name outside a case's shown list must be hidden, so
    // a new indicator has to be added here to be covered.
    const QStringList all{
        "_GlobalEmissionTransparentWidget",  "_Laser1EmissionTransparentWidget",
        "_Uv266EmissionTransparentWidget",   "_Uv266StandbyTransparentWidget",
        "_OrvalinEmissionTransparentWidget", "_OrvalinStandbyTransparentWidget",
        "_MasterLockAndScan",                "_ShgMasterLockAndScan",
        "_FhgShgMasterLockAndScan",          "_DualLaserTransparentWidget",
        "_DualLaserLockTransparentWidget",   "_MasterLockLedInShgLeds",
        "_MasterLockLedInFhgLeds",           "_MasterLockWidgetInMasterLeds",
        "_Laser1MoxstatTransparentWidget"};
    struct Case {
        const char *model;
        bool orvalinFitting;
        int userLevel;
        QStringList shown;
    };
    // Level 0 is the internal user level, 3 stands for an ordinary one. In the last two cases only
    // the order of the heads differs: with DPSS listed first the UV pair shows, with DL listed
    // first nothing does.
    const QList<Case> cases{
        {"", false, 3, {}},
        {"1:DL*", false, 3, {}},
        {"1:DPSS", false, 3,
         {"_Uv266EmissionTransparentWidget", "_Uv266StandbyTransparentWidget"}},
        // The internal view of a DPSS head is no reduced view.
        {"1:DPSS", false, 0, {}},
        // The automatic fitting wins over the reduced view.
        {"1:DPSS", true, 3,
         {"_OrvalinEmissionTransparentWidget", "_OrvalinStandbyTransparentWidget"}},
        {"2:DPSS 3:DL", false, 3,
         {"_Uv266EmissionTransparentWidget", "_Uv266StandbyTransparentWidget"}},
        {"2:DL 3:DPSS", false, 3, {}},
    };
    // The cases run one after another on the same window, so each also has to hide what the one
    // before showed: "2:DL 3:DPSS" expects nothing right after a case that showed the UV pair.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        window->adaptEmissionIndicators(
            SystemModel(QString::fromLatin1(c.model), {{0, c.orvalinFitting}}, c.userLevel));
        // isHidden() tells whether the widget itself was hidden. isVisible() would be false for
        // all of them, since this test does not show the window.
        for (const QString &name : all)
            EXPECT_EQ(!window->findChild<QWidget *>(name)->isHidden(), c.shown.contains(name))
                << name.toStdString();
    }
    window->hideEmissionIndicators();
    for (const QString &name : all)
        EXPECT_TRUE(window->findChild<QWidget *>(name)->isHidden()) << name.toStdString();
}

// A DPSS head shows the UV emission lamp of the top bar, which follows the
// controller's pushed value once shown.
TEST_F(MainWindowTest, CommandLineHostConnectsAndAPushedEmissionLightsItsLamp)
{
    // Set before start(true), so that the connection made there already finds the DPSS model and a
    // lamp that is off.
    peer->setValue("system-model", "\"1:DPSS\"");
    peer->setValue("uv:emission", "#f");
    start(true);
    window->show();
    auto *indicator = child<QWidget>("_Uv266EmissionTransparentWidget");
    auto *led = child<MelixBistateLED>("melix_bistate_led_5");
    ASSERT_NE(indicator, nullptr);
    ASSERT_NE(led, nullptr);
    ASSERT_TRUE(waitFor([&] { return indicator->isVisible(); }));
    // The lamp can follow a push only after the client has subscribed to the path, so the test
    // waits until the controller has seen the subscription.
    ASSERT_TRUE(waitFor([&] {
        for (const testpeer::Subscription &s : peer->subscriptions())
            if (s.path == "uv:emission")
                return true;
        return false;
    }));
    // The off state is awaited first; without it the on state below would not prove that the push
    // changed anything.
    EXPECT_TRUE(waitFor([&] { return led->ledStyle() == MelixLED::WhiteOff; }));
    // The new value is stored before the push, so that the push reports it.
    peer->setValue("uv:emission", "#t");
    peer->push("uv:emission");
    EXPECT_TRUE(waitFor([&] { return led->ledStyle() == MelixLED::WhiteOn; }));
}

TEST_F(MainWindowTest, ShowingFitsTheWidthAndTheDashboardKeyToggles)
{
    start(false);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    EXPECT_EQ(window->width(), window->minimumWidth());
    // Makes the window 300 pixels wider than its minimum, so that compacting has something to take
    // away; the height is noted to show that only the width changes.
    window->resize(window->minimumWidth() + 300, window->height());
    const int height = window->height();
    window->compactHorizontalSize();
    EXPECT_TRUE(waitFor([&] { return window->width() == window->minimumWidth(); }));
    EXPECT_EQ(window->height(), height);

    window->activateWindow();
    // Minimising is what the key does to an active window, and activation depends on the window
    // system, so it has to be awaited before the call.
    ASSERT_TRUE(waitFor([&] { return window->isActiveWindow(); }));
    window->showDashboard();
    EXPECT_TRUE(waitFor([&] { return window->isMinimized(); }));
    // A hidden window is the other case: the key must not bring it back.
    window->hide();
    window->showDashboard();
    EXPECT_TRUE(window->isHidden());
}

// The visible entries of the main menu after it opened, without the dock
// entries other than "Log".
QStringList visibleEntries(QMenu *menu, QWidget *window)
{
    // Emitted by hand so that the menu brings its entries up to date as it would on opening,
    // without a popup that would have to be closed again.
    emit menu->aboutToShow();
    // The other docks' entries are left out by identity, not by text, since a dock title could
    // equal that of a normal entry.
    QList<QAction *> docks;
    for (QDockWidget *dock : window->findChildren<QDockWidget *>())
        if (dock->windowTitle() != QStringLiteral("Log"))
            docks << dock->toggleViewAction();
    // Keeps the menu's order, so callers that compare the whole list check the order too. A
    // submenu is listed by its own title.
    QStringList texts;
    for (QAction *action : menu->actions())
        if (!action->isSeparator() && action->isVisible() && !docks.contains(action))
            texts << (action->menu() ? action->menu()->title() : action->text());
    return texts;
}

TEST_F(MainWindowTest, MenuEntriesFollowTheModelWhileDisconnected)
{
    start(false);
    struct Case {
        const char *model;
        QStringList visible;
        bool hasSave;
    };
    // The three models cover a full menu, the reduced one and one with extra entries: the parts
    // ZORF1, PDH1 and PFD1 of the model add "ZORF", "PDH" and "PFD" after "Parameters".
    const QList<Case> cases{
        {"1:DL*",
         {"Connect", "Connection Settings", "Disconnect", "Device Configuration",
          "Save Configuration", "Configuration Manager", "Parameter Trace", "IO", "Parameters",
          "About", "Exit"},
         true},
        // The reduced DPSS view: no saving, no manager, no trace, no IO.
        {"1:DPSS",
         {"Connect", "Connection Settings", "Disconnect", "Device Configuration", "Parameters",
          "About", "Exit"},
         false},
        {"0:ZORF1-PDH1-PFD1 1:DL",
         {"Connect", "Connection Settings", "Disconnect", "Device Configuration",
          "Save Configuration", "Configuration Manager", "Parameter Trace", "IO", "Parameters",
          "ZORF", "PDH", "PFD", "About", "Exit"},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        // Builds for a model string without any connection. The menu is reloaded afterwards
        // because its entries depend on the model just built.
        builder()->build(nullptr, QString::fromLatin1(c.model));
        mainMenu()->reloadMenu();
        // Fetched again for each case, since a pointer taken before the reload might no longer be
        // the button's menu.
        QMenu *menu = child<QPushButton>("_MainMenuButton")->menu();
        ASSERT_NE(menu, nullptr);
        QStringList visible = visibleEntries(menu, window);
        // The log dock's entry, hidden while disconnected.
        EXPECT_FALSE(visible.contains(QStringLiteral("Log")));
        EXPECT_EQ(visible, c.visible);
        // The accessor must agree with the visible list: null exactly for the model whose menu has
        // no "Save Configuration".
        EXPECT_EQ(mainMenu()->saveConfigurationEntry() != nullptr, c.hasSave);
        // "Service" is always there and hidden while disconnected.
        bool serviceFound = false;
        // Goes through the raw actions because visibleEntries() leaves hidden ones out and so
        // cannot tell a hidden entry from a missing one.
        for (QAction *action : menu->actions())
            if (action->text() == QStringLiteral("Service")) {
                serviceFound = true;
                EXPECT_FALSE(action->isVisible());
            }
        EXPECT_TRUE(serviceFound);
    }
}

TEST_F(MainWindowTest, LogAndServiceEntriesOnlyAtTheInternalLevel)
{
    // Password for level 0, set before connecting; changeUserLevel() below has to send the same
    // one.
    peer->setPassword(0, "internal-pw");
    start(true);
    QMenu *menu = child<QPushButton>("_MainMenuButton")->menu();
    ASSERT_NE(menu, nullptr);
    // Connected but not yet at level 0: being connected is not enough for these two entries.
    QStringList visible = visibleEntries(menu, window);
    EXPECT_FALSE(visible.contains(QStringLiteral("Service")));
    EXPECT_FALSE(visible.contains(QStringLiteral("Log")));

    system()->changeUserLevel(0, QStringLiteral("internal-pw"));
    // The level changes only when the controller has answered, so the menu must not be read before
    // that.
    ASSERT_TRUE(waitFor([&] { return system()->userLevel() == 0; }));
    // Reading the entries again emits aboutToShow once more, which lets the same menu pick up the
    // new level.
    visible = visibleEntries(menu, window);
    EXPECT_TRUE(visible.contains(QStringLiteral("Service")));
    EXPECT_TRUE(visible.contains(QStringLiteral("Log")));
}

// "Connect" of the main menu: the title of the box it showed, empty when none.
QString connectAndCatchBox(QMenu *menu)
{
    QString title;
    // Set up before the trigger, because a message box runs its own event loop inside it and only
    // the helper can answer the box from there.
    testpeer::ModalDialogHelper helper(
        [&title](QWidget *widget) {
            title = widget->windowTitle();
            // Ends the box's loop; without it trigger() would not return.
            static_cast<QDialog *>(widget)->accept();
        },
        testpeer::ModalDialogHelper::ofType<QMessageBox>());
    for (QAction *action : menu->actions())
        if (action->text() == QStringLiteral("Connect"))
            action->trigger();
    // A box would have run inside the trigger.
    return title;
}

TEST_F(MainWindowTest, ConnectAfterALostConnectionReturnsToTheCommandLinesController)
{
    start(true);
    ASSERT_EQ(peer->connectionCount(testpeer::Line::Command), 1);
    QMenu *menu = child<QPushButton>("_MainMenuButton")->menu();
    peer->drop(testpeer::Line::Command);
    peer->drop(testpeer::Line::Monitor);
    // Waits for connecting to be over as well, so that the "Connect" below starts from rest and
    // the count at the end belongs to it.
    ASSERT_TRUE(waitFor([&] { return !system()->isConnected() && !system()->isConnecting(); }));

    // Nothing was saved: the controller named on the command line is used.
    EXPECT_EQ(connectAndCatchBox(menu), QString());
    ASSERT_TRUE(waitFor([&] { return system()->isConnected(); }));
    // The count covers the whole life of the peer: one connection from start() and one from
    // "Connect" make 2.
    EXPECT_EQ(peer->connectionCount(testpeer::Line::Command), 2);
}

TEST_F(MainWindowTest, ConnectWithoutSettingsOrACommandLineHostSaysSo)
{
    // With the saved settings cleared in SetUp and no host given, "Connect" has no address to use.
    start(false);
    QMenu *menu = child<QPushButton>("_MainMenuButton")->menu();
    EXPECT_EQ(connectAndCatchBox(menu), QStringLiteral("Connection settings invalid"));
    EXPECT_FALSE(system()->isConnecting());
    // Still 0, so the box appeared instead of an attempt and not after one.
    EXPECT_EQ(peer->connectionCount(testpeer::Line::Command), 0);
}

// Triggers "Save Configuration" and returns the box it showed.
struct Box {
    // The defaults remain if no message box was caught, so the comparisons in the test then fail
    // on an empty title or text.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
};

Box saveAndCatchBox(QMenu *menu)
{
    Box box;
    // The box is looked up by type and title because other modal widgets may be open; an empty
    // match leaves the choice to the finder passed as the last argument.
    testpeer::ModalDialogHelper helper([&box](QWidget *widget) {
        auto *messageBox = qobject_cast<QMessageBox *>(widget);
        if (messageBox) {
            box.icon = messageBox->icon();
            box.title = messageBox->windowTitle();
            box.text = messageBox->text();
        }
        static_cast<QDialog *>(widget)->accept();
    },
        testpeer::ModalDialogHelper::Match(), 10000, [] {
            // The box of the save, whatever other modal widget is open.
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (qobject_cast<QMessageBox *>(widget) && widget->isVisible()
                    && widget->windowTitle() == QStringLiteral("Save Configuration"))
                    return widget;
            return static_cast<QWidget *>(nullptr);
        });
    for (QAction *action : menu->actions())
        if (action->text() == QStringLiteral("Save Configuration"))
            action->trigger();
    // A save must produce a box whatever its outcome, so a missing one is a failure here, unlike
    // in connectAndCatchBox(), where it is a valid result.
    EXPECT_TRUE(helper.done());
    return box;
}

// Takes one window through four saves: disconnected, with a negative code, with a positive code
// and with the controller's own answer.
TEST_F(MainWindowTest, SavingTheConfigurationReportsTheControllersAnswer)
{
    start(false);
    // Without a connection the model has to be built by hand, and "1:DL" is a model whose menu
    // offers "Save Configuration".
    builder()->build(nullptr, QStringLiteral("1:DL"));
    mainMenu()->reloadMenu();
    QMenu *menu = child<QPushButton>("_MainMenuButton")->menu();
    Box box = saveAndCatchBox(menu);
    EXPECT_EQ(box.title, QStringLiteral("Save Configuration"));
    EXPECT_EQ(box.text, QStringLiteral("Not connected to KYRpro"));
    EXPECT_EQ(box.icon, QMessageBox::Information);

    ASSERT_TRUE(system()->connectTcpAsync(QStringLiteral("127.0.0.1"), peer->commandPort(),
                                          peer->monitorPort()));
    ASSERT_TRUE(waitFor([&] { return system()->isConnected(); }));

    // A negative code counts as failure. The count of 1 limits the scripted reply to a single
    // save. The tags in the message must come through unchanged in the box's text.
    peer->script(testpeer::Verb::Exec, "laser-common:save-all",
                 testpeer::Reply::error(-5, "<b>storage busy</b>"), 1);
    box = saveAndCatchBox(menu);
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.text, QStringLiteral("Saving configuration failed:\n\nCommand returned: "
                                       "ErrorNr.: -5 - ErrorMsg.: <b>storage busy</b>"));

    // A positive code such as 3 is no failure: the save is reported as done and the controller's
    // message is not shown.
    peer->script(testpeer::Verb::Exec, "laser-common:save-all",
                 testpeer::Reply::error(3, "nothing changed"), 1);
    box = saveAndCatchBox(menu);
    EXPECT_EQ(box.icon, QMessageBox::Information);
    EXPECT_EQ(box.text, QStringLiteral("Configuration saved."));

    // Both scripted replies are used up, so this save gets the peer's ordinary answer.
    box = saveAndCatchBox(menu);
    EXPECT_EQ(box.text, QStringLiteral("Configuration saved."));
}

TEST_F(MainWindowTest, DeviceConfigurationDialogHasItsTabsAndDeletesItselfWhenClosed)
{
    start(true);
    QMenu *menu = child<QPushButton>("_MainMenuButton")->menu();
    ASSERT_NE(menu, nullptr);
    for (QAction *action : menu->actions())
        if (action->text() == QStringLiteral("Device Configuration"))
            action->trigger();
    melix::MultiComposedDialog *dialog = nullptr;
    // The dialog is searched for again on each poll, as it may appear only after the trigger has
    // returned. The pointer stays valid for the checks below because the dialog is not closed
    // until the end.
    ASSERT_TRUE(waitFor([&] {
        dialog = window->findChild<melix::MultiComposedDialog *>();
        return dialog && dialog->isVisible();
    }));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Device Configuration"));
    // 800 x 400, as far as the pages' minimum size and the screen allow (the
    // offscreen screen is 800 pixels wide, the dialog's frame included).
    const int frameWidth = dialog->frameGeometry().width() - dialog->width();
    // The frame has to fit on the screen as well: on an 800 pixel screen with 4 pixels of frame
    // the expected width is min(800, 796) = 796, on a wide screen it is 800.
    EXPECT_EQ(dialog->width(),
              qMin(800, dialog->screen()->availableGeometry().width() - frameWidth));
    EXPECT_GE(dialog->height(), 400);
    EXPECT_TRUE(dialog->isModal());
    QStringList tabs;
    for (int i = 0; i < dialog->tabWidget()->count(); ++i)
        tabs << dialog->tabWidget()->tabText(i);
    // Only the first three tabs are fixed here; further ones may follow them.
    EXPECT_EQ(tabs.mid(0, 3), (QStringList{"Userlevel", "Network", "Misc"}));
    // Follows the dialog's life: it turns null on deletion, whereas the plain pointer would
    // dangle.
    QPointer<QDialog> guarded(dialog);
    dialog->close();
    // Deletion may come only after close() has returned, so the event loop has to run before the
    // pointer is checked.
    EXPECT_TRUE(waitFor([&] { return guarded.isNull(); }));
}

} // namespace
