#ifndef OPTIMIZATIONPROGRESSMONITOR_OPTIMIZATIONPROGRESSMONITORWINDOW_H
#define OPTIMIZATIONPROGRESSMONITOR_OPTIMIZATIONPROGRESSMONITORWINDOW_H

#include "OptimizationProgressMonitor/transientoptimizationsprogressmonitordockwidgetguicomponent.h"

// The optimisation progress monitor window: of a laser head (type 23,
// laser-specific) or of laser 1's SHG stage (type 24, not laser-specific).
class OptimizationProgressMonitorWindow : public TransientOptimizationsProgressMonitorDockWidgetGuiComponent
{
    Q_OBJECT
public:
    OptimizationProgressMonitorWindow(melix::ResourcePool *pool, int laser, int componentType, bool laserSpecific);
    // Laser-specific exactly for type 23.
    OptimizationProgressMonitorWindow(melix::ResourcePool *pool, int laser, int componentType);
    ~OptimizationProgressMonitorWindow() override;

    int typeId() const { return m_typeId; }

private:
    int m_typeId;
};

#endif // OPTIMIZATIONPROGRESSMONITOR_OPTIMIZATIONPROGRESSMONITORWINDOW_H
