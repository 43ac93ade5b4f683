// Value literals: printing, parsing, the tuple splitter and tuple replies.
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "literal.h"
#include "types.h"
#include "value.h"

namespace {

using namespace std::string_literals;

// Builds a tuple value from ready elements. An element may itself be a tuple, which gives nesting,
// or a default-constructed value, which leaves that slot empty.
d_value tuple_of(std::vector<d_value> elements)
{
    // The size is fixed here from the vector, so the indexed assignments below stay in range; an
    // empty vector gives a tuple of size zero.
    d_value t = d_value::make_tuple(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i)
        (*t.tuple_payload())[i] = elements[i];
    return t;
}

// One row of the printing table. The enclose flag decides whether a string gets its outer quotes
// and a tuple its outer parentheses; in the table, scalars and binary values look the same with
// either setting.
struct format_case
{
    const char *label;
    d_value value;
    bool enclose;
    std::string expected;
};

TEST(LiteralFormat, EveryTypeAsRequestText)
{
    // The sign of a NaN shows in the printed text, so the negative row sets the sign bit
    // explicitly with copysign.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<format_case> cases = {
        {"void", d_value::make_void(), true, "()"},
        {"true", d_value::make_bool(true), true, "#t"},
        {"false", d_value::make_bool(false), false, "#f"},
        {"zero", d_value::make_int(0), true, "0"},
        {"negative", d_value::make_int(-42), true, "-42"},
        {"no grouping", d_value::make_int(1234567), true, "1234567"},
        {"int max", d_value::make_int(INT64_MAX), true, "9223372036854775807"},
        {"int min", d_value::make_int(INT64_MIN), true, "-9223372036854775808"},
        {"0.1", d_value::make_real(0.1), true, "0.10000000000000001"},
        {"1.0", d_value::make_real(1.0), true, "1"},
        {"1e20", d_value::make_real(1e20), true, "1e+20"},
        {"-2.5", d_value::make_real(-2.5), true, "-2.5"},
        {"small", d_value::make_real(1.5e-7), true, "1.4999999999999999e-07"},
        {"nan", d_value::make_real(nan), true, "nan"},
        {"-nan", d_value::make_real(std::copysign(nan, -1.0)), true, "-nan"},
        {"inf", d_value::make_real(inf), true, "inf"},
        {"-inf", d_value::make_real(-inf), true, "-inf"},
        // a, ", b, tab, byte 200
        {"escapes enclosed", d_value::make_string("a\"b\t\xC8"), true, "\"a\\\"b\\t\\xC8\""},
        {"escapes bare", d_value::make_string("a\"b\t\xC8"), false, "a\\\"b\\t\\xC8"},
        {"line ends and backslash", d_value::make_string("\n\r\\"), true, "\"\\n\\r\\\\\""},
        {"control and high bytes", d_value::make_string("\x01\x1f\x80\xff"s), true, "\"\\x01\\x1F\\x80\\xFF\""},
        {"NUL byte", d_value::make_string("a\0b"s), true, "\"a\\x00b\""},
        {"printable incl. 127", d_value::make_string(" ~\x7f'?"), true, "\" ~\x7f'?\""},
        {"empty string", d_value::make_string(""), true, "\"\""},
        {"binary", d_value::make_binary("foob"), true, "&Zm9vYg=="},
        {"binary bare", d_value::make_binary("fooba"), false, "&Zm9vYmE="},
        {"empty binary", d_value::make_binary(""), true, "&"},
        {"binary with NUL and high bytes", d_value::make_binary("\0\xff\x80"s), true, "&AP+A"},
        {"tuple enclosed",
         tuple_of({d_value::make_int(1), d_value::make_string("x"), d_value::make_bool(true)}), true,
         "(1 \"x\" #t)"},
        {"tuple bare",
         tuple_of({d_value::make_int(1), d_value::make_string("x"), d_value::make_bool(true)}), false,
         "1 \"x\" #t"},
        {"nested tuple", tuple_of({tuple_of({d_value::make_int(2)}), d_value::make_real(0.5)}), true,
         "((2) 0.5)"},
        {"empty tuple", d_value::make_tuple(0), true, "()"},
        {"error", d_value::make_error(-25, "Not connected"), true,
         "<Error string representation not implemented>"},
        {"empty value", d_value(), true, "<Unknown type>"},
        {"empty element", tuple_of({d_value()}), true, "(<Unknown type>)"},
    };
    // A failed row does not stop the loop, so one run reports each mismatch by its label.
    for (const auto &c : cases)
        EXPECT_EQ(format_value_literal(c.value, c.enclose), c.expected) << c.label;
}

// The C locale is process-wide state. The test switches it, computes both results under the
// decimal comma, restores it, and only then compares.
TEST(LiteralFormat, RealTextIgnoresTheProcessLocale)
{
    // Passing a null pointer only queries the current locale. The returned text may be overwritten
    // by the next setlocale call, hence the copy into a string.
    const char *previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    bool comma_locale = false;
    // Locale names are spelled differently between systems. The first name that setlocale accepts
    // is already in force when the loop stops; a rejected name leaves the locale unchanged, so the
    // assertion after the loop can return early without restoring anything.
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            comma_locale = true;
            break;
        }
    }
    // scripts/setup.sh generates de_DE.UTF-8.
    ASSERT_TRUE(comma_locale) << "no locale with a decimal comma is installed";
    // Copied into a string because the buffer behind localeconv may change once the locale is
    // restored.
    const std::string decimal_point = std::localeconv()->decimal_point;
    const std::string printed = format_value_literal(d_value::make_real(2.5), true);
    const d_value parsed = parse_value_literal("2.5", type_real);
    // Must come before the assertions below: a failing ASSERT returns from the test at once and
    // would leave the comma locale in force for the tests that follow.
    std::setlocale(LC_NUMERIC, saved.c_str());
    // Shows that the locale really wrote a comma; without this the two checks after it would prove
    // nothing.
    ASSERT_EQ(decimal_point, ",") << "the locale does not write a decimal comma";
    EXPECT_EQ(printed, "2.5");
    // The payload pointer is null when the value is not a real, so this has to stop the test
    // before the dereference.
    ASSERT_NE(parsed.real_payload(), nullptr);
    EXPECT_EQ(*parsed.real_payload(), 2.5);
}

// Expected outcome of one parse: a payload of the given type, or an error
// value with code -2 and the given text.
struct parse_case
{
    std::string text;
    // The type asked of the parser. It may be one that has no literal form or no meaning at all,
    // such as 99 or -1.
    int type_id;
    // The type of the returned value: 0 void, 1 boolean, 2 integer, 3 real, 4 string, 5 binary, 8
    // error, and -1 for an empty value.
    int expected_type;
    std::string expected_error;   // for type 8
};

// A parse ends in one of three ways: a value of the requested type, an error value, or an empty
// value when the requested type has no simple literal. The last case is not an error: asking for
// an atomic, compound or unknown type gives type -1 with no message.
TEST(LiteralParse, TypeAndErrorTextOfEveryOutcome)
{
    // Numbers must use up the whole text, so "12 " and " 12" both fail. Out-of-range numbers fail
    // instead of wrapping or saturating: 9223372036854775808 is one above the largest integer, and
    // 1e400 is beyond a double. Void accepts whatever text it gets, but an empty text is still an
    // error.
    const std::vector<parse_case> cases = {
        {"", type_integer, 8, "Empty literal"},
        {"", type_void, 8, "Empty literal"},
        {"()", type_void, 0, ""},
        {"anything", type_void, 0, ""},
        {"#t", type_boolean, 1, ""},
        {"#T", type_boolean, 1, ""},
        {"#F", type_boolean, 1, ""},
        {"#true", type_boolean, 8, "Invalid boolean literal"},
        {"t", type_boolean, 8, "Invalid boolean literal"},
        {"+12", type_integer, 2, ""},
        {"-0", type_integer, 2, ""},
        {"12 ", type_integer, 8, "Invalid integer literal"},
        {" 12", type_integer, 8, "Invalid integer literal"},
        {"-", type_integer, 8, "Invalid integer literal"},
        {"+", type_integer, 8, "Invalid integer literal"},
        {"+-1", type_integer, 8, "Invalid integer literal"},
        {"0x10", type_integer, 8, "Invalid integer literal"},
        {"1.0", type_integer, 8, "Invalid integer literal"},
        {"9223372036854775808", type_integer, 8, "Invalid integer literal"},
        {"-9223372036854775809", type_integer, 8, "Invalid integer literal"},
        {"1.5", type_real, 3, ""},
        {"1e", type_real, 8, "Invalid real literal"},
        {"3e+", type_real, 8, "Invalid real literal"},
        {"1.5-", type_real, 8, "Invalid real literal"},
        {".", type_real, 8, "Invalid real literal"},
        {"1,5", type_real, 8, "Invalid real literal"},
        {"0x1p3", type_real, 8, "Invalid real literal"},
        {" 1", type_real, 8, "Invalid real literal"},
        {"1 ", type_real, 8, "Invalid real literal"},
        {"++1", type_real, 8, "Invalid real literal"},
        {"nanx", type_real, 8, "Invalid real literal"},
        {"infx", type_real, 8, "Invalid real literal"},
        {"1e400", type_real, 8, "Invalid real literal"},
        {"abc", type_string, 8, "Unquoted string literal"},
        {"\"abc", type_string, 8, "Unquoted string literal"},
        {"abc\"", type_string, 8, "Unquoted string literal"},
        {"\"\"", type_string, 4, ""},
        {"abc", type_binary, 8, "Unquoted binary literal"},
        {"&", type_binary, 5, ""},
        {"x", type_atomic, -1, ""},
        {"(1 2)", type_compound, -1, ""},
        {"anything", 8, -1, ""},
        {"1", 99, -1, ""},
        {"1", -1, -1, ""},
    };
    for (const auto &c : cases) {
        const d_value v = parse_value_literal(c.text, c.type_id);
        EXPECT_EQ(v.type(), c.expected_type) << "'" << c.text << "' as " << c.type_id;
        // Parsing leaves the timestamp unset, whether it succeeds or fails.
        EXPECT_TRUE(v.timestamp().is_not_a_date_time());
        if (c.expected_type == 8) {
            // Stops before the null pointer would be dereferenced by the two checks below.
            ASSERT_NE(v.error_info(), nullptr) << c.text;
            EXPECT_EQ(v.error_info()->code, -2) << c.text;
            EXPECT_EQ(v.error_info()->text, c.expected_error) << "'" << c.text << "'";
        }
    }
}

// The table of outcomes looks at types alone; here the numbers themselves are checked, including a
// leading plus and leading zeros.
TEST(LiteralParse, BooleanAndIntegerPayloads)
{
    EXPECT_TRUE(*parse_value_literal("#T", type_boolean).bool_payload());
    EXPECT_FALSE(*parse_value_literal("#f", type_boolean).bool_payload());
    EXPECT_EQ(*parse_value_literal("+12", type_integer).int_payload(), 12);
    EXPECT_EQ(*parse_value_literal("-7", type_integer).int_payload(), -7);
    EXPECT_EQ(*parse_value_literal("007", type_integer).int_payload(), 7);
    EXPECT_EQ(*parse_value_literal("9223372036854775807", type_integer).int_payload(), INT64_MAX);
    // The magnitude of the smallest integer is one more than INT64_MAX, so a parser that read the
    // digits as a positive signed number and then negated it would overflow here.
    EXPECT_EQ(*parse_value_literal("-9223372036854775808", type_integer).int_payload(), INT64_MIN);
}

TEST(LiteralParse, RealPayloads)
{
    struct real_case
    {
        const char *text;
        double expected;
    };
    // Either side of the decimal point may lack digits, as in "5." and ".5", but not both. The
    // comparison below is exact, with no tolerance: 0.10000000000000001 has to give the very same
    // double as 0.1.
    const real_case numbers[] = {
        {"1.5", 1.5},     {"+1.5", 1.5},  {"-1.5", -1.5}, {"5.", 5.0},      {".5", 0.5},
        {"1e3", 1000.0},  {"1E-2", 0.01}, {"-2e+2", -200}, {"0.10000000000000001", 0.1},
        {"42", 42.0},
    };
    for (const auto &c : numbers) {
        const d_value v = parse_value_literal(c.text, type_real);
        ASSERT_NE(v.real_payload(), nullptr) << c.text;
        EXPECT_EQ(*v.real_payload(), c.expected) << c.text;
    }

    // NaN is unequal even to itself, so these rows describe the result by class and sign instead
    // of by an expected number.
    struct special_case
    {
        const char *text;
        bool is_nan;
        bool negative;
    };
    const special_case specials[] = {
        {"nan", true, false},       {"NaN", true, false},      {"-nan", true, true},
        {"-NAN", true, true},       {"+nan", true, false},     {"nan(0x1f)", true, false},
        {"-nan(ind)", true, true},  {"inf", false, false},     {"-INF", false, true},
        {"+Inf", false, false},     {"infinity", false, false}, {"-Infinity", false, true},
    };
    for (const auto &c : specials) {
        const d_value v = parse_value_literal(c.text, type_real);
        ASSERT_NE(v.real_payload(), nullptr) << c.text;
        const double x = *v.real_payload();
        EXPECT_EQ(std::isnan(x), c.is_nan) << c.text;
        // Each row is either a NaN or an infinity, so the one flag decides both checks.
        EXPECT_EQ(std::isinf(x), !c.is_nan) << c.text;
        // The sign bit is read directly because a comparison with zero is false for a NaN of
        // either sign.
        EXPECT_EQ(std::signbit(x), c.negative) << c.text;
    }
}

TEST(LiteralParse, StringEscapes)
{
    struct string_case
    {
        // The literal as received, with its surrounding quotes where it has them.
        std::string text;
        std::string bytes;
    };
    // The rows carry two layers of escaping, C++ and the literal's own. The first is really the
    // nine characters "a\x41\q" with quotes, and gives four bytes. An unknown escape such as \q
    // keeps its backslash. Expected bytes with a NUL need the s suffix, since a plain C string
    // would end at it.
    const std::vector<string_case> cases = {
        // a, \x41, \q  ->  a, A, backslash, q
        {"\"a\\x41\\q\"", "aA\\q"},
        {"\"", ""},
        {"\"\"", ""},
        {"\"a b\"", "a b"},
        {"\"\\\"\\'\\?\\\\\"", "\"'?\\"},
        {"\"\\a\\b\\f\\n\\r\\t\\v\"", "\a\b\f\n\r\t\v"},
        {"\"\\xff\\x0A\"", "\xff\n"},
        {"\"\\x00\"", "\0"s},
        // x without two hex digits: the backslash stays, the rest is ordinary
        {"\"\\x4\"", "\\x4"},
        {"\"\\xg1\"", "\\xg1"},
        // a backslash just before the closing quote escapes it; the string ends
        {"\"ab\\\"", "ab\""},
        {"\"\\\\\"", "\\"},
        // unescaped quote inside is an ordinary character
        {"\"a\"b\"", "a\"b"},
        {"\"\xc3\xa4\"", "\xc3\xa4"},
    };
    for (const auto &c : cases) {
        const d_value v = parse_value_literal(c.text, type_string);
        // A value of another type has no bytes to compare, so the row must stop here.
        ASSERT_EQ(v.type(), 4) << c.text;
        EXPECT_EQ(*v.bytes_payload(), c.bytes) << c.text;
    }
}

// Long strings are read in runs between backslashes: escapes at the very
// start, in the middle and just before the closing quote, and many of them
// spread through the string, give the same bytes as short strings do, also
// when the string is the value of a pushed telegram (whose splitter must
// not end the token at an escaped quote).
TEST(LiteralParse, LongStringsWithEscapesAtStartMiddleAndEnd)
{
    struct escape_case
    {
        // The escape as written inside a literal, without surrounding quotes.
        std::string literal;
        std::string bytes;
    };
    // The incomplete hex escape has a g after it for a reason: the run that follows starts with a,
    // itself a hex digit, so a bare \x4 would join with it and be read as \x4a. In the complete
    // \x41 the same a must stay an ordinary letter, as an escape takes two digits at most.
    const escape_case escapes[] = {
        {"\\\"", "\""},   {"\\\\", "\\"}, {"\\x41", "A"},   {"\\n", "\n"},
        {"\\q", "\\q"}, {"\\x4g", "\\x4g"}, {"\\x00", "\0"s},
    };
    std::string run;
    // Lower-case letters alone, so the run holds no backslash or quote and the escapes sit exactly
    // where the test puts them.
    for (std::size_t i = 0; i < 200000; ++i)
        run += static_cast<char>('a' + i % 26);
    for (const auto &e : escapes) {
        const std::string literal = "\"" + e.literal + run + e.literal + run + e.literal + "\"";
        const std::string bytes = e.bytes + run + e.bytes + run + e.bytes;
        const d_value v = parse_value_literal(literal, type_string);
        ASSERT_EQ(v.type(), 4) << e.literal;
        // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of about
        // 400,000 bytes.
        EXPECT_TRUE(*v.bytes_payload() == bytes) << e.literal;

        // Both views below point into this string, so it has to outlive them.
        const std::string tokens = literal + " #t)";
        std::string_view rest = tokens;
        std::string_view token;
        ASSERT_TRUE(next_literal_token(rest, token)) << e.literal;
        EXPECT_EQ(token.size(), literal.size()) << e.literal;
        // The splitter stops right behind the closing quote and leaves the separating space for
        // the next call to skip.
        EXPECT_EQ(rest, " #t)") << e.literal;
    }

    // An escape every 997 bytes, and the string ending in an escaped quote
    // that is its closing quote too.
    std::string literal = "\"";
    std::string bytes;
    for (std::size_t i = 0; i < 300000; ++i) {
        // True at 0 as well, so the first escape directly follows the opening quote; 301 escapes
        // are spread over the 300,000 letters.
        if (i % 997 == 0) {
            literal += "\\t";
            bytes += '\t';
        }
        const char c = static_cast<char>('A' + i % 26);
        literal += c;
        bytes += c;
    }
    // No further quote is added after this one, unlike in the loop above, where an escaped quote
    // at the end is followed by a separate closing quote.
    literal += "\\\"";
    bytes += '"';
    const d_value v = parse_value_literal(literal, type_string);
    ASSERT_EQ(v.type(), 4);
    EXPECT_TRUE(*v.bytes_payload() == bytes);
}

// Base64 data may follow an ampersand or stand between quotes, with the same result. A lone quote
// gives an empty binary value, not an error.
TEST(LiteralParse, BinaryForms)
{
    const d_value amp = parse_value_literal("&Zm9vYmFy", type_binary);
    const d_value quoted = parse_value_literal("\"Zm9vYmFy\"", type_binary);
    ASSERT_EQ(amp.type(), 5);
    ASSERT_EQ(quoted.type(), 5);
    EXPECT_EQ(*amp.bytes_payload(), "foobar");
    EXPECT_EQ(*quoted.bytes_payload(), "foobar");
    // a space ends the data
    EXPECT_EQ(*parse_value_literal("&Zm9v YmFy", type_binary).bytes_payload(), "foo");
    EXPECT_EQ(*parse_value_literal("\"", type_binary).bytes_payload(), "");
    EXPECT_EQ(*parse_value_literal("&AP+A", type_binary).bytes_payload(), "\0\xff\x80"s);
}

// Round trip of random values through printing and parsing: strings, binary data, integers and
// reals must come back unchanged.
TEST(LiteralParse, PrintedValuesParseBack)
{
    // The fixed seed makes a failure repeatable. The values depend on the order of the draws, so
    // an added or moved rng call changes what later checks see.
    std::mt19937_64 rng(20240611);
    for (int i = 0; i < 500; ++i) {
        // Lengths run from 0 to 39, and the bytes may be any value, including NUL, quotes and
        // backslashes, so escaping and padding are exercised together.
        std::string bytes(rng() % 40, '\0');
        for (char &c : bytes)
            c = static_cast<char>(rng() & 0xFF);

        const d_value s = parse_value_literal(format_value_literal(d_value::make_string(bytes), true), type_string);
        ASSERT_EQ(s.type(), 4);
        EXPECT_EQ(*s.bytes_payload(), bytes);

        const d_value b = parse_value_literal(format_value_literal(d_value::make_binary(bytes), true), type_binary);
        ASSERT_EQ(b.type(), 5);
        EXPECT_EQ(*b.bytes_payload(), bytes);

        const auto n = static_cast<std::int64_t>(rng());
        EXPECT_EQ(*parse_value_literal(format_value_literal(d_value::make_int(n), true), type_integer).int_payload(), n);

        // Random bits are taken as a double, which spreads the values over the full range of
        // exponents, unlike a draw from a numeric interval.
        std::uint64_t bits = rng();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        // NaN and infinity are left out: the text of a NaN does not carry its payload bits, so the
        // bitwise comparison below could not hold.
        if (std::isfinite(x)) {
            // the same text as the C library's "%.17g" (this test runs in the
            // "C" locale)
            char expected[64];
            std::snprintf(expected, sizeof expected, "%.17g", x);
            EXPECT_EQ(format_value_literal(d_value::make_real(x), true), expected);
            const d_value r = parse_value_literal(format_value_literal(d_value::make_real(x), true), type_real);
            ASSERT_EQ(r.type(), 3) << format_value_literal(d_value::make_real(x), true);
            // Comparing bytes demands the identical double and, unlike ==, tells -0.0 from 0.0.
            // Seventeen significant digits are enough to restore any finite double.
            EXPECT_EQ(std::memcmp(r.real_payload(), &x, sizeof x), 0) << format_value_literal(d_value::make_real(x), true);
        }
    }
}

// Collects tokens until the splitter finds none. Each call shortens the view from the front; the
// view is this function's own copy, so the caller's stays as it was.
std::vector<std::string> tokens_of(std::string_view text)
{
    std::vector<std::string> tokens;
    std::string_view token;
    while (next_literal_token(text, token))
        tokens.emplace_back(token);
    return tokens;
}

TEST(LiteralTokens, SplitterTable)
{
    struct token_case
    {
        std::string text;
        std::vector<std::string> tokens;
    };
    // A group runs from its opening parenthesis to the first unescaped closing one, so "((1) 2)"
    // gives "((1)" and then the bare token "2)". Inside quotes or a group a backslash protects the
    // next character: in "a\\" the second backslash is the protected one and the quote closes the
    // token. In a bare token it protects a space but not a quote or parenthesis. A tab does not
    // separate tokens.
    const std::vector<token_case> cases = {
        {"", {}},
        {"   ", {}},
        {"1 \"a b\" #t", {"1", "\"a b\"", "#t"}},
        {"  a   b  ", {"a", "b"}},
        {"(1 2) x", {"(1 2)", "x"}},
        // parentheses do not nest
        {"((1) 2)", {"((1)", "2)"}},
        {"\"a\\\"b\" c", {"\"a\\\"b\"", "c"}},
        {"\"a\\\\\" c", {"\"a\\\\\"", "c"}},
        {"(a\\) b) c", {"(a\\) b)", "c"}},
        // unterminated: to the end of the text
        {"\"abc", {"\"abc"}},
        {"(abc", {"(abc"}},
        {"\"abc\\", {"\"abc\\"}},
        // bare tokens: escaped space stays inside, quotes and "(" end them
        {"a\\ b c", {"a\\ b", "c"}},
        {"ab\"cd\"", {"ab", "\"cd\""}},
        {"ab(c)", {"ab", "(c)"}},
        {"ab\\\"cd\"", {"ab\\", "\"cd\""}},
        {"ab\\(c)", {"ab\\", "(c)"}},
        {"a\\", {"a\\"}},
        {"x\ty", {"x\ty"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tokens_of(c.text), c.tokens) << "'" << c.text << "'";
}

// A type with just its id set and no members, enough for parsing a simple literal.
d_type native(int id)
{
    d_type t;
    t.id = id;
    return t;
}

// The declaration, not the reply, fixes the number and types of the elements. Tokens are matched
// to members by position.
TEST(LiteralTuple, ReplyOfADeclaredType)
{
    // The members below keep plain pointers to these locals, so they must live as long as the
    // declared type is used.
    d_type integer = native(type_integer), string = native(type_string), boolean = native(type_boolean),
           real = native(type_real);
    d_type declared;
    declared.id = type_atomic;
    for (d_type *member_type : {&integer, &string, &boolean}) {
        auto member = std::make_shared<d_member_type>();
        member->type = member_type;
        declared.members.push_back(member);
    }

    // The space inside the quotes does not split the token, so the reply has exactly three tokens
    // for the three members.
    const d_value full = parse_tuple_reply("(1 \"a b\" #t)", declared);
    ASSERT_EQ(full.type(), 6);
    const auto &e = *full.tuple_payload();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(*e[0].int_payload(), 1);
    EXPECT_EQ(*e[1].bytes_payload(), "a b");
    EXPECT_TRUE(*e[2].bool_payload());

    // One token for three members: the first slot is filled and the tuple keeps its declared size,
    // with the other two slots empty.
    const d_value fewer = parse_tuple_reply("(7)", declared);
    ASSERT_EQ(fewer.tuple_payload()->size(), 3u);
    EXPECT_EQ(*(*fewer.tuple_payload())[0].int_payload(), 7);
    EXPECT_EQ((*fewer.tuple_payload())[1].type(), -1);
    EXPECT_EQ((*fewer.tuple_payload())[2].type(), -1);

    // extra tokens are dropped
    const d_value more = parse_tuple_reply("(1 \"x\" #f 4 5)", declared);
    ASSERT_EQ(more.tuple_payload()->size(), 3u);
    EXPECT_FALSE(*(*more.tuple_payload())[2].bool_payload());

    // an element that is no valid literal becomes that element's error value
    const d_value bad = parse_tuple_reply("(x \"y\" #t)", declared);
    EXPECT_EQ((*bad.tuple_payload())[0].type(), 8);
    EXPECT_EQ((*bad.tuple_payload())[0].error_info()->text, "Invalid integer literal");

    // nothing to strip: a tuple of the declared shape with empty elements
    for (const char *empty_reply : {"", "(", "()"}) {
        const d_value v = parse_tuple_reply(empty_reply, declared);
        ASSERT_EQ(v.type(), 6) << empty_reply;
        ASSERT_EQ(v.tuple_payload()->size(), 3u);
        for (const auto &element : *v.tuple_payload())
            EXPECT_EQ(element.type(), -1);
    }

    // a member without type (failed build) stays empty
    declared.members[1]->type = nullptr;
    EXPECT_EQ((*parse_tuple_reply("(1 \"a\" #t)", declared).tuple_payload())[1].type(), -1);

    // parse_typed_literal picks the tuple form for declared types only
    EXPECT_EQ(parse_typed_literal("(1 \"a\" #t)", &declared).type(), 6);
    EXPECT_EQ(parse_typed_literal("2.5", &real).type(), 3);
    EXPECT_EQ(parse_typed_literal("2.5", nullptr).type(), -1);
}

} // namespace
