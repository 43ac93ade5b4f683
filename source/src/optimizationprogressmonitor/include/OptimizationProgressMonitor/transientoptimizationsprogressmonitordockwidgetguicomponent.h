#ifndef OPTIMIZATIONPROGRESSMONITOR_TRANSIENTOPTIMIZATIONSPROGRESSMONITORDOCKWIDGETGUICOMPONENT_H
#define OPTIMIZATIONPROGRESSMONITOR_TRANSIENTOPTIMIZATIONSPROGRESSMONITORDOCKWIDGETGUICOMPONENT_H

#include <WindowComponents/laserheadspecificwidget.h>

// The "Optimization Progress Monitor" window of a laser head, or of laser 1's
// SHG stage. The monitor inside it comes with its module's next version;
// until then the window is an empty frame.
class TransientOptimizationsProgressMonitorDockWidgetGuiComponent : public LaserHeadSpecificWidget
{
    Q_OBJECT
public:
    TransientOptimizationsProgressMonitorDockWidgetGuiComponent(melix::ResourcePool *pool, LaserIndex laser,
                                                                int componentType, bool laserSpecific,
                                                                QObject *parent);
    ~TransientOptimizationsProgressMonitorDockWidgetGuiComponent() override;

    bool isLaserSpecific() const { return m_laserSpecific; }
    QWidget *createWidget() override;

public slots:
    void updateSystemModel(const SystemModel &model, const QString &productName) override;

private:
    bool m_laserSpecific;
};

#endif // OPTIMIZATIONPROGRESSMONITOR_TRANSIENTOPTIMIZATIONSPROGRESSMONITORDOCKWIDGETGUICOMPONENT_H
