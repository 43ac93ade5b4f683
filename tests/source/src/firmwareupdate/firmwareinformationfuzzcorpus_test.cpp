// The firmware-information fuzzer's seeds and rules as ordinary test cases.

#include "firmwareinformationfuzzcheck.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray seed(const char *name)
{
    QFile file(QStringLiteral(MELIX_FUZZ_CORPUS_DIR "/fuzz_qt_firmware_information/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

std::string check(const QByteArray &input)
{
    return fuzzcheck::checkFirmwareInformationInput(reinterpret_cast<const std::uint8_t *>(input.constData()),
                                                    static_cast<std::size_t>(input.size()));
}

TEST(FirmwareInformationFuzzCorpus, SeedsKeepTheRules)
{
    const QDir seeds(QStringLiteral(MELIX_FUZZ_CORPUS_DIR "/fuzz_qt_firmware_information"));
    const QStringList names = seeds.entryList(QDir::Files, QDir::Name);
    ASSERT_GE(names.size(), 5);
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile file(seeds.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray input = file.readAll();
        EXPECT_EQ(check(input), std::string());
        for (int cut = 0; cut < input.size(); ++cut)
            EXPECT_EQ(check(input.left(cut)), std::string()) << "cut at " << cut;
    }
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
