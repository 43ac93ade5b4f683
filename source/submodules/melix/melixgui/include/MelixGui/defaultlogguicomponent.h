#ifndef MELIXGUI_DEFAULTLOGGUICOMPONENT_H
#define MELIXGUI_DEFAULTLOGGUICOMPONENT_H

#include "MelixGui/guicomponent.h"

namespace melix {

// Component 0: sets up the program's logging in "setup". It creates the global
// log dispatcher and gives it the standard filters and handlers: the normal
// ones while the pool is valid and not in internal mode, the console of the
// internal mode otherwise. Logging ends when the component is deleted.
class DefaultLogGuiComponent : public GuiComponent
{
    Q_OBJECT
public:
    DefaultLogGuiComponent(ResourcePool *pool, QObject *parent);
    // Clears the dispatcher's filters and handlers and destroys it.
    ~DefaultLogGuiComponent() override;

    bool canExecute(const char *job, bool report) override;
    bool executeJob(const char *job) override;

    virtual void _setup();
    // Pool valid.
    virtual bool canSetup(bool report);
};

} // namespace melix

#endif // MELIXGUI_DEFAULTLOGGUICOMPONENT_H
