#ifndef MAINWINDOW_PARAMETERWINDOW_H
#define MAINWINDOW_PARAMETERWINDOW_H

#include <DeviceControlBuilder/systemmodel.h>
#include <WindowComponents/lasercontrollerspecificwidget.h>

// The controller's "Parameters" window (component type 34): ParameterTabBuilder in a
// window of its own, rebuilt and bound to the device for every system model.
class ParameterWindow : public LaserControllerSpecificWidget
{
    Q_OBJECT
public:
    static constexpr int componentType = 34;

    explicit ParameterWindow(melix::ResourcePool *pool, QObject *parent = nullptr);
    ~ParameterWindow() override;

    QWidget *createWidget() override;


public slots:
    void updateSystemModel(const SystemModel &model, const QString &serial) override;

private:
    const SystemModel *m_model = nullptr;
};

#endif // MAINWINDOW_PARAMETERWINDOW_H
