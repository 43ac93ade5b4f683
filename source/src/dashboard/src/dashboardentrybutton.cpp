/*
 * A toggle button that keeps its normal icon in a separate copy, so that performActions() can
 * blank the shown icon and put the normal one back later.
 */
#include "Dashboard/dashboardentrybutton.h"

#include <MelixWidgets/widgetbasicactions.h>

DashboardEntryButton::DashboardEntryButton(QWidget *parent)
    : MelixToggleButton(parent)
{
    setNoAccessActions(noAccessActions() | WidgetBasicActions::HIDE);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setText(QString());
    setIconSize(size());
}

void DashboardEntryButton::setNormalIcon(const QIcon &icon)
{
    // HIDE replaces the shown icon by an empty one, so the way back needs this copy.
    m_normalIcon = icon;
    setIcon(icon);
}

void DashboardEntryButton::performActions(int actions)
{
    switch (actions) {
    case WidgetBasicActions::HIDE:
        setIcon(QIcon());
        break;
    case WidgetBasicActions::NO_ACTION:
    case WidgetBasicActions::RESET:
    case WidgetBasicActions::SHOW:
    case WidgetBasicActions::DISABLE:
    case WidgetBasicActions::ENABLE:
        setIcon(m_normalIcon);
        break;
    default:
        break;
    }
    MelixToggleButton::performActions(actions);
}
