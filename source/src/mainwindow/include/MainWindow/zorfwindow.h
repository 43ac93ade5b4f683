#ifndef MAINWINDOW_ZORFWINDOW_H
#define MAINWINDOW_ZORFWINDOW_H

#include <DeviceControlBuilder/systemmodel.h>
#include <WindowComponents/lasercontrollerspecificwidget.h>

// The controller's "Zorf pro" window (component type 36): ZorfTabBuilder in a
// window of its own, rebuilt and bound to the device for every system model
// whose controller has a Zorf or mZorf board.
class ZorfWindow : public LaserControllerSpecificWidget
{
    Q_OBJECT
public:
    static constexpr int componentType = 36;

    explicit ZorfWindow(melix::ResourcePool *pool);
    ~ZorfWindow() override;

    QWidget *createWidget() override;


public slots:
    void updateSystemModel(const SystemModel &model, const QString &serial) override;

private:
    const SystemModel *m_model = nullptr;
};

#endif // MAINWINDOW_ZORFWINDOW_H
