#ifndef MAINWINDOW_KYRPROMAINMENUBUTTONCOMPONENT_H
#define MAINWINDOW_KYRPROMAINMENUBUTTONCOMPONENT_H

#include <MelixGui/defaultmainmenubuttonguicomponent.h>

#include <QAction>
#include <QPointer>


class QMenu;
class WidgetGuiComponent;

namespace melix {
class NexalCommand;
}

// The product's main menu on the main menu button (component 8, resource 9):
// the framework's connection entries, About and Exit, and in between the
// device entries (device configuration, saving the configuration, the
// configuration manager, the controller's tool windows) and the dock entries.
// Entries that depend on the user level are shown or hidden each time the
// menu opens.
class KYRProMainMenuButtonComponent : public melix::DefaultMainMenuButtonGuiComponent
{
    Q_OBJECT
public:
    static constexpr int resourceId = 9;

    KYRProMainMenuButtonComponent(melix::ResourcePool *pool, QObject *parent);
    // Deletes the IO window's component first, then the menu goes.
    ~KYRProMainMenuButtonComponent() override;

    void addCustomActions(QMenu *menu) override;
    void addDockWidgetActions(QMenu *menu) override;
    // The stored connection settings when they are complete. When they are
    // missing or incomplete, a system that already holds a connection (the
    // one it was started with, "--host") keeps it, so that "Connect" after a
    // lost connection connects there again; true then.
    bool applyConnectionSettings() override;

    // The "Save Configuration" entry of the current menu; null when it has none.
    QAction *saveConfigurationEntry() const { return saveConfigurationAction.data(); }

protected slots:
    void _openDeviceConfiguration();
    void _saveConfiguration();
    void _openConfigurationManager();
    void _checkUserLevel();
    void _createMiscellaneousWindow();
    void _createParameterWindow();
    void _createServiceWindow();
    void _createZorfWindow();
    void _createPdhWindow();
    void _createPfdWindow();
    void _createParameterTraceWindow();
    void _createBodePlotsWindow();

private:
    // The window component of the class among the main window's descendants.
    QObject *findWindowComponent(const char *className) const;
    // A checkable entry that follows the window's closed and shown signals.
    QAction *addWindowEntry(QMenu *menu, const QString &text, const char *className,
                            void (KYRProMainMenuButtonComponent::*slot)());
    // Shows and raises the window of the class; checks the sending entry.
    void openWindow(const char *className);
    // -1 when system 0 is not connected, else its user level.
    int currentUserLevel() const;

    QPointer<melix::NexalCommand> saveCommand;
    QPointer<QAction> saveConfigurationAction;
};

#endif // MAINWINDOW_KYRPROMAINMENUBUTTONCOMPONENT_H
