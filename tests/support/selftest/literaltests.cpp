/*
 * Checks the text form of values on its own, without a controller: splitting a line into tokens,
 * validity per type, quoting, base64, and the printing of reals and time stamps. The tests share
 * no state, and most of them walk through a table of inputs and expected results.
 */
#include "testpeer/literal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

namespace testpeer {
namespace {

TEST(Literal, SplitsTokensAsTheControllerReadsThem)
{
    struct Case {
        std::string text;
        std::vector<std::string> tokens;
    };
    // Tokens keep their quotes and backslashes as written. An escaped space does not end a token,
    // while a quote starts a new one even without a space, so x"y" gives two.
    const Case cases[] = {
        {"1 \"a b\" #t", {"1", "\"a b\"", "#t"}},
        {"  (1 2) x  ", {"(1 2)", "x"}},
        {"\"say \\\"hi\\\"\" 2", {"\"say \\\"hi\\\"\"", "2"}},
        {"a\\ b c", {"a\\ b", "c"}},
        {"x\"y\"", {"x", "\"y\""}},
        {"&QUJD 'name", {"&QUJD", "'name"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Literal::tokens(c.text), c.tokens) << c.text;
}

TEST(Literal, ValidatesValuesPerType)
{
    struct Case {
        const char* literal;
        int type;
        bool valid;
    };
    // Integers must fit in 64 signed bits: -9223372036854775808 is the smallest and passes, while
    // 9223372036854775808 is one above the largest and fails. An exponent needs at least one
    // digit, so "1e" and "3e+" are refused.
    const Case cases[] = {
        {"#t", kTypeBoolean, true},
        {"#F", kTypeBoolean, true},
        {"#true", kTypeBoolean, false},
        {"1", kTypeBoolean, false},
        {"+12", kTypeInteger, true},
        {"-9223372036854775808", kTypeInteger, true},
        {"9223372036854775808", kTypeInteger, false},
        {"12 ", kTypeInteger, false},
        {"-", kTypeInteger, false},
        {"1.5", kTypeReal, true},
        {"-INF", kTypeReal, true},
        {"nan", kTypeReal, true},
        {"1e", kTypeReal, false},
        {"3e+", kTypeReal, false},
        {"1e-3", kTypeReal, true},
        {"7", kTypeReal, true},
        {"abc", kTypeReal, false},
        {"\"x\"", kTypeString, true},
        {"\"a\\\"\"", kTypeString, true},
        {"abc", kTypeString, false},
        {"\"a\"b\"", kTypeString, false},
        {"&QUJD", kTypeBinary, true},
        {"&", kTypeBinary, true},
        {"\"QUJD\"", kTypeBinary, true},
        {"QUJD", kTypeBinary, false},
        {"()", kTypeVoid, true},
        {"", kTypeInteger, false},
    };
    for (const auto& c : cases) EXPECT_EQ(Literal::isValid(c.literal, c.type), c.valid) << c.literal;

    const std::vector<int> members = {kTypeInteger, kTypeString, kTypeBoolean};
    // A tuple needs exactly as many elements as there are member types, each valid for its
    // position.
    EXPECT_TRUE(Literal::isValid("(1 \"a b\" #t)", kTypeAtomic, members));
    EXPECT_FALSE(Literal::isValid("(1 \"a b\")", kTypeAtomic, members));
    EXPECT_FALSE(Literal::isValid("(1 \"a b\" #t 4)", kTypeAtomic, members));
    EXPECT_FALSE(Literal::isValid("(x \"a b\" #t)", kTypeAtomic, members));
    EXPECT_EQ(Literal::defaultFor(kTypeAtomic, members), "(0 \"\" #f)");
}

TEST(Literal, QuotesAndUnquotesStrings)
{
    // The length 5 covers a, the quote, b, the tab and one byte above ASCII, which is printed as a
    // hex escape.
    EXPECT_EQ(Literal::quote(std::string("a\"b\t\xC8", 5)), "\"a\\\"b\\t\\xC8\"");
    std::string bytes;
    ASSERT_TRUE(Literal::unquote("\"a\\x41\\q\"", bytes));
    // \x41 turns into A, while the unknown escape \q is kept together with its backslash.
    EXPECT_EQ(bytes, "aA\\q");
    const std::string awkward("line\nfeed \"quoted\" back\\slash \x01 \xFF");
    ASSERT_TRUE(Literal::unquote(Literal::quote(awkward), bytes));
    EXPECT_EQ(bytes, awkward);
    EXPECT_FALSE(Literal::unquote("abc", bytes));
}

TEST(Literal, EncodesBase64)
{
    // The lengths cover all three remainders modulo 3, and so both forms of padding. The last
    // entry needs its explicit length because its first byte is zero.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\0\xff\x10", 3), "AP8Q"},
    };
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(Literal::base64Encode(bytes), text);
        EXPECT_EQ(Literal::base64Decode(text), bytes);
    }
    // Decoding stops at the space, so the second group is ignored.
    EXPECT_EQ(Literal::base64Decode("Zm9v Zm9v"), "foo");
    EXPECT_EQ(Literal::binary("foo"), "&Zm9v");
}

TEST(Literal, PrintsRealsAndTimeStamps)
{
    // 17 significant digits are enough to read the same double back, which is why 0.1 shows its
    // rounding error.
    EXPECT_EQ(Literal::real(0.1), "0.10000000000000001");
    EXPECT_EQ(Literal::real(1.0), "1");
    EXPECT_EQ(Literal::real(-std::numeric_limits<double>::infinity()), "-inf");
    using namespace std::chrono;
    // 1500 ms after the epoch is second 1 plus 500 ms, and the fraction has three digits.
    EXPECT_EQ(Literal::timestamp(system_clock::time_point(milliseconds(1500))), "1970-01-01T00:00:01.500Z");
    EXPECT_EQ(Literal::timestamp(system_clock::time_point(milliseconds(1622548800500))), "2021-06-01T12:00:00.500Z");
}

}  // namespace
}  // namespace testpeer
