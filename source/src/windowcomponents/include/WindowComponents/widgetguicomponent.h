#ifndef WINDOWCOMPONENTS_WIDGETGUICOMPONENT_H
#define WINDOWCOMPONENTS_WIDGETGUICOMPONENT_H

#include "WindowComponents/basewidgetguicomponent.h"

#include <DeviceControlBuilder/laserindex.h>

#include <QPointer>

// A tool window of the controller or of one laser head: the composer's "setup"
// creates nothing here (the device-control builder sets the window up when a
// system model arrives), "close" saves and deletes the widget.
class WidgetGuiComponent : public BaseWidgetGuiComponent
{
    Q_OBJECT
public:
    WidgetGuiComponent(melix::ResourcePool *pool, LaserIndex laserIndex, int componentType,
                       const QString &title, const QString &shownKeyName,
                       const QString &lastAreaKey, QObject *parent);
    // Closes the widget when it still exists.
    ~WidgetGuiComponent() override;

    // "close" runs _close, "process" answers true and does nothing, every
    // other job (also "setup") answers false and does nothing.
    bool executeJob(const char *job) override;

    void setSettingsGroup(const QString &group);

    void setWidget(QWidget *widget);
    QWidget *widget() const { return m_guardedWidget.data(); }

    LaserIndex laserIndex() const { return m_laserIndex; }
    int componentType() const { return m_componentType; }

    // Shows the widget when it was shown before and device system 0 is
    // connected.
    void showIfPreviouslyShown();

    // The laser colour of this window's laser head, stored per settings group.
    void loadLaserColor();
    void saveLaserColor();

private:
    bool canStoreLaserColor() const;
    QString laserColorKey() const;

    QPointer<QWidget> m_guardedWidget;
    LaserIndex m_laserIndex;
    int m_componentType;
};

#endif // WINDOWCOMPONENTS_WIDGETGUICOMPONENT_H
