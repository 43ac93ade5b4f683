/*
 * A checkable push button with the switch logic of its base, shown unchecked when the device
 * reports an error.
 */
#include "MelixWidgets/melixtogglebutton.h"

MelixToggleButton::MelixToggleButton(QWidget *parent)
    : MelixSwitchBase(parent, ErrorDisplay::ShowUnchecked)
{
    setCheckable(true);
    setText(QStringLiteral("label"));
}

MelixToggleButton::~MelixToggleButton() = default;

QString MelixToggleButton::documentationInfoText() const
{
    return QStringLiteral("Parameter: %1").arg(nexalObjectName());
}
