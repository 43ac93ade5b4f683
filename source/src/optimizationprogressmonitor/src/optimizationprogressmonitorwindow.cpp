#include "OptimizationProgressMonitor/optimizationprogressmonitorwindow.h"

OptimizationProgressMonitorWindow::OptimizationProgressMonitorWindow(melix::ResourcePool *pool, int laser,
                                                                     int componentType)
    : TransientOptimizationsProgressMonitorDockWidgetGuiComponent(pool, laser, componentType, componentType == 23,
                                                                  nullptr)
    , m_laserNumber(laser)
    , m_typeId(componentType)
{
}

OptimizationProgressMonitorWindow::~OptimizationProgressMonitorWindow() = default;
