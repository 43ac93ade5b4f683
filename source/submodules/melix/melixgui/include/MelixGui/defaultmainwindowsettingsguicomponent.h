#ifndef MELIXGUI_DEFAULTMAINWINDOWSETTINGSGUICOMPONENT_H
#define MELIXGUI_DEFAULTMAINWINDOWSETTINGSGUICOMPONENT_H

#include "MelixGui/guicomponent.h"

namespace melix {

// Component 6: restores the main window's geometry from the main setting
// "MainWindow/Geometry" in "setup" and saves it there in "close".
class DefaultMainWindowSettingsGuiComponent : public GuiComponent
{
    Q_OBJECT
public:
    DefaultMainWindowSettingsGuiComponent(ResourcePool *pool, QObject *parent);
    ~DefaultMainWindowSettingsGuiComponent() override;

    bool canExecute(const char *job, bool report) override;
    bool executeJob(const char *job) override;

    // Both: pool valid, main settings and main window (both checked).
    virtual bool canSetup(bool report);
    virtual bool canClose(bool report);
    virtual void _setup();
    virtual void _close();
};

} // namespace melix

#endif // MELIXGUI_DEFAULTMAINWINDOWSETTINGSGUICOMPONENT_H
