/*
 * Lets a state machine leave a state on a number carried by an event: the transition fires only
 * for the shared custom event type, and only if the event's number equals the one given here.
 */
#include "MelixWidgets/spinboxstatemachinetransition.h"

#include "MelixWidgets/spinboxstatemachinetransitionevent.h"

SpinBoxStateMachineTransition::SpinBoxStateMachineTransition(int transitionType,
                                                             QState *sourceState)
    : QAbstractTransition(sourceState)
    , m_transitionType(transitionType)
{
}

SpinBoxStateMachineTransition::~SpinBoxStateMachineTransition() = default;

bool SpinBoxStateMachineTransition::eventTest(QEvent *event)
{
    if (!event || event->type() != SpinBoxStateMachineTransitionEvent::eventType())
        return false;
    // The cast relies on the type check above, since other events have no transitionType().
    return static_cast<SpinBoxStateMachineTransitionEvent *>(event)->transitionType()
           == m_transitionType;
}

void SpinBoxStateMachineTransition::onTransition(QEvent *event)
{
    Q_UNUSED(event)
}
