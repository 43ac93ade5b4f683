#ifndef DASHBOARD_DASHBOARDENTRY_H
#define DASHBOARD_DASHBOARDENTRY_H

#include <DeviceControlBuilder/lasermodel.h>

#include <QList>
#include <QPointer>
#include <QWidget>

class DashboardHeader;
class QAction;
class QContextMenuEvent;
class QMenu;
class WidgetGuiComponent;

namespace melix {
class ResourcePool;
} // namespace melix

// One laser head's row of the dashboard: a cell per header column (number,
// label, product name, health, emission and the switches of its enables and
// locks), bound by name to the laser head's parameters; its context menu opens
// the laser head's tool windows, a double click raises them.
//
// The device-control builder fills the window slots and the window list right
// after building the row; the menu reads them each time it opens.
class DashboardEntry : public QWidget
{
    Q_OBJECT
public:
    DashboardEntry(melix::ResourcePool *pool, const LaserModel &laser, DashboardHeader *header,
                   QWidget *parent = nullptr);
    ~DashboardEntry() override;

    // The windows the builder handed over, raised by a double click.
    QList<QPointer<WidgetGuiComponent>> windows;

    // Window slots (null when the laser head has no such window).
    WidgetGuiComponent *masterSignalDisplayWindow = nullptr;
    WidgetGuiComponent *wideScanDisplayWindow = nullptr;
    WidgetGuiComponent *shgSignalDisplayWindow = nullptr;
    WidgetGuiComponent *fhgSignalDisplayWindow = nullptr;
    WidgetGuiComponent *laserControlWindow = nullptr;
    WidgetGuiComponent *laserConfigWindow = nullptr;
    WidgetGuiComponent *optimizationMonitorWindow = nullptr;
    WidgetGuiComponent *bodePlotWindow = nullptr;
    WidgetGuiComponent *motorCalibrationWindow = nullptr;
    WidgetGuiComponent *lockWizardWindow = nullptr;
    WidgetGuiComponent *diagnosisWindow = nullptr;
    WidgetGuiComponent *smcWindow = nullptr;
    WidgetGuiComponent *cbcWindow = nullptr;

    // The laser head's colour index: its number for 1 to 4, 1 for another
    // number, 0 for none.
    int colorIndex() const { return m_colorIndex; }

    // The menu as the context menu shows it; the caller owns it.
    QMenu *buildContextMenu();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createCellWidget(int code);
    bool systemConnected() const;
    int systemUserLevel() const;
    QAction *addWindowAction(QMenu *menu, WidgetGuiComponent *window, const QString &text);

    QPointer<DashboardHeader> m_header;
    LaserModel m_laser;
    QPointer<melix::ResourcePool> m_pool;
    int m_colorIndex = 1;
};

#endif // DASHBOARD_DASHBOARDENTRY_H
