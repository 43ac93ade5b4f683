// The seeds and rules of the configuration listing and configuration file
// fuzzers as ordinary test cases.

#include "configurationfilefuzzcheck.h"
#include "configurationlistingfuzzcheck.h"
#include "fuzzcorpus.h"

#include <gtest/gtest.h>

namespace {

using fuzzcorpus::check;

TEST(ConfigurationFuzzCorpus, ListingSeedsKeepTheRules)
{
    fuzzcorpus::expectSeedsKeepTheRules("fuzz_qt_configuration_listing", fuzzcheck::checkConfigurationListingInput);
}

TEST(ConfigurationFuzzCorpus, FileSeedsKeepTheRules)
{
    fuzzcorpus::expectSeedsKeepTheRules("fuzz_qt_configuration_files", fuzzcheck::checkConfigurationFileInput);
}

// Every choice of the head's product line, with and without the filter.
TEST(ConfigurationFuzzCorpus, ListingRulesHoldForEveryProductLineAndFilter)
{
    const QByteArray listing("a;P;2021;one\nb;Q;2022;two\n\nc;P;2021;three\nd\n;;\ne;P;2020;f;g\n");
    for (int circumstances = 0; circumstances < 14; ++circumstances) {
        SCOPED_TRACE(circumstances);
        EXPECT_EQ(check(fuzzcheck::checkConfigurationListingInput, char(circumstances) + listing), std::string());
    }
    EXPECT_EQ(check(fuzzcheck::checkConfigurationListingInput, QByteArray()), std::string());
    EXPECT_EQ(check(fuzzcheck::checkConfigurationListingInput, QByteArray("\x01\n\n\n")), std::string());
}

// Values with characters beyond the 16-bit range, escapes and an empty input.
TEST(ConfigurationFuzzCorpus, FileRulesHoldForWrittenValues)
{
    const QByteArray cases[] = {
        QByteArray(),
        QByteArrayLiteral("\xf0\x9f\x98\x80 'P'\0" "2021\0" "cap;tion"),
        QByteArrayLiteral("@Variant(\\0\\0\\0\\x7f)\0\"quoted\", list\0\\x41\\n"),
        QByteArray("[description]\ncaption=a,b, c\n"),
    };
    for (const QByteArray &input : cases) {
        SCOPED_TRACE(input.toStdString());
        EXPECT_EQ(check(fuzzcheck::checkConfigurationFileInput, input), std::string());
    }
}

} // namespace
