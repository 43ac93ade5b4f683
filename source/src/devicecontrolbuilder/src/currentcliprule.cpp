/*
 * Decides from plain values whether a tuning clip can be offered and whether it limits the
 * current. The result of the first check feeds the other two.
 */
#include "DeviceControlBuilder/currentcliprule.h"

#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/nexalobject.h>

namespace currentclip {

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
    // A clip of 150 with a tuning clip of 120 is limited; equal values are not.
    return tuningClipOffered(usable, tuningClip) && useTuning && clip > tuningClip;
}

} // namespace currentclip
