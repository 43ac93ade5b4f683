/*
 * Reports the version text and checks a caller's major number first, then its minor.
 */
#include "version.h"

const char *sdk_version::text()
{
    return "2.3.0";
}

const char *sdk_version::check(unsigned short caller_major, unsigned short caller_minor)
{
    if (caller_major > major)
        return "SDK version too old (major mismatch)";
    if (caller_major < major)
        return "SDK version too new (major mismatch)";
    // Callers 2.0 to 2.3 pass; 2.4 does not.
    if (caller_minor > minor)
        return "SDK version too old (minor mismatch)";
    return nullptr;
}
