/*
 * Decides with each system model whether the monitor window exists, and builds its content on
 * demand. updateSystemModel closes the window, stores the head's model and calls _setup only if
 * that model qualifies; createWidget later passes the stored model to the plot widget, so it has
 * to be stored first.
 */
#include "OptimizationProgressMonitor/transientoptimizationsprogressmonitordockwidgetguicomponent.h"

#include "OptimizationProgressMonitor/optimizationprogressmonitorwidget.h"

#include <DeviceControlBuilder/systemmodel.h>
#include <MelixMain/resourcepool.h>
#include <WindowComponents/builderlaserheadidentifier.h>
#include <WindowComponents/coloredribbonwidget.h>
#include <WindowComponents/lasercolorgovernor.h>
#include <WindowComponents/sanitizedsettingsgroup.h>

namespace {

const QString monitorTitle = QStringLiteral("Optimization Progress Monitor");

// Laser 2 with "Shown" gives "Laser2OptimizationProgressMonitorDockWidgetShown"; the other variant
// leaves the laser number out.
QString key(bool laserSpecific, LaserIndex laser, const char *what)
{
    if (laserSpecific)
        return QStringLiteral("Laser%1OptimizationProgressMonitorDockWidget%2").arg(laser.value()).arg(QLatin1String(what));
    return QStringLiteral("ShgOptimizationProgressMonitorDockWidget%1").arg(QLatin1String(what));
}

} // namespace

TransientOptimizationsProgressMonitorDockWidgetGuiComponent::TransientOptimizationsProgressMonitorDockWidgetGuiComponent(
    melix::ResourcePool *pool, LaserIndex laser, int componentType, bool laserSpecific, QObject *parent)
    : LaserHeadSpecificWidget(pool, laser, componentType, monitorTitle, key(laserSpecific, laser, "Shown"),
                              key(laserSpecific, laser, "LastArea"), parent)
    , m_laserSpecific(laserSpecific)
    , m_laserNumber(laser.value())
{
    // With a pool, the main window replaces the parent passed in.
    if (pool)
        setParent(pool->mainWindowOrFail());
}

TransientOptimizationsProgressMonitorDockWidgetGuiComponent::~TransientOptimizationsProgressMonitorDockWidgetGuiComponent() =
    default;

QWidget *TransientOptimizationsProgressMonitorDockWidgetGuiComponent::createWidget()
{
    // An existing widget is returned unchanged, so a new laser model takes effect only after the
    // old widget is gone.
    if (widget())
        return widget();
    auto *ribbon = new ColoredRibbonWidget(m_laserNumber, false, nullptr);
    LaserColorGovernor *governor = laserColorGovernor(pool.data());
    connectColoredRibbonWidget(governor, ribbon);
    // Without a governor the ribbon keeps the colour it was created with.
    if (governor)
        ribbon->setLaserColor(m_laserNumber, governor->laserColor(m_laserNumber));
    ribbon->setWidget(new OptimizationProgressMonitorWidget(m_laserNumber, m_laserSpecific, m_laserModel, nullptr));
    // Keeps the ribbon a top-level window even if it has a parent.
    ribbon->setWindowFlag(Qt::Window);
    ribbon->setWindowTitle(
        windowTitle(m_laserNumber, builderLaserHeadIdentifier(pool.data(), m_laserNumber), title()));
    setWidget(ribbon);
    return widget();
}

void TransientOptimizationsProgressMonitorDockWidgetGuiComponent::updateSystemModel(const SystemModel &model,
                                                                                   const QString &productName)
{
    // Closing comes first, so both early returns below leave the window closed.
    LaserHeadSpecificWidget::_close();
    const auto lasers = model.lasers();
    const auto head = lasers.constFind(static_cast<uint>(m_laserNumber));
    if (head == lasers.constEnd())
        return;
    // Stored before the check, so laserModel() also reports a head that does not qualify.
    m_laserModel = head.value();
    const bool qualifies = m_laserSpecific ? m_laserModel.hasPowerOptimization()
                                           : m_laserModel.hasNloOptimizationMonitor(model.controller());
    if (!qualifies)
        return;
    // Group and title are set before _setup, so that it already finds those of the new product.
    setSettingsGroup(sanitizedSettingsGroup(productName));
    setTitle(monitorTitle);
    _setup();
}
