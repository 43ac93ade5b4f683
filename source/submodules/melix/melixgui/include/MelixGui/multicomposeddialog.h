#ifndef MELIXGUI_MULTICOMPOSEDDIALOG_H
#define MELIXGUI_MULTICOMPOSEDDIALOG_H

#include <QDialog>
#include <QString>

class QTabWidget;

namespace melix {

class BaseDialogWidget;

// A dialog that composes dialog widgets (and plain widgets) into tab pages,
// with a Close button below. Pages are created in index order as widgets ask
// for them; widgets of one page stack vertically, optionally each in a group
// box carrying its title. A dialog widget whose setup fails is not placed, and
// the dialog remembers that not every part could be shown.
class MultiComposedDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MultiComposedDialog(QWidget *parent = nullptr);
    ~MultiComposedDialog() override;

    // Sets the widget up (reporting what is missing) and places it on the
    // page tabIndex; false when its setup failed or there is no such page.
    // A widget that is not placed stays with the caller.
    bool addDialogWidget(BaseDialogWidget *widget, int tabIndex, const QString &title,
                         bool inGroupBox);
    // Places a plain widget the same way, without a setup.
    bool addWidget(QWidget *widget, int tabIndex, const QString &title, bool inGroupBox);

    bool allPartsOk() const { return m_allPartsOk; }
    QTabWidget *tabWidget() const { return m_tabWidget; }

private:
    bool place(QWidget *widget, int tabIndex, const QString &title, bool inGroupBox);

    bool m_allPartsOk = true;
    QTabWidget *m_tabWidget;
};

} // namespace melix

#endif // MELIXGUI_MULTICOMPOSEDDIALOG_H
