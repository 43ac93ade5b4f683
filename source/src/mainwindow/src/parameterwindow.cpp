/*
 * Builds the parameter tabs from a system model and sets them up again on each model update.
 * updateSystemModel() lends the model to createWidget() through m_model while it closes the
 * component, switches the settings group and runs the setup.
 */
#include "MainWindow/parameterwindow.h"

#include "controlleridentifier.h"

#include <DeviceControlBuilder/parametertabbuilder.h>
#include <MelixMain/resourcepool.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>


ParameterWindow::ParameterWindow(melix::ResourcePool *pool, QObject *parent)
    : LaserControllerSpecificWidget(pool, 1, componentType, QStringLiteral("Parameters"),
                                    QStringLiteral("ParameterWindowShown"), QString(), parent)
{
    if (pool)
        setParent(pool->mainWindowOrFail());
}

ParameterWindow::~ParameterWindow() = default;

QWidget *ParameterWindow::createWidget()
{
    // Returning the existing widget keeps the closed and shown signals from being connected twice.
    if (widget())
        return widget();
    auto *content = new ParameterTabBuilder(m_model ? *m_model : SystemModel(), nullptr);
    content->setWindowTitle(windowTitle(title(), cachedControllerIdentifier(pool.data())));
    setWidget(content);
    connect(content, &ParameterTabBuilder::closed, this, &ParameterWindow::closed);
    connect(content, &ParameterTabBuilder::shown, this, &ParameterWindow::shown);
    return content;
}

void ParameterWindow::updateSystemModel(const SystemModel &model, const QString &serial)
{
    m_model = &model;
    BaseWidgetGuiComponent::_close();
    setSettingsGroup(serial);
    {
        _setup();
        if (widget())
            melix::integrateMelixObjects(widget(), pool.data());
    }
    // The pointer refers to the caller's object, so it must not outlive this call; a later
    // createWidget() falls back to a default SystemModel.
    m_model = nullptr;
}
