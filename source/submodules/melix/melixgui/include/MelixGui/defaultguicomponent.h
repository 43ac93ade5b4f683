#ifndef MELIXGUI_DEFAULTGUICOMPONENT_H
#define MELIXGUI_DEFAULTGUICOMPONENT_H

#include "MelixGui/guicomponent.h"

namespace melix {

// A component that maps the three jobs to one check and one step each:
// "setup" -> canSetup/_setup, "process" -> canProcess/_process,
// "close" -> canClose/_close. Any other job passes the check and is not
// carried out.
class DefaultGuiComponent : public GuiComponent
{
    Q_OBJECT
public:
    DefaultGuiComponent(ResourcePool *pool, QObject *parent);
    ~DefaultGuiComponent() override;

    bool canExecute(const char *job, bool report) override;
    bool executeJob(const char *job) override;

    virtual bool canSetup(bool report);
    virtual bool canProcess(bool report);
    virtual bool canClose(bool report);
    virtual void _setup();
    virtual void _process();
    virtual void _close();
};

} // namespace melix

#endif // MELIXGUI_DEFAULTGUICOMPONENT_H
