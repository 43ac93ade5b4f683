// The system-message fuzzer's seeds and rules as ordinary test cases.

#include "systemmessagesfuzzcheck.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

std::string check(const QByteArray &input)
{
    return fuzzcheck::checkSystemMessagesInput(
        reinterpret_cast<const std::uint8_t *>(input.constData()),
        static_cast<std::size_t>(input.size()));
}

TEST(SystemMessagesFuzzCorpus, SeedsKeepTheRules)
{
    const QDir seeds(QStringLiteral(MELIX_FUZZ_CORPUS_DIR "/fuzz_qt_system_messages"));
    const QStringList names = seeds.entryList(QDir::Files, QDir::Name);
    ASSERT_GE(names.size(), 5);
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile file(seeds.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(check(file.readAll()), std::string());
    }
}

// Each fixed character of a good line, replaced, makes the line refused.
TEST(SystemMessagesFuzzCorpus, RulesHoldForEveryBrokenColumn)
{
    const QByteArray good("2026-03-01T10:20:30.123Z A 2 (0000017) Fiber");
    EXPECT_EQ(check(good), std::string());
    for (int position : {10, 24, 26, 28, 29, 37, 38}) {
        SCOPED_TRACE(position);
        QByteArray broken = good;
        broken[position] = '#';
        EXPECT_EQ(check(broken), std::string());
        EXPECT_EQ(check(good + '\n' + broken + '\n' + good.left(38)), std::string());
    }
    EXPECT_EQ(check(QByteArray()), std::string());
}

} // namespace
