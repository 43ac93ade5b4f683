#include "SignalDisplay/applylockbuttonstate.h"

#include <MelixMain/logmessage.h>

void applyLockButtonState(QAbstractButton *button, QPointer<QObject> target, int laserIndex, bool checked)
{
    Q_UNUSED(button)
    Q_UNUSED(target)
    Q_UNUSED(checked)
    melix::LogMessage(melix::LogMessage::Warning)
        .setInternal(true)
        .setText(QStringLiteral("Switching the lock of laser %1 from its button is not available yet").arg(laserIndex))
        .publish();
}
