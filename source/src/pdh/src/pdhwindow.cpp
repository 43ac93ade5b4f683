#include "Pdh/pdhwindow.h"

#include <DeviceControlBuilder/systemmodel.h>
#include <MelixMain/resourcepool.h>
#include <WindowComponents/emptywindowframe.h>

PdhWindow::PdhWindow(melix::ResourcePool *pool)
    : LaserControllerSpecificWidget(pool, 1, 38, QStringLiteral("PDH"), QStringLiteral("PDHWindowShown"), QString(),
                                    nullptr)
{
    if (pool)
        setParent(pool->mainWindowOrFail());
}

PdhWindow::~PdhWindow() = default;

QWidget *PdhWindow::createWidget()
{
    if (!widget())
        setWidget(createEmptyWindowFrame(title()));
    return widget();
}

void PdhWindow::updateSystemModel(const SystemModel &model, const QString &serial)
{
    Q_UNUSED(model)
    BaseWidgetGuiComponent::_close();
    setSettingsGroup(serial);
    _setup();
}
