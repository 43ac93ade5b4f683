#ifndef MELIXGUI_DEFAULTDOCKWIDGETSGUICOMPONENT_H
#define MELIXGUI_DEFAULTDOCKWIDGETSGUICOMPONENT_H

#include "MelixGui/guicomponent.h"

#include <QPointer>
#include <QString>
#include <Qt>

class QDockWidget;

namespace melix {

class LogDisplayWidgetLogMessageHandler;

// Component 7: the main window's two docks at the bottom, the log ("Log") and
// the traffic of system 0 ("Communication"). Created in "setup", each shown
// as the main settings remember; their visibility is stored in "close".
class DefaultDockWidgetsGuiComponent : public GuiComponent
{
    Q_OBJECT
public:
    DefaultDockWidgetsGuiComponent(ResourcePool *pool, QObject *parent);
    ~DefaultDockWidgetsGuiComponent() override;

    bool canExecute(const char *job, bool report) override;
    bool executeJob(const char *job) override;

    virtual void createDockWidgets();
    // Only while the global log dispatcher exists; the display joins it.
    virtual void createLogDockWidget(Qt::DockWidgetArea area, Qt::DockWidgetAreas allowed);
    // Only when system 0 is a NexalSystem.
    virtual void createCommunicationDockWidget(Qt::DockWidgetArea area,
                                               Qt::DockWidgetAreas allowed);
    virtual void saveDockVisibility();
    // Pool valid, system 0, main settings and main window (all checked).
    virtual bool canSetup(bool report);
    // Pool valid and main settings.
    virtual bool canClose(bool report);
    virtual void _setup();
    virtual void _close();

    QDockWidget *logDockWidget() const;
    QDockWidget *communicationDockWidget() const;
    LogDisplayWidgetLogMessageHandler *logDisplayWidget() const;

protected:
    // Children of the main window, which may delete them first.
    QPointer<QDockWidget> logDock;
    QPointer<QDockWidget> communicationDock;
    QPointer<LogDisplayWidgetLogMessageHandler> logDisplay;
    bool createLogDock = true;
    bool createCommunicationDock = true;
    QString logDockTitle = QStringLiteral("Log");
    QString communicationDockTitle = QStringLiteral("Communication");
    int commandLineMaxLength = 0;
    int monitoringLineMaxLength = 0;
};

} // namespace melix

#endif // MELIXGUI_DEFAULTDOCKWIDGETSGUICOMPONENT_H
