#ifndef MELIXWIDGETS_SPINBOXSTATEMACHINEEVENTSENDER_H
#define MELIXWIDGETS_SPINBOXSTATEMACHINEEVENTSENDER_H

#include <QTimer>

class SpinBoxStateMachine;

// A single-shot timer of a spin-box state machine: when it expires it posts a
// transition event of its type to the machine, if the machine is running.
// Starting it again restarts the interval.
class SpinBoxStateMachineEventSender : public QTimer
{
    Q_OBJECT
public:
    // Owned by the machine.
    SpinBoxStateMachineEventSender(SpinBoxStateMachine *machine, int intervalMs,
                                   int transitionType);
    ~SpinBoxStateMachineEventSender() override;

    int transitionType() const { return m_transitionType; }

private slots:
    void send();
    void cancel();

private:
    SpinBoxStateMachine *m_machine;
    int m_transitionType;
};

#endif // MELIXWIDGETS_SPINBOXSTATEMACHINEEVENTSENDER_H
