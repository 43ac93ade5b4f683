/*
 * Holds the fixed column catalogue and works out from a system model which of its codes apply. The
 * header lays out its titles in catalogue order, while the set of available codes only answers
 * whether a column may be shown, so the two are kept apart.
 */
#include "Dashboard/dashboardcolumns.h"

#include <DeviceControlBuilder/lasermodel.h>
#include <DeviceControlBuilder/systemmodel.h>

const QList<DashboardColumn> &dashboardColumns()
{
    using namespace DashboardColumnCode;
    // Built on the first call and shared afterwards, so the returned reference stays valid. The
    // order is not numeric: code 16 stands between 5 and 6, so a position cannot be worked out
    // from a code.
    static const QList<DashboardColumn> columns{
        {Id, QStringLiteral("ID"), 40},
        {LaserLabel, QStringLiteral("Laser Label"), 180},
        {ProductName, QStringLiteral("Product Name"), 240},
        {Health, QStringLiteral("Health"), 60},
        {Emission, QStringLiteral("Emission"), 60},
        {SmcStatus, QStringLiteral("SMC Status"), 60},
        {LaserEnabled, QStringLiteral("Laser Enabled"), 60},
        {ScanEnabled, QStringLiteral("Scan Enabled"), 60},
        {LockEnabled, QStringLiteral("Lock Enabled"), 60},
        {SmcEnabled, QStringLiteral("SMC Enabled"), 60},
        {ShgCavityLockEnabled, QStringLiteral("SHG Cavity Lock Enabled"), 80},
        {FhgCavityLockEnabled, QStringLiteral("FHG Cavity Lock Enabled"), 80},
        {PowerLockEnabled, QStringLiteral("Power Lock Enabled"), 60},
        {Scopes, QStringLiteral("Scopes"), 60},
        {Scope2, QStringLiteral("Scope 2"), 60},
    };
    return columns;
}

DashboardColumn dashboardColumn(int code)
{
    for (const DashboardColumn &column : dashboardColumns()) {
        if (column.code == code)
            return column;
    }
    return {code, QString(), 60};
}

bool dashboardHasLockColumn(const SystemModel &model)
{
    const QMap<uint, LaserModel> lasers = model.lasers();
    const auto amplifierOnly = [&lasers](uint number) {
        const LaserModel laser = lasers.value(number, LaserModel(number));
        return laser.hasAmplifier() && !laser.hasMasterLaser();
    };
    // Heads are looked up by number, not by position: a single head numbered 2 leaves laser 1
    // missing, and the column stays.
    if (lasers.size() <= 1)
        return !amplifierOnly(1);
    // One of the two with a master laser is enough to keep the column; a third head is not asked.
    return !(amplifierOnly(1) && amplifierOnly(2));
}

std::set<int> availableDashboardColumns(const SystemModel &model)
{
    using namespace DashboardColumnCode;
    std::set<int> codes{Id, LaserLabel, ProductName, Health, Emission, LaserEnabled};
    const QMap<uint, LaserModel> lasers = model.lasers();
    for (const LaserModel &laser : lasers) {
        if (laser.hasSmc()) {
            codes.insert(SmcStatus);
            codes.insert(SmcEnabled);
        }
        if (laser.hasFeature(LaserModel::OptionShg))
            codes.insert(ShgCavityLockEnabled);
        if (laser.hasFeature(LaserModel::OptionFhg))
            codes.insert(FhgCavityLockEnabled);
    }
    codes.insert(ScanEnabled);
    if (dashboardHasLockColumn(model))
        codes.insert(LockEnabled);
    codes.insert(PowerLockEnabled);
    if (lasers.size() > 2)
        codes.insert(Scopes);
    // The set iterates by code, not in layout order.
    return codes;
}
