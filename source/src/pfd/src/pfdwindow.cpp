#include "Pfd/pfdwindow.h"

#include <DeviceControlBuilder/systemmodel.h>
#include <MelixMain/resourcepool.h>
#include <WindowComponents/emptywindowframe.h>

PfdWindow::PfdWindow(melix::ResourcePool *pool)
    : LaserControllerSpecificWidget(pool, 1, 39, QStringLiteral("PFD"), QStringLiteral("PFDWindowShown"), QString(),
                                    nullptr)
{
    if (pool)
        setParent(pool->mainWindowOrFail());
}

PfdWindow::~PfdWindow() = default;

QWidget *PfdWindow::createWidget()
{
    if (!widget())
        setWidget(createEmptyWindowFrame(title()));
    return widget();
}

void PfdWindow::updateSystemModel(const SystemModel &model, const QString &serial)
{
    Q_UNUSED(model)
    BaseWidgetGuiComponent::_close();
    setSettingsGroup(serial);
    _setup();
}
