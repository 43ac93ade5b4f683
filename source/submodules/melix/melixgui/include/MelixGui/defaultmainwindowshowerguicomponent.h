#ifndef MELIXGUI_DEFAULTMAINWINDOWSHOWERGUICOMPONENT_H
#define MELIXGUI_DEFAULTMAINWINDOWSHOWERGUICOMPONENT_H

#include "MelixGui/guicomponent.h"

namespace melix {

// Component 15: shows the main window in "setup", after everything before it
// in the sequence has been built.
class DefaultMainWindowShowerGuiComponent : public GuiComponent
{
    Q_OBJECT
public:
    DefaultMainWindowShowerGuiComponent(ResourcePool *pool, QObject *parent);
    ~DefaultMainWindowShowerGuiComponent() override;

    bool canExecute(const char *job, bool report) override;
    bool executeJob(const char *job) override;

    // Pool valid and a main window.
    virtual bool canSetup(bool report);
    virtual void _setup();
};

} // namespace melix

#endif // MELIXGUI_DEFAULTMAINWINDOWSHOWERGUICOMPONENT_H
