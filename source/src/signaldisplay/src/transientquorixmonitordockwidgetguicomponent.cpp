#include "SignalDisplay/transientquorixmonitordockwidgetguicomponent.h"

#include <DeviceControlBuilder/systemmodel.h>
#include <WindowComponents/emptywindowframe.h>
#include <WindowComponents/sanitizedsettingsgroup.h>

TransientQuorixMonitorDockWidgetGuiComponent::TransientQuorixMonitorDockWidgetGuiComponent(
    melix::ResourcePool *pool, LaserIndex laser, int componentType, const QString &shownKey,
    const QString &lastAreaKey, const QString &factorySettings, QObject *parent)
    : LaserHeadSpecificWidget(pool, laser, componentType, QStringLiteral("Signal Display"),
                              QString(shownKey).replace(QStringLiteral("%1"), QString::number(laser.value())),
                              QString(lastAreaKey).replace(QStringLiteral("%1"), QString::number(laser.value())),
                              parent)
    , m_factorySettings(factorySettings)
{
}

TransientQuorixMonitorDockWidgetGuiComponent::~TransientQuorixMonitorDockWidgetGuiComponent() = default;

QWidget *TransientQuorixMonitorDockWidgetGuiComponent::createWidget()
{
    if (!widget())
        setWidget(createEmptyWindowFrame(windowTitle(laserIndex(), QString(), title())));
    return widget();
}

void TransientQuorixMonitorDockWidgetGuiComponent::updateSystemModel(const SystemModel &model,
                                                                    const QString &productName)
{
    BaseWidgetGuiComponent::_close();
    if (model.lasers().value(laserIndex(), LaserModel()).isDefined()) {
        setSettingsGroup(sanitizedSettingsGroup(productName));
        _setup();
    }
}
