/*
 * Provides the controller's IO page as a window of its own and renews it for every system model.
 * updateSystemModel closes the old state, selects the settings group of the new serial, sets up
 * again and then binds the widget to the device, in that order.
 */
#include "MainWindow/iowindow.h"

#include "controlleridentifier.h"

#include <DeviceControlBuilder/iotabbuilder.h>
#include <MelixMain/resourcepool.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>


IoWindow::IoWindow(melix::ResourcePool *pool, const SystemModel &model)
    : LaserControllerSpecificWidget(pool, 1, componentType, QStringLiteral("IO"),
                                    QStringLiteral("IOWindowShown"), QString(), nullptr)
    , m_initialModel(model)
{
    if (pool)
        setParent(pool->mainWindowOrFail());
}

IoWindow::~IoWindow() = default;

QWidget *IoWindow::createWidget()
{
    if (widget())
        return widget();
    // During an update the new model is used, otherwise the one copied at construction.
    auto *content = new IoTabBuilder(m_model ? *m_model : m_initialModel);
    content->setWindowTitle(windowTitle(title(), cachedControllerIdentifier(pool.data())));
    setWidget(content);
    // The menu entry's check mark follows these two signals.
    connect(content, &IoTabBuilder::closed, this, &IoWindow::closed);
    connect(content, &IoTabBuilder::shown, this, &IoWindow::shown);
    return content;
}

void IoWindow::updateSystemModel(const SystemModel &model, const QString &serial)
{
    m_model = &model;
    BaseWidgetGuiComponent::_close();
    setSettingsGroup(serial);
    {
        _setup();
        if (widget())
            melix::integrateMelixObjects(widget(), pool.data());
    }
    m_model = nullptr;
}
