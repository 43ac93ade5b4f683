#pragma once

// Value literals as the controller reads and prints them on its text lines.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace testpeer {

// Type ids of the device description: the native types, an atomic (tuple) type and a compound type.
enum TypeId : int {
    kTypeUnknown = -1,
    kTypeVoid = 0,
    kTypeBoolean = 1,
    kTypeInteger = 2,
    kTypeReal = 3,
    kTypeString = 4,
    kTypeBinary = 5,
    kTypeAtomic = 6,
    kTypeCompound = 7,
};

class Literal {
public:
    // Splits the next token off text starting at pos: a parenthesised group, a double-quoted string or a bare
    // word, each ending at its unescaped closing character. Returns false when only blanks are left.
    static bool nextToken(const std::string& text, std::size_t& pos, std::string& token);
    static std::vector<std::string> tokens(const std::string& text);

    // True when literal is a valid value of the given type; an atomic type checks one token per member.
    static bool isValid(const std::string& literal, int typeId, const std::vector<int>& memberTypes = {});
    // The value a freshly started controller holds for a parameter of that type.
    static std::string defaultFor(int typeId, const std::vector<int>& memberTypes = {});

    // "..." with the escapes tab, line feed, carriage return, double quote, backslash and \xHH for the others.
    static std::string quote(const std::string& bytes);
    // Reads a double-quoted string literal; false when it is none.
    static bool unquote(const std::string& literal, std::string& bytes);

    static std::string base64Encode(const std::string& bytes);
    // Decodes up to the first character that is not part of the alphabet.
    static std::string base64Decode(const std::string& text);
    // "&" followed by the base64 text.
    static std::string binary(const std::string& bytes);
    // "%.17g", with "nan", "-nan", "inf", "-inf".
    static std::string real(double value);

    // The numeric value of an integer or real literal.
    static std::optional<double> number(const std::string& literal);

    // UTC time stamp of 24 characters: 2021-06-01T12:00:00.500Z.
    static std::string timestamp(std::chrono::system_clock::time_point time);
};

}  // namespace testpeer
