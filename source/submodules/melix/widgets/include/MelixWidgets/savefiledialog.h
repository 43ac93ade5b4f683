#ifndef MELIXWIDGETS_SAVEFILEDIALOG_H
#define MELIXWIDGETS_SAVEFILEDIALOG_H

#include <QString>

class QWidget;

namespace melix {

// Asks for the path of a file to save, starting at `proposal`, with the
// caller's own overwrite question (the dialog asks none). The dialog lives
// on the heap as a child of `parent`: should the parent go while the user
// chooses, the dialog goes with it and the answer is empty, as on cancel.
// The caller checks that it still exists before it goes on.
QString askSaveFilePath(QWidget *parent, const QString &caption, const QString &proposal, const QString &filter);

} // namespace melix

#endif // MELIXWIDGETS_SAVEFILEDIALOG_H
