/*
 * Holds the dialogs around an export: asking for the file name, reporting an error and reporting
 * success. The directory of the last chosen file is the start of the next file dialog.
 */
#include "SignalDisplay/exportfilehelpers.h"

#include "SignalDisplay/usershowableexception.h"

#include "plainmessagebox.h"

#include <MelixPlot/formatbytesize.h>

#include <QFileDevice>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// Where the next export dialog opens; kept for the program's run only.
QString &rememberedExportDirectory()
{
    static QString directory;
    return directory;
}

} // namespace

QString askExportFileName(QWidget *parent)
{
    const QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Export to file..."),
                                                      rememberedExportDirectory(),
                                                      QStringLiteral("CSV files (*.csv);; Text files (*.txt)"));
    // A cancelled dialog returns an empty path and leaves the remembered directory as it was.
    if (!path.isEmpty())
        rememberedExportDirectory() = QFileInfo(path).absolutePath();
    return path;
}

void showFileOpenError(const UserShowableException &error, QWidget *parent)
{
    SignalDisplay::execPlainMessageBox(QMessageBox::Critical, parent, error.title(), error.text());
}

int showExportSuccess(QWidget *parent, const QFileDevice &file)
{
    // Both values go into one arg() call, so a "%2" inside the file name is not taken for a
    // placeholder.
    return SignalDisplay::execPlainMessageBox(
        QMessageBox::Information, parent, QStringLiteral("Successfully exported"),
        QStringLiteral("Data successfully exported to...\n\n%1 [%2]").arg(file.fileName(), formatByteSize(file.size())));
}
