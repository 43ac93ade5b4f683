/*
 * Extends the multistate LED by a third parameter: style, value and state go to the base under
 * index 3, matching the constructor's 3.
 */
#include "MelixWidgets/melixquadstateled.h"

MelixQuadStateLED::MelixQuadStateLED(QWidget *parent)
    : MelixMultistateLED(parent, 3)
{
}

MelixQuadStateLED::~MelixQuadStateLED() = default;

void MelixQuadStateLED::setStyle3(MelixLED::LedStyles style)
{
    setStyleOf(3, style);
}

void MelixQuadStateLED::setValue3(bool value)
{
    setValueOf(3, value);
}

void MelixQuadStateLED::parameter3StateChanged(MelixObjectParameterStates::State state)
{
    setStateOf(3, state);
}
