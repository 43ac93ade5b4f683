/*
 * Couples an expected value and the text for its failure with the parameter found under a path;
 * without a resource pool the lookup is skipped.
 */
#include "MotorCalibration/preconditioncheck.h"

#include <MelixMain/logmessage.h>
#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/actualnexalparameter.h>

PreconditionCheck::PreconditionCheck(const QString &path, const QVariant &expected,
                                     const QString &text)
    : expected(expected)
    , text(text)
{
    melix::ResourcePool *resources = melix::ResourcePool::instance();
    if (MELIX_ASSERT(resources))
        parameter = resources->nexalObjectOrFail<melix::ActualNexalParameter>(path);
}
