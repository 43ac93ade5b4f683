#ifndef DASHBOARD_DASHBOARDENTRYBUTTON_H
#define DASHBOARD_DASHBOARDENTRYBUTTON_H

#include <MelixWidgets/melixtogglebutton.h>

#include <QIcon>

// A switch cell of a dashboard row: a toggle button that shows an icon instead
// of text and disappears, icon and all, where the user may not use it.
class DashboardEntryButton : public MelixToggleButton
{
    Q_OBJECT
public:
    explicit DashboardEntryButton(QWidget *parent = nullptr);

    // The icon shown in the normal states; set at once.
    void setNormalIcon(const QIcon &icon);

    // HIDE alone clears the icon first; none, or RESET, SHOW, DISABLE or
    // ENABLE alone, sets the normal icon again; then the actions as usual.
    void performActions(int actions) override;

private:
    QIcon m_normalIcon;
};

#endif // DASHBOARD_DASHBOARDENTRYBUTTON_H
