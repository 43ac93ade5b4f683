/*
 * Maps a job name to a check and an action for setup, process and close. canExecute() asks the
 * check and executeJob() runs the action, without calling each other. The base checks return true
 * and the base actions are empty.
 */
#include "MelixGui/defaultguicomponent.h"

namespace melix {

DefaultGuiComponent::DefaultGuiComponent(ResourcePool *pool, QObject *parent)
    : GuiComponent(pool, parent)
{
}

DefaultGuiComponent::~DefaultGuiComponent() = default;

bool DefaultGuiComponent::canExecute(const char *job, bool report)
{
    if (isJob(job, jobSetup))
        return canSetup(report);
    if (isJob(job, jobProcess))
        return canProcess(report);
    if (isJob(job, jobClose))
        return canClose(report);
    // A name outside the three passes here, although executeJob() returns false for it.
    return true;
}

bool DefaultGuiComponent::executeJob(const char *job)
{
    if (isJob(job, jobSetup)) {
        _setup();
        // The action returns nothing, so true means the job was recognised, not that its work
        // succeeded.
        return true;
    }
    if (isJob(job, jobProcess)) {
        _process();
        return true;
    }
    if (isJob(job, jobClose)) {
        _close();
        return true;
    }
    return false;
}

bool DefaultGuiComponent::canSetup(bool)
{
    return true;
}

bool DefaultGuiComponent::canProcess(bool)
{
    return true;
}

bool DefaultGuiComponent::canClose(bool)
{
    return true;
}

void DefaultGuiComponent::_setup() {}

void DefaultGuiComponent::_process() {}

void DefaultGuiComponent::_close() {}

} // namespace melix
