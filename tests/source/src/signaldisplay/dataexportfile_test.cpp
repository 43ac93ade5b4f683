// The export file: separator by file name, number format, read back with
// Python's csv module; open and write failures.

#include "delimitedreader.h"

#include <SignalDisplay/dataexportfile.h>
#include <SignalDisplay/fileopenexception.h>
#include <SignalDisplay/filewriteexception.h>

#include "testpeer/unwritablefiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using signaldisplaytest::readDelimited;

TEST(DataExportFile, SeparatorAndNumbersReadBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char *name;
        const char *separator;
        const char *delimiter;
    } cases[] = {
        {"scan.txt", "\t", "tab"},
        {"scan.csv", ";", "semicolon"},
        {"scan.dat", " ", "blank"},
        {"SCAN.CSV", " ", "blank"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        {
            DataExportFile file;
            file.setFileName(path);
            EXPECT_EQ(file.separator(), QString::fromLatin1(c.separator));
            file.open();
            file.writeRow({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
            for (double value : {0.1, 123456789.0, 1e-9, -2.5, 0.0})
                file.writeValue(value);
            file.endRow();
            file.writeRow({});
        }
        // Every field is followed by the separator: a trailing empty field.
        const std::vector<QStringList> rows = readDelimited(path, c.delimiter);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0], (QStringList{"a", "b", "c", ""}));
        EXPECT_EQ(rows[1], (QStringList{"0.1", "1.2345679e+08", "1e-09", "-2.5", "0", ""}));
        EXPECT_EQ(rows[2], QStringList());
    }

    // The exact bytes of a ".csv" row.
    QFile csv(dir.filePath(QStringLiteral("scan.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv.readLine(), QByteArray("a;b;c;\n"));
}

TEST(DataExportFile, OpeningTruncates)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.txt"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("left over from before\nand more\n");
    }
    {
        DataExportFile file;
        file.setFileName(path);
        file.open();
        file.writeRow({QStringLiteral("new")});
    }
    QFile result(path);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(result.readAll(), QByteArray("new\t\n"));
}

TEST(DataExportFile, FileThatCannotBeOpened)
{
    // Not writable for anybody, the superuser included.
    const QString path = QStringLiteral("/proc/scan.csv");
    DataExportFile file;
    file.setFileName(path);
    try {
        file.open();
        FAIL() << "no exception";
    } catch (const UserShowableException &error) {
        EXPECT_EQ(error.title(), QStringLiteral("File open error"));
        EXPECT_TRUE(error.text().startsWith(QStringLiteral("Error opening file '/proc/scan.csv':\n ")))
            << error.text().toStdString();
        EXPECT_GT(error.text().size(), QStringLiteral("Error opening file '/proc/scan.csv':\n ").size());
        EXPECT_NE(dynamic_cast<const FileOpenException *>(&error), nullptr);
    }
    EXPECT_FALSE(file.file().isOpen());
}

TEST(DataExportFile, WriteToAFullDevice)
{
    DataExportFile file;
    file.setFileName(QStringLiteral("/dev/full"));
    file.open();
    try {
        file.writeRow({QStringLiteral("\"X ()\"")});
        FAIL() << "no exception";
    } catch (const UserShowableException &error) {
        EXPECT_EQ(error.title(), QStringLiteral("File write error"));
        EXPECT_TRUE(error.text().startsWith(QStringLiteral("Error writing file '/dev/full':\n ")))
            << error.text().toStdString();
        EXPECT_NE(dynamic_cast<const FileWriteException *>(&error), nullptr);
    }
    // Values fail the same way, at the latest at the row's end.
    EXPECT_THROW(
        {
            file.writeValue(1.0);
            file.endRow();
        },
        FileWriteException);
}

// Values still buffered when the file is closed are written then: a disk
// that does not take them is reported by the close, not lost.
TEST(DataExportFile, ValuesLeftAtTheCloseAreChecked)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("scan.csv"));
    DataExportFile file;
    file.setFileName(path);
    file.open();
    bool thrown = false;
    QString text;
    {
        // Nothing is printed while the limit holds: the test's output may
        // itself go to a file.
        testpeer::FileSizeLimit limit(16);
        ASSERT_TRUE(limit.isActive());
        for (int i = 0; i < 100; ++i)
            file.writeValue(1234.5678 + i);
        try {
            file.close();
        } catch (const FileWriteException &error) {
            thrown = true;
            text = error.text();
        }
    }
    EXPECT_TRUE(thrown);
    // The disk took a part of the bytes: Qt has no reason for the rest.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Error writing file '%1':\n ").arg(path))) << text.toStdString();
    EXPECT_FALSE(file.file().isOpen());
    // A closed file is closed once.
    EXPECT_NO_THROW(file.close());
}

} // namespace
