#ifndef SIGNALDISPLAY_TRANSIENTQUORIXMONITORDOCKWIDGETGUICOMPONENT_H
#define SIGNALDISPLAY_TRANSIENTQUORIXMONITORDOCKWIDGETGUICOMPONENT_H

#include <WindowComponents/laserheadspecificwidget.h>

// The window of a laser head's signal display (master, wide scan, SHG, FHG).
// The signal monitor inside it comes with the signal display's next version;
// until then the window is an empty frame titled "Signal Display".
class TransientQuorixMonitorDockWidgetGuiComponent : public LaserHeadSpecificWidget
{
    Q_OBJECT
public:
    // %1 in the keys is the laser number; factorySettings names the
    // compiled-in defaults of the monitor.
    TransientQuorixMonitorDockWidgetGuiComponent(melix::ResourcePool *pool, LaserIndex laser, int componentType,
                                                 const QString &shownKey, const QString &lastAreaKey,
                                                 const QString &factorySettings, QObject *parent);
    ~TransientQuorixMonitorDockWidgetGuiComponent() override;

    QString factorySettings() const { return m_factorySettings; }
    QWidget *createWidget() override;

public slots:
    void updateSystemModel(const SystemModel &model, const QString &productName) override;

private:
    QString m_factorySettings;
};

#endif // SIGNALDISPLAY_TRANSIENTQUORIXMONITORDOCKWIDGETGUICOMPONENT_H
