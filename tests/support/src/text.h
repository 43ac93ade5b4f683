#pragma once

// Small text helpers shared by the controller's line interpreters.

#include <string>

namespace testpeer {

// The text without leading and trailing blanks (space, tab, line ends, vertical tab, form feed).
inline std::string trim(const std::string& text)
{
    const char* blanks = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace testpeer
