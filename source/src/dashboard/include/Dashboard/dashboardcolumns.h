#ifndef DASHBOARD_DASHBOARDCOLUMNS_H
#define DASHBOARD_DASHBOARDCOLUMNS_H

#include <QList>
#include <set>
#include <QString>

class SystemModel;

// One column of the dashboard: its code (1 to 17; 7 and 8 are not used), the
// title of its header cell and the fixed pixel width of its cells.
struct DashboardColumn
{
    int code;
    QString title;
    int width;
};

namespace DashboardColumnCode {
enum : int {
    Id = 1,
    LaserLabel = 2,
    ProductName = 3,
    Health = 4,
    Emission = 5,
    LaserEnabled = 6,
    ScanEnabled = 9,
    LockEnabled = 10,
    PowerLockEnabled = 11,
    Scopes = 12,
    Scope2 = 13,
    ShgCavityLockEnabled = 14,
    FhgCavityLockEnabled = 15,
    SmcStatus = 16,
    SmcEnabled = 17
};
}

// The fifteen columns in the header's left-to-right order.
const QList<DashboardColumn> &dashboardColumns();

// The column of the code; a code outside the catalogue gives an empty title
// and width 60 (the rows use it as a blank placeholder).
DashboardColumn dashboardColumn(int code);

// The codes the model makes available: 1 to 6, 9 and 11 always; the SMC
// columns with a head with single-mode control; the cavity-lock columns with
// a second- or fourth-harmonic stage; "Lock Enabled" unless the heads are
// amplifier-only; "Scopes" with more than two heads; "Scope 2" never.
std::set<int> availableDashboardColumns(const SystemModel &model);

// "Lock Enabled" is left out when the model's first laser heads are
// amplifier-only: laser 1 alone, or lasers 1 and 2 both, with an amplifier
// and no master laser (a missing number counts as neither).
bool dashboardHasLockColumn(const SystemModel &model);

#endif // DASHBOARD_DASHBOARDCOLUMNS_H
