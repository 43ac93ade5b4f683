/*
 * Keeps one threshold for the process and passes lines at or above it to the host's log callback.
 */
#include "log.h"

#include "callbacks.h"

namespace {
int g_threshold = 2;
}

int log_dispatch::threshold()
{
    return g_threshold;
}

int log_dispatch::set_threshold(int level)
{
    const int previous = g_threshold;
    g_threshold = level < 0 ? 0 : (level > 4 ? 4 : level);
    return previous;
}

bool log_dispatch::enabled(int level)
{
    return host_callbacks::log() != nullptr && level >= g_threshold;
}

void log_message(int level, d_req *req, d_object *obj, const char *text)
{
    // Fetched once, so the pointer tested is the pointer called. The condition must stay the same
    // as in enabled.
    d_log_callback cb = host_callbacks::log();
    if (cb != nullptr && level >= g_threshold)
        cb(level, req, obj, text);
}

void log_message(int level, d_req *req, d_object *obj, const std::string &text)
{
    log_message(level, req, obj, text.c_str());
}
