// The seeds of a fuzzer's corpus as input of ordinary test cases. A test
// program that uses it defines MELIX_FUZZ_CORPUS_DIR, the corpus folder.

#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace fuzzcorpus {

// The rules a fuzzer checks for one input: an empty text when they hold.
using Check = std::function<std::string(const std::uint8_t *, std::size_t)>;

inline std::string check(const Check &rules, const QByteArray &input)
{
    return rules(reinterpret_cast<const std::uint8_t *>(input.constData()), static_cast<std::size_t>(input.size()));
}

inline QDir folder(const char *fuzzer)
{
    return QDir(QStringLiteral(MELIX_FUZZ_CORPUS_DIR "/") + QString::fromLatin1(fuzzer));
}

// One seed by its file name; a missing seed fails the test.
inline QByteArray seed(const char *fuzzer, const char *name)
{
    QFile file(folder(fuzzer).filePath(QString::fromLatin1(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fuzzer << "/" << name;
    return file.readAll();
}

// Runs `test` on every seed of the fuzzer, in name order; a corpus of fewer
// than five seeds fails.
inline void forEachSeed(const char *fuzzer, const std::function<void(const QByteArray &)> &test)
{
    const QDir seeds = folder(fuzzer);
    const QStringList names = seeds.entryList(QDir::Files, QDir::Name);
    ASSERT_GE(names.size(), 5) << seeds.path().toStdString();
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile file(seeds.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        test(file.readAll());
    }
}

enum class Cuts { No, Every };

// Every seed of the fuzzer keeps the rules, and with Cuts::Every so does
// every cut of it (the seed up to each of its bytes).
inline void expectSeedsKeepTheRules(const char *fuzzer, const Check &rules, Cuts cuts = Cuts::No)
{
    forEachSeed(fuzzer, [&](const QByteArray &input) {
        EXPECT_EQ(check(rules, input), std::string());
        if (cuts == Cuts::Every) {
            for (int cut = 0; cut < input.size(); ++cut)
                EXPECT_EQ(check(rules, input.left(cut)), std::string()) << "cut at " << cut;
        }
    });
}

} // namespace fuzzcorpus
