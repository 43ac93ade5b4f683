#ifndef MAINWINDOW_IOWINDOW_H
#define MAINWINDOW_IOWINDOW_H

#include <DeviceControlBuilder/systemmodel.h>
#include <WindowComponents/lasercontrollerspecificwidget.h>

// The controller's "IO" window (component type 33): IoTabBuilder in a
// window of its own, rebuilt and bound to the device for every system model.
class IoWindow : public LaserControllerSpecificWidget
{
    Q_OBJECT
public:
    static constexpr int componentType = 33;

    explicit IoWindow(melix::ResourcePool *pool, const SystemModel &model = SystemModel());
    ~IoWindow() override;

    QWidget *createWidget() override;


public slots:
    void updateSystemModel(const SystemModel &model, const QString &serial) override;

private:
    const SystemModel *m_model = nullptr;    SystemModel m_initialModel;
};

#endif // MAINWINDOW_IOWINDOW_H
