#ifndef MAINWINDOW_SERVICEWINDOW_H
#define MAINWINDOW_SERVICEWINDOW_H

#include <DeviceControlBuilder/systemmodel.h>
#include <WindowComponents/lasercontrollerspecificwidget.h>

// The controller's "Service" window (component type 35): ServiceTabBuilder in a
// window of its own, rebuilt and bound to the device for every system model.
class ServiceWindow : public LaserControllerSpecificWidget
{
    Q_OBJECT
public:
    static constexpr int componentType = 35;

    explicit ServiceWindow(melix::ResourcePool *pool);
    ~ServiceWindow() override;

    QWidget *createWidget() override;
    // "process": shows the window again for user levels 0 and 1 when it was
    // shown before, and from now on lets each set-up show it 1000 ms later.
    bool executeJob(const char *job) override;

public slots:
    void updateSystemModel(const SystemModel &model, const QString &serial) override;
    // The service tab is for internal users only: any other level closes it.
    void adaptToUserLevel(int level);

private:

};

#endif // MAINWINDOW_SERVICEWINDOW_H
