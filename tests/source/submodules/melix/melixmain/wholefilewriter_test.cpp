// Files written whole: a failed write leaves an earlier file as it was, a
// device is written in place, every failure carries the system's reason; and
// the free name beside an existing file.

#include <MelixMain/wholefilewriter.h>

#include "testpeer/unwritablefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using melix::WholeFileWriter;

// A file that cannot be opened reads as an empty array, just like an empty one. The tests
// therefore compare against contents that are not empty, so that a missing file fails the
// comparison.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A short write counts as a failure too. The file is closed when the function returns, so the
// bytes are there for whatever the test does next.
bool putFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class WholeFileWriterTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString &name) const { return dir.filePath(name); }
    // Hidden files are listed as well, so a temporary file with a leading dot would show up in the
    // comparisons.
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
};

TEST_F(WholeFileWriterTest, ANewFileAndAReplacedOneHoldExactlyWhatWasWritten)
{
    QString error;
    // The length is given because the first byte is zero: without it the array would be built from
    // an empty C string. The 0xff byte and the mixed line ends would show any text conversion.
    ASSERT_TRUE(WholeFileWriter::writeFile(path("a.bin"), QByteArray("\0\xff\n\r\nx", 6), &error))
        << error.toStdString();
    EXPECT_EQ(readAll(path("a.bin")), QByteArray("\0\xff\n\r\nx", 6));
    ASSERT_TRUE(WholeFileWriter::writeFile(path("a.bin"), "new", &error));
    EXPECT_EQ(readAll(path("a.bin")), QByteArray("new"));
    // No temporary file is left behind.
    EXPECT_EQ(entries(), QStringList{"a.bin"});
}

TEST_F(WholeFileWriterTest, AWriteThatFailsLeavesTheEarlierFileAndReportsTheSystemsReason)
{
    ASSERT_TRUE(putFile(path("report.bin"), "earlier report"));
    // Both start with the value that fails the checks below, so a skipped branch cannot pass for a
    // success.
    bool opened = false;
    bool committed = true;
    QString reason;
    {
        // Nothing is printed while the limit holds: the test's output may
        // itself go to a file.
        testpeer::FileSizeLimit limit(64);
        ASSERT_TRUE(limit.isActive());
        WholeFileWriter writer(path("report.bin"));
        opened = writer.open();
        if (opened) {
            // 100000 bytes against a limit of 64 cannot fit. The result of write() is not looked
            // at: it is commit() that has to report the failure, whether it arose here or while
            // flushing.
            writer.device()->write(QByteArray(100000, 'x'));
            committed = writer.commit();
            reason = writer.errorString();
        }
    }
    ASSERT_TRUE(opened);
    EXPECT_FALSE(committed);
    EXPECT_EQ(reason, qt_error_string(EFBIG));
    EXPECT_EQ(readAll(path("report.bin")), QByteArray("earlier report"));
    EXPECT_EQ(entries(), QStringList{"report.bin"});
}

// The writer goes out of scope with data written but no commit(), which must discard the data and
// its temporary file.
TEST_F(WholeFileWriterTest, NothingCommittedNothingChanged)
{
    ASSERT_TRUE(putFile(path("kept.txt"), "kept"));
    {
        WholeFileWriter writer(path("kept.txt"));
        ASSERT_TRUE(writer.open(QIODevice::WriteOnly | QIODevice::Text));
        writer.device()->write("half");
    }
    EXPECT_EQ(readAll(path("kept.txt")), QByteArray("kept"));
    EXPECT_EQ(entries(), QStringList{"kept.txt"});
}

TEST_F(WholeFileWriterTest, AFolderThatTakesNoFilesFailsAtTheOpen)
{
    testpeer::ReadOnlyFolder folder;
    ASSERT_TRUE(folder.putFile(QStringLiteral("old.csv"), "old"));
    ASSERT_TRUE(folder.isValid());
    // The two names cover creating a file and replacing one. The existing file must be refused at
    // open() too, not only when the new contents are committed.
    for (const char *name : {"new.csv", "old.csv"}) {
        SCOPED_TRACE(name);
        WholeFileWriter writer(folder.filePath(QString::fromLatin1(name)));
        EXPECT_FALSE(writer.open());
        EXPECT_FALSE(writer.errorString().isEmpty());
        EXPECT_EQ(writer.device(), nullptr);
    }
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("new.csv"))));
    EXPECT_EQ(readAll(folder.filePath(QStringLiteral("old.csv"))), QByteArray("old"));
}

TEST_F(WholeFileWriterTest, ADeviceIsWrittenInPlaceAndItsRefusalReported)
{
    QString error;
    EXPECT_FALSE(WholeFileWriter::writeFile(testpeer::fullDevicePath(), "bytes", &error));
    EXPECT_EQ(error, qt_error_string(ENOSPC));
    // Still a device: it was not replaced by a regular file.
    EXPECT_FALSE(QFileInfo(testpeer::fullDevicePath()).isFile());
    // The accepting device shows that the failure above came from the device's answer and not from
    // refusing devices as such.
    EXPECT_TRUE(WholeFileWriter::writeFile(QStringLiteral("/dev/null"), "bytes", &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/null")).isFile());
}

TEST_F(WholeFileWriterTest, TheFreeNameCountsBeforeTheExtension)
{
    // The dot in the folder's name must not be taken for the start of an extension: "v1.2/log"
    // becomes "v1.2/log (2)", not "v1 (2).2/log".
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("v1.2")));
    for (const char *name : {"scan_261214_23-05-09.csv", "scan_261214_23-05-09 (2).csv", "plain", "SN.1-a.b.csv",
                             ".csv", "v1.2/log"})
        ASSERT_TRUE(putFile(path(QString::fromLatin1(name)), "x")) << name;
    struct Case
    {
        const char *path;
        const char *free;
    };
    // Counting starts at 2 and goes on past taken names, so the scan with its "(2)" present gets
    // "(3)". Only the last dot starts the extension, and a leading dot starts none.
    const Case cases[] = {
        {"fresh.csv", "fresh.csv"},
        {"scan_261214_23-05-09.csv", "scan_261214_23-05-09 (3).csv"},
        {"plain", "plain (2)"},
        {"SN.1-a.b.csv", "SN.1-a.b (2).csv"},
        {".csv", ".csv (2)"},
        {"v1.2/log", "v1.2/log (2)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(melix::freeFilePath(path(QString::fromLatin1(c.path))), path(QString::fromLatin1(c.free)))
            << c.path;
    // A dangling link takes the name too.
    ASSERT_TRUE(QFile::link(path("nowhere"), path("link.csv")));
    // QFile::exists() follows links and says false for this one, so a check with it alone would
    // hand out "link.csv" again.
    EXPECT_EQ(melix::freeFilePath(path("link.csv")), path("link (2).csv"));
}

} // namespace
