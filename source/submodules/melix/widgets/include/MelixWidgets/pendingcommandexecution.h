#ifndef MELIXWIDGETS_PENDINGCOMMANDEXECUTION_H
#define MELIXWIDGETS_PENDINGCOMMANDEXECUTION_H

#include <QString>

class LockDialog;

// A command execution whose response the integration handler reports: the
// messages and flag of its command specification and its wait dialog. The
// handler keeps the record from the request until the response.
class PendingCommandExecution
{
public:
    PendingCommandExecution();
    // Deletes the wait dialog, when the record still holds one.
    ~PendingCommandExecution();

    PendingCommandExecution(const PendingCommandExecution &) = delete;
    PendingCommandExecution &operator=(const PendingCommandExecution &) = delete;

    // Hands the wait dialog over to the caller; the record then has none.
    LockDialog *takeLockDialog();

    QString errorMessage;
    QString warningMessage;
    QString successMessage;
    bool showSuccessResultValue = false;
    // Owned by the record until the response; may be null.
    LockDialog *lockDialog = nullptr;
    // The command's name, for the title of the messages about the waiting.
    QString commandName;
};

#endif // MELIXWIDGETS_PENDINGCOMMANDEXECUTION_H
