/*
 * A multistate LED set up with 2 parameters through its base.
 */
#include "MelixWidgets/melixtristateled.h"

MelixTristateLED::MelixTristateLED(QWidget *parent)
    : MelixMultistateLED(parent, 2)
{
}

MelixTristateLED::~MelixTristateLED() = default;
