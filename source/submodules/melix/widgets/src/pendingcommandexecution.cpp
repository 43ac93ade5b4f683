#include "MelixWidgets/pendingcommandexecution.h"

#include <QDialog>

PendingCommandExecution::PendingCommandExecution() = default;

PendingCommandExecution::~PendingCommandExecution()
{
    delete lockDialog;
}
