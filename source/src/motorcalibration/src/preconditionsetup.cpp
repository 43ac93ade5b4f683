/*
 * Resolves a parameter path through the global resource pool on construction and keeps it with a
 * target and a saved value; without a pool the parameter is not looked up.
 */
#include "MotorCalibration/preconditionsetup.h"

#include <MelixMain/logmessage.h>
#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/actualnexalparameter.h>

PreconditionSetup::PreconditionSetup(const QString &path, const QVariant &target,
                                     const QVariant &saved)
    : target(target)
    , saved(saved)
{
    melix::ResourcePool *resources = melix::ResourcePool::instance();
    if (MELIX_ASSERT(resources))
        parameter = resources->nexalObjectOrFail<melix::ActualNexalParameter>(path);
}
