#ifndef MAINWINDOW_LOCKWIZARDWINDOW_H
#define MAINWINDOW_LOCKWIZARDWINDOW_H

#include <DeviceControlBuilder/systemmodel.h>
#include <WindowComponents/laserheadspecificwidget.h>

// The "Lock Wizard" of a laser head (component type 31): no window of its own;
// open runs a modal dialog for the head with the model last received.
class LockWizardWindow : public LaserHeadSpecificWidget
{
    Q_OBJECT
public:
    LockWizardWindow(melix::ResourcePool *pool, int laser, int componentType = 31);
    ~LockWizardWindow() override;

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

#endif // MAINWINDOW_LOCKWIZARDWINDOW_H
