/*
 * A single-shot timer, parented to the machine it serves, that posts one fixed transition type to
 * that machine when the interval runs out. Construction only sets it up and does not start it;
 * each start then leads to at most one post, and none if the machine stops or finishes first.
 */
#include "MelixWidgets/spinboxstatemachineeventsender.h"

#include "MelixWidgets/spinboxstatemachine.h"

SpinBoxStateMachineEventSender::SpinBoxStateMachineEventSender(SpinBoxStateMachine *machine,
                                                               int intervalMs, int transitionType)
    : QTimer(machine)
    , m_machine(machine)
    , m_transitionType(transitionType)
{
    setSingleShot(true);
    setInterval(intervalMs);
    connect(this, &QTimer::timeout, this, &SpinBoxStateMachineEventSender::send);
    // A machine that stops or finishes keeps no timer running.
    connect(machine, &QStateMachine::stopped, this, &SpinBoxStateMachineEventSender::cancel);
    connect(machine, &QState::finished, this, &SpinBoxStateMachineEventSender::cancel);
}

SpinBoxStateMachineEventSender::~SpinBoxStateMachineEventSender() = default;

void SpinBoxStateMachineEventSender::send()
{
    if (m_machine)
        m_machine->postTransition(m_transitionType);
}

void SpinBoxStateMachineEventSender::cancel()
{
    stop();
}
