/*
 * Reads and writes configuration files for the device procedures and checks captions before they
 * are used. Failures are shown to the user here, in modal boxes, and reach the caller only as an
 * empty array or false, so the caller needs no message of its own. Because of these boxes and the
 * save dialog, both file functions must run in the GUI thread.
 */
#include "Configuration/laserconfigurationfiles.h"

#include <MelixMain/wholefilewriter.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include <cstring>

namespace {

// File names and paths are shown as they are, never as rich text.
void showCritical(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

QByteArray readImportFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showCritical(QStringLiteral("File error"),
                     QStringLiteral("Failed to open file '%1' for reading").arg(path));
        return QByteArray();
    }
    // A read error and an empty file look the same here, both giving an empty array.
    const QByteArray data = file.readAll();
    file.close();
    if (data.isEmpty()) {
        showCritical(QStringLiteral("Empty data?"),
                     QStringLiteral("The file seems to be empty (or could for some reason not be "
                                    "read), and will not be imported!"));
        return QByteArray();
    }
    return data;
}

bool writeExportFile(const ExportTarget &target, const QByteArray &output)
{
    QString path = target.path;
    // Without a path the user picks one, starting from the target's directory with the caption as
    // proposed file name. Cancelling returns false without a box.
    if (path.isEmpty()) {
        path = QFileDialog::getSaveFileName(
            nullptr, QStringLiteral("Export Configuration"),
            QDir(target.directory).filePath(target.caption + LaserConfigurationSuffix),
            QStringLiteral("Laser Configuration (*.laserconf)"));
        if (path.isEmpty())
            return false;
    }

    // The new contents replace the file only once they are completely written,
    // so a failed write leaves the previous configuration in place.
    melix::WholeFileWriter file(path);
    if (!file.open()) {
        showCritical(QStringLiteral("File error"),
                     QStringLiteral("Failed to open file '%1' for writing").arg(path));
        return false;
    }
    file.device()->write(output);
    if (!file.commit()) {
        showCritical(QStringLiteral("File error"),
                     QStringLiteral("Failed to write file '%1'").arg(path));
        return false;
    }
    return true;
}

bool isValidCaption(const std::string &caption)
{
    static const char allowed[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_ ";
    // Counts bytes, not characters: 50 pass, 51 do not. An empty caption passes, as the loop finds
    // nothing to reject.
    if (caption.size() > 50)
        return false;
    for (const char byte : caption) {
        // The terminating NUL of the table is no allowed character.
        if (byte == '\0' || std::strchr(allowed, byte) == nullptr)
            return false;
    }
    return true;
}
