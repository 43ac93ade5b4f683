// Small text helpers shared by the parsers.
#ifndef NEXAL_TEXT_H
#define NEXAL_TEXT_H

#include <string_view>

// ASCII letters compared without regard to case, independent of the locale.
inline char ascii_lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool ascii_iequals(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i]))
            return false;
    }
    return true;
}

#endif
