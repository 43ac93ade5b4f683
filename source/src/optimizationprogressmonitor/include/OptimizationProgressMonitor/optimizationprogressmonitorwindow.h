#ifndef OPTIMIZATIONPROGRESSMONITOR_OPTIMIZATIONPROGRESSMONITORWINDOW_H
#define OPTIMIZATIONPROGRESSMONITOR_OPTIMIZATIONPROGRESSMONITORWINDOW_H

#include "OptimizationProgressMonitor/transientoptimizationsprogressmonitordockwidgetguicomponent.h"

// The optimisation progress monitor window: of a laser head (type 23) or of
// laser 1's SHG stage (type 24).
class OptimizationProgressMonitorWindow : public TransientOptimizationsProgressMonitorDockWidgetGuiComponent
{
    Q_OBJECT
public:
    OptimizationProgressMonitorWindow(melix::ResourcePool *pool, int laser, int componentType);
    ~OptimizationProgressMonitorWindow() override;

    int laserNumber() const { return m_laserNumber; }
    int typeId() const { return m_typeId; }

private:
    int m_laserNumber;
    int m_typeId;
};

#endif // OPTIMIZATIONPROGRESSMONITOR_OPTIMIZATIONPROGRESSMONITORWINDOW_H
