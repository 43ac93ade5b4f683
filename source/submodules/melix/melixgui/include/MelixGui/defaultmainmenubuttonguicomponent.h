#ifndef MELIXGUI_DEFAULTMAINMENUBUTTONGUICOMPONENT_H
#define MELIXGUI_DEFAULTMAINMENUBUTTONGUICOMPONENT_H

#include "MelixGui/connectionsettingsdialog.h"
#include "MelixGui/guicomponent.h"

#include <QPointer>

class QMenu;
class QPushButton;

namespace melix {

// Component 8: the drop-down main menu on the push button the product
// registers as resource 1: Connect, Connection Settings, Disconnect, the
// application's own entries, a toggle per dock widget, About and Exit.
class DefaultMainMenuButtonGuiComponent : public GuiComponent
{
    Q_OBJECT
public:
    DefaultMainMenuButtonGuiComponent(ResourcePool *pool, QObject *parent);
    // Takes the menu off its button and deletes it.
    ~DefaultMainMenuButtonGuiComponent() override;

    bool canExecute(const char *job, bool report) override;
    bool executeJob(const char *job) override;

    // Builds a new menu on the button (the previous menu is deleted).
    virtual void setMenuButton(QPushButton *button);
    // Pool valid, system 0, push button resource 1, main window and main
    // settings (all checked).
    virtual bool canSetup(bool report);
    virtual void _setup();
    virtual void addConnectionActions(QMenu *menu);
    // Entries of the application; none in the base.
    virtual void addCustomActions(QMenu *menu);
    virtual void addDockWidgetActions(QMenu *menu);
    virtual void addAboutAction(QMenu *menu);
    virtual void addExitAction(QMenu *menu);
    virtual void initConnectionDialogParameters();
    // Gives system 0 the stored connection settings; true when there is
    // nothing to give them to.
    virtual bool applyConnectionSettings();

    QMenu *mainMenu() const { return menu; }
    QPushButton *menuButton() const;
    ConnectionSettingsDialogParameters &dialogParameters() { return connectionDialogParameters; }

public slots:
    // Rebuilds the menu on resource 1.
    virtual void reloadMenu();
    virtual void _connectSystem();
    virtual void _disconnectSystem();
    virtual void _openConnectionSetupDialog();
    virtual void _openAboutDialog();

protected:
    QMenu *menu = nullptr;
    QPointer<QPushButton> button;
    ConnectionSettingsDialogParameters connectionDialogParameters;

private:
    void releaseMenu();
};

} // namespace melix

#endif // MELIXGUI_DEFAULTMAINMENUBUTTONGUICOMPONENT_H
