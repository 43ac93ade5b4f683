/*
 * Keeps the control window of one laser head in line with the system model. Each model update
 * closes the window, and sets it up again with a fresh settings group if the model defines this
 * head. The model is borrowed through m_model for the length of that update, which is when
 * createWidget() can read the real laser from it.
 */
#include "MainWindow/laserwindowcustodian.h"

#include <DeviceControlBuilder/kyrprodevicecontrolbuildercomponent.h>
#include <DeviceControlBuilder/lasermodel.h>
#include <MelixMain/resourcepool.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <WindowComponents/coloredribbonwidget.h>
#include <WindowComponents/lasercolorgovernor.h>
#include <WindowComponents/sanitizedsettingsgroup.h>

#include <QTabWidget>

LaserWindowCustodian::LaserWindowCustodian(melix::ResourcePool *pool, int laser, int componentType)
    : LaserHeadSpecificWidget(pool, laser, componentType, QStringLiteral("Laser Control"),
                              QStringLiteral("LaserControlShown"), QString(), nullptr)
{
    if (pool)
        setParent(pool->mainWindowOrFail());
}

LaserWindowCustodian::~LaserWindowCustodian() = default;

QWidget *LaserWindowCustodian::createWidget()
{
    // A second call hands back the existing widget instead of building another ribbon.
    if (widget())
        return widget();
    KYRProDeviceControlBuilderComponent *builder = KYRProDeviceControlBuilderComponent::instance(pool.data());
    const int laser = laserIndex();
    // Outside an update m_model is null, and a default LaserModel takes the place of the real one.
    // The same default is used if the model lacks this head.
    const LaserModel laserModel = m_model ? m_model->lasers().value(laser, LaserModel()) : LaserModel();
    auto *ribbon = new ColoredRibbonWidget(laser, true, nullptr);
    connectColoredRibbonWidget(laserColorGovernor(pool.data()), ribbon);
    // Without a builder the ribbon is still created and returned, just with no content.
    if (builder)
        ribbon->setWidget(builder->createLaserTabWidget(laserModel, ribbon));
    ribbon->setWindowTitle(windowTitle(laser, QString(), title()));
    setWidget(ribbon);
    return ribbon;
}

void LaserWindowCustodian::updateSystemModel(const SystemModel &model, const QString &productName)
{
    // The address of the caller's object is kept, not a copy, so it must be cleared before this
    // method returns. It is set ahead of _setup() so that a widget built there sees the new model.
    m_model = &model;
    BaseWidgetGuiComponent::_close();
    // A head missing from the model yields a default LaserModel; if that is not defined, the
    // window stays closed.
    if (model.lasers().value(laserIndex(), LaserModel()).isDefined()) {
        // The group depends on the product name and has to be in place before _setup() runs.
        setSettingsGroup(sanitizedSettingsGroup(productName));
        _setup();
        if (widget())
            melix::integrateMelixObjects(widget(), pool.data());
    }
    // Ends the borrowing; from here on the pointer could outlive the model.
    m_model = nullptr;
}
