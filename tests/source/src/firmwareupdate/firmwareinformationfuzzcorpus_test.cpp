// The firmware-information fuzzer's seeds and rules as ordinary test cases.

#include "firmwareinformationfuzzcheck.h"
#include "fuzzcorpus.h"

#include <gtest/gtest.h>

namespace {

QByteArray seed(const char *name)
{
    return fuzzcorpus::seed("fuzz_qt_firmware_information", name);
}

TEST(FirmwareInformationFuzzCorpus, SeedsKeepTheRules)
{
    fuzzcorpus::expectSeedsKeepTheRules("fuzz_qt_firmware_information", fuzzcheck::checkFirmwareInformationInput, fuzzcorpus::Cuts::Every);
}

TEST(FirmwareInformationFuzzCorpus, SeedsReadAsTheirNamesSay)
{
    EXPECT_EQ(firmwareInformationText(seed("version")), QStringLiteral("3.5.3\n"));
    EXPECT_EQ(firmwareInformationText(seed("nul_inside")), QStringLiteral("3.5.4"));
    EXPECT_EQ(firmwareInformationText(seed("empty")), QString());
    // A byte order mark in front is dropped, a second one kept.
    EXPECT_EQ(firmwareInformationText(seed("bom_and_emoji")), QString::fromUtf8("status \xf0\x9f\x98\x80 done"));
    EXPECT_EQ(firmwareInformationText(seed("two_byte_order_marks")), QString(QChar(0xfeff)));
    // Each broken sequence reads as replacement characters, never as a NUL or
    // half a surrogate pair.
    const QString broken = firmwareInformationText(seed("broken_utf8"));
    EXPECT_FALSE(broken.contains(QChar(0)));
    EXPECT_TRUE(broken.contains(QChar(QChar::ReplacementCharacter)));
    EXPECT_TRUE(broken.endsWith(QStringLiteral(" cut")));
}

} // namespace
