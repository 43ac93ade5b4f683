/*
 * Handles the setup job by placing a MelixSettings object in the resource pool as its main
 * settings. canExecute() refuses that job when the pool pointer fails its check or main settings
 * are already present. executeJob() does not repeat the test, so canExecute() has to be asked
 * first.
 */
#include "MelixGui/defaultmainsettingsguicomponent.h"

#include "MelixGui/objectclassname.h"

#include <MelixMain/melixsettings.h>
#include <MelixMain/resourcepool.h>

namespace melix {

DefaultMainSettingsGuiComponent::DefaultMainSettingsGuiComponent(ResourcePool *pool,
                                                                 QObject *parent)
    : GuiComponent(pool, parent)
{
}

DefaultMainSettingsGuiComponent::~DefaultMainSettingsGuiComponent() = default;

// True for another job means no objection; executeJob() still returns false for it.
bool DefaultMainSettingsGuiComponent::canExecute(const char *job, bool report)
{
    if (isJob(job, jobSetup))
        return canSetup(report);
    return true;
}

bool DefaultMainSettingsGuiComponent::executeJob(const char *job)
{
    if (isJob(job, jobSetup)) {
        _setup();
        return true;
    }
    return false;
}

bool DefaultMainSettingsGuiComponent::canSetup(bool report)
{
    const QString component = objectClassName(this);
    if (!ResourcePool::checkResourcePointer(pool.data(), component, report))
        return false;
    if (pool->mainSettings()) {
        if (report)
            pool->logResourceOccupied(QStringLiteral("MainSettings"), component);
        return false;
    }
    return true;
}

void DefaultMainSettingsGuiComponent::_setup()
{
    pool->setMainSettings(new MelixSettings(MainSettingsGroup, this));
}

} // namespace melix
