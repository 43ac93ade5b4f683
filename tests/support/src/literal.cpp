/*
 * Checks, splits, builds and decodes the textual literals in which device values are written, such
 * as #t, 12, "text", &TQ== or (1 2). Validation picks a check by type id; an atomic value is first
 * split into tokens and each part is then checked in turn. Strings go through a matching pair of
 * quoting and unquoting routines, binary data through Base64, and numbers through strict syntax
 * checks before the C library converts them. The functions keep no state between calls, so they
 * can be used in any order.
 */
#include "testpeer/literal.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>

namespace testpeer {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

std::string lower(std::string text)
{
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The digit loop fixes the syntax, since strtoll alone would also accept leading blanks. The
// conversion then only tests the 64-bit range: "9223372036854775807" passes, while one more is
// rejected.
bool isInteger(const std::string& text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i == text.size()) return false;
    for (std::size_t j = i; j < text.size(); ++j)
        if (!std::isdigit(static_cast<unsigned char>(text[j]))) return false;
    // strtoll sets errno on overflow but does not clear it on success, so a stale ERANGE would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    std::strtoll(text.c_str(), &end, 10);
    return errno != ERANGE && end == text.c_str() + text.size();
}

bool isSpecialReal(const std::string& text)
{
    std::string t = lower(text);
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.erase(0, 1);
    if (t == "inf" || t == "infinity" || t == "nan") return true;
    // The length test demands at least one character between the parentheses: "nan(1)" passes,
    // "nan()" does not.
    return t.size() > 5 && t.compare(0, 4, "nan(") == 0 && t.back() == ')';
}

bool isDecimalReal(const std::string& text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    // Digits before and after the point share one counter, so "5." and ".5" are both accepted
    // while "." is not. Plain integers such as "12" pass too, which makes them valid real values.
    std::size_t digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponent = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++exponent;
        if (exponent == 0) return false;
    }
    return i == n;
}

// Looks at the characters only, not at length or padding. Empty text passes, so a bare "&" is a
// valid empty binary value.
bool isBase64Text(const std::string& text)
{
    for (char c : text)
        if (base64Value(c) < 0 && c != '=') return false;
    return true;
}

}  // namespace

// Cuts the next token out of text and leaves pos just behind it; false means only blanks were
// left. The text 12 "a b" (1 2) yields three tokens: 12, "a b" and (1 2).
bool Literal::nextToken(const std::string& text, std::size_t& pos, std::string& token)
{
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (pos >= text.size()) return false;
    const std::size_t start = pos;
    const char first = text[pos];
    if (first == '(' || first == '"') {
        const char close = first == '(' ? ')' : '"';
        ++pos;
        bool escaped = false;
        // The first unescaped closing character ends the token. If there is none, the token runs
        // to the end of the text.
        while (pos < text.size()) {
            const char c = text[pos++];
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == close) {
                break;
            }
        }
    } else {
        bool escaped = false;
        while (pos < text.size()) {
            const char c = text[pos];
            // A quote or parenthesis starts a new token even without a blank before it. The first
            // character is neither of these nor a blank, so at least one character is consumed and
            // the loop in tokens always advances.
            if (c == '"' || c == '(') break;
            if (c == ' ' && !escaped) break;
            escaped = !escaped && c == '\\';
            ++pos;
        }
    }
    // Delimiters and escapes stay in the token, so it is still a complete literal that isValid or
    // unquote can take.
    token = text.substr(start, pos - start);
    return true;
}

std::vector<std::string> Literal::tokens(const std::string& text)
{
    std::vector<std::string> result;
    std::size_t pos = 0;
    std::string token;
    while (nextToken(text, pos, token)) result.push_back(token);
    return result;
}

// memberTypes matters only for atomic values, where it gives the expected number and types of the
// parts.
bool Literal::isValid(const std::string& literal, int typeId, const std::vector<int>& memberTypes)
{
    switch (typeId) {
        case kTypeVoid:
            return literal == "()";
        case kTypeBoolean: {
            const std::string t = lower(literal);
            return t == "#t" || t == "#f";
        }
        case kTypeInteger:
            return isInteger(literal);
        case kTypeReal:
            return isSpecialReal(literal) || isDecimalReal(literal);
        case kTypeString: {
            std::string bytes;
            return unquote(literal, bytes);
        }
        case kTypeBinary:
            if (!literal.empty() && literal[0] == '&') return isBase64Text(literal.substr(1));
            // The length test keeps a lone quote from counting as both the opening and the closing
            // one.
            return literal.size() >= 2 && literal.front() == '"' && literal.back() == '"' &&
                   isBase64Text(literal.substr(1, literal.size() - 2));
        case kTypeAtomic: {
            if (literal.size() < 2 || literal.front() != '(' || literal.back() != ')') return false;
            const auto parts = tokens(literal.substr(1, literal.size() - 2));
            if (parts.size() != memberTypes.size()) return false;
            // Parts whose type id is kTypeAtomic or above are counted but not examined, because
            // only the id of a member is known here, not its own members.
            for (std::size_t i = 0; i < parts.size(); ++i)
                if (memberTypes[i] < kTypeAtomic && !isValid(parts[i], memberTypes[i])) return false;
            return true;
        }
        default:
            return false;
    }
}

// Gives a starting value for each type; an atomic type with an integer and a boolean member gets
// "(0 #f)". Types without a case of their own get "()".
std::string Literal::defaultFor(int typeId, const std::vector<int>& memberTypes)
{
    switch (typeId) {
        case kTypeBoolean:
            return "#f";
        case kTypeInteger:
            return "0";
        case kTypeReal:
            return "0.0";
        case kTypeString:
            return "\"\"";
        case kTypeBinary:
            return "&";
        case kTypeAtomic: {
            std::string text = "(";
            for (std::size_t i = 0; i < memberTypes.size(); ++i) {
                if (i) text += ' ';
                text += defaultFor(memberTypes[i]);
            }
            return text + ")";
        }
        default:
            return "()";
    }
}

std::string Literal::quote(const std::string& bytes)
{
    std::string text = "\"";
    // Iterating as unsigned char keeps bytes from 128 up positive; as negative values they would
    // print with extra leading F digits. Byte 0xE9 becomes \xE9.
    for (unsigned char c : bytes) {
        switch (c) {
            case '\t':
                text += "\\t";
                break;
            case '\n':
                text += "\\n";
                break;
            case '\r':
                text += "\\r";
                break;
            case '"':
                text += "\\\"";
                break;
            case '\\':
                text += "\\\\";
                break;
            default:
                if (c < 32 || c > 127) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02X", c);
                    text += hex;
                } else {
                    text += static_cast<char>(c);
                }
        }
    }
    return text + "\"";
}

// Succeeds only if the first unescaped quote after the opening one is the last character. On
// failure bytes may already hold the part decoded so far.
bool Literal::unquote(const std::string& literal, std::string& bytes)
{
    if (literal.size() < 2 || literal.front() != '"') return false;
    bytes.clear();
    std::size_t i = 1;
    while (i < literal.size()) {
        const char c = literal[i];
        if (c == '"') return i + 1 == literal.size();
        if (c != '\\' || i + 1 >= literal.size()) {
            bytes += c;
            ++i;
            continue;
        }
        const char e = literal[i + 1];
        switch (e) {
            case '"':
                bytes += '"';
                break;
            case '\'':
                bytes += '\'';
                break;
            case '?':
                bytes += '?';
                break;
            case '\\':
                bytes += '\\';
                break;
            case 'a':
                bytes += '\a';
                break;
            case 'b':
                bytes += '\b';
                break;
            case 'f':
                bytes += '\f';
                break;
            case 'n':
                bytes += '\n';
                break;
            case 'r':
                bytes += '\r';
                break;
            case 't':
                bytes += '\t';
                break;
            case 'v':
                bytes += '\v';
                break;
            case 'x':
                // Exactly two hex digits are taken, so \x414 decodes to "A4". With fewer, the
                // backslash is kept and the x follows as an ordinary character.
                if (i + 3 < literal.size() && std::isxdigit(static_cast<unsigned char>(literal[i + 2])) &&
                    std::isxdigit(static_cast<unsigned char>(literal[i + 3]))) {
                    bytes += static_cast<char>(std::stoi(literal.substr(i + 2, 2), nullptr, 16));
                    i += 4;
                    continue;
                }
                bytes += '\\';
                ++i;
                continue;
            default:
                // An unknown escape loses nothing: only the backslash is consumed here, and the
                // next round copies the character after it.
                bytes += '\\';
                ++i;
                continue;
        }
        i += 2;
    }
    return false;
}

std::string Literal::base64Encode(const std::string& bytes)
{
    std::string text;
    // Rounds up to whole groups of three: four bytes give (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        text += kAlphabet[(v >> 18) & 63];
        text += kAlphabet[(v >> 12) & 63];
        text += kAlphabet[(v >> 6) & 63];
        text += kAlphabet[v & 63];
    }
    // One byte left over fills two characters, two bytes fill three, and = pads the group to four:
    // "M" gives TQ== and "Ma" gives TWE=.
    if (i + 1 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        text += kAlphabet[(v >> 18) & 63];
        text += kAlphabet[(v >> 12) & 63];
        text += "==";
    } else if (i + 2 == bytes.size()) {
        const unsigned v =
            (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        text += kAlphabet[(v >> 18) & 63];
        text += kAlphabet[(v >> 12) & 63];
        text += kAlphabet[(v >> 6) & 63];
        text += '=';
    }
    return text;
}

std::string Literal::base64Decode(const std::string& text)
{
    std::string bytes;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        const int v = base64Value(c);
        // Decoding ends quietly at the first character outside the alphabet, which includes the
        // padding.
        if (v < 0) break;
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        // At most 12 bits are pending, so older bits shifted out of the buffer do not matter. For
        // TQ==, T is 19 and Q is 16, giving 1232 with 12 bits; shifted right by 4 that is 77, the
        // letter M, and the 4 remaining bits are dropped.
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return bytes;
}

std::string Literal::binary(const std::string& bytes)
{
    return "&" + base64Encode(bytes);
}

std::string Literal::real(double value)
{
    // Special values are spelled out here because printf's text for them differs between C
    // libraries.
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char text[64];
    // 17 significant digits are enough to restore any double exactly, at the price of texts like
    // 0.10000000000000001. Whole values come out without a point, 2.0 as "2".
    std::snprintf(text, sizeof text, "%.*g", 17, value);
    return text;
}

std::optional<double> Literal::number(const std::string& literal)
{
    // Integers beyond 64 bits fail this test and are read as decimal reals below. Literals that
    // are no numbers, such as #t, give nullopt.
    if (isInteger(literal)) return static_cast<double>(std::strtoll(literal.c_str(), nullptr, 10));
    if (isDecimalReal(literal) || isSpecialReal(literal)) return std::strtod(literal.c_str(), nullptr);
    return std::nullopt;
}

std::string Literal::timestamp(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(time.time_since_epoch()).count();
    // Whole seconds go to the calendar conversion and the remainder becomes the fraction: 1500 ms
    // after the epoch prints as 1970-01-01T00:00:01.500Z.
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms % 1000));
    return text;
}

}  // namespace testpeer
