#include "Dashboard/dashboardheaderitem.h"

#include "Dashboard/dashboardcolumns.h"

#include <QRegularExpression>

#include <algorithm>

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
    setFixedWidth(fittingWidth(column.width));
}

int DashboardHeaderItem::fittingWidth(int width)
{
    // The cell's font and border come from its style sheet.
    ensurePolished();
    const int frame = this->width() - contentsRect().width();
    int widestWord = 0;
    for (const QString &word : m_title.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widestWord = std::max(widestWord, fontMetrics().horizontalAdvance(word));
    // Every word on a line of its own at the least, and all lines within
    // the header's height; never more than the title on one line. Two
    // pixels spare the rounding of the advances.
    int fitting = std::max(width, widestWord + frame + 2);
    const int oneLine = fontMetrics().horizontalAdvance(m_title) + frame + 2;
    while (fitting < oneLine && heightForWidth(fitting) > Height)
        ++fitting;
    return fitting;
}

void DashboardHeaderItem::toggle(bool value)
{
    setVisible(value);
    emit visibilityChanged(value);
}
