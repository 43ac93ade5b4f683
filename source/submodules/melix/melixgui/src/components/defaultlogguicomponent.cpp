/*
 * Ties the life of the log dispatcher to this component: setup creates and configures it, and the
 * destructor takes it down. Other components reach it through LogMessageDispatcher::instance(), so
 * this setup job must run before theirs.
 */
#include "MelixGui/defaultlogguicomponent.h"

#include "MelixGui/objectclassname.h"

#include <MelixMain/logmessagedispatcher.h>
#include <MelixMain/resourcepool.h>
#include <MelixMain/standardlogconfiguration.h>

namespace melix {

DefaultLogGuiComponent::DefaultLogGuiComponent(ResourcePool *pool, QObject *parent)
    : GuiComponent(pool, parent)
{
}

DefaultLogGuiComponent::~DefaultLogGuiComponent()
{
    // This component is first in the sequence and so deleted last: logging
    // ends with it.
    if (LogMessageDispatcher *dispatcher = LogMessageDispatcher::instance()) {
        // Setup may not have run, hence the check for an instance. Filters and handlers go first,
        // while the dispatcher still exists.
        dispatcher->clearFilters();
        dispatcher->clearHandlers();
        LogMessageDispatcher::destroy();
    }
}

bool DefaultLogGuiComponent::canExecute(const char *job, bool report)
{
    if (isJob(job, jobSetup))
        return canSetup(report);
    return true;
}

bool DefaultLogGuiComponent::executeJob(const char *job)
{
    if (isJob(job, jobSetup)) {
        _setup();
        return true;
    }
    return false;
}

void DefaultLogGuiComponent::_setup()
{
    LogMessageDispatcher::create();
    // A missing pool counts as internal mode: normalMode is then false and true is passed on. With
    // a pool outside internal mode, false is passed.
    const bool normalMode = pool && !pool->internalMode();
    applyStandardLogConfiguration(LogMessageDispatcher::instance(), !normalMode);
}

bool DefaultLogGuiComponent::canSetup(bool report)
{
    return ResourcePool::checkResourcePointer(pool.data(), objectClassName(this), report);
}

} // namespace melix
