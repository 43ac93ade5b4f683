// The data-block fuzzer's seeds and rules as ordinary test cases.

#include "blockbuilder.h"
#include "datablockfuzzcheck.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

std::string check(const QByteArray &input)
{
    return fuzzcheck::checkDataBlockInput(reinterpret_cast<const std::uint8_t *>(input.constData()),
                                          static_cast<std::size_t>(input.size()));
}

TEST(DataBlockFuzzCorpus, SeedsKeepTheRules)
{
    const QDir seeds(QStringLiteral(MELIX_FUZZ_CORPUS_DIR "/fuzz_qt_data_blocks"));
    const QStringList names = seeds.entryList(QDir::Files, QDir::Name);
    ASSERT_GE(names.size(), 5);
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile file(seeds.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray value = file.readAll();
        EXPECT_EQ(check(value), std::string());
        // Every cut of the seed keeps the rules too.
        for (int cut = 0; cut < value.size(); ++cut)
            EXPECT_EQ(check(value.left(cut)), std::string()) << "cut at " << cut;
    }
}

TEST(DataBlockFuzzCorpus, SeedsHoldWhatTheirNamesSay)
{
    const QDir seeds(QStringLiteral(MELIX_FUZZ_CORPUS_DIR "/fuzz_qt_data_blocks"));
    const auto blocksOf = [&seeds](const char *name) {
        QFile file(seeds.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return SignalDisplay::parseBinaryDataBlocks(file.readAll()).size();
    };
    EXPECT_EQ(blocksOf("scope"), 3u);
    EXPECT_EQ(blocksOf("lock"), 5u);
    EXPECT_EQ(blocksOf("zero_length"), 3u);
    EXPECT_EQ(blocksOf("nine_digits"), 1u);
    EXPECT_EQ(blocksOf("truncated"), 1u);
    EXPECT_EQ(blocksOf("bands"), 4u);
}

} // namespace
