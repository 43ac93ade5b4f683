#include "Dashboard/dashboardheaderitem.h"

#include "Dashboard/dashboardcolumns.h"

DashboardHeaderItem::DashboardHeaderItem(int code, QWidget *parent)
    : QLabel(parent)
    , m_code(static_cast<unsigned char>(code))
{
    const DashboardColumn column = dashboardColumn(code);
    m_title = column.title;
    // Column titles are the program's own texts.
    setTextFormat(Qt::PlainText);
    setText(m_title);
    setStyleSheet(QStringLiteral("border: 1px solid white; font-size:13px; font-weight:600"));
    setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    setWordWrap(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setFixedHeight(Height);
    setFixedWidth(column.width);
}

void DashboardHeaderItem::toggle(bool value)
{
    setVisible(value);
    emit visibilityChanged(value);
}
