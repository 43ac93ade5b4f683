#include "Smc/smcwindow.h"

#include <DeviceControlBuilder/systemmodel.h>
#include <MelixMain/resourcepool.h>
#include <WindowComponents/emptywindowframe.h>
#include <WindowComponents/sanitizedsettingsgroup.h>

SmcWindow::SmcWindow(melix::ResourcePool *pool, LaserIndex laser, int componentType)
    : LaserHeadSpecificWidget(pool, laser, componentType, QStringLiteral("SMC"), QStringLiteral("SMCWindowShown"),
                              QString(), nullptr)
{
    if (pool)
        setParent(pool->mainWindowOrFail());
}

SmcWindow::~SmcWindow() = default;

QWidget *SmcWindow::createWidget()
{
    if (!widget())
        setWidget(createEmptyWindowFrame(windowTitle(laserIndex(), QString(), title())));
    return widget();
}

void SmcWindow::updateSystemModel(const SystemModel &model, const QString &productName)
{
    BaseWidgetGuiComponent::_close();
    if (model.lasers().value(laserIndex(), LaserModel()).isDefined()) {
        setSettingsGroup(sanitizedSettingsGroup(productName));
        _setup();
    }
}
