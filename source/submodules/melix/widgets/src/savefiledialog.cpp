/*
 * Runs a modal save dialog and returns the chosen path, or an empty string on cancel; an existing
 * file is returned without a question about overwriting.
 */
#include "MelixWidgets/savefiledialog.h"

#include <QFileDialog>
#include <QPointer>

namespace melix {

QString askSaveFilePath(QWidget *parent, const QString &caption, const QString &proposal, const QString &filter)
{
    // The event loop inside exec() may delete the parent and the dialog with it; the guard then
    // reads null.
    QPointer<QFileDialog> dialog = new QFileDialog(parent, caption, proposal, filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    const int accepted = dialog->exec();
    if (!dialog)
        return QString();
    const QString path = accepted == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
    delete dialog.data();
    return path;
}

} // namespace melix
