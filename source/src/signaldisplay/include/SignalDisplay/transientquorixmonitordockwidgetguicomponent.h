#ifndef SIGNALDISPLAY_TRANSIENTQUORIXMONITORDOCKWIDGETGUICOMPONENT_H
#define SIGNALDISPLAY_TRANSIENTQUORIXMONITORDOCKWIDGETGUICOMPONENT_H

#include "SignalDisplay/quorixmonitorconfiguration.h"

#include <DeviceControlBuilder/controllermodel.h>
#include <DeviceControlBuilder/lasermodel.h>
#include <WindowComponents/laserheadspecificwidget.h>

#include <QString>

#include <memory>

class SystemModel;

// The window of one of a laser head's signal displays: a tool window with the
// head's colour ribbon above one signal monitor. The window is rebuilt on
// every system model, and exists only while the model has the head and the
// display applies to it (isApplicable). What the monitor shows comes from the
// record the variant builds (createMonitorConfiguration), which also gives the
// window its title.
class TransientQuorixMonitorDockWidgetGuiComponent : public LaserHeadSpecificWidget
{
    Q_OBJECT
public:
    // %1 in the keys is the laser number; factorySettings is the resource
    // path of the display's factory plot settings. The component becomes a
    // child of the main window of the pool (fatal without one).
    TransientQuorixMonitorDockWidgetGuiComponent(melix::ResourcePool *pool, LaserIndex laser, int componentType,
                                                 const QString &shownKey, const QString &lastAreaKey,
                                                 const QString &factorySettings, QObject *parent);
    ~TransientQuorixMonitorDockWidgetGuiComponent() override;

    // "close" stores the window state and deletes the window (the laser
    // colour is not stored here), "process" does nothing; both answer true.
    // Every other job answers false and does nothing.
    bool executeJob(const char *job) override;

    // The ribbon window with the monitor; made once.
    QWidget *createWidget() override;

    // A new record for the monitor, owned by the caller; sets the title.
    virtual std::unique_ptr<QuorixMonitorConfiguration> createMonitorConfiguration() = 0;
    // Whether this display exists for the head and controller of the last
    // model: not for the reduced DPSS view, nor while the controller runs the
    // automatic-mode fitting.
    virtual bool isApplicable() const;

    QString factorySettings() const { return m_factorySettings; }
    const LaserModel &laserModel() const { return m_laser; }
    const ControllerModel &controllerModel() const { return m_controller; }

public slots:
    void updateSystemModel(const SystemModel &model, const QString &productName) override;
    // Retitles the window: the identifier comes first for titles that name
    // the laser head, else last.
    void onLaserHeadIdentifierChange(LaserIndex laser, const QString &identifier) override;

protected:
    // The model being applied; null outside updateSystemModel.
    const SystemModel *systemModel() const { return m_systemModel; }
    // The number of laser heads of the model being applied (0 without one).
    int laserHeadCount() const;

private:
    const SystemModel *m_systemModel = nullptr;
    LaserModel m_laser;
    ControllerModel m_controller;
    QString m_factorySettings;
};

#endif // SIGNALDISPLAY_TRANSIENTQUORIXMONITORDOCKWIDGETGUICOMPONENT_H
