/*
 * An empty framed cell for the dashboard, which takes its size limits from the given header cell.
 */
#include "Dashboard/dashboardentryitem.h"

#include "Dashboard/dashboardheaderitem.h"

#include <QHBoxLayout>

DashboardEntryItem::DashboardEntryItem(const DashboardHeaderItem *titleCell, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("DashboardEntry"));
    // The selector names the object, so widgets placed inside the frame do not get the border too.
    setStyleSheet(QStringLiteral("QFrame#DashboardEntry {border: 1px solid white;}"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    if (titleCell) {
        setMinimumSize(titleCell->minimumSize());
        setMaximumSize(titleCell->maximumSize());
    }
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
}

DashboardEntryItem::~DashboardEntryItem()
{
    QObject::disconnect(m_connection);
}

void DashboardEntryItem::toggleVisibility(bool value)
{
    setVisible(value);
}
