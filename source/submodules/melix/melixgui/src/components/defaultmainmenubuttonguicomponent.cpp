/*
 * Builds the main menu for a button from the resource pool and carries out its entries. Setup
 * makes the menu first, then fills the parameters of the connection dialog, then hands the stored
 * connection data to the system. The connection entries look up the system at each click and apply
 * the stored settings again before connecting. The menu belongs to this component, which detaches
 * and deletes it in releaseMenu(), both before a new menu is made and at destruction.
 */
#include "MelixGui/defaultmainmenubuttonguicomponent.h"

#include "MelixGui/aboutdialog.h"
#include "MelixGui/defaultautoconnectonstartupguicomponent.h"
#include "MelixGui/objectclassname.h"

#include <MelixMain/melixsettings.h>
#include <MelixMain/resourcepool.h>
#include <MelixMain/stylesheet.h>
#include <MelixNexal/nexalsystem.h>

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

namespace melix {

namespace {

// Null without a pool and also when the system is of another type, so a null result does not mean
// that there is no system at all.
NexalSystem *nexalSystem(ResourcePool *pool)
{
    return pool ? qobject_cast<NexalSystem *>(pool->system<QObject>(0)) : nullptr;
}

} // namespace

DefaultMainMenuButtonGuiComponent::DefaultMainMenuButtonGuiComponent(ResourcePool *pool,
                                                                     QObject *parent)
    : GuiComponent(pool, parent)
{
}

DefaultMainMenuButtonGuiComponent::~DefaultMainMenuButtonGuiComponent()
{
    releaseMenu();
}

// QPushButton does not own a menu set on it, so the deletion has to happen here. A second call
// finds a null menu and returns.
void DefaultMainMenuButtonGuiComponent::releaseMenu()
{
    if (!menu)
        return;
    // The button may be gone or may carry a different menu by now; a menu that is not ours is left
    // on it.
    if (button && button->menu() == menu)
        button->setMenu(nullptr);
    delete menu;
    menu = nullptr;
}

bool DefaultMainMenuButtonGuiComponent::canExecute(const char *job, bool report)
{
    if (isJob(job, jobSetup))
        return canSetup(report);
    return true;
}

bool DefaultMainMenuButtonGuiComponent::executeJob(const char *job)
{
    if (isJob(job, jobSetup)) {
        _setup();
        return true;
    }
    return false;
}

bool DefaultMainMenuButtonGuiComponent::canSetup(bool report)
{
    const QString component = objectClassName(this);
    if (!ResourcePool::checkResourcePointer(pool.data(), component, report))
        return false;
    const bool system = pool->checkSystem(component, report, 0);
    const bool menuButton = pool->checkResourceAs<QPushButton>(1, component, report);
    const bool window = pool->checkMainWindow(component, report);
    const bool settings = pool->checkMainSettings(component, report);
    return system && menuButton && window && settings;
}

void DefaultMainMenuButtonGuiComponent::_setup()
{
    reloadMenu();
    initConnectionDialogParameters();
    // The result is ignored on purpose of order: absent settings are no error at startup, and the
    // user is told when choosing Connect.
    applyConnectionSettings();
}

void DefaultMainMenuButtonGuiComponent::reloadMenu()
{
    if (!pool)
        return;
    setMenuButton(pool->getResourceAsQObjectCastOrFail<QPushButton>(1));
}

// A null button is allowed: the menu is still built and kept, but attached to nothing. Calling
// this again replaces the whole menu, so actions added to the old one from outside are lost.
void DefaultMainMenuButtonGuiComponent::setMenuButton(QPushButton *newButton)
{
    // The old menu leaves the button that carries it before it is deleted.
    releaseMenu();
    button = newButton;

    // No parent is given, so releaseMenu() is the one place that frees it.
    menu = new QMenu(nullptr);
    addConnectionActions(menu);
    menu->addSeparator();
    addCustomActions(menu);
    addDockWidgetActions(menu);
    menu->addSeparator();
    addAboutAction(menu);
    addExitAction(menu);

    if (button) {
        button->setMenu(menu);
        setStyleSheetRole(button.data(), StyleSheetRole::MainMenuButton);
    }
}

void DefaultMainMenuButtonGuiComponent::addConnectionActions(QMenu *menu)
{
    connect(menu->addAction(QStringLiteral("Connect")), &QAction::triggered, this,
            &DefaultMainMenuButtonGuiComponent::_connectSystem);
    connect(menu->addAction(QStringLiteral("Connection Settings")), &QAction::triggered, this,
            &DefaultMainMenuButtonGuiComponent::_openConnectionSetupDialog);
    connect(menu->addAction(QStringLiteral("Disconnect")), &QAction::triggered, this,
            &DefaultMainMenuButtonGuiComponent::_disconnectSystem);
}

// Hook for additional entries between the connection entries and the dock entries; it adds none
// here.
void DefaultMainMenuButtonGuiComponent::addCustomActions(QMenu *) {}

void DefaultMainMenuButtonGuiComponent::addDockWidgetActions(QMenu *menu)
{
    QWidget *mainWindow = pool ? pool->mainWindow() : nullptr;
    if (!mainWindow)
        return;
    // Takes the docks that exist at this moment, so docks created later need a reloadMenu() to
    // appear. Each action belongs to its dock; deleting the menu does not delete it.
    for (QDockWidget *dock : mainWindow->findChildren<QDockWidget *>())
        menu->addAction(dock->toggleViewAction());
}

void DefaultMainMenuButtonGuiComponent::addAboutAction(QMenu *menu)
{
    connect(menu->addAction(QStringLiteral("About")), &QAction::triggered, this,
            &DefaultMainMenuButtonGuiComponent::_openAboutDialog);
}

void DefaultMainMenuButtonGuiComponent::addExitAction(QMenu *menu)
{
    QAction *exit = menu->addAction(QStringLiteral("Exit"));
    QWidget *mainWindow = pool ? pool->mainWindow() : nullptr;
    // Without a main window the entry is still listed but has no effect.
    if (!mainWindow)
        return;
    // Queued: the window closes after the menu's own event handling returned.
    connect(exit, &QAction::triggered, mainWindow, &QWidget::close, Qt::QueuedConnection);
}

// Fills just the fields that are still null, so values set before the setup job take precedence
// over those from the pool.
void DefaultMainMenuButtonGuiComponent::initConnectionDialogParameters()
{
    if (!pool)
        return;
    if (!connectionDialogParameters.loadFrom)
        connectionDialogParameters.loadFrom = pool->mainSettingsOrFail();
    if (!connectionDialogParameters.saveTo)
        connectionDialogParameters.saveTo = pool->mainSettingsOrFail();
    if (!connectionDialogParameters.system)
        connectionDialogParameters.system = nexalSystem(pool.data());

    QSettings *settings = pool->mainSettings();
    // The key can switch the automatic search off but not on: if it is absent or false, autoSearch
    // keeps the value it had.
    if (settings && settings->contains(SettingsKeys::DisableConnectionDialogAutosearch)
        && settings->value(SettingsKeys::DisableConnectionDialogAutosearch).toBool())
        connectionDialogParameters.autoSearch = false;
}

// Returns true when there is no NexalSystem, because there is nothing to apply. _connectSystem()
// relies on this: with another type of system it still goes on to connectAsync(). A null pool also
// ends here, before it would be dereferenced below.
bool DefaultMainMenuButtonGuiComponent::applyConnectionSettings()
{
    NexalSystem *system = nexalSystem(pool.data());
    if (!system)
        return true;
    return DefaultAutoconnectOnStartupGuiComponent::applyConnectionSettings(pool->mainSettings(),
                                                                            system);
}

void DefaultMainMenuButtonGuiComponent::_connectSystem()
{
    if (!pool)
        return;
    AbstractSystem *system = pool->system(0);
    if (!system)
        return;
    QWidget *mainWindow = pool->mainWindow();
    // The state is tested before the settings are applied, so the connection data is not changed
    // under a connection that is open or being set up.
    if (system->isConnected()) {
        QMessageBox::warning(mainWindow, QStringLiteral("Already connected"),
                             QStringLiteral("A connection to the device is already established"),
                             QMessageBox::Ok);
        return;
    }
    if (system->isConnecting()) {
        QMessageBox::warning(mainWindow, QStringLiteral("Already connecting"),
                             QStringLiteral("A connection attempt to the device is already in "
                                            "progress"),
                             QMessageBox::Ok);
        return;
    }
    // Applied at each click, so settings stored since setup take effect. False means that a
    // required key is missing or that the system refused the data, and the message below sends the
    // user to the settings dialog.
    if (applyConnectionSettings()) {
        system->connectAsync();
        return;
    }
    QMessageBox::critical(mainWindow, QStringLiteral("Connection settings invalid"),
                          QStringLiteral("Cannot apply connection settings.\nEither they are "
                                         "missing or incomplete, please use the menu entry "
                                         "'Connection Settings' to specify them."),
                          QMessageBox::Ok);
}

void DefaultMainMenuButtonGuiComponent::_disconnectSystem()
{
    // The connection state is not tested here; the request goes to the system whenever there is
    // one.
    if (AbstractSystem *system = pool ? pool->system(0) : nullptr)
        system->disconnectAsync();
}

void DefaultMainMenuButtonGuiComponent::_openConnectionSetupDialog()
{
    if (!pool)
        return;
    runConnectionSettingsDialog(connectionDialogParameters, pool->mainWindow());
    // The stored settings become the connection data of a system that is
    // not connected, so that the next Connect uses them.
    AbstractSystem *system = pool ? pool->system(0) : nullptr;
    // No outcome of the dialog is examined: the settings as they are stored now are applied either
    // way, and a failure stays silent until the next Connect reports it.
    if (system && !system->isConnected())
        applyConnectionSettings();
}

void DefaultMainMenuButtonGuiComponent::_openAboutDialog()
{
    if (!pool)
        return;
    AboutDialog dialog(pool.data(), pool->mainWindow());
    // Runs until the user closes the dialog, which then goes out of scope.
    dialog.exec();
}

// Null before setup, and also when the pool had no matching button.
QPushButton *DefaultMainMenuButtonGuiComponent::menuButton() const
{
    return button.data();
}

} // namespace melix
