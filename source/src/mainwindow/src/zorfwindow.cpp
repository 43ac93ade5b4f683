/*
 * Offers the Zorf tabs for a controller that reports hasZorf(). Each model update closes the
 * component first, and the setup runs again only if that test passes.
 */
#include "MainWindow/zorfwindow.h"

#include "controlleridentifier.h"

#include <LaserTab/zorftabbuilder.h>
#include <MelixMain/resourcepool.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>


ZorfWindow::ZorfWindow(melix::ResourcePool *pool)
    : LaserControllerSpecificWidget(pool, 1, componentType, QStringLiteral("Zorf pro"),
                                    QStringLiteral("ZORFWindowShown"), QString(), nullptr)
{
    if (pool)
        setParent(pool->mainWindowOrFail());
}

ZorfWindow::~ZorfWindow() = default;

QWidget *ZorfWindow::createWidget()
{
    if (widget())
        return widget();
    // updateSystemModel() resets m_model to null before it returns, so a call made after that
    // builds the tabs from a default SystemModel.
    auto *content = new ZorfTabBuilder(m_model ? *m_model : SystemModel(), nullptr);
    content->setWindowTitle(windowTitle(title(), cachedControllerIdentifier(pool.data())));
    setWidget(content);
    connect(content, &ZorfTabBuilder::closed, this, &ZorfWindow::closed);
    connect(content, &ZorfTabBuilder::shown, this, &ZorfWindow::shown);
    return content;
}

void ZorfWindow::updateSystemModel(const SystemModel &model, const QString &serial)
{
    m_model = &model;
    BaseWidgetGuiComponent::_close();
    setSettingsGroup(serial);
    // With hasZorf() false the setup is skipped after the close, though the settings group has
    // already changed to the new serial.
    if (model.controller().hasZorf()) {
        _setup();
        if (widget())
            melix::integrateMelixObjects(widget(), pool.data());
    }
    m_model = nullptr;
}
