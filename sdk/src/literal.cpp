/*
 * Turns values into request text and reply text back into values. append_value_literal switches on
 * the value's type and calls itself for tuple elements. In the other direction parse_typed_literal
 * sends tuple types to parse_tuple_reply, which cuts the text with next_literal_token and hands
 * the tokens to parse_value_literal. Bad text comes back as an error value, not an exception, so
 * one bad element does not stop the rest of a tuple. No state is kept between calls; the
 * splitter's position lives in the caller's rest view.
 */
#include "literal.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <limits>
#include <system_error>

#include "base64.h"
#include "text.h"
#include "types.h"

namespace {

// Output uses upper case only; hex_value reads both cases.
const char k_hex_digits[] = "0123456789ABCDEF";

// Compares with the ASCII range directly, so a negative char is simply no digit; std::isdigit
// would need a cast to unsigned char first.
bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// -1 marks a character that is no hex digit, so callers test for >= 0 before combining two: '4'
// and '1' give 4 * 16 + 1 = 65.
int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// NaN and infinity are spelled the way parse_real accepts them, so they keep their sign when read
// back.
void append_real(std::string &out, double x)
{
    if (std::isnan(x)) {
        // NaN compares false with any number, so x < 0 cannot tell its sign; signbit can.
        out += std::signbit(x) ? "-nan" : "nan";
        return;
    }
    if (std::isinf(x)) {
        out += x < 0 ? "-inf" : "inf";
        return;
    }
    // The same text as "%.17g" in the C locale, whatever the process locale.
    char buf[64];
    // 17 significant digits let a double read back as the same value: 0.1 goes out as
    // 0.10000000000000001. The longest result has 24 characters, so buf is large enough and r.ec
    // needs no test.
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 17);
    out.append(buf, r.ptr);
}

void append_integer(std::string &out, std::int64_t i)
{
    // The longest text, -9223372036854775808, has 20 characters.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, i);
    out.append(buf, r.ptr);
}

// Keeps line breaks and bare quotes or backslashes out of the text. Byte 0xE9 becomes \xE9, from
// the digit indexes 14 and 9; parse_string undoes these escapes.
void append_escaped(std::string &out, const std::string &bytes, bool enclose)
{
    out.reserve(out.size() + bytes.size() + 2);
    if (enclose)
        out += '"';
    for (const char ch : bytes) {
        // Plain char may be signed: without the cast 0xE9 would be negative and c >> 4 would index
        // before k_hex_digits.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default:
            if (c < 32 || c > 127) {
                out += '\\';
                out += 'x';
                out += k_hex_digits[c >> 4];
                out += k_hex_digits[c & 15];
            } else {
                out += ch;
            }
        }
    }
    if (enclose)
        out += '"';
}

d_value literal_error(const char *text)
{
    return d_value::make_error(-2, text);
}

d_value parse_bool(std::string_view text)
{
    if (ascii_iequals(text, "#t"))
        return d_value::make_bool(true);
    if (ascii_iequals(text, "#f"))
        return d_value::make_bool(false);
    return literal_error("Invalid boolean literal");
}

// Checks the characters first, then leaves conversion and overflow to from_chars:
// 9223372036854775808 is one above the maximum and gives an error, -9223372036854775808 is
// accepted.
d_value parse_integer(std::string_view text)
{
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty())
        return literal_error("Invalid integer literal");
    // Also rejects a second sign: "+-5" leaves "-5" in digits, which from_chars alone would
    // accept.
    for (const char c : digits) {
        if (!is_digit(c))
            return literal_error("Invalid integer literal");
    }
    // from_chars takes a minus sign but no plus sign.
    const char *first = negative ? digits.data() - 1 : digits.data();
    const char *last = digits.data() + digits.size();
    std::int64_t value = 0;
    const auto r = std::from_chars(first, last, value);
    if (r.ec != std::errc() || r.ptr != last)
        return literal_error("Invalid integer literal");
    return d_value::make_int(value);
}

// optional sign, digits with an optional point and fraction (at least one
// digit in all), optional exponent with optional sign and digits.
bool is_decimal_real(std::string_view t)
{
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    // Counts digits on both sides of the point, so "5." and ".5" pass and "." does not.
    std::size_t mantissa_digits = 0;
    while (i < t.size() && is_digit(t[i])) {
        ++i;
        ++mantissa_digits;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && is_digit(t[i])) {
            ++i;
            ++mantissa_digits;
        }
    }
    if (mantissa_digits == 0)
        return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        // An exponent needs a digit: "1e" and "1e+" fail.
        std::size_t exponent_digits = 0;
        while (i < t.size() && is_digit(t[i])) {
            ++i;
            ++exponent_digits;
        }
        if (exponent_digits == 0)
            return false;
    }
    return i == t.size();
}

// Tries the named values, then the same with a sign cut off, then a decimal number. A number too
// large for a double, such as 1e999, is an error and not infinity.
d_value parse_real(std::string_view text)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    if (ascii_iequals(text, "nan"))
        return d_value::make_real(nan);
    if (ascii_iequals(text, "-nan"))
        return d_value::make_real(std::copysign(nan, -1.0));
    if (ascii_iequals(text, "inf"))
        return d_value::make_real(inf);
    if (ascii_iequals(text, "-inf"))
        return d_value::make_real(-inf);

    std::string_view body = text;
    bool negative = false;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    // Accepts a NaN with a suffix in parentheses, such as -nan(123); the suffix is dropped and the
    // sign kept. A lone "nan(" falls through and fails the decimal check.
    if (body.size() >= 3 && ascii_iequals(body.substr(0, 3), "nan")) {
        const std::string_view rest = body.substr(3);
        if (rest.empty() || (rest.size() >= 2 && rest.front() == '(' && rest.back() == ')'))
            return d_value::make_real(std::copysign(nan, negative ? -1.0 : 1.0));
    }
    if (ascii_iequals(body, "inf") || ascii_iequals(body, "infinity"))
        return d_value::make_real(negative ? -inf : inf);

    // Checks text and not body: "+-5" leaves "-5" in body, which from_chars would take.
    if (!is_decimal_real(text))
        return literal_error("Invalid real literal");
    // Steps back onto the minus sign, which from_chars accepts; a plus sign stays cut off because
    // it does not.
    const char *first = negative ? body.data() - 1 : body.data();
    const char *last = body.data() + body.size();
    double value = 0;
    const auto r = std::from_chars(first, last, value, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != last)
        return literal_error("Invalid real literal");
    return d_value::make_real(value);
}

// Needs a non-empty text, which parse_value_literal ensures. Unknown escapes keep their backslash:
// "a\qb" yields four characters, "a\tb" three.
d_value parse_string(std::string_view text)
{
    if (text.front() != '"' || text.back() != '"')
        return literal_error("Unquoted string literal");
    std::string out;
    // A lone quote is both front and back and passes the test above; without this return close
    // would be 0 and close - 1 would wrap around.
    if (text.size() == 1)
        return d_value::make_string(out);
    const std::size_t close = text.size() - 1;
    out.reserve(close - 1);
    // The runs between backslashes are taken whole: a long string costs one
    // scan and one copy.
    const char *const data = text.data();
    std::size_t i = 1;
    while (i < close) {
        const void *found = std::memchr(data + i, '\\', close - i);
        if (found == nullptr) {
            out.append(data + i, close - i);
            break;
        }
        const std::size_t backslash = static_cast<std::size_t>(static_cast<const char *>(found) - data);
        out.append(data + i, backslash - i);
        // The backslash lies before close, so text[i + 1] is at most the final quote and stays
        // inside text.
        i = backslash;
        // The character after the backslash may be the closing quote: it
        // is then an escaped double quote and the string ends there.
        const char d = text[i + 1];
        char byte = 0;
        switch (d) {
        case '"': byte = 34; break;
        case '\'': byte = 39; break;
        case '?': byte = 63; break;
        case '\\': byte = 92; break;
        case 'a': byte = 7; break;
        case 'b': byte = 8; break;
        case 'f': byte = 12; break;
        case 'n': byte = 10; break;
        case 'r': byte = 13; break;
        case 't': byte = 9; break;
        case 'v': byte = 11; break;
        case 'x':
            // Both digits must lie before the closing quote. For "\x41" close is 5 and i is 1, so
            // i + 3 = 4 passes and the byte is 65; for "\x4" close is 4 and the test fails.
            if (i + 3 < close && hex_value(text[i + 2]) >= 0 && hex_value(text[i + 3]) >= 0) {
                out += static_cast<char>(hex_value(text[i + 2]) * 16 + hex_value(text[i + 3]));
                i += 4;
                continue;
            }
            // Not an escape: the backslash stays, x is read as ordinary.
            out += '\\';
            ++i;
            continue;
        default:
            // The character after it is no backslash, as that case is handled above, so the next
            // run copies it as ordinary text.
            out += '\\';
            ++i;
            continue;
        }
        out += byte;
        // After an escaped closing quote i is close + 1, which ends the loop.
        i += 2;
    }
    return d_value::make_string(std::move(out));
}

// Reads the & form that append_value_literal writes, or the same data in double quotes. Like
// parse_string it needs a non-empty text.
d_value parse_binary(std::string_view text)
{
    std::string_view encoded;
    if (text.front() == '&') {
        encoded = text.substr(1);
    } else if (text.front() == '"' && text.back() == '"') {
        // A lone quote passes as both front and back; it counts as empty data, since size - 2
        // would wrap around.
        encoded = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string_view();
    } else {
        return literal_error("Unquoted binary literal");
    }
    std::string bytes;
    // An invalid character simply ends the data; the result code is not used.
    base64_decode(encoded, bytes);
    return d_value::make_binary(std::move(bytes));
}

} // namespace

// enclose acts on the outermost level only: a tuple of 1 and the string a b gives (1 "a b") with
// it and 1 "a b" without. A null payload leaves the switch and ends in the fallback text.
void append_value_literal(std::string &out, const d_value &value, bool enclose)
{
    switch (value.type()) {
    case d_value::void_type:
        out += "()";
        return;
    case d_value::boolean:
        if (const bool *b = value.bool_payload()) {
            out += *b ? "#t" : "#f";
            return;
        }
        break;
    case d_value::integer:
        if (const std::int64_t *i = value.int_payload()) {
            append_integer(out, *i);
            return;
        }
        break;
    case d_value::real:
        if (const double *x = value.real_payload()) {
            append_real(out, *x);
            return;
        }
        break;
    case d_value::string:
        if (const std::string *s = value.bytes_payload()) {
            append_escaped(out, *s, enclose);
            return;
        }
        break;
    case d_value::binary:
        if (const std::string *s = value.bytes_payload()) {
            // The prefix is written whatever enclose says; parse_binary recognises the unquoted
            // form by it.
            out += '&';
            base64_encode_append(out, *s);
            return;
        }
        break;
    case d_value::atomic:
        if (const d_value::tuple *t = value.tuple_payload()) {
            if (enclose)
                out += '(';
            for (std::size_t i = 0; i < t->size(); ++i) {
                if (i != 0)
                    out += ' ';
                // Elements are enclosed in any case, or a string with a space would split into
                // several tokens when read back.
                append_value_literal(out, (*t)[i], true);
            }
            if (enclose)
                out += ')';
            return;
        }
        break;
    case d_value::error:
        out += "<Error string representation not implemented>";
        return;
    default:
        break;
    }
    out += "<Unknown type>";
}

std::string format_value_literal(const d_value &value, bool enclose)
{
    std::string out;
    append_value_literal(out, value, enclose);
    return out;
}

d_value parse_value_literal(std::string_view text, int type_id)
{
    // Must come before the switch, because parse_string and parse_binary call front() unchecked.
    // It also makes an empty reply an error for type_void.
    if (text.empty())
        return literal_error("Empty literal");
    switch (type_id) {
    case type_void:
        return d_value::make_void();
    case type_boolean:
        return parse_bool(text);
    case type_integer:
        return parse_integer(text);
    case type_real:
        return parse_real(text);
    case type_string:
        return parse_string(text);
    case type_binary:
        return parse_binary(text);
    // Tuple ids end up here as well; parse_typed_literal is the entry that handles them.
    default:
        return d_value();
    }
}

d_value parse_tuple_reply(std::string_view text, const d_type &type)
{
    d_value result = d_value::make_tuple(type.members.size());
    d_value::tuple &elements = *result.tuple_payload();
    // Drops the outer characters: (5 "a b") becomes 5 "a b", which gives two tokens. Below two
    // characters there is no inside, and size - 2 would wrap around.
    std::string_view rest = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string_view();
    std::string_view token;
    for (std::size_t i = 0; i < elements.size() && next_literal_token(rest, token); ++i) {
        // -1 matches no case in parse_value_literal, so a member without a type gives an empty
        // value.
        const d_type *member_type = type.members[i]->type;
        elements[i] = parse_value_literal(token, member_type != nullptr ? member_type->id : -1);
    }
    return result;
}

d_value parse_typed_literal(std::string_view text, const d_type *type)
{
    if (type == nullptr)
        return d_value();
    if (type->id == type_atomic || type->id == type_compound)
        return parse_tuple_reply(text, *type);
    return parse_value_literal(text, type->id);
}

// A returned token has at least one character and rest moves past it, so repeated calls come to an
// end. Both views point into the caller's text, which must outlive them.
bool next_literal_token(std::string_view &rest, std::string_view &token)
{
    std::size_t pos = 0;
    while (pos < rest.size() && rest[pos] == ' ')
        ++pos;
    if (pos == rest.size()) {
        rest = std::string_view();
        return false;
    }
    const char first = rest[pos];
    std::size_t end = pos;
    if (first == '(' || first == '"') {
        // Up to the first closing character that no backslash escapes, or
        // the end; the next closing character and the next backslash are
        // each found by one scan, so a long string is read once.
        const char closing = first == '(' ? ')' : '"';
        const char *const data = rest.data();
        const std::size_t size = rest.size();
        // Gives size when c is not found, so a missing character compares as lying behind any
        // found one.
        const auto next = [&](char c, std::size_t from) {
            const void *found = from < size ? std::memchr(data + from, c, size - from) : nullptr;
            return found != nullptr ? static_cast<std::size_t>(static_cast<const char *>(found) - data) : size;
        };
        end = pos + 1;
        std::size_t close_at = next(closing, end);
        std::size_t backslash = next('\\', end);
        // For "a\"b" 5 the first quote is found at 3 and the backslash at 2, so end becomes 4. The
        // next quote is at 5 and no backslash follows: the token is the first 6 characters.
        while (backslash < close_at) {
            // The escaped character is skipped, whatever it is.
            end = backslash + 2;
            if (end >= size)
                break;
            // The closing character found before was part of the skipped pair, so it does not
            // count.
            if (close_at < end)
                close_at = next(closing, end);
            backslash = next('\\', end);
        }
        // An unterminated token takes all the rest. A backslash as the last character puts end at
        // size + 1, and remove_prefix must not get more than size.
        end = end >= size ? size : (close_at < size ? close_at + 1 : size);
    } else {
        while (end < rest.size()) {
            const char c = rest[end];
            // A quote or parenthesis ends the token without a space: ab"cd" splits into ab and
            // "cd".
            if (c == ' ' || c == '"' || c == '(')
                break;
            // A backslash escapes a following space (or anything else), but
            // a double quote or "(" ends the token even when escaped.
            if (c == '\\' && end + 1 < rest.size() && rest[end + 1] != '"' && rest[end + 1] != '(')
                end += 2;
            else
                ++end;
        }
    }
    token = rest.substr(pos, end - pos);
    rest.remove_prefix(end);
    return true;
}
