/*
 * Hosts the service tabs, which are built without a system model, and ties their visibility to the
 * user level. updateSystemModel() closes the component, sets the settings group and runs the setup
 * again, while executeJob() and adaptToUserLevel() act on the widget only if one exists.
 */
#include "MainWindow/servicewindow.h"

#include "controlleridentifier.h"

#include <DeviceControlBuilder/servicetabbuilder.h>
#include <MelixMain/resourcepool.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <MelixNexal/abstractsystem.h>

ServiceWindow::ServiceWindow(melix::ResourcePool *pool)
    : LaserControllerSpecificWidget(pool, 1, componentType, QStringLiteral("Service"),
                                    QStringLiteral("ServiceWindowShown"), QString(), nullptr)
{
    if (pool)
        setParent(pool->mainWindowOrFail());
}

ServiceWindow::~ServiceWindow() = default;

QWidget *ServiceWindow::createWidget()
{
    if (widget())
        return widget();
    auto *content = new ServiceTabBuilder(nullptr);
    content->setWindowTitle(windowTitle(title(), cachedControllerIdentifier(pool.data())));
    setWidget(content);
    connect(content, &ServiceTabBuilder::closed, this, &ServiceWindow::closed);
    connect(content, &ServiceTabBuilder::shown, this, &ServiceWindow::shown);
    return content;
}

void ServiceWindow::updateSystemModel(const SystemModel &model, const QString &serial)
{
    Q_UNUSED(model)
    BaseWidgetGuiComponent::_close();
    setSettingsGroup(serial);
    {
        _setup();
        if (widget())
            melix::integrateMelixObjects(widget(), pool.data());
    }

}

bool ServiceWindow::executeJob(const char *job)
{
    if (!melix::isJob(job, melix::jobProcess))
        return WidgetGuiComponent::executeJob(job);
    melix::AbstractSystem *system = pool ? pool->system(0) : nullptr;
    // Without a pool or system the level is -1, which fails the test below, so nothing is shown.
    const int level = system ? system->userLevel() : -1;
    if ((level == 0 || level == 1) && isPreviouslyShown() && widget())
        widget()->show();
    // Reached whether or not the widget was shown, and the job counts as handled either way.
    setShowAtSetup();
    return true;
}

void ServiceWindow::adaptToUserLevel(int level)
{
    // Level 2, for example, closes the widget, while 0 or -1 leaves it as it is.
    if (level > 0 && widget())
        widget()->close();
}
