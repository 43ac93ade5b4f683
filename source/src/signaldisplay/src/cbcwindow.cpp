#include "SignalDisplay/cbcwindow.h"

#include <DeviceControlBuilder/systemmodel.h>
#include <MelixMain/resourcepool.h>
#include <WindowComponents/emptywindowframe.h>
#include <WindowComponents/sanitizedsettingsgroup.h>

CbcWindow::CbcWindow(melix::ResourcePool *pool, LaserIndex laser, int componentType)
    : LaserHeadSpecificWidget(pool, laser, componentType, QStringLiteral("CBC"), QStringLiteral("CBCWindowShown"),
                              QString(), nullptr)
{
    if (pool)
        setParent(pool->mainWindowOrFail());
}

CbcWindow::~CbcWindow() = default;

QWidget *CbcWindow::createWidget()
{
    if (!widget())
        setWidget(createEmptyWindowFrame(windowTitle(laserIndex(), QString(), title())));
    return widget();
}

void CbcWindow::updateSystemModel(const SystemModel &model, const QString &productName)
{
    BaseWidgetGuiComponent::_close();
    if (model.lasers().value(laserIndex(), LaserModel()).isDefined()) {
        setSettingsGroup(sanitizedSettingsGroup(productName));
        _setup();
    }
}
