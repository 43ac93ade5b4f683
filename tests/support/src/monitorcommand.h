#pragma once

// One line a host writes on the monitoring line: "(add '", "(remove '" or "(change-ul ".

#include <string>

namespace testpeer {

struct MonitorCommand {
    enum class Kind { Add, Remove, ChangeUserLevel, Invalid };

    Kind kind = Kind::Invalid;
    std::string path;
    int intervalMs = 0;
    std::string threshold;  // empty when none was given
    int level = 0;
    std::string password;
    std::string problem;  // why the line is invalid
    int code = 0;         // the error code that tells the host so

    static MonitorCommand parse(const std::string& line);
};

}  // namespace testpeer
