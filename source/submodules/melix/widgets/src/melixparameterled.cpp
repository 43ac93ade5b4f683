/*
 * An LED that takes part in the Melix parameter handling: it hands out its connection
 * specifications and announces when it becomes active or inactive. Showing, hiding and the two
 * hooks all end in the same pair of signals.
 */
#include "MelixWidgets/melixparameterled.h"

MelixParameterLED::MelixParameterLED(QWidget *parent, int parameterCount)
    : MelixLED(parent)
    , ConnectionSpecificationParameterWidgetInterface(parameterCount)
    , WidgetBasicActionsForParameterStatesInterface(this)
{
}

MelixParameterLED::~MelixParameterLED() = default;

ConnectionSpecs MelixParameterLED::ConSpecs()
{
    return connectionSpecs();
}

bool MelixParameterLED::melixObjectActive()
{
    // An embedded LED goes by its parent's visibility and is inactive without a parent.
    if (isEmbedded())
        return parentWidget() && parentWidget()->isVisible();
    return isVisible();
}

void MelixParameterLED::activateHook()
{
    emit activateMelixObject();
}

void MelixParameterLED::deactivateHook()
{
    emit deactivateMelixObject();
}

void MelixParameterLED::showEvent(QShowEvent *event)
{
    MelixLED::showEvent(event);
    emit activateMelixObject();
}

void MelixParameterLED::hideEvent(QHideEvent *event)
{
    MelixLED::hideEvent(event);
    emit deactivateMelixObject();
}
