/*
 * Builds the window that shows a laser's CBC scope inside a ribbon in the laser's colour. Each
 * model update first closes the window and picks the settings group for the product; the window is
 * then set up again only if the laser has a CBC and system 0 is at the internal user level. A
 * later change of the user level can close the widget but does not bring it back.
 */
#include "SignalDisplay/cbcwindow.h"

#include "SignalDisplay/cbcscopewidget.h"

#include <DeviceControlBuilder/systemmodel.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <WindowComponents/coloredribbonwidget.h>
#include <WindowComponents/lasercolorgovernor.h>
#include <WindowComponents/sanitizedsettingsgroup.h>

namespace {
const int internalUserLevel = 0;
}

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
    // A repeated call returns the existing widget, so the ribbon is built and connected to the
    // governor once.
    if (widget())
        return widget();
    const int laser = laserIndex();
    auto *ribbon = new ColoredRibbonWidget(laser, false, nullptr);
    LaserColorGovernor *governor = laserColorGovernor(pool.data());
    connectColoredRibbonWidget(governor, ribbon);
    if (governor)
        ribbon->setLaserColor(laser, governor->laserColor(laser));
    ribbon->setWidget(new CbcScopeWidget(pool.data(), nullptr));
    ribbon->setWindowTitle(QStringLiteral("Laser %1").arg(laser) + QStringLiteral(" - ") + title());
    setWidget(ribbon);
    return widget();
}

void CbcWindow::updateSystemModel(const SystemModel &model, const QString &productName)
{
    // Runs before the checks, so it also applies to a model that ends in an early return.
    LaserHeadSpecificWidget::_close();
    setSettingsGroup(sanitizedSettingsGroup(productName));
    if (!model.lasers().value(laserIndex(), LaserModel()).hasCbc())
        return;
    // The board scope exists for the internal user level only; at any other
    // level a window shown before would otherwise come back with the model.
    melix::AbstractSystem *system = pool ? pool->system(0) : nullptr;
    // No pool or no system counts as not internal.
    if (!system || system->userLevel() != internalUserLevel)
        return;
    _setup();
    if (widget())
        melix::integrateMelixObjects(widget(), pool.data());
}

void CbcWindow::adaptToUserLevel(int userlevel)
{
    if (userlevel >= 1 && widget())
        widget()->close();
}
