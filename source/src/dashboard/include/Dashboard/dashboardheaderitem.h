#ifndef DASHBOARD_DASHBOARDHEADERITEM_H
#define DASHBOARD_DASHBOARDHEADERITEM_H

#include <QLabel>
#include <QString>

// One title cell of the dashboard header: the column's title, centred and
// wrapped, at the column's fixed width and the header's height. A title that
// does not fit wrapped into that width and height at the cell's font widens
// its cell (and the column's cells in the rows) as far as it needs. A code outside
// the column catalogue gives an untitled cell 60 pixels wide, which the rows
// use as a blank placeholder.
class DashboardHeaderItem : public QLabel
{
    Q_OBJECT
public:
    static const int Height = 50;

    explicit DashboardHeaderItem(int code, QWidget *parent = nullptr);

    int code() const { return m_code; }
    QString title() const { return m_title; }

signals:
    void visibilityChanged(bool visible);

public slots:
    // Shows the cell when true, hides it when false, then announces it.
    void toggle(bool value);

private:
    // The width given, or the least wider one that holds the title.
    int fittingWidth(int width);

    unsigned char m_code;
    QString m_title;
};

#endif // DASHBOARD_DASHBOARDHEADERITEM_H
