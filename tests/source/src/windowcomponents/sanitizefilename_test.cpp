/*
 * Runs a table of names through the sanitizer, one test instance per row, and compares each result
 * with the expected text.
 */
#include <WindowComponents/sanitizefilename.h>

#include <gtest/gtest.h>

namespace {

struct SanitizeCase
{
    const char *input;
    const char *expected;
};

class SanitizeFileNameTest : public ::testing::TestWithParam<SanitizeCase>
{
};

// Each replaced character becomes one underscore, so the length stays the same: the row of eight
// forbidden characters gives eight underscores.
TEST_P(SanitizeFileNameTest, ReplacesTheEightForbiddenCharactersAndControlCharacters)
{
    const SanitizeCase c = GetParam();
    // Both sides are decoded from UTF-8 first, so the bytes C2 85 in the last row count as one
    // code point, 133, and not as two characters.
    EXPECT_EQ(sanitizeFileName(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SanitizeFileNameTest,
    ::testing::Values(
        SanitizeCase{"a<b>c:d|e?.bin", "a_b_c:d_e_.bin"},
        SanitizeCase{"<>\"/\\|?*", "________"},
        SanitizeCase{"", ""},
        SanitizeCase{"plain_name-1.csv", "plain_name-1.csv"},
        // colons, spaces, dots and other punctuation stay
        SanitizeCase{"C: my file (1).txt", "C: my file (1).txt"},
        SanitizeCase{"../../etc/passwd", ".._.._etc_passwd"},
        SanitizeCase{"dir\\sub\\x", "dir_sub_x"},
        SanitizeCase{"#%&;'`$", "#%&;'`$"},
        // characters outside Latin-1 are kept as they are
        SanitizeCase{"Gr\xc3\xbc\xc3\x9f\xe2\x82\xac*", "Gr\xc3\xbc\xc3\x9f\xe2\x82\xac_"},
        // control characters: code points below 32 and 127; 128 to 159 stay
        SanitizeCase{"a\tb\nc\rd", "a_b_c_d"},
        SanitizeCase{"\x01\x1b[31m\x1f\x7f~", "__[31m__~"},
        SanitizeCase{"SN\xc2\x85 \xc2\xa0x", "SN\xc2\x85 \xc2\xa0x"}));

} // namespace
