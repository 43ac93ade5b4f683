#ifndef MELIXMAIN_WHOLEFILEWRITER_H
#define MELIXMAIN_WHOLEFILEWRITER_H

#include <QFileDevice>
#include <QIODevice>
#include <QString>

#include <memory>

class QByteArray;
class QWidget;

namespace melix {

// A file the program writes whole (an export, a report, a saved log). What is
// written through device() replaces the file only when commit() finds every
// byte written: until then the contents go to a temporary file beside it
// (QSaveFile), so a failed write leaves an earlier file of that name as it
// was. A target that exists but is no regular file (a device such as
// /dev/null, a pipe) cannot be replaced and is written in place.
//
// Every write goes to the disk unbuffered and is checked: a write the disk
// takes only in part (a full disk, a size limit) fails the commit. (The save
// file alone lets a short write or a failed final flush pass.)
//
// Destroying the writer without a successful commit discards what was
// written.
class WholeFileWriter
{
public:
    explicit WholeFileWriter(const QString &path);
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter &) = delete;
    WholeFileWriter &operator=(const WholeFileWriter &) = delete;

    // Opens for writing; mode may add QIODevice::Text. False when the file
    // cannot be made there (errorString() says why).
    bool open(QIODevice::OpenMode mode = QIODevice::WriteOnly);
    // Where the contents are written; valid between a successful open and
    // the commit.
    QIODevice *device();
    // Writes the contents out and puts the file in place. False when any
    // write failed, the disk took less than was written or the file could not
    // be put in place; the target then keeps what it held before.
    bool commit();

    QString path() const { return m_path; }
    // The system's reason for the last failure.
    QString errorString() const { return m_error; }

    // Opens, writes bytes and commits; false with the reason in *error.
    static bool writeFile(const QString &path, const QByteArray &bytes, QString *error,
                          QIODevice::OpenMode mode = QIODevice::WriteOnly);

private:
    class CheckedDevice;

    void discard();

    QString m_path;
    QString m_error;
    // The save file, or the device written in place.
    std::unique_ptr<QFileDevice> m_file;
    std::unique_ptr<CheckedDevice> m_device;
};

// path itself when nothing of that name exists; otherwise the first of
// "name (2).ext", "name (3).ext", ... that is free, the number put before
// the last dot of the file name (at its end when it has none).
QString freeFilePath(const QString &path);

// The warning box of a write that failed after its file was opened: title
// "Cannot write file", text "Cannot write file <path>: <reason>", plain text.
void showCannotWriteFile(QWidget *parent, const QString &path, const QString &reason);

} // namespace melix

#endif // MELIXMAIN_WHOLEFILEWRITER_H
