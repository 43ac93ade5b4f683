#ifndef MELIXWIDGETS_GENERICCOMMANDCONFIRMDIALOG_H
#define MELIXWIDGETS_GENERICCOMMANDCONFIRMDIALOG_H

#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QVBoxLayout;

namespace melix {

class NexalCommand;

// Asks before a command is executed: titled "'<command path>' execution",
// the text (when there is one) above the buttons Execute and Cancel.
class GenericCommandConfirmDialog : public QDialog
{
    Q_OBJECT
public:
    GenericCommandConfirmDialog(NexalCommand *command, const QString &text, QWidget *parent);
    ~GenericCommandConfirmDialog() override;

protected:
    NexalCommand *m_command;
    QDialogButtonBox *m_buttonBox;
    QVBoxLayout *m_layout;
};

} // namespace melix

#endif // MELIXWIDGETS_GENERICCOMMANDCONFIRMDIALOG_H
