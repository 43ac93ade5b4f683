/*
 * Records the component type and passes no parent on, leaving the base class to choose the main
 * window when there is a pool; the short constructor delegates to the full one, so type 23 gives
 * laserSpecific true and 24 false.
 */
#include "OptimizationProgressMonitor/optimizationprogressmonitorwindow.h"

OptimizationProgressMonitorWindow::OptimizationProgressMonitorWindow(melix::ResourcePool *pool, int laser,
                                                                     int componentType, bool laserSpecific)
    : TransientOptimizationsProgressMonitorDockWidgetGuiComponent(pool, laser, componentType, laserSpecific, nullptr)
    , m_typeId(componentType)
{
}

OptimizationProgressMonitorWindow::OptimizationProgressMonitorWindow(melix::ResourcePool *pool, int laser,
                                                                     int componentType)
    : OptimizationProgressMonitorWindow(pool, laser, componentType, componentType == 23)
{
}

OptimizationProgressMonitorWindow::~OptimizationProgressMonitorWindow() = default;
