/*
 * Writes a file as a whole: for ordinary targets the old content stays until commit() succeeds.
 * After open() the caller writes to device(), which remembers the first failure and its reason,
 * and commit() turns that into the result. What has not been committed is dropped by the
 * destructor or by the next open(), although a target written directly keeps what it has already
 * received.
 */
#include "MelixMain/wholefilewriter.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>

namespace melix {

// Passes every write on to the file in full or records why it could not.
class WholeFileWriter::CheckedDevice : public QIODevice
{
public:
    explicit CheckedDevice(QFileDevice *file)
        : m_file(file)
    {
    }

    bool failed() const { return m_failed; }
    QString failure() const { return m_failure; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override
    {
        // Failure is permanent: a later write that happened to succeed would otherwise leave a gap
        // in the data.
        if (m_failed)
            return -1;
        qint64 done = 0;
        while (done < length) {
            // A short count is followed by another write, which then fails
            // with the system's reason.
            const qint64 written = m_file->write(data + done, length - done);
            if (written <= 0) {
                m_failed = true;
                m_failure = m_file->errorString();
                setErrorString(m_failure);
                return -1;
            }
            done += written;
        }
        return length;
    }

private:
    QFileDevice *m_file;
    bool m_failed = false;
    QString m_failure;
};

WholeFileWriter::WholeFileWriter(const QString &path)
    : m_path(path)
{
}

WholeFileWriter::~WholeFileWriter()
{
    discard();
}

void WholeFileWriter::discard()
{
    // The checked device holds a bare pointer to the file, so it has to go first.
    m_device.reset();
    if (auto *saveFile = qobject_cast<QSaveFile *>(m_file.get())) {
        if (saveFile->isOpen())
            saveFile->cancelWriting();
    }
    m_file.reset();
}

bool WholeFileWriter::open(QIODevice::OpenMode mode)
{
    discard();
    m_error.clear();
    const QFileInfo target(m_path);
    // Something that exists but is neither file nor folder, such as a device node, is written
    // directly, since QSaveFile works by replacing its target.
    if (target.exists() && !target.isFile() && !target.isDir())
        m_file = std::make_unique<QFile>(m_path);
    else
        m_file = std::make_unique<QSaveFile>(m_path);
    // Line ends are translated once, by the checked device in front.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        m_error = m_file->errorString();
        discard();
        return false;
    }
    m_device = std::make_unique<CheckedDevice>(m_file.get());
    // Of the caller's mode just the Text flag is used; the rest is fixed to unbuffered writing.
    m_device->open(QIODevice::WriteOnly | QIODevice::Unbuffered | (mode & QIODevice::Text));
    return true;
}

QIODevice *WholeFileWriter::device()
{
    return m_device.get();
}

bool WholeFileWriter::commit()
{
    if (!m_device) {
        m_error = QStringLiteral("File not open");
        return false;
    }
    // A recorded write error must stop the commit here, before an incomplete file replaces the
    // target.
    if (m_device->failed()) {
        m_error = m_device->failure();
        discard();
        return false;
    }
    m_device.reset();
    bool done = false;
    if (auto *saveFile = qobject_cast<QSaveFile *>(m_file.get())) {
        done = saveFile->commit();
    } else {
        // A plain QFile has nothing to commit, so closing it and looking at its error state
        // decides the result.
        m_file->close();
        done = m_file->error() == QFileDevice::NoError;
    }
    if (!done)
        m_error = m_file->errorString();
    m_file.reset();
    return done;
}

bool WholeFileWriter::writeFile(const QString &path, const QByteArray &bytes, QString *error,
                                QIODevice::OpenMode mode)
{
    WholeFileWriter writer(path);
    bool written = writer.open(mode);
    if (written) {
        // A failed write fails the commit.
        writer.device()->write(bytes);
        written = writer.commit();
    }
    if (!written && error)
        *error = writer.errorString();
    return written;
}

// If "dir/a.csv" is taken, tries "dir/a (2).csv", then "dir/a (3).csv" and so on. The file is not
// created, so the path is free just at the time of the check.
QString freeFilePath(const QString &path)
{
    // exists() follows links and is false for a dangling one, hence the separate link test.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return path;
    // Without a slash lastIndexOf() gives -1, so the name starts at 0.
    const int nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    int dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot that starts the name (".csv") or lies in a folder name is no
    // extension's.
    if (dot <= nameStart)
        dot = path.size();
    const QString stem = path.left(dot);
    const QString extension = path.mid(dot);
    for (int number = 2;; ++number) {
        const QString candidate = stem + QStringLiteral(" (%1)").arg(number) + extension;
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
}

void showCannotWriteFile(QWidget *parent, const QString &path, const QString &reason)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Cannot write file"),
                    QStringLiteral("Cannot write file %1: %2").arg(path, reason), QMessageBox::Ok,
                    parent);
    // The path and the reason are shown as they are.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace melix
