// The base64 codec.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base64.h"

namespace {

using namespace std::string_literals;

TEST(Base64, EncodesTheStandardVectors)
{
    const std::vector<std::pair<std::string, std::string>> vectors = {
        {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},       {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {"\0\0\0"s, "AAAA"}, {"\xff\xfe\xfd", "//79"}, {"\xfb\xff", "+/8="},
    };
    for (const auto &v : vectors)
        EXPECT_EQ(base64_encode(v.first), v.second) << v.second;

    // 57 bytes give exactly 76 characters, and no line breaks appear in
    // longer texts.
    EXPECT_EQ(base64_encode(std::string(57, 'x')).size(), 76u);
    EXPECT_EQ(base64_encode(std::string(1000, 'x')).find('\n'), std::string::npos);
}

struct decode_case
{
    std::string text;
    std::string bytes;
    int result;
};

TEST(Base64, DecodeBytesAndResultCodes)
{
    const std::vector<decode_case> cases = {
        {"", "", base64_complete},
        {"Zm9vYmFy", "foobar", base64_complete},
        {"Zm9vYmE=", "fooba", base64_complete},
        // the first "=" of "==" makes 3 characters: the scan ends there and
        // the group is padded
        {"Zm9vYg==", "foob", base64_padded},
        {"Zg==", "f", base64_padded},
        // missing padding
        {"Zm9vYg", "foob", base64_padded},
        {"Zm9vYmE", "fooba", base64_padded},
        // an invalid character ends the data
        {"Zm9v YmFy", "foo", base64_stopped},
        {"Zm9v\nYmFy", "foo", base64_stopped},
        {"Zm9vY mFy", "foo", base64_padded},
        {"Zm9v-", "foo", base64_stopped},
        {"Zm9v\0YmFy"s, "foo", base64_stopped},
        // data after the end of a padded group is not read
        {"Zg==Zm9v", "f", base64_padded},
        // pads beyond the data leave nothing, never a negative size
        {"=", "", base64_padded},
        {"==", "", base64_padded},
        {"====", "", base64_padded},
        {"A===", "", base64_padded},
        {"+/+/", "\xfb\xff\xbf", base64_complete},
    };
    for (const auto &c : cases) {
        std::string bytes = "previous content";
        EXPECT_EQ(base64_decode(c.text, bytes), c.result) << "'" << c.text << "'";
        EXPECT_EQ(bytes, c.bytes) << "'" << c.text << "'";
    }
}

TEST(Base64, RoundTripsEveryLength)
{
    std::mt19937 rng(7);
    for (std::size_t length = 0; length < 300; ++length) {
        std::string bytes(length, '\0');
        for (char &c : bytes)
            c = static_cast<char>(rng() & 0xFF);
        const std::string text = base64_encode(bytes);
        ASSERT_EQ(text.size() % 4, 0u);
        std::string back;
        const int result = base64_decode(text, back);
        EXPECT_EQ(back, bytes) << length;
        // "==" padding (one byte in the last group) reports the padded code
        EXPECT_EQ(result, length % 3 == 1 ? base64_padded : base64_complete) << length;
    }
}

} // namespace
