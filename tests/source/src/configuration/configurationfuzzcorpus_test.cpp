// The seeds and rules of the configuration listing and configuration file
// fuzzers as ordinary test cases.

#include "configurationfilefuzzcheck.h"
#include "configurationlistingfuzzcheck.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Check = std::function<std::string(const std::uint8_t *, std::size_t)>;

std::string check(const Check &rules, const QByteArray &input)
{
    return rules(reinterpret_cast<const std::uint8_t *>(input.constData()), static_cast<std::size_t>(input.size()));
}

void checkSeeds(const char *fuzzer, const Check &rules)
{
    const QDir seeds(QStringLiteral(MELIX_FUZZ_CORPUS_DIR "/") + QString::fromLatin1(fuzzer));
    const QStringList names = seeds.entryList(QDir::Files, QDir::Name);
    ASSERT_GE(names.size(), 5);
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile file(seeds.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(check(rules, file.readAll()), std::string());
    }
}

TEST(ConfigurationFuzzCorpus, ListingSeedsKeepTheRules)
{
    checkSeeds("fuzz_qt_configuration_listing", fuzzcheck::checkConfigurationListingInput);
}

TEST(ConfigurationFuzzCorpus, FileSeedsKeepTheRules)
{
    checkSeeds("fuzz_qt_configuration_files", fuzzcheck::checkConfigurationFileInput);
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
