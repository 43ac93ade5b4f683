#ifndef MAINWINDOW_LASERCONFIGWINDOW_H
#define MAINWINDOW_LASERCONFIGWINDOW_H

#include <DeviceControlBuilder/systemmodel.h>
#include <WindowComponents/laserheadspecificwidget.h>

// The "Laser Config" of a laser head (component type 28): no window of its own;
// open runs a modal dialog for the head with the model last received.
class LaserConfigWindow : public LaserHeadSpecificWidget
{
    Q_OBJECT
public:
    LaserConfigWindow(melix::ResourcePool *pool, int laser);
    ~LaserConfigWindow() override;

    // Creates nothing.
    QWidget *createWidget() override;
    // The laser head this window is for (its component part says 1).
    int laserNumber() const { return m_laser; }

public slots:
    // Keeps a copy: the dialog opens later, when the builder's model may have
    // been replaced.
    void updateSystemModel(const SystemModel &model, const QString &text) override;
    void open();

private:
    SystemModel m_model;
    int m_laser;
};

#endif // MAINWINDOW_LASERCONFIGWINDOW_H
