#ifndef MELIXGUI_DEFAULTMAINSETTINGSGUICOMPONENT_H
#define MELIXGUI_DEFAULTMAINSETTINGSGUICOMPONENT_H

#include "MelixGui/guicomponent.h"

namespace melix {

// Component 2: creates the program's main settings (the per-user store of the
// group "melix") in "setup" and hands them to the pool. The settings are a
// child of this component and are deleted with it.
class DefaultMainSettingsGuiComponent : public GuiComponent
{
    Q_OBJECT
public:
    DefaultMainSettingsGuiComponent(ResourcePool *pool, QObject *parent);
    ~DefaultMainSettingsGuiComponent() override;

    bool canExecute(const char *job, bool report) override;
    bool executeJob(const char *job) override;

    // Pool valid and no main settings in the pool yet.
    virtual bool canSetup(bool report);
    virtual void _setup();
};

} // namespace melix

#endif // MELIXGUI_DEFAULTMAINSETTINGSGUICOMPONENT_H
