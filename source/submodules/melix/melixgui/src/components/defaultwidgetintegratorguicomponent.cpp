/*
 * Runs the integration of the main window's objects with the resource pool and manages the handler
 * this needs. Setup creates the handler if the pool has none and then calls
 * integrateMelixObjects() on the window; close deletes the handler and clears its place in the
 * pool. Setup requires system 0 and a main window, close a handler.
 */
#include "MelixGui/defaultwidgetintegratorguicomponent.h"

#include "MelixGui/objectclassname.h"

#include <MelixMain/resourcepool.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>

namespace melix {

DefaultWidgetIntegratorGuiComponent::DefaultWidgetIntegratorGuiComponent(ResourcePool *pool,
                                                                         QObject *parent)
    : GuiComponent(pool, parent)
{
}

DefaultWidgetIntegratorGuiComponent::~DefaultWidgetIntegratorGuiComponent() = default;

bool DefaultWidgetIntegratorGuiComponent::canExecute(const char *job, bool report)
{
    if (isJob(job, jobSetup))
        return canSetup(report);
    if (isJob(job, jobClose))
        return canClose(report);
    return true;
}

bool DefaultWidgetIntegratorGuiComponent::executeJob(const char *job)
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

// Has an effect only before setup, since the value is passed on when _setup() creates a handler.
void DefaultWidgetIntegratorGuiComponent::setQueryOnConnect(bool query)
{
    m_queryOnConnect = query;
}

bool DefaultWidgetIntegratorGuiComponent::canSetup(bool report)
{
    const QString component = objectClassName(this);
    if (!ResourcePool::checkResourcePointer(pool.data(), component, report))
        return false;
    // An existing handler is used as it is.
    if (pool->integrationHandler() && report)
        pool->logResourceOccupied(QStringLiteral("MelixObjectIntegrationHandler"), component);
    // An existing handler was logged above but does not refuse the job; the two results here
    // decide.
    const bool system = pool->checkSystem(component, report, 0);
    const bool window = pool->checkMainWindow(component, report);
    return system && window;
}

void DefaultWidgetIntegratorGuiComponent::_setup()
{
    if (!pool->integrationHandler()) {
        auto *handler = new MelixObjectIntegrationHandler(pool.data(), nullptr);
        handler->setQueryOnConnect(m_queryOnConnect);
        pool->setIntegrationHandler(handler);
    }
    integrateMelixObjects(pool->mainWindow(), pool.data());
}

bool DefaultWidgetIntegratorGuiComponent::canClose(bool report)
{
    const QString component = objectClassName(this);
    if (!ResourcePool::checkResourcePointer(pool.data(), component, report))
        return false;
    return pool->checkIntegrationHandler(component, report);
}

void DefaultWidgetIntegratorGuiComponent::_close()
{
    // This deletes whichever handler the pool holds, including one that _setup() found and reused.
    delete pool->integrationHandlerOrFail();
    // The pool's pointer is reset at once, since canClose() and _setup() judge by it.
    pool->setIntegrationHandler(nullptr);
}

} // namespace melix
