#include "OptimizationProgressMonitor/transientoptimizationsprogressmonitordockwidgetguicomponent.h"

#include <DeviceControlBuilder/systemmodel.h>
#include <MelixMain/resourcepool.h>
#include <WindowComponents/emptywindowframe.h>
#include <WindowComponents/sanitizedsettingsgroup.h>

namespace {

QString key(bool laserSpecific, LaserIndex laser, const char *what)
{
    if (laserSpecific)
        return QStringLiteral("Laser%1OptimizationProgressMonitorDockWidget%2").arg(laser.value()).arg(QLatin1String(what));
    return QStringLiteral("ShgOptimizationProgressMonitorDockWidget%1").arg(QLatin1String(what));
}

} // namespace

TransientOptimizationsProgressMonitorDockWidgetGuiComponent::TransientOptimizationsProgressMonitorDockWidgetGuiComponent(
    melix::ResourcePool *pool, LaserIndex laser, int componentType, bool laserSpecific, QObject *parent)
    : LaserHeadSpecificWidget(pool, laser, componentType, QStringLiteral("Optimization Progress Monitor"),
                              key(laserSpecific, laser, "Shown"), key(laserSpecific, laser, "LastArea"), parent)
    , m_laserSpecific(laserSpecific)
{
    if (pool)
        setParent(pool->mainWindowOrFail());
}

TransientOptimizationsProgressMonitorDockWidgetGuiComponent::~TransientOptimizationsProgressMonitorDockWidgetGuiComponent() =
    default;

QWidget *TransientOptimizationsProgressMonitorDockWidgetGuiComponent::createWidget()
{
    if (!widget())
        setWidget(createEmptyWindowFrame(windowTitle(laserIndex(), QString(), title())));
    return widget();
}

void TransientOptimizationsProgressMonitorDockWidgetGuiComponent::updateSystemModel(const SystemModel &model,
                                                                                   const QString &productName)
{
    BaseWidgetGuiComponent::_close();
    if (model.lasers().value(laserIndex(), LaserModel()).isDefined()) {
        setSettingsGroup(sanitizedSettingsGroup(productName));
        _setup();
    }
}
