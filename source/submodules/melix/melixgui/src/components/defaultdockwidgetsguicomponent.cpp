/*
 * Creates the log and communication docks at setup and stores at close whether they are visible.
 * Both docks are children of the main window and start hidden unless the settings say otherwise.
 * The log dock depends on an existing log dispatcher, which feeds its display; the communication
 * dock needs a NexalSystem, whose traffic it shows. The create flags, titles and line lengths are
 * read while the docks are made, so they must be set before the setup job.
 */
#include "MelixGui/defaultdockwidgetsguicomponent.h"

#include "MelixGui/communicationdisplay.h"
#include "MelixGui/logdisplaywidgetlogmessagehandler.h"
#include "MelixGui/objectclassname.h"

#include <MelixMain/logmessagedispatcher.h>
#include <MelixMain/melixsettings.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/nexalsystem.h>

#include <QDockWidget>
#include <QMainWindow>
#include <QSettings>

namespace melix {

namespace {

// Adds the dock to the main window's area; a main window that is no
// QMainWindow keeps it as a plain child.
void addToMainWindow(QWidget *mainWindow, Qt::DockWidgetArea area, QDockWidget *dock)
{
    if (auto *window = qobject_cast<QMainWindow *>(mainWindow))
        window->addDockWidget(area, dock);
}

bool storedShown(ResourcePool *pool, const QString &key)
{
    QSettings *settings = pool->mainSettings();
    // Without settings or a stored value the answer is false, so a first start shows neither dock.
    return settings && settings->value(key, false).toBool();
}

} // namespace

DefaultDockWidgetsGuiComponent::DefaultDockWidgetsGuiComponent(ResourcePool *pool,
                                                               QObject *parent)
    : GuiComponent(pool, parent)
{
}

DefaultDockWidgetsGuiComponent::~DefaultDockWidgetsGuiComponent() = default;

bool DefaultDockWidgetsGuiComponent::canExecute(const char *job, bool report)
{
    if (isJob(job, jobSetup))
        return canSetup(report);
    if (isJob(job, jobClose))
        return canClose(report);
    return true;
}

bool DefaultDockWidgetsGuiComponent::executeJob(const char *job)
{
    if (isJob(job, jobSetup)) {
        _setup();
        return true;
    }
    if (isJob(job, jobClose)) {
        _close();
        return true;
    }
    return false;
}

bool DefaultDockWidgetsGuiComponent::canSetup(bool report)
{
    const QString component = objectClassName(this);
    if (!ResourcePool::checkResourcePointer(pool.data(), component, report))
        return false;
    // The results are collected before they are combined, so one reporting run can cover the
    // system, the settings and the window.
    const bool system = pool->checkSystem(component, report, 0);
    const bool settings = pool->checkMainSettings(component, report);
    const bool window = pool->checkMainWindow(component, report);
    return system && settings && window;
}

// Closing just writes settings, so neither the system nor the main window is required any more.
bool DefaultDockWidgetsGuiComponent::canClose(bool report)
{
    const QString component = objectClassName(this);
    if (!ResourcePool::checkResourcePointer(pool.data(), component, report))
        return false;
    return pool->checkMainSettings(component, report);
}

void DefaultDockWidgetsGuiComponent::_setup()
{
    createDockWidgets();
}

// Must run while the main window is still on screen: isVisible() is false for a dock whose window
// is hidden, and that would be stored as if the user had closed the dock.
void DefaultDockWidgetsGuiComponent::_close()
{
    saveDockVisibility();
}

void DefaultDockWidgetsGuiComponent::createDockWidgets()
{
    if (createLogDock)
        createLogDockWidget(Qt::BottomDockWidgetArea, Qt::BottomDockWidgetArea);
    if (createCommunicationDock)
        createCommunicationDockWidget(Qt::BottomDockWidgetArea, Qt::BottomDockWidgetArea);
}

void DefaultDockWidgetsGuiComponent::createLogDockWidget(Qt::DockWidgetArea area,
                                                         Qt::DockWidgetAreas allowed)
{
    // The dispatcher is created by the setup of DefaultLogGuiComponent, so that job has to run
    // earlier; otherwise no log dock is made.
    LogMessageDispatcher *dispatcher = LogMessageDispatcher::instance();
    if (!dispatcher || !pool)
        return;
    QWidget *mainWindow = pool->mainWindow();

    logDock = new QDockWidget(logDockTitle, mainWindow, Qt::WindowFlags());
    // QMainWindow recognises docks by object name when it saves and restores its layout, so a
    // changed name would no longer match a saved layout.
    logDock->setObjectName(QStringLiteral("LogDockWidget"));
    logDock->setAllowedAreas(allowed);

    // Made without a parent; setWidget() below puts it under the dock.
    logDisplay = new LogDisplayWidgetLogMessageHandler(nullptr);
    if (pool->internalMode())
        logDisplay->addDebugLevel(true);
    // The dispatcher owns the display as a handler and the dock as a widget;
    // whichever deletes it first, it leaves the dispatcher.
    dispatcher->addHandler(logDisplay.data());
    logDock->setWidget(logDisplay.data());

    addToMainWindow(mainWindow, area, logDock.data());
    // Hiding keeps the dock as a child of the main window, so the main menu still finds it and can
    // offer its toggle action.
    if (!storedShown(pool.data(), SettingsKeys::MainWindowLogDockWidgetShown))
        logDock->hide();
}

void DefaultDockWidgetsGuiComponent::createCommunicationDockWidget(Qt::DockWidgetArea area,
                                                                   Qt::DockWidgetAreas allowed)
{
    if (!pool)
        return;
    // The cast is needed because CommunicationDisplay connects to the traffic signals of
    // NexalSystem. Any other system gets no communication dock.
    auto *system = qobject_cast<NexalSystem *>(pool->systemOrFail<QObject>(0));
    if (!system)
        return;
    QWidget *mainWindow = pool->mainWindow();

    communicationDock = new QDockWidget(communicationDockTitle, mainWindow, Qt::WindowFlags());
    communicationDock->setObjectName(QStringLiteral("CommunicationDockWidget"));
    communicationDock->setAllowedAreas(allowed);

    auto *display = new CommunicationDisplay(system, nullptr);
    // The limits are copied into the display now, so changing the members later has no effect on
    // it. A limit of 0 shows lines uncut.
    display->setCommandLineMaxLength(commandLineMaxLength);
    display->setMonitoringLineMaxLength(monitoringLineMaxLength);
    // The dock takes the display over as its child and deletes it along with itself.
    communicationDock->setWidget(display);

    addToMainWindow(mainWindow, area, communicationDock.data());
    if (!storedShown(pool.data(), SettingsKeys::MainWindowCommunicationDockWidgetShown))
        communicationDock->hide();
}

void DefaultDockWidgetsGuiComponent::saveDockVisibility()
{
    QSettings *settings = pool ? pool->mainSettings() : nullptr;
    if (!settings)
        return;
    // A dock that was not created leaves its key untouched. If the log dock is switched off for
    // one run, a stored true survives and applies again once the dock is back.
    if (logDock)
        settings->setValue(SettingsKeys::MainWindowLogDockWidgetShown, logDock->isVisible());
    if (communicationDock)
        settings->setValue(SettingsKeys::MainWindowCommunicationDockWidgetShown,
                           communicationDock->isVisible());
}

// Null until the dock has been created, so callers have to check; the same holds for the two
// getters below.
QDockWidget *DefaultDockWidgetsGuiComponent::logDockWidget() const
{
    return logDock.data();
}

QDockWidget *DefaultDockWidgetsGuiComponent::communicationDockWidget() const
{
    return communicationDock.data();
}

LogDisplayWidgetLogMessageHandler *DefaultDockWidgetsGuiComponent::logDisplayWidget() const
{
    return logDisplay.data();
}

} // namespace melix
