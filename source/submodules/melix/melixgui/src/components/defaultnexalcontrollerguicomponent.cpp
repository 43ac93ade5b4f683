/*
 * Ties the shared NexalController to the component jobs: setup initializes it and close
 * deinitializes it. The controller is reached through its instance() and not through the resource
 * pool, so no pool check is made and both jobs are permitted whenever asked. The order of the jobs
 * is left to the caller.
 */
#include "MelixGui/defaultnexalcontrollerguicomponent.h"

#include <MelixNexal/nexalcontroller.h>

namespace melix {

DefaultNexalControllerGuiComponent::DefaultNexalControllerGuiComponent(ResourcePool *pool,
                                                                       QObject *parent)
    : GuiComponent(pool, parent)
{
}

DefaultNexalControllerGuiComponent::~DefaultNexalControllerGuiComponent() = default;

bool DefaultNexalControllerGuiComponent::canExecute(const char *job, bool report)
{
    if (isJob(job, jobSetup))
        return canSetup(report);
    if (isJob(job, jobClose))
        return canClose(report);
    return true;
}

bool DefaultNexalControllerGuiComponent::executeJob(const char *job)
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

// No precondition exists here, so the report flag is unused.
bool DefaultNexalControllerGuiComponent::canSetup(bool)
{
    return true;
}

bool DefaultNexalControllerGuiComponent::canClose(bool)
{
    return true;
}

void DefaultNexalControllerGuiComponent::_setup()
{
    NexalController::instance()->initialize();
}

void DefaultNexalControllerGuiComponent::_close()
{
    NexalController::instance()->deinitialize();
}

} // namespace melix
