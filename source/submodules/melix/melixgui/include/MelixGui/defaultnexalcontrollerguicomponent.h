#ifndef MELIXGUI_DEFAULTNEXALCONTROLLERGUICOMPONENT_H
#define MELIXGUI_DEFAULTNEXALCONTROLLERGUICOMPONENT_H

#include "MelixGui/guicomponent.h"

namespace melix {

// Component 3: starts the device controller in "setup" (SDK callbacks and the
// 10 ms poll timer) and shuts it down in "close".
class DefaultNexalControllerGuiComponent : public GuiComponent
{
    Q_OBJECT
public:
    DefaultNexalControllerGuiComponent(ResourcePool *pool, QObject *parent);
    ~DefaultNexalControllerGuiComponent() override;

    bool canExecute(const char *job, bool report) override;
    bool executeJob(const char *job) override;

    // Both always pass.
    virtual bool canSetup(bool report);
    virtual bool canClose(bool report);
    virtual void _setup();
    virtual void _close();
};

} // namespace melix

#endif // MELIXGUI_DEFAULTNEXALCONTROLLERGUICOMPONENT_H
