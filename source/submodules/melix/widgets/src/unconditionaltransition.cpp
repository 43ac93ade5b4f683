/*
 * A transition that accepts whatever event it is tested with, so its source state is left without
 * waiting for a particular one.
 */
#include "MelixWidgets/unconditionaltransition.h"

UnconditionalTransition::UnconditionalTransition(QState *sourceState)
    : QAbstractTransition(sourceState)
{
}

UnconditionalTransition::~UnconditionalTransition() = default;

bool UnconditionalTransition::eventTest(QEvent *event)
{
    Q_UNUSED(event)
    return true;
}

void UnconditionalTransition::onTransition(QEvent *event)
{
    Q_UNUSED(event)
}
