#ifndef DASHBOARD_DASHBOARDENTRYITEM_H
#define DASHBOARD_DASHBOARDENTRYITEM_H

#include <QFrame>
#include <QMetaObject>

class DashboardHeaderItem;

// One cell of a dashboard row: a framed box of its column's size that holds
// the cell's widget. It may keep one connection (the look of a switch), which
// it breaks when it goes.
class DashboardEntryItem : public QFrame
{
    Q_OBJECT
public:
    DashboardEntryItem(const DashboardHeaderItem *titleCell, QWidget *parent = nullptr);
    ~DashboardEntryItem() override;

    void setConnection(const QMetaObject::Connection &connection) { m_connection = connection; }

public slots:
    void toggleVisibility(bool value);

private:
    QMetaObject::Connection m_connection;
};

#endif // DASHBOARD_DASHBOARDENTRYITEM_H
