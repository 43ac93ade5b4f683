#ifndef PDH_PDHWINDOW_H
#define PDH_PDHWINDOW_H

#include <WindowComponents/lasercontrollerspecificwidget.h>

// The controller's "PDH" window (component type 38): the PDH boards of the
// system model side by side (PdhTabBuilder), rebuilt and bound to the device
// for every model whose controller has a PDH board, and empty otherwise.
class PdhWindow : public LaserControllerSpecificWidget
{
    Q_OBJECT
public:
    explicit PdhWindow(melix::ResourcePool *pool);
    ~PdhWindow() override;

    // The content, made for the model being applied (an empty model outside
    // updateSystemModel). Titled "PDH" followed by the controller's label, or
    // its serial number without a label, while connected.
    QWidget *createWidget() override;

public slots:
    void updateSystemModel(const SystemModel &model, const QString &serial) override;

private:
    const SystemModel *m_model = nullptr;
};

#endif // PDH_PDHWINDOW_H
