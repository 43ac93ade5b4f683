// Captures the SDK's log lines through the log callback for one test.
#ifndef SDK_TEST_LOG_CAPTURE_H
#define SDK_TEST_LOG_CAPTURE_H

#include <string>
#include <vector>

#include "nexal.h"

// Gathers the SDK's log output in one static list while a capture object lives. The constructor
// empties the list and installs a callback that appends a log_line per call; the destructor puts
// the former callback and level back. Tests read the list through lines() or texts(), and captures
// that overlap share it.
struct log_line
{
    int level;
    d_req *req;
    d_object *obj;
    std::string text;
};

class log_capture
{
public:
    explicit log_capture(int threshold = 0)
    {
        // The list outlives each capture, so old lines go before the callback can add new ones.
        lines().clear();
        previous_callback_ = d_set_log_callback(&log_capture::record);
        previous_threshold_ = d_set_log_level(threshold);
    }
    ~log_capture()
    {
        d_set_log_callback(previous_callback_);
        d_set_log_level(previous_threshold_);
    }
    log_capture(const log_capture &) = delete;
    log_capture &operator=(const log_capture &) = delete;

    static std::vector<log_line> &lines()
    {
        static std::vector<log_line> captured;
        return captured;
    }

    // "level text" of every line, in order.
    static std::vector<std::string> texts()
    {
        std::vector<std::string> out;
        for (const auto &line : lines())
            out.push_back(std::to_string(line.level) + " " + line.text);
        return out;
    }

    static void clear() { lines().clear(); }

private:
    static void record(int level, d_req *req, d_object *obj, const char *text)
    {
        // A std::string must not be built from a null pointer.
        lines().push_back({level, req, obj, text != nullptr ? text : "(null)"});
    }

    d_log_callback previous_callback_;
    int previous_threshold_;
};

#endif
