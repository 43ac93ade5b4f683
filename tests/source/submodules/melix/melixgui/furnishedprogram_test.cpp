// A framework program with its window furniture, started as a program starts:
// the default factory builds the docks, the main menu on the product's menu
// button, the help button and the status bar; the user connects from the
// menu, sees the traffic in the communication dock and the activity light,
// and leaves through "Exit", which stores the docks' visibility.

#include "frameworktestsupport.h"
#include "melixtest/controllerwaits.h"

#include <DeviceDescription/devicedescription.h>
#include <MelixGui/communicationdisplay.h>
#include <MelixGui/defaultguicomponentfactory.h>
#include <MelixGui/defaultguicomposer.h>
#include <MelixGui/defaultnexalsystemguicomponent.h>
#include <MelixGui/defaultstatusbarguicomponent.h>
#include <MelixGui/logdisplaywidgetlogmessagehandler.h>
#include <MelixGui/melixmainwindow.h>
#include <MelixMain/logmessagedispatcher.h>
#include <MelixMain/melixsettings.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/nexalcontroller.h>
#include <MelixNexal/nexalsystem.h>
#include <MelixWidgets/melixbistateled.h>

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

using frameworktest::waitFor;
using testpeer::Line;
using namespace std::chrono_literals;
namespace Keys = melix::SettingsKeys;

// Defers to the default factory for every id and changes just one kind of component: the one that
// builds the device system is given the product's description before the window uses it.
class FurnishedFactory : public melix::DefaultGuiComponentFactory
{
public:
    using melix::DefaultGuiComponentFactory::DefaultGuiComponentFactory;
    melix::GuiComponent *createComponent(int id) override
    {
        melix::GuiComponent *component = melix::DefaultGuiComponentFactory::createComponent(id);
        // The cast tells the system component by its type, so no id has to be known here. It
        // yields null for any other component, and for a null one, which are then returned as the
        // default factory made them.
        if (auto *system = qobject_cast<melix::DefaultNexalSystemGuiComponent *>(component))
            system->setDeviceXmlFile(DeviceDescription::resourcePath());
        return component;
    }
};

// The product's window: a menu button (resource 1) and a help button
// (resource 2) above the device-control area (resource 3).
class FurnishedWindow : public melix::MelixMainWindow
{
public:
    // The buttons and the area are created here so that their pointers are set by the time
    // registerResources() hands them to the pool. All are children of the central widget and are
    // deleted with the window.
    FurnishedWindow()
    {
        auto *central = new QWidget(this);
        menuButton = new QPushButton(QStringLiteral("Menu"), central);
        helpButton = new QPushButton(QStringLiteral("Help"), central);
        area = new QWidget(central);
        setCentralWidget(central);
    }

    melix::ResourcePool *resourcePool() const { return pool.data(); }
    // Null once the pool is gone, so a pointer fetched before closing must not be replaced by a
    // fresh call afterwards. The pool hands system 0 out as a QObject, hence the cast to the
    // concrete type.
    melix::NexalSystem *system() const
    {
        return pool ? qobject_cast<melix::NexalSystem *>(pool->system<QObject>(0)) : nullptr;
    }
    QDockWidget *dock(const char *name) const
    {
        return findChild<QDockWidget *>(QString::fromLatin1(name));
    }
    // Matches the whole text, so a menu text with a shortcut marker or an ellipsis would not be
    // found. Null means that the button has no menu yet or that no action has this text.
    QAction *menuAction(const QString &text) const
    {
        if (!menuButton->menu())
            return nullptr;
        for (QAction *action : menuButton->menu()->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    QPushButton *menuButton;
    QPushButton *helpButton;
    QWidget *area;

protected:
    // The base class registers its own resources first; the ids added here must be the ones under
    // which the default components look up the menu button, the help button and the area.
    void registerResources(melix::ResourcePool *pool) override
    {
        melix::MelixMainWindow::registerResources(pool);
        pool->addResource(menuButton, 1);
        pool->addResource(helpButton, 2);
        pool->addResource(area, 3);
    }
    melix::GuiComponentFactory *createGuiComponentFactory(melix::ResourcePool *pool,
                                                          QObject *parent) override
    {
        return new FurnishedFactory(pool, parent);
    }
    melix::GuiComposer *createGuiComposer(melix::GuiComponentFactory *factory,
                                          QObject *parent) override
    {
        return new melix::DefaultGuiComposer(factory, parent);
    }
};

class FurnishedProgram : public ::testing::Test
{
protected:
    // The order matters: the controller has to be running before its port numbers can be stored,
    // and all settings have to be written before a test creates the window. Auto-connect and the
    // log dock's flag are left unset on purpose, because the test checks what the program does
    // without them.
    void SetUp() override
    {
        DeviceDescription::registerResource();
        // Drops a dispatcher left over in the process, so that the handlers seen by the test come
        // from this window's own start.
        melix::LogMessageDispatcher::destroy();
        peer = frameworktest::startController(frameworktest::productDescriptionPath(),
                                              [](testpeer::ScriptedController &p) {
                                                  p.setValue("serial-number",
                                                             frameworktest::quoted("SN-DOCK-1"));
                                              });
        melix::MelixSettings settings(melix::MainSettingsGroup);
        settings.setValue(Keys::ConnectionIpNotSerial, true);
        settings.setValue(Keys::ConnectionIpAddress, QStringLiteral("127.0.0.1"));
        settings.setValue(Keys::ConnectionCommandPort, peer->commandPort());
        settings.setValue(Keys::ConnectionMonitoringPort, peer->monitorPort());
        settings.setValue(Keys::MainWindowCommunicationDockWidgetShown, true);
    }
    // The window goes first, while the controller still runs, so its system can disconnect from a
    // live peer. The process-wide NexalController is initialized again last, when nothing of this
    // window uses it any more.
    void TearDown() override
    {
        if (window) {
            window->close();
            delete window;
        }
        peer->stop();
        melix::NexalController::instance()->initialize();
    }

    // Declared first so that it exists before SetUp() writes any setting and outlives the other
    // members, which are destroyed in reverse order.
    frameworktest::SettingsSandbox sandbox{QStringLiteral("melixgui-framework-test")};
    std::unique_ptr<testpeer::ScriptedController> peer;
    // Becomes null by itself if the window is destroyed during a test, which keeps TearDown() from
    // deleting it a second time.
    QPointer<FurnishedWindow> window;
};

TEST_F(FurnishedProgram, DocksMenuAndStatusBarAgainstAConnectedController)
{
    window = new FurnishedWindow();
    // The window sets itself up from the event loop, not in its constructor; until it is visible
    // there is no system and there are no docks to look up.
    ASSERT_TRUE(waitFor([&] { return window->isVisible(); }));
    melix::NexalSystem *system = window->system();
    ASSERT_NE(system, nullptr);
    EXPECT_FALSE(system->isConnected()) << "no connection on start without AutoConnect";

    // The docks as stored: the log hidden, the communication shown.
    QDockWidget *logDock = window->dock("LogDockWidget");
    QDockWidget *communicationDock = window->dock("CommunicationDockWidget");
    ASSERT_NE(logDock, nullptr);
    ASSERT_NE(communicationDock, nullptr);
    EXPECT_FALSE(logDock->isVisible());
    EXPECT_TRUE(communicationDock->isVisible());
    ASSERT_NE(qobject_cast<melix::LogDisplayWidgetLogMessageHandler *>(logDock->widget()), nullptr);
    // The log dock's widget is itself the message handler, so being in the dispatcher's list is
    // what brings log messages into the dock.
    EXPECT_TRUE(melix::LogMessageDispatcher::instance()->handlers().contains(
        qobject_cast<melix::LogDisplayWidgetLogMessageHandler *>(logDock->widget())));

    // The menu on the product's button, with the docks' toggles.
    ASSERT_NE(window->menuAction(QStringLiteral("Connect")), nullptr);
    ASSERT_NE(window->menuAction(QStringLiteral("Log")), nullptr);
    EXPECT_TRUE(window->menuAction(QStringLiteral("Communication"))->isChecked());
    EXPECT_EQ(window->helpButton->property("StyleSheetRole"), QStringLiteral("HelpButton"));

    // The status bar before and after connecting from the menu.
    auto *status = window->statusBar();
    QLabel *connectionLabel = nullptr;
    // The label is recognized by its initial text, so this search has to run before connecting.
    // The pointer is kept and the same label is checked again once its text has changed.
    for (QLabel *label : status->findChildren<QLabel *>()) {
        if (label->text() == QStringLiteral("Disconnected"))
            connectionLabel = label;
    }
    ASSERT_NE(connectionLabel, nullptr);
    auto *light = status->findChild<MelixBistateLED *>();
    ASSERT_NE(light, nullptr);

    // Triggering only starts the connection, so each effect below is waited for separately: the
    // system's state, the label's text, the light and the traffic view.
    window->menuAction(QStringLiteral("Connect"))->trigger();
    ASSERT_TRUE(waitFor([&] { return system->isConnected(); }));
    EXPECT_TRUE(waitFor([&] { return connectionLabel->text() == system->connectionString(); }))
        << "announced after the connection is up";
    EXPECT_TRUE(connectionLabel->text().startsWith(QStringLiteral("tcp://127.0.0.1:")));
    EXPECT_TRUE(waitFor([&] { return light->value(); })) << "lit by the traffic";

    auto *commandView = communicationDock->findChild<QTextEdit *>(
        QStringLiteral("_CommunicationTextEditCommand"));
    ASSERT_NE(commandView, nullptr);
    EXPECT_TRUE(waitFor([&] { return commandView->toPlainText().contains(QStringLiteral("> ")); }))
        << commandView->toPlainText().toStdString();

    // Hiding the communication dock and leaving through Exit stores it.
    window->menuAction(QStringLiteral("Communication"))->trigger();
    EXPECT_FALSE(communicationDock->isVisible());
    // Both docks are now the reverse of how they started: the log goes from hidden to shown, the
    // communication from shown to hidden. The stored flags must therefore end as true and false,
    // which neither the values from SetUp() nor a skipped save would give.
    window->menuAction(QStringLiteral("Log"))->trigger();
    window->menuAction(QStringLiteral("Exit"))->trigger();
    // Cleanup is recognized by the pool becoming null while the window object itself still exists.
    // Reading the settings before this point could still find the old flags.
    ASSERT_TRUE(waitFor([&] { return window->resourcePool() == nullptr; })) << "closed and cleaned up";
    EXPECT_TRUE(melixtest::waitForClosed(*peer, Line::Command));
    melix::MelixSettings settings(melix::MainSettingsGroup);
    EXPECT_TRUE(settings.value(Keys::MainWindowLogDockWidgetShown).toBool());
    EXPECT_FALSE(settings.value(Keys::MainWindowCommunicationDockWidgetShown).toBool());
}

} // namespace
