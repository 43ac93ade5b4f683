#ifndef OPTIMIZATIONPROGRESSMONITOR_TRANSIENTOPTIMIZATIONSPROGRESSMONITORDOCKWIDGETGUICOMPONENT_H
#define OPTIMIZATIONPROGRESSMONITOR_TRANSIENTOPTIMIZATIONSPROGRESSMONITORDOCKWIDGETGUICOMPONENT_H

#include <DeviceControlBuilder/lasermodel.h>
#include <WindowComponents/laserheadspecificwidget.h>

// The "Optimization Progress Monitor" window of a laser head (laser-specific:
// the head's own power optimisation) or of laser 1's nonlinear stage. It
// exists only while the current system model gives its laser head the
// optimisation it shows; the plot sits inside a ribbon of the head's colour.
class TransientOptimizationsProgressMonitorDockWidgetGuiComponent : public LaserHeadSpecificWidget
{
    Q_OBJECT
public:
    TransientOptimizationsProgressMonitorDockWidgetGuiComponent(melix::ResourcePool *pool, LaserIndex laser,
                                                                int componentType, bool laserSpecific,
                                                                QObject *parent);
    ~TransientOptimizationsProgressMonitorDockWidgetGuiComponent() override;

    bool isLaserSpecific() const { return m_laserSpecific; }
    int laserNumber() const { return m_laserNumber; }
    // The laser head's model of the last system model that had the head.
    LaserModel laserModel() const { return m_laserModel; }

    QWidget *createWidget() override;

public slots:
    void updateSystemModel(const SystemModel &model, const QString &productName) override;

private:
    LaserModel m_laserModel;
    bool m_laserSpecific;
    int m_laserNumber;
};

#endif // OPTIMIZATIONPROGRESSMONITOR_TRANSIENTOPTIMIZATIONSPROGRESSMONITORDOCKWIDGETGUICOMPONENT_H
