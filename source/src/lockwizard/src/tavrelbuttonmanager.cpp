#include "LockWizard/tavrelbuttonmanager.h"

#include <MelixMain/logmessage.h>

TavrelbuttonManager::TavrelbuttonManager(QAbstractButton *button, const QString &startCommand,
                                         const QString &abortCommand, const QString &stateParameter,
                                         const QString &caption)
{
    Q_UNUSED(button)
    Q_UNUSED(abortCommand)
    Q_UNUSED(stateParameter)
    melix::LogMessage(melix::LogMessage::Warning)
        .setInternal(true)
        .setText(QStringLiteral("The %1 button (%2) is not available yet").arg(caption, startCommand))
        .publish();
}

TavrelbuttonManager::~TavrelbuttonManager() = default;
