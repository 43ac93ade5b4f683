// The telegrams a controller pushes on the monitoring line.
#ifndef NEXAL_TELEGRAM_H
#define NEXAL_TELEGRAM_H

#include <string>
#include <string_view>

#include <boost/date_time/posix_time/ptime.hpp>

// One pushed line, parsed.
//
//   value telegram  "(" S " '" N " " V ")"
//   error telegram  "(Error " C " (" S " '" N ") " X ")"
//
// S is a UTC time stamp of 24 characters (2021-06-01T12:00:00.500Z), N the
// parameter's full name, V a value literal, C a non-zero error code and X
// the error text.
struct telegram_record
{
    // 0 for a value telegram, the device's code for an error telegram, -2
    // for a line that is no valid telegram.
    int kind = -2;
    // The error text of an error telegram; "Invalid telegram received: "
    // followed by the whole line for an invalid one; empty for a value.
    std::string text;
    // The device's time stamp (not_a_date_time for an invalid line).
    boost::posix_time::ptime time;
    // The parameter's full name (without the quote) and the value literal
    // text. Both point into the parsed line and are valid as long as it is.
    std::string_view name;
    std::string_view value;
};

// Parses one line read from the monitoring line (its line feed may still be
// there). The outer parentheses are removed as one pair, so a tuple value
// at the end of the telegram and an error text that ends in ")" stay whole.
telegram_record parse_telegram(std::string_view line);

// Reads a time stamp of exactly 24 characters, YYYY-MM-DDTHH:MM:SS.mmmZ, as
// a UTC time with millisecond precision. False (and out untouched) for any
// other text, including dates and times that do not exist.
bool parse_timestamp(std::string_view text, boost::posix_time::ptime &out);

#endif
