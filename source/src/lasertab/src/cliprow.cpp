/*
 * Reads parameter values for the clip handlers and accepts null, so that the handlers need no
 * checks of their own.
 */
#include "cliprow.h"

#include <MelixNexal/actualnexalparameter.h>

#include <limits>

namespace cliprow {

double cachedReal(melix::NexalRealParameter *parameter)
{
    // NaN, unlike 0, cannot be mistaken for a real limit.
    if (!parameter)
        return std::numeric_limits<double>::quiet_NaN();
    return parameter->synchronousGetCachedRealParam();
}

bool cachedBool(melix::NexalBoolParameter *parameter)
{
    return parameter && parameter->synchronousGetCachedBoolParam();
}

} // namespace cliprow
