/*
 * Shows the pool's main window when the setup job runs. canExecute() first checks the pool pointer
 * and then the window, and executeJob() leaves the work to _setup(). Components that must act on
 * the window before it appears have to run their setup earlier.
 */
#include "MelixGui/defaultmainwindowshowerguicomponent.h"

#include "MelixGui/objectclassname.h"

#include <MelixMain/resourcepool.h>

#include <QWidget>

namespace melix {

DefaultMainWindowShowerGuiComponent::DefaultMainWindowShowerGuiComponent(ResourcePool *pool,
                                                                         QObject *parent)
    : GuiComponent(pool, parent)
{
}

DefaultMainWindowShowerGuiComponent::~DefaultMainWindowShowerGuiComponent() = default;

bool DefaultMainWindowShowerGuiComponent::canExecute(const char *job, bool report)
{
    if (isJob(job, jobSetup))
        return canSetup(report);
    return true;
}

bool DefaultMainWindowShowerGuiComponent::executeJob(const char *job)
{
    if (isJob(job, jobSetup)) {
        _setup();
        return true;
    }
    return false;
}

bool DefaultMainWindowShowerGuiComponent::canSetup(bool report)
{
    const QString component = objectClassName(this);
    if (!ResourcePool::checkResourcePointer(pool.data(), component, report))
        return false;
    return pool->checkMainWindow(component, report);
}

void DefaultMainWindowShowerGuiComponent::_setup()
{
    // The window is tested again, so a setup without one shows nothing.
    if (QWidget *window = pool->mainWindowOrFail())
        window->show();
}

} // namespace melix
