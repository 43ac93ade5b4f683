/*
 * Carries the main window's geometry from one run to the next through the main settings in the
 * resource pool. The setup job restores a stored geometry, and the close job saves the current
 * one. Both need the pool, its main settings and its main window, so canExecute() has to agree
 * before executeJob(), which uses those pointers without testing them.
 */
#include "MelixGui/defaultmainwindowsettingsguicomponent.h"

#include "MelixGui/objectclassname.h"

#include <MelixMain/melixsettings.h>
#include <MelixMain/resourcepool.h>

#include <QSettings>
#include <QVariant>
#include <QWidget>

namespace melix {

DefaultMainWindowSettingsGuiComponent::DefaultMainWindowSettingsGuiComponent(ResourcePool *pool,
                                                                             QObject *parent)
    : GuiComponent(pool, parent)
{
}

DefaultMainWindowSettingsGuiComponent::~DefaultMainWindowSettingsGuiComponent() = default;

bool DefaultMainWindowSettingsGuiComponent::canExecute(const char *job, bool report)
{
    if (isJob(job, jobSetup))
        return canSetup(report);
    if (isJob(job, jobClose))
        return canClose(report);
    return true;
}

bool DefaultMainWindowSettingsGuiComponent::executeJob(const char *job)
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

bool DefaultMainWindowSettingsGuiComponent::canSetup(bool report)
{
    const QString component = objectClassName(this);
    if (!ResourcePool::checkResourcePointer(pool.data(), component, report))
        return false;
    // Both checks run before the results are combined, so one call can report missing settings and
    // a missing window together.
    const bool settings = pool->checkMainSettings(component, report);
    const bool window = pool->checkMainWindow(component, report);
    return settings && window;
}

bool DefaultMainWindowSettingsGuiComponent::canClose(bool report)
{
    return canSetup(report);
}

void DefaultMainWindowSettingsGuiComponent::_setup()
{
    const QVariant geometry = pool->mainSettings()->value(SettingsKeys::MainWindowGeometry);
    // Without a stored value, as on a first run, the window keeps the geometry it has.
    if (geometry.isValid())
        pool->mainWindow()->restoreGeometry(geometry.toByteArray());
}

void DefaultMainWindowSettingsGuiComponent::_close()
{
    pool->mainSettings()->setValue(SettingsKeys::MainWindowGeometry,
                                   pool->mainWindow()->saveGeometry());
}

} // namespace melix
