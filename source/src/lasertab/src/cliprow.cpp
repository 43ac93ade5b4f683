#include "cliprow.h"

#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/actualnexalparameter.h>

#include <limits>

namespace cliprow {

double cachedReal(melix::NexalRealParameter *parameter)
{
    if (!parameter)
        return std::numeric_limits<double>::quiet_NaN();
    return parameter->synchronousGetCachedRealParam();
}

bool cachedBool(melix::NexalBoolParameter *parameter)
{
    return parameter && parameter->synchronousGetCachedBoolParam();
}

bool usable(melix::NexalObject *clipParameter, melix::NexalObject *useTuningParameter)
{
    if (!clipParameter || !useTuningParameter)
        return false;
    melix::AbstractSystem *system = clipParameter->systemOrFail();
    return system && system->isConnected() && useTuningParameter->isAvailable();
}

bool tuningClipOffered(bool usable, double tuningClip)
{
    return usable && tuningClip != 0.0;
}

bool tuningClipInForce(bool usable, bool useTuning, double clip, double tuningClip)
{
    return tuningClipOffered(usable, tuningClip) && useTuning && clip > tuningClip;
}

} // namespace cliprow
