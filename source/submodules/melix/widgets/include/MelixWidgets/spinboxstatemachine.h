#ifndef MELIXWIDGETS_SPINBOXSTATEMACHINE_H
#define MELIXWIDGETS_SPINBOXSTATEMACHINE_H

#include <QStateMachine>

class QEvent;
class QFinalState;
class QState;
class SpinBoxStateMachineEventSender;
class SpinBoxStateMachineTransition;

// The value-entry state machine of a spin box (MelixSpinBox,
// MelixDoubleSpinBox): decides when a device value is put into the box while
// the user steps or types. Its parent is the box, whose slots
// updateSpinBoxValue, openOverlay, closeOverlay and updateOverlayValue it
// calls.
//
// Plain graph (no value popup): Idle, Stepping, Editing, Committed; a device
// value is shown on every entry into Idle and at once while Idle, otherwise
// only stored. Overlay graph (value popup): Idle, Stepping, Editing; the
// popup shows device values while the user works in the box.
//
// Transition events are posted, with normal priority, only while the machine
// runs; a type that the current state does not list is consumed without
// effect.
class SpinBoxStateMachine : public QStateMachine
{
    Q_OBJECT
public:
    enum TransitionType {
        NoTransition = -1,
        FocusInOrEnter = 0,
        FocusOutOrLeave = 1,
        Step = 2,
        OtherKey = 3,
        EscapeKey = 4,
        EditingFinished = 5,
        DeviceValue = 6,
        DeviceError = 7,
        OverlayStepTimer = 8,
        StepTimer = 9,
        CommitTimer = 10
    };

    static constexpr int kStepTimeoutMs = 1000;
    static constexpr int kCommitTimeoutMs = 500;
    static constexpr int kOverlayStepTimeoutMs = 1000;

    // Builds the graph for the box; overlay selects the popup graph.
    SpinBoxStateMachine(QObject *box, bool overlay);
    ~SpinBoxStateMachine() override;

    bool overlay() const { return m_overlay; }
    bool finishRequested() const { return m_finishRequested; }

    // Posts a transition event of the type while the machine runs; dropped
    // otherwise (and for NoTransition).
    void postTransition(int transitionType);

    // Asks the machine to finish: on the first request only, Idle gets an
    // unconditional transition to the final state, which the machine takes
    // when it is in Idle (at once) or right after its next return to Idle.
    void requestFinish();

    // The name of the active state ("Idle", "Stepping", "Editing",
    // "Committed", "Final"); empty while the machine does not run.
    QString activeStateName() const;

    // The transition type an event delivered to the box posts:
    // FocusIn/Enter 0, FocusOut/Leave 1, mouse press, wheel and the keys Up,
    // Down, PageUp, PageDown 2, Escape 4, Left and Right nothing, every other
    // key 3; nothing for all other events.
    static int transitionTypeForEvent(const QEvent *event);

private:
    void buildPlainGraph(QObject *box);
    void buildOverlayGraph(QObject *box);
    // A transition of the type from source to target (null: stays in source).
    SpinBoxStateMachineTransition *addTypedTransition(QState *source, int transitionType,
                                                      QState *target);

    bool m_overlay;
    bool m_finishRequested = false;
    QState *m_idle = nullptr;
    QState *m_stepping = nullptr;
    QState *m_editing = nullptr;
    QState *m_committed = nullptr;
    QFinalState *m_final = nullptr;
    SpinBoxStateMachineEventSender *m_stepSender = nullptr;
    SpinBoxStateMachineEventSender *m_commitSender = nullptr;
};

#endif // MELIXWIDGETS_SPINBOXSTATEMACHINE_H
