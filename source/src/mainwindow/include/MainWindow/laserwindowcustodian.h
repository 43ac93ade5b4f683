#ifndef MAINWINDOW_LASERWINDOWCUSTODIAN_H
#define MAINWINDOW_LASERWINDOWCUSTODIAN_H

#include <DeviceControlBuilder/systemmodel.h>
#include <WindowComponents/laserheadspecificwidget.h>

// The "Laser Control" window of a laser head (component type 27): the head's
// tabs inside a ribbon of its colour, rebuilt for every model that defines
// the head.
class LaserWindowCustodian : public LaserHeadSpecificWidget
{
    Q_OBJECT
public:
    LaserWindowCustodian(melix::ResourcePool *pool, int laser, int componentType = 27);
    ~LaserWindowCustodian() override;

    QWidget *createWidget() override;

public slots:
    void updateSystemModel(const SystemModel &model, const QString &productName) override;

private:
    const SystemModel *m_model = nullptr;
};

#endif // MAINWINDOW_LASERWINDOWCUSTODIAN_H
