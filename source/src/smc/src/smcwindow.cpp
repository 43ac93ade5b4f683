/*
 * Provides the SMC window of one laser and rebuilds it whenever the system model is updated. An
 * update closes the old window, selects the settings group of the product and sets the window up
 * again only if the model defines this laser. The model is borrowed for the length of that update,
 * and createWidget can build a new view only during it.
 */
#include "Smc/smcwindow.h"

#include "Smc/smcwidget.h"

#include <DeviceControlBuilder/systemmodel.h>
#include <MelixMain/resourcepool.h>
#include <MelixWidgets/connectionspecificationfunctions.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>
#include <WindowComponents/coloredribbonwidget.h>
#include <WindowComponents/lasercolorgovernor.h>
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
    if (widget())
        return widget();
    if (!m_systemModel)
        return nullptr;
    const int number = laserIndex();
    // A laser absent from the model is replaced by a default LaserModel of the same number, so
    // prefix() can still be asked for.
    const LaserModel laser = m_systemModel->lasers().value(number, LaserModel(number));

    auto *ribbonWidget = new ColoredRibbonWidget(number, false);
    connectColoredRibbonWidget(laserColorGovernor(pool.data()), ribbonWidget);

    auto *view = new SmcWidget(number, pool.data(), nullptr);
    prefixConnectionSpecificationNames(view, laser.prefix());

    ribbonWidget->setWidget(view);
    ribbonWidget->setWindowTitle(QStringLiteral("Laser %1").arg(number) + QStringLiteral(" - ") + title());
    setWidget(ribbonWidget);
    return ribbonWidget;
}

void SmcWindow::updateSystemModel(const SystemModel &model, const QString &productName)
{
    // Points at the caller's object, so it is cleared before returning and cannot dangle.
    m_systemModel = &model;
    _close();
    setSettingsGroup(sanitizedSettingsGroup(productName));
    const int number = laserIndex();
    if (model.lasers().value(number, LaserModel(number)).isDefined()) {
        _setup();
        if (widget())
            melix::integrateMelixObjects(widget(), pool.data());
    }
    m_systemModel = nullptr;
}

void SmcWindow::adaptToUserLevel(int userlevel)
{
    if (userlevel > 0 && widget())
        widget()->close();
}
