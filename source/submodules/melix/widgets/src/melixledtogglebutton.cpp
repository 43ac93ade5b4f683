/*
 * Combines a toggle button with a lamp: MelixToggleButton supplies the switching, LedButtonBase
 * the lamp, the size and the painting. Showing and hiding are passed to the lamp before the
 * button's own handling.
 */
#include "MelixWidgets/melixledtogglebutton.h"

#include <QStyleOptionButton>

MelixLedToggleButton::MelixLedToggleButton(QWidget *parent)
    : MelixToggleButton(parent)
    , LedButtonBase(this)
{
}

MelixLedToggleButton::~MelixLedToggleButton() = default;

QString MelixLedToggleButton::documentationInfoText() const
{
    return QStringLiteral("-- MelixToggleButton --\n") + MelixToggleButton::documentationInfoText()
           + QStringLiteral("\n\n") + ledDocumentationText();
}

void MelixLedToggleButton::initStyleOption(QStyleOptionButton *option) const
{
    MelixToggleButton::initStyleOption(option);
}

QSize MelixLedToggleButton::sizeHint() const
{
    return ledButtonSizeHint();
}

void MelixLedToggleButton::showEvent(QShowEvent *event)
{
    // led() may return null, in which case the button works without a lamp.
    if (MelixLED *lamp = led())
        lamp->activateHook();
    MelixToggleButton::showEvent(event);
}

void MelixLedToggleButton::hideEvent(QHideEvent *event)
{
    if (MelixLED *lamp = led())
        lamp->deactivateHook();
    MelixToggleButton::hideEvent(event);
}

void MelixLedToggleButton::paintEvent(QPaintEvent *event)
{
    // The toggle button's own painting is replaced entirely; paint() draws the whole widget.
    Q_UNUSED(event)
    paint();
}
