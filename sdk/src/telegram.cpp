#include "telegram.h"

#include <climits>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "literal.h"

namespace {

bool is_space(char c)
{
    return c == ' ' || c == '\f' || c == '\n' || c == '\r' || c == '\t' || c == '\v';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view trim_space(std::string_view text)
{
    while (!text.empty() && is_space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_space(text.back()))
        text.remove_suffix(1);
    return text;
}

// White space and parentheses at both ends (the inside of the time stamp and
// name group of an error telegram).
std::string_view trim_space_and_parentheses(std::string_view text)
{
    const auto strip = [](char c) { return is_space(c) || c == '(' || c == ')'; };
    while (!text.empty() && strip(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && strip(text.back()))
        text.remove_suffix(1);
    return text;
}

// The decimal integer at the start of the text (optional sign), 0 when
// there is none; saturates at the limits of int.
int leading_integer(std::string_view text)
{
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    long long value = 0;
    for (; pos < text.size() && is_digit(text[pos]); ++pos) {
        if (value <= static_cast<long long>(INT_MAX) + 1)
            value = value * 10 + (text[pos] - '0');
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// Value of n digits at text[pos..pos+n); the caller has checked them.
int digits(std::string_view text, std::size_t pos, std::size_t n)
{
    int value = 0;
    for (std::size_t i = 0; i < n; ++i)
        value = value * 10 + (text[pos + i] - '0');
    return value;
}

// The quoted name: a single quote and at least one character after it.
bool take_name(std::string_view quoted, std::string_view &name)
{
    if (quoted.size() < 2 || quoted.front() != '\'')
        return false;
    name = quoted.substr(1);
    return true;
}

telegram_record invalid(std::string_view line)
{
    telegram_record record;
    record.kind = -2;
    record.text.reserve(27 + line.size());
    record.text = "Invalid telegram received: ";
    record.text.append(line.data(), line.size());
    return record;
}

} // namespace

bool parse_timestamp(std::string_view text, boost::posix_time::ptime &out)
{
    // YYYY-MM-DDTHH:MM:SS.mmmZ
    static constexpr std::string_view pattern = "dddd-dd-ddTdd:dd:dd.dddZ";
    if (text.size() != pattern.size())
        return false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == 'd' ? !is_digit(text[i]) : text[i] != pattern[i])
            return false;
    }
    const int year = digits(text, 0, 4);
    const int month = digits(text, 5, 2);
    const int day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2);
    const int minute = digits(text, 14, 2);
    const int second = digits(text, 17, 2);
    const int millisecond = digits(text, 20, 3);
    // The calendar's range (1400 to 9999) and dates and times that exist.
    if (year < 1400 || month < 1 || month > 12 || day < 1)
        return false;
    using calendar = boost::gregorian::gregorian_calendar;
    if (day > calendar::end_of_month_day(static_cast<unsigned short>(year), static_cast<unsigned short>(month)))
        return false;
    if (hour > 23 || minute > 59 || second > 59)
        return false;
    const boost::gregorian::date date(static_cast<unsigned short>(year), static_cast<unsigned short>(month),
                                      static_cast<unsigned short>(day));
    out = boost::posix_time::ptime(date, boost::posix_time::hours(hour) + boost::posix_time::minutes(minute) +
                                             boost::posix_time::seconds(second) +
                                             boost::posix_time::milliseconds(millisecond));
    return true;
}

telegram_record parse_telegram(std::string_view line)
{
    const std::string_view trimmed = trim_space(line);
    if (trimmed.size() < 3 || trimmed.front() != '(' || trimmed.back() != ')')
        return invalid(line);
    // Exactly the one outer pair: a closing parenthesis inside belongs to
    // the value (a tuple) or to the error text.
    const std::string_view rest = trim_space(trimmed.substr(1, trimmed.size() - 2));

    telegram_record record;
    std::string_view tokens = rest;
    std::string_view token0;
    std::string_view token1;
    std::string_view token2;
    if (!next_literal_token(tokens, token0) || !next_literal_token(tokens, token1) ||
        !next_literal_token(tokens, token2))
        return invalid(line);

    std::string_view stamp;
    std::string_view quoted;
    if (rest.compare(0, 5, "Error") == 0) {
        // Error C (S 'N) X: the text is everything after the group of time
        // stamp and name.
        record.kind = leading_integer(token1);
        const std::string_view text = trim_space(tokens);
        if (record.kind == 0 || text.empty())
            return invalid(line);
        if (token2.size() < 2 || token2.front() != '(' || token2.back() != ')')
            return invalid(line);
        const std::string_view group = trim_space_and_parentheses(token2);
        std::size_t split = 0;
        while (split < group.size() && !is_space(group[split]))
            ++split;
        std::size_t second = split;
        while (second < group.size() && is_space(group[second]))
            ++second;
        if (split == 0 || second == group.size())
            return invalid(line);
        for (std::size_t i = second; i < group.size(); ++i) {
            if (is_space(group[i]))
                return invalid(line);
        }
        stamp = group.substr(0, split);
        quoted = group.substr(second);
        record.text.assign(text.data(), text.size());
    } else {
        // S 'N V: further tokens are ignored.
        if (token1.empty() || token1.front() != '\'')
            return invalid(line);
        stamp = token0;
        quoted = token1;
        record.kind = 0;
        record.value = token2;
    }
    if (!take_name(quoted, record.name) || !parse_timestamp(stamp, record.time))
        return invalid(line);
    return record;
}
