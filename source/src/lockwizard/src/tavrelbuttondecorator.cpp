#include "LockWizard/tavrelbuttondecorator.h"

#include <MelixMain/logmessage.h>

TavrelButtonDecorator::TavrelButtonDecorator(QAbstractButton *button, int laserIndex)
{
    Q_UNUSED(button)
    melix::LogMessage(melix::LogMessage::Warning)
        .setInternal(true)
        .setText(QStringLiteral("The automatic lock-in phase optimisation of laser %1 is not available yet")
                     .arg(laserIndex))
        .publish();
}

TavrelButtonDecorator::~TavrelButtonDecorator() = default;
