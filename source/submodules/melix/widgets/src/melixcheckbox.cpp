/*
 * Provides a check box for a boolean parameter, built on MelixSwitchBase with the KeepShown error
 * display.
 */
#include "MelixWidgets/melixcheckbox.h"

MelixCheckBox::MelixCheckBox(QWidget *parent)
    : MelixSwitchBase(parent, ErrorDisplay::KeepShown)
{
}

MelixCheckBox::~MelixCheckBox() = default;

QString MelixCheckBox::documentationInfoText() const
{
    return QStringLiteral("Parameter: %1").arg(nexalObjectName());
}
