#ifndef PFD_PFDWINDOW_H
#define PFD_PFDWINDOW_H

#include <WindowComponents/lasercontrollerspecificwidget.h>

// The controller's "PFD" window (component type 39): the PFD boards of the
// system model side by side (PfdTabBuilder), rebuilt and bound to the device
// for every model whose controller has a PFD board, and empty otherwise.
class PfdWindow : public LaserControllerSpecificWidget
{
    Q_OBJECT
public:
    explicit PfdWindow(melix::ResourcePool *pool);
    ~PfdWindow() override;

    // The content, made for the model being applied (an empty model outside
    // updateSystemModel). Titled "PFD" followed by the controller's label, or
    // its serial number without a label, while connected.
    QWidget *createWidget() override;

public slots:
    void updateSystemModel(const SystemModel &model, const QString &serial) override;

private:
    const SystemModel *m_model = nullptr;
};

#endif // PFD_PFDWINDOW_H
