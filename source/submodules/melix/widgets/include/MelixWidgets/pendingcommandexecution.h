#ifndef MELIXWIDGETS_PENDINGCOMMANDEXECUTION_H
#define MELIXWIDGETS_PENDINGCOMMANDEXECUTION_H

#include <QString>

class QDialog;

// A command execution whose response the integration handler reports: the
// messages and flag of its command specification and its wait dialog.
//
// Placeholder of the command execution dialogs: the handler keeps and deletes
// these records; creating them, the wait dialog's own class and the result
// boxes come with the generic command execution.
class PendingCommandExecution
{
public:
    PendingCommandExecution();
    // Deletes the wait dialog.
    ~PendingCommandExecution();

    PendingCommandExecution(const PendingCommandExecution &) = delete;
    PendingCommandExecution &operator=(const PendingCommandExecution &) = delete;

    QString errorMessage;
    QString warningMessage;
    QString successMessage;
    bool showSuccessResultValue = false;
    // Owned by the record until the response; may be null.
    QDialog *lockDialog = nullptr;
};

#endif // MELIXWIDGETS_PENDINGCOMMANDEXECUTION_H
