/*
 * Owns a lock dialog until takeLockDialog hands it to the caller; one not taken is deleted with
 * the object.
 */
#include "MelixWidgets/pendingcommandexecution.h"

#include "MelixWidgets/lockdialog.h"

PendingCommandExecution::PendingCommandExecution() = default;

PendingCommandExecution::~PendingCommandExecution()
{
    delete lockDialog;
}

LockDialog *PendingCommandExecution::takeLockDialog()
{
    LockDialog *dialog = lockDialog;
    lockDialog = nullptr;
    return dialog;
}
