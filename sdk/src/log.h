// Log threshold and log dispatch.
#ifndef NEXAL_LOG_H
#define NEXAL_LOG_H

#include <string>
#include <string_view>

#include "nexal.h"

// Levels the library emits (the host may also use 4 as a threshold to
// silence the library).
enum log_level : int {
    log_line_error = 0,     // lines that fail, communication time-outs
    log_monitor_error = 1,  // error telegrams on the monitoring line
    log_warning = 2,
    log_error = 3,
};

class log_dispatch
{
public:
    // Threshold 0..4, 2 after load.
    static int threshold();
    // Clamps level to 0..4 and returns the previous threshold.
    static int set_threshold(int level);
    // True when a line of this level would reach a callback; lets callers
    // skip building texts nobody reads.
    static bool enabled(int level);
};

// Hands the line to the log callback when one is set and level is at least
// the threshold; otherwise does nothing. The callback sees the text only for
// the duration of the call.
void log_message(int level, d_req *req, d_object *obj, const char *text);
void log_message(int level, d_req *req, d_object *obj, const std::string &text);

#endif
