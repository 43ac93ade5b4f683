// Exports of discovery.
#include "discovery.h"
#include "export_guard.h"
#include "nexal.h"

extern "C" {

// A null target reaches start_browse() unchanged. An exception is logged under this export's name
// and gives a null request.
NEXAL_API d_req *d_browse_async(const char *target, int flag)
{
    return guarded(__func__, static_cast<d_req *>(nullptr),
                   [target, flag] { return start_browse(target, flag != 0); });
}

NEXAL_API void d_browse_shutdown(void)
{
    guarded_void(__func__, [] { browse_shutdown(); });
}

} // extern "C"
