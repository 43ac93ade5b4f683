/*
 * Fills the settings that a unit switcher reads: the channel parameter, looked up by name in
 * system 0, and the table from channel value to unit.
 */
#include "WindowComponents/spinboxunitswitchersettings.h"

#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/actualnexalparameter.h>

void SpinBoxUnitSwitcherSettings::setChannelParameter(const QString &name)
{
    melix::ResourcePool *pool = melix::ResourcePool::instance();
    melix::AbstractSystem *system = pool ? pool->system(0) : nullptr;
    channelParameter = melix::findNexalObjectOrFail<melix::NexalIntParameter>(system, name);
}

void SpinBoxUnitSwitcherSettings::setUnits(const QList<UnitEntry> &entries)
{
    // Entries are added to those already present. A key that is not a number converts to 0.
    for (const UnitEntry &entry : entries)
        units.insert(entry.first.toInt(), entry.second);
}
