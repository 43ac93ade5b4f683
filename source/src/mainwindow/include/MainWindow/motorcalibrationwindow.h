#ifndef MAINWINDOW_MOTORCALIBRATIONWINDOW_H
#define MAINWINDOW_MOTORCALIBRATIONWINDOW_H

#include <DeviceControlBuilder/systemmodel.h>
#include <WindowComponents/laserheadspecificwidget.h>

// The "Motor Calibration" of a laser head (component type 30): no window of its own;
// open runs a modal dialog for the head with the model last received.
class MotorCalibrationWindow : public LaserHeadSpecificWidget
{
    Q_OBJECT
public:
    MotorCalibrationWindow(melix::ResourcePool *pool, int laser, int componentType = 30);
    ~MotorCalibrationWindow() override;

    // Creates nothing.
    QWidget *createWidget() override;


public slots:
    // Keeps a copy: the dialog opens later, when the builder's model may have
    // been replaced.
    void updateSystemModel(const SystemModel &model, const QString &text) override;
    void open();

private:
    SystemModel m_model;

};

#endif // MAINWINDOW_MOTORCALIBRATIONWINDOW_H
