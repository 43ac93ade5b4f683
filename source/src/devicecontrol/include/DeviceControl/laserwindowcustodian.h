#ifndef DEVICECONTROL_LASERWINDOWCUSTODIAN_H
#define DEVICECONTROL_LASERWINDOWCUSTODIAN_H

#include <DeviceControlBuilder/systemmodel.h>
#include <WindowComponents/laserheadspecificwidget.h>

#include <QList>

#include <functional>

// The "Laser Control" window of a laser head (component type 27): the head's
// tabs inside a ribbon of its colour, rebuilt for every model that defines
// the head.
//
// The window (the ribbon, its title and place) is made when the model
// arrives; its tabs are made only once the window is shown, one tab per pass
// of the event loop, each bound to the device as it is added. A window shown
// when a model arrives is made anew and shown again, and gets its tabs the
// same way; a window not shown gets none until it is shown.
class LaserWindowCustodian : public LaserHeadSpecificWidget
{
    Q_OBJECT
public:
    LaserWindowCustodian(melix::ResourcePool *pool, int laser, int componentType = 27);
    ~LaserWindowCustodian() override;

    QWidget *createWidget() override;

    // Whether tabs are still being made for the newest model.
    bool isBuildingTabs() const { return !m_tabSteps.isEmpty(); }

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void updateSystemModel(const SystemModel &model, const QString &productName) override;

signals:
    // The tabs for the newest model are all made and bound.
    void tabsBuilt();

private:
    // Replaces the window's tabs by those of the kept model, made in steps.
    void buildTabs();
    void runTabStep();

    // The model the window was last given (a copy: its tabs may be made
    // long after the builder has moved on).
    SystemModel m_model;
    QList<std::function<void()>> m_tabSteps;
    bool m_tabStepQueued = false;
};

#endif // DEVICECONTROL_LASERWINDOWCUSTODIAN_H
