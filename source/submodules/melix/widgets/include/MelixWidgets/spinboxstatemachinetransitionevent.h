#ifndef MELIXWIDGETS_SPINBOXSTATEMACHINETRANSITIONEVENT_H
#define MELIXWIDGETS_SPINBOXSTATEMACHINETRANSITIONEVENT_H

#include <QEvent>

// An input to a spin box's value-entry state machine: one event type,
// registered once and shared by all machines, carrying the transition type
// (SpinBoxStateMachine::TransitionType).
class SpinBoxStateMachineTransitionEvent : public QEvent
{
public:
    explicit SpinBoxStateMachineTransitionEvent(int transitionType);
    ~SpinBoxStateMachineTransitionEvent() override;

    int transitionType() const { return m_transitionType; }

    // The registered event type.
    static QEvent::Type eventType();

private:
    int m_transitionType;
};

#endif // MELIXWIDGETS_SPINBOXSTATEMACHINETRANSITIONEVENT_H
