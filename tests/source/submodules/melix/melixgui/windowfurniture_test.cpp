// The window furniture: the dock widgets kept in the settings, the main menu
// that connects and disconnects, the help button and the status bar with its
// activity light, on a main window with a system connected to the scripted
// controller.

#include "furnituretestsupport.h"
#include "testpeer/deadline.h"

#include <MelixGui/aboutdialog.h>
#include <MelixGui/communicationdisplay.h>
#include <MelixGui/connectionsettingsdialog.h>
#include <MelixGui/defaultdockwidgetsguicomponent.h>
#include <MelixGui/defaultguicomponentfactory.h>
#include <MelixGui/defaulthelpfilebuttonguicomponent.h>
#include <MelixGui/defaultmainmenubuttonguicomponent.h>
#include <MelixGui/defaultstatusbarguicomponent.h>
#include <MelixGui/guicomponent.h>
#include <MelixGui/logdisplaywidgetlogmessagehandler.h>
#include <MelixMain/logmessagedispatcher.h>
#include <MelixMain/melixsettings.h>
#include <MelixMain/nexalobjectlookup.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixWidgets/melixbistateled.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

// Receives the URLs handed to the desktop.
class ManualCatcher : public QObject
{
    Q_OBJECT
public:
    // Kept in order of arrival and not cleared, so its size counts how often something was opened.
    QList<QUrl> urls;

public slots:
    // Called by name through QDesktopServices::setUrlHandler, so renaming it or changing its
    // argument would compile and fail only at run time.
    void open(const QUrl &url) { urls.append(url); }
};

namespace {

using furnituretest::MessageBoxAnswer;
using melix::DefaultDockWidgetsGuiComponent;
using melix::DefaultHelpFileButtonGuiComponent;
using melix::DefaultMainMenuButtonGuiComponent;
using melix::DefaultStatusBarGuiComponent;
namespace keys = melix::SettingsKeys;

// Holds a window, its two buttons, the settings and the four furniture components. Tests call
// setUpFurniture() themselves, so they can first change settings, resources or the controller's
// behaviour.
class FurnitureTest : public furnituretest::DeviceFixture
{
protected:
    void SetUp() override
    {
        // First, because buildWindow() fills the pool that the base fixture provides.
        furnituretest::DeviceFixture::SetUp();
        buildWindow();
        productFile = productDir.filePath(QStringLiteral("product.ini"));
        productSettings = std::make_unique<QSettings>(productFile, QSettings::IniFormat);
        productSettings->setValue(QStringLiteral("ProductFullName"), QStringLiteral("KYR pro"));
        // The space in the name is deliberate for the help test, where it has to appear as %20 in
        // the encoded URL.
        productSettings->setValue(QStringLiteral("HelpFileName"), QStringLiteral("KYR pro Manual.pdf"));
        pool->setProductSettings(productSettings.get());
    }
    void TearDown() override
    {
        // The components go before the window whose widgets they work on, then the settings, and
        // the base fixture last.
        menuComponent.reset();
        statusComponent.reset();
        helpComponent.reset();
        dockComponent.reset();
        window.reset();
        mainSettings.reset();
        furnituretest::DeviceFixture::TearDown();
    }

    // A main window with the two buttons the product registers, and fresh
    // main settings (reading what an earlier window stored).
    void buildWindow()
    {
        window = std::make_unique<QMainWindow>();
        // The window is the parent of both buttons and deletes them, so the raw pointers are valid
        // only until the window is reset.
        menuButton = new QPushButton(QStringLiteral("Menu"), window.get());
        helpButton = new QPushButton(QStringLiteral("Help"), window.get());
        window->setCentralWidget(new QWidget(window.get()));
        mainSettings = std::make_unique<melix::MelixSettings>(melix::MainSettingsGroup);
        pool->setMainWindow(window.get());
        pool->setMainSettings(mainSettings.get());
        // The components look for their buttons under these numbers: 1 for the menu and 2 for
        // help. MenuNeedsItsButton empties number 1 to make the setup fail.
        pool->addResource(menuButton, 1);
        pool->addResource(helpButton, 2);
    }

    // Runs the setup job on the docks before the menu, which carries the entries that show and
    // hide them. A failing assertion leaves only this helper, so the calling test would go on with
    // the window not shown.
    void setUpFurniture()
    {
        dockComponent = std::make_unique<DefaultDockWidgetsGuiComponent>(pool.get(), nullptr);
        menuComponent = std::make_unique<DefaultMainMenuButtonGuiComponent>(pool.get(), nullptr);
        helpComponent = std::make_unique<DefaultHelpFileButtonGuiComponent>(pool.get(), nullptr);
        statusComponent = std::make_unique<DefaultStatusBarGuiComponent>(pool.get(), nullptr);
        // The list type is spelled out because the four pointers have different types and none
        // could be deduced.
        for (melix::GuiComponent *component :
             std::initializer_list<melix::GuiComponent *>{dockComponent.get(), menuComponent.get(),
                                                          helpComponent.get(), statusComponent.get()})
            ASSERT_TRUE(component->execute(melix::jobSetup));
        // Shown after the setup, since a dock in a hidden window reports itself as not visible
        // whatever its own state.
        window->show();
    }

    // Writes a complete set of TCP settings that lead to the scripted controller.
    // IncompleteSettingsAreReportedAndNothingIsAttempted writes the same ones without the
    // monitoring port.
    void storeTcpSettings()
    {
        mainSettings->setValue(keys::ConnectionIpNotSerial, true);
        mainSettings->setValue(keys::ConnectionIpAddress, QStringLiteral("127.0.0.1"));
        mainSettings->setValue(keys::ConnectionCommandPort, int(peer->commandPort()));
        mainSettings->setValue(keys::ConnectionMonitoringPort, int(peer->monitorPort()));
    }

    // Finds an entry by its visible text in the menu as it is now, since reloadMenu() replaces the
    // menu and its actions. Returns null when there is no such entry.
    QAction *action(const QString &text) const
    {
        for (QAction *entry : menuComponent->mainMenu()->actions()) {
            if (entry->text() == text)
                return entry;
        }
        return nullptr;
    }

    QStringList menuEntries() const
    {
        QStringList entries;
        // Separators become "-", so that their places can be compared along with the texts.
        for (QAction *entry : menuComponent->mainMenu()->actions())
            entries << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
        return entries;
    }

    // Deletes the components and the window, keeping what the settings stored.
    void TearDownFurnitureOnly()
    {
        // The same order as in TearDown(), but the pool and the system stay alive. The pool still
        // points to the deleted window and settings until buildWindow() registers new ones.
        menuComponent.reset();
        statusComponent.reset();
        helpComponent.reset();
        dockComponent.reset();
        window.reset();
        // Writes the values out before the object goes, so the settings object made by the next
        // buildWindow() reads them from storage.
        mainSettings->sync();
        mainSettings.reset();
    }

    // Waits for either state. The result is false when the state is not reached in time.
    bool waitConnected(bool connected)
    {
        return frameworktest::waitFor([&] { return system->isConnected() == connected; });
    }

    // Declared before productSettings and so destroyed after it: the settings let go of their file
    // before the directory is removed.
    QTemporaryDir productDir;
    QString productFile;
    std::unique_ptr<QSettings> productSettings;
    std::unique_ptr<melix::MelixSettings> mainSettings;
    std::unique_ptr<QMainWindow> window;
    // Owned by the window and replaced by each buildWindow().
    QPushButton *menuButton = nullptr;
    QPushButton *helpButton = nullptr;
    std::unique_ptr<DefaultDockWidgetsGuiComponent> dockComponent;
    std::unique_ptr<DefaultMainMenuButtonGuiComponent> menuComponent;
    std::unique_ptr<DefaultHelpFileButtonGuiComponent> helpComponent;
    std::unique_ptr<DefaultStatusBarGuiComponent> statusComponent;
};

TEST_F(FurnitureTest, FactoryCreatesTheFurnitureAsIdsSevenToTen)
{
    melix::DefaultGuiComponentFactory factory(pool.get(), nullptr);
    // Each component has two possible owners, the unique_ptr and the factory as its parent. The
    // pointers are declared after the factory, so they go first and each component takes itself
    // off the factory before the factory is destroyed.
    std::unique_ptr<melix::GuiComponent> docks(factory.createComponent(7));
    std::unique_ptr<melix::GuiComponent> menu(factory.createComponent(8));
    std::unique_ptr<melix::GuiComponent> help(factory.createComponent(9));
    std::unique_ptr<melix::GuiComponent> status(factory.createComponent(10));
    EXPECT_NE(qobject_cast<DefaultDockWidgetsGuiComponent *>(docks.get()), nullptr);
    EXPECT_NE(qobject_cast<DefaultMainMenuButtonGuiComponent *>(menu.get()), nullptr);
    EXPECT_NE(qobject_cast<DefaultHelpFileButtonGuiComponent *>(help.get()), nullptr);
    EXPECT_NE(qobject_cast<DefaultStatusBarGuiComponent *>(status.get()), nullptr);
    EXPECT_EQ(docks->parent(), &factory);
}

TEST_F(FurnitureTest, FirstStartHasBothDocksHiddenWithUncheckedToggles)
{
    setUpFurniture();
    QDockWidget *logDock = dockComponent->logDockWidget();
    QDockWidget *communicationDock = dockComponent->communicationDockWidget();
    ASSERT_NE(logDock, nullptr);
    ASSERT_NE(communicationDock, nullptr);
    EXPECT_EQ(logDock->objectName(), QStringLiteral("LogDockWidget"));
    EXPECT_EQ(communicationDock->objectName(), QStringLiteral("CommunicationDockWidget"));
    EXPECT_EQ(logDock->windowTitle(), QStringLiteral("Log"));
    EXPECT_EQ(communicationDock->windowTitle(), QStringLiteral("Communication"));
    EXPECT_EQ(window->dockWidgetArea(logDock), Qt::BottomDockWidgetArea);
    EXPECT_EQ(logDock->allowedAreas(), Qt::BottomDockWidgetArea);
    EXPECT_FALSE(logDock->isVisible());
    EXPECT_FALSE(communicationDock->isVisible());
    EXPECT_NE(qobject_cast<melix::CommunicationDisplay *>(communicationDock->widget()), nullptr);
    EXPECT_EQ(logDock->widget(), dockComponent->logDisplayWidget());
    // The display has to be registered with the dispatcher to receive records; being in the dock
    // is not enough.
    EXPECT_TRUE(log.dispatcher->handlers().contains(dockComponent->logDisplayWidget()));

    // Stops the test here if an entry is missing, because the lines below dereference the result.
    ASSERT_NE(action(QStringLiteral("Log")), nullptr);
    ASSERT_NE(action(QStringLiteral("Communication")), nullptr);
    EXPECT_FALSE(action(QStringLiteral("Log"))->isChecked());
    EXPECT_FALSE(action(QStringLiteral("Communication"))->isChecked());
}

TEST_F(FurnitureTest, DockVisibilityIsStoredAtCloseAndRestoredAtTheNextSetup)
{
    setUpFurniture();
    action(QStringLiteral("Log"))->trigger();
    ASSERT_TRUE(dockComponent->logDockWidget()->isVisible());
    // The close job is what writes the visibility; toggling a dock does not have to.
    ASSERT_TRUE(dockComponent->execute(melix::jobClose));
    EXPECT_TRUE(mainSettings->value(keys::MainWindowLogDockWidgetShown).toBool());
    // The default given here is true, so a false result shows that the value was really stored and
    // is not just absent.
    EXPECT_FALSE(mainSettings->value(keys::MainWindowCommunicationDockWidgetShown, true).toBool());

    TearDownFurnitureOnly();
    // A new window and a new settings object, so a dock can be visible only through what was
    // stored.
    buildWindow();
    setUpFurniture();
    EXPECT_TRUE(dockComponent->logDockWidget()->isVisible());
    EXPECT_FALSE(dockComponent->communicationDockWidget()->isVisible());
    EXPECT_TRUE(action(QStringLiteral("Log"))->isChecked());
}

TEST_F(FurnitureTest, LogDockShowsRecordsAndDebugInInternalMode)
{
    // Set before the setup, which selects the display's starting level from it.
    pool->setInternalMode(true);
    setUpFurniture();
    melix::LogDisplayWidgetLogMessageHandler *display = dockComponent->logDisplayWidget();
    EXPECT_EQ(display->levelChooser->currentText(), QStringLiteral("Debug"));
    melix::LogMessage(melix::LogMessage::Debug).setText(QStringLiteral("debug record")).publish();
    EXPECT_TRUE(display->textEdit->toPlainText().contains(QStringLiteral("debug record")));

    // The window deletes the dock and its display first; the dispatcher
    // then holds no dangling handler.
    window.reset();
    // The display has taken itself off the dispatcher, which leaves one handler.
    EXPECT_TRUE(log.dispatcher->handlers().size() == 1);
    // Publishing now would call into a deleted display if it were still registered.
    melix::LogMessage(melix::LogMessage::Error).setText(QStringLiteral("after")).publish();
}

TEST_F(FurnitureTest, MenuHasConnectionDockAboutAndExitEntries)
{
    setUpFurniture();
    EXPECT_EQ(menuEntries(),
              (QStringList{"Connect", "Connection Settings", "Disconnect", "-", "Log",
                           "Communication", "-", "About", "Exit"}));
    EXPECT_EQ(menuButton->menu(), menuComponent->mainMenu());
    EXPECT_EQ(menuButton->property("StyleSheetRole"), QStringLiteral("MainMenuButton"));
    // QPushButton::setMenu() does not take ownership, and the menu has no parent. The component
    // therefore has to delete it, which the reload test checks.
    EXPECT_EQ(menuComponent->mainMenu()->parent(), nullptr);
}

TEST_F(FurnitureTest, ConnectAndDisconnectFromTheMenu)
{
    // The port numbers belong to this test's controller, so they are written anew here.
    storeTcpSettings();
    setUpFurniture();
    action(QStringLiteral("Connect"))->trigger();
    ASSERT_TRUE(waitConnected(true));
    EXPECT_EQ(peer->connectionCount(testpeer::Line::Command), 1);

    {
        // Created before the trigger, because the warning is modal and trigger() returns only once
        // it has been answered.
        MessageBoxAnswer box;
        action(QStringLiteral("Connect"))->trigger();
        ASSERT_TRUE(box.done());
        EXPECT_EQ(box.title, QStringLiteral("Already connected"));
        EXPECT_EQ(box.text, QStringLiteral("A connection to the device is already established"));
    }
    // Gives a wrongly started second connection time to reach the controller before the
    // connections are counted again.
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_EQ(peer->connectionCount(testpeer::Line::Command), 1) << "nothing more is attempted";

    action(QStringLiteral("Disconnect"))->trigger();
    ASSERT_TRUE(waitConnected(false));
    // The controller must see the connection close too, not only the system report it.
    EXPECT_TRUE(frameworktest::waitFor(
        [&] { return peer->openConnections(testpeer::Line::Command) == 0; }));
}

TEST_F(FurnitureTest, ConnectWhileConnectingOnlyWarns)
{
    storeTcpSettings();
    // The 1500 ms in the greeting hold the system in the connecting state long enough for the
    // second Connect.
    peer->setGreeting(testpeer::Greeting{std::string(), true, std::chrono::milliseconds(1500)});
    setUpFurniture();
    action(QStringLiteral("Connect"))->trigger();
    ASSERT_TRUE(system->isConnecting());
    MessageBoxAnswer box;
    action(QStringLiteral("Connect"))->trigger();
    ASSERT_TRUE(box.done());
    EXPECT_EQ(box.title, QStringLiteral("Already connecting"));
    EXPECT_EQ(box.text, QStringLiteral("A connection attempt to the device is already in progress"));
    // The warning must leave the first attempt alone: it still completes, and the controller has
    // counted one connection.
    EXPECT_TRUE(waitConnected(true));
    EXPECT_EQ(peer->connectionCount(testpeer::Line::Command), 1);
}

TEST_F(FurnitureTest, IncompleteSettingsAreReportedAndNothingIsAttempted)
{
    mainSettings->setValue(keys::ConnectionIpNotSerial, true);
    mainSettings->setValue(keys::ConnectionIpAddress, QStringLiteral("127.0.0.1"));
    // The monitoring port is left out on purpose. Address and command port alone must not be
    // enough to connect.
    mainSettings->setValue(keys::ConnectionCommandPort, int(peer->commandPort()));
    setUpFurniture();
    MessageBoxAnswer box;
    action(QStringLiteral("Connect"))->trigger();
    ASSERT_TRUE(box.done());
    EXPECT_EQ(box.title, QStringLiteral("Connection settings invalid"));
    EXPECT_EQ(box.text, QStringLiteral("Cannot apply connection settings.\nEither they are missing or "
                                       "incomplete, please use the menu entry 'Connection Settings' "
                                       "to specify them."));
    EXPECT_FALSE(system->isConnecting());
    // The controller then counts the test's own connection only.
    ASSERT_TRUE(melixtest::ownConnectionRoundTrip(*system, peer->commandPort(), peer->monitorPort()));
    // Had the menu attempted a connection, the controller would have counted two.
    EXPECT_EQ(peer->connectionCount(testpeer::Line::Command), 1);
}

TEST_F(FurnitureTest, ConnectionSettingsDialogStoresAndAppliesTheSettings)
{
    // The dialog must not search the network here.
    mainSettings->setValue(keys::DisableConnectionDialogAutosearch, true);
    setUpFurniture();
    melix::ConnectionSettingsDialogParameters &parameters = menuComponent->dialogParameters();
    // The stored key says "disable", so true in the settings becomes false here.
    EXPECT_FALSE(parameters.autoSearch);
    EXPECT_EQ(parameters.loadFrom, mainSettings.get());
    EXPECT_EQ(parameters.saveTo, mainSettings.get());
    EXPECT_EQ(parameters.system, system.get());

    const QString commandPort = QString::number(peer->commandPort());
    const QString monitoringPort = QString::number(peer->monitorPort());
    // Set up before the entry is triggered, because the dialog is modal: the function runs while
    // trigger() is still waiting for the dialog to close.
    testpeer::ModalDialogHelper fill(
        [&](QWidget *w) {
            // A missing field is reported as a failure without leaving the function, so the dialog
            // is still accepted and the test cannot hang in it.
            const auto set = [w](const char *name, const QString &text) {
                if (auto *edit = w->findChild<QLineEdit *>(QString::fromLatin1(name)))
                    edit->setText(text);
                else
                    ADD_FAILURE() << name;
            };
            set("lineEdit_ipaddr", QStringLiteral("127.0.0.1"));
            set("lineEdit_cmd_ipport", commandPort);
            set("lineEdit_mon_ipport", monitoringPort);
            // Accepting is what makes the dialog store and apply the values.
            static_cast<QDialog *>(w)->accept();
        },
        testpeer::ModalDialogHelper::ofType<melix::ConnectionSettingsDialog>());
    action(QStringLiteral("Connection Settings"))->trigger();
    ASSERT_TRUE(fill.done());
    EXPECT_EQ(mainSettings->value(keys::ConnectionIpAddress).toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(mainSettings->value(keys::ConnectionCommandPort).toInt(), int(peer->commandPort()));

    // The stored settings became the system's connection data.
    ASSERT_TRUE(system->connectAsync());
    EXPECT_TRUE(waitConnected(true));
}

TEST_F(FurnitureTest, AboutOpensTheAboutDialogModally)
{
    setUpFurniture();
    QWidget *parent = nullptr;
    testpeer::ModalDialogHelper about(
        [&](QWidget *w) {
            // Noted while the dialog is open, as it may no longer exist once trigger() has
            // returned.
            parent = w->parentWidget();
            static_cast<QDialog *>(w)->accept();
        },
        testpeer::ModalDialogHelper::ofType<melix::AboutDialog>());
    action(QStringLiteral("About"))->trigger();
    EXPECT_TRUE(about.done());
    EXPECT_EQ(parent, window.get());
}

TEST_F(FurnitureTest, ExitClosesTheWindowAfterTheMenuReturned)
{
    setUpFurniture();
    ASSERT_TRUE(window->isVisible());
    action(QStringLiteral("Exit"))->trigger();
    // No events have been processed since the trigger, so a queued close has not run yet. An
    // immediate close would tear down the window while its menu is still active.
    EXPECT_TRUE(window->isVisible()) << "queued, not at once";
    EXPECT_TRUE(frameworktest::waitFor([&] { return !window->isVisible(); }));
}

TEST_F(FurnitureTest, ReloadReplacesTheMenuAndDestructionTakesItOff)
{
    setUpFurniture();
    // A QPointer turns null when its object is deleted, so the deletion can be checked without
    // touching the old menu.
    QPointer<QMenu> first = menuComponent->mainMenu();
    menuComponent->reloadMenu();
    // No event loop runs between the call and this check, so the old menu has to be deleted at
    // once and not with deleteLater().
    EXPECT_TRUE(first.isNull());
    QPointer<QMenu> second = menuComponent->mainMenu();
    EXPECT_EQ(menuButton->menu(), second.data());
    menuComponent.reset();
    EXPECT_TRUE(second.isNull());
    // The button belongs to the window and outlives the component; it must be left without a menu.
    EXPECT_EQ(menuButton->menu(), nullptr);
}

TEST_F(FurnitureTest, MenuNeedsItsButton)
{
    // An empty value replaces the button under number 1.
    pool->setResource(QVariant(), 1);
    DefaultMainMenuButtonGuiComponent component(pool.get(), nullptr);
    EXPECT_FALSE(component.execute(melix::jobSetup));
    EXPECT_EQ(component.mainMenu(), nullptr);
    // Either message is accepted, but only one in total: 1 + 0 or 0 + 1.
    EXPECT_EQ(log.withText(QStringLiteral("Resource has wrong type")).size()
                  + log.withText(QStringLiteral("Resource not available")).size(),
              1u);
}

// Catches the file URLs that the help button hands to the desktop, so no viewer is started during
// the test.
class HelpFileTest : public FurnitureTest
{
protected:
    void SetUp() override
    {
        FurnitureTest::SetUp();
        // The handler is registered for the whole process, not for this fixture, and has to be
        // removed again in TearDown().
        for (const char *scheme : {"file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
    }
    void TearDown() override
    {
        // Removed while the catcher still exists; a handler left behind would point to a destroyed
        // object in later tests.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        // The path is empty unless a manual was installed, and then the folder beside the program
        // is left untouched.
        if (!manual.isEmpty())
            QDir(melix::manualFolderPath()).removeRecursively();
        FurnitureTest::TearDown();
    }
    void installManual(const QString &name)
    {
        QDir().mkpath(melix::manualFolderPath());
        // Remembered before the file is opened, so TearDown() removes the folder even if writing
        // fails.
        manual = QDir(melix::manualFolderPath()).filePath(name);
        QFile file(manual);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // These tests need the file to exist; they do not look at its contents.
        file.write("%PDF-1.4");
    }

    ManualCatcher catcher;
    QString manual;
};

// The manual's folder beside the program is shared by every run of this
// program: one test looks at it missing and then installed.
TEST_F(HelpFileTest, ManualIsOpenedFromTheProgramsFolderOrSaidMissing)
{
    setUpFurniture();
    EXPECT_EQ(helpButton->property("StyleSheetRole"), QStringLiteral("HelpButton"));
    {
        MessageBoxAnswer box;
        // Called directly and not through the button, to check the return value as well as the
        // box.
        EXPECT_FALSE(melix::showHelpFile(QStringLiteral("HelpFileName"), pool.get()));
        ASSERT_TRUE(box.done());
        EXPECT_EQ(box.title, QStringLiteral("Manual not found"));
        EXPECT_EQ(box.text, QStringLiteral("Could not find manual %1/data/manual/KYR pro Manual.pdf")
                                .arg(QCoreApplication::applicationDirPath()));
        EXPECT_TRUE(catcher.urls.isEmpty());
    }

    installManual(QStringLiteral("KYR pro Manual.pdf"));
    // The same manual, now present, is opened without a box, this time by the button set up before
    // the file existed. The path is thus looked up at the click.
    helpButton->click();
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(manual));
    // Compares the encoded form, in which each space of the file name is %20.
    EXPECT_TRUE(catcher.urls[0].toEncoded().endsWith("/data/manual/KYR%20pro%20Manual.pdf"));
    EXPECT_TRUE(melix::showHelpFile(QStringLiteral("HelpFileName"), pool.get()));
}

TEST_F(HelpFileTest, WithoutTheProductKeyTheButtonStaysUnconnected)
{
    productSettings->remove(QStringLiteral("HelpFileName"));
    // Built by hand, since setUpFurniture() asserts that each setup succeeds and this one must
    // fail.
    DefaultHelpFileButtonGuiComponent component(pool.get(), nullptr);
    EXPECT_FALSE(component.execute(melix::jobSetup));
    EXPECT_EQ(log.withText(QStringLiteral("Key not found in ProductSettings")).size(), 1u);
    // No dialog type is given, so this would reject whichever box came up, and a wrong box would
    // fail the check below instead of blocking the test.
    testpeer::ModalDialogHelper anyBox([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    helpButton->click();
    // Lets queued calls run first, so a box or URL that comes later than the click would also be
    // noticed.
    ASSERT_TRUE(melixtest::queuedEventsDelivered());
    EXPECT_FALSE(anyBox.done());
    EXPECT_TRUE(catcher.urls.isEmpty());
}

class StatusBarTest : public FurnitureTest
{
protected:
    // Valid only after setUpFurniture(), which creates the status component.
    MelixBistateLED *light() const { return statusComponent->activityLight(); }
};

TEST_F(StatusBarTest, ShowsTheConnectionTextAndTheLightInThePermanentArea)
{
    setUpFurniture();
    ASSERT_NE(statusComponent->connectionText(), nullptr);
    EXPECT_EQ(statusComponent->connectionText()->text(), QStringLiteral("Disconnected"));
    EXPECT_GE(statusComponent->connectionText()->minimumWidth(), 200);
    // The text sits in a container, and the container sits in the status bar, hence two steps up.
    EXPECT_EQ(statusComponent->connectionText()->parentWidget()->parentWidget(), window->statusBar());
    EXPECT_EQ(light()->trueStyle(), MelixLED::GreenOn);
    EXPECT_EQ(light()->falseStyle(), MelixLED::GreenOff);
    EXPECT_FALSE(light()->value());
    EXPECT_FALSE(statusComponent->busyBar()->isVisible());
    // A progress bar whose minimum and maximum are both 0 shows a moving busy indicator instead of
    // a percentage.
    EXPECT_EQ(statusComponent->busyBar()->maximum(), 0);

    statusComponent->showBusy(true);
    EXPECT_TRUE(statusComponent->busyBar()->isVisible());
    statusComponent->showBusy(false);
    EXPECT_FALSE(statusComponent->busyBar()->isVisible());
}

TEST_F(StatusBarTest, ConnectionTextFollowsTheConnection)
{
    setUpFurniture();
    ASSERT_TRUE(connectSystem());
    EXPECT_EQ(statusComponent->connectionText()->text(), system->connectionString());
    EXPECT_NE(statusComponent->connectionText()->text(), QStringLiteral("Disconnected"));
    // Created before the disconnect is requested, so the signal cannot be missed.
    QSignalSpy toggled(system.get(), &melix::AbstractSystem::connectedToggled);
    ASSERT_TRUE(system->disconnectAsync());
    ASSERT_TRUE(toggled.wait(testpeer::kDeadlineMs));
    EXPECT_EQ(statusComponent->connectionText()->text(), QStringLiteral("Disconnected"));
}

TEST_F(StatusBarTest, ActivityLightLightsOnTrafficAndGoesOut)
{
    setUpFurniture();
    ASSERT_TRUE(connectSystem());
    // Connecting is traffic too and lights the lamp. It has to go out first, or the next wait
    // would succeed without the query.
    ASSERT_TRUE(frameworktest::waitFor([&] { return !light()->value(); }));
    pool->nexalObject<melix::NexalIntParameter>(QStringLiteral("uptime"))->query();
    ASSERT_TRUE(frameworktest::waitFor([&] { return light()->value(); }));
    EXPECT_TRUE(frameworktest::waitFor([&] { return !light()->value(); }));
}

TEST_F(StatusBarTest, LightStaysOnUntil150MillisecondsAfterTheLastActivity)
{
    setUpFurniture();
    QElapsedTimer sinceLast;
    QList<qint64> offAt;
    int notifications = 0;
    QTimer pulse;
    // Shorter than the 150 ms of the light, so each notification arrives before the light would go
    // out. With pulses at 100, 200 and 300 ms, it goes out at about 450 ms.
    pulse.setInterval(100);
    QObject::connect(&pulse, &QTimer::timeout, [&] {
        // Before the first notification the light may be off, so only the second and third pulse
        // check it.
        EXPECT_TRUE(notifications == 0 || light()->value()) << "lit between notifications";
        // Restarted before the signal is sent, so the measured time is not shorter than the time
        // since the notification.
        sinceLast.start();
        emit system->connectionActivity();
        if (++notifications == 3)
            pulse.stop();
    });
    QObject::connect(statusComponent->activityOffTimer(), &QTimer::timeout,
                     [&] { offAt.append(sinceLast.elapsed()); });
    pulse.start();
    ASSERT_TRUE(frameworktest::waitFor([&] { return notifications == 3 && !light()->value(); }));
    // If notifications did not restart the timer, it would already expire at about 250 ms, between
    // the second and the third.
    ASSERT_EQ(offAt.size(), 1) << "the light went out once, after the third";
    // Only the lower limit is checked, since a busy machine can deliver the timeout late.
    EXPECT_GE(offAt.first(), 150);
}

// A plain test without the fixture, which brings a dispatcher of its own. What the component needs
// is therefore built by hand here.
TEST(DockWidgetsWithoutDispatcher, NoLogDockAndNothingReported)
{
    // The precondition of the whole test: a dispatcher left over from elsewhere would bring the
    // log dock back.
    ASSERT_EQ(melix::LogMessageDispatcher::instance(), nullptr);
    // Set up before the settings object is created, so that the settings are opened inside the
    // sandbox.
    frameworktest::SettingsSandbox sandbox;
    QMainWindow window;
    melix::NexalSystem system;
    melix::MelixSettings settings(melix::MainSettingsGroup);
    melix::ResourcePool pool(nullptr);
    pool.setMainWindow(&window);
    pool.setMainSettings(&settings);
    pool.setSystem(&system, 0);
    DefaultDockWidgetsGuiComponent component(&pool, nullptr);
    // Setup has to succeed without a dispatcher: the log dock is left out and this does not count
    // as an error.
    ASSERT_TRUE(component.execute(melix::jobSetup));
    EXPECT_EQ(component.logDockWidget(), nullptr);
    EXPECT_NE(component.communicationDockWidget(), nullptr);
    // Counts the docks in the window itself, so a log dock that was created but not returned would
    // be found too.
    EXPECT_EQ(window.findChildren<QDockWidget *>().size(), 1);
}

} // namespace

#include "windowfurniture_test.moc"
