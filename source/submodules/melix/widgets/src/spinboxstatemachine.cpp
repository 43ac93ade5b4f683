/*
 * Decides when a spin box shows the device's value and when the user's entry has priority. The box
 * posts transition types for its events, device values and finished edits; these move the machine
 * between Idle, Stepping and Editing, and the signals of states and transitions call the box's
 * slots. The plain graph adds Committed, which waits for the device's answer, while the overlay
 * graph shows device values in the popup during entry. Entering Idle puts the device value into
 * the box, and requestFinish ends the machine from there.
 */
#include "MelixWidgets/spinboxstatemachine.h"

#include "MelixWidgets/spinboxstatemachineeventsender.h"
#include "MelixWidgets/spinboxstatemachinetransition.h"
#include "MelixWidgets/spinboxstatemachinetransitionevent.h"
#include "MelixWidgets/unconditionaltransition.h"

#include <QCoreApplication>
#include <QFinalState>
#include <QKeyEvent>
#include <QState>

SpinBoxStateMachine::SpinBoxStateMachine(QObject *box, bool overlay)
    : QStateMachine(box)
    , m_overlay(overlay)
{
    setObjectName(QStringLiteral("SpinBoxStateMachine"));
    if (overlay)
        buildOverlayGraph(box);
    else
        buildPlainGraph(box);
}

SpinBoxStateMachine::~SpinBoxStateMachine() = default;

// Without a target the transition emits triggered but does not leave the state, so entered is not
// emitted again; that suits actions inside a state. The source state owns the transition.
SpinBoxStateMachineTransition *SpinBoxStateMachine::addTypedTransition(QState *source,
                                                                       int transitionType,
                                                                       QState *target)
{
    auto *transition = new SpinBoxStateMachineTransition(transitionType);
    if (target)
        transition->setTargetState(target);
    source->addTransition(transition);
    return transition;
}

// DeviceValue has no transition in Stepping and Editing here: the box only stores it, and the next
// entry into Idle shows the latest one. Slots are named as text, since box is a plain QObject; a
// renamed slot still compiles and fails only at run time.
void SpinBoxStateMachine::buildPlainGraph(QObject *box)
{
    m_idle = new QState(this);
    m_idle->setObjectName(QStringLiteral("Idle"));
    m_stepping = new QState(this);
    m_stepping->setObjectName(QStringLiteral("Stepping"));
    m_editing = new QState(this);
    m_editing->setObjectName(QStringLiteral("Editing"));
    m_committed = new QState(this);
    m_committed->setObjectName(QStringLiteral("Committed"));
    m_final = new QFinalState(this);
    m_final->setObjectName(QStringLiteral("Final"));
    setInitialState(m_idle);

    m_stepSender = new SpinBoxStateMachineEventSender(this, kStepTimeoutMs, StepTimer);
    m_commitSender = new SpinBoxStateMachineEventSender(this, kCommitTimeoutMs, CommitTimer);

    // Idle: the box shows the device value.
    connect(m_idle, SIGNAL(entered()), box, SLOT(updateSpinBoxValue()));
    addTypedTransition(m_idle, Step, m_stepping);
    addTypedTransition(m_idle, OtherKey, m_editing);
    connect(addTypedTransition(m_idle, DeviceValue, nullptr), SIGNAL(triggered()), box,
            SLOT(updateSpinBoxValue()));

    // Stepping: back to Idle 1 s after the last step.
    connect(m_stepping, SIGNAL(entered()), m_stepSender, SLOT(start()));
    addTypedTransition(m_stepping, OtherKey, m_editing);
    addTypedTransition(m_stepping, EscapeKey, m_idle);
    addTypedTransition(m_stepping, FocusOutOrLeave, m_idle);
    addTypedTransition(m_stepping, StepTimer, m_idle);
    // Each further step restarts the timeout without leaving the state.
    connect(addTypedTransition(m_stepping, Step, nullptr), SIGNAL(triggered()), m_stepSender,
            SLOT(start()));

    // Editing: typed text waits for editing to finish.
    addTypedTransition(m_editing, EditingFinished, m_committed);
    // Focus loss needs no transition here, as the box then emits editingFinished.
    addTypedTransition(m_editing, EscapeKey, m_idle);
    addTypedTransition(m_editing, Step, m_stepping);

    // Committed: back to Idle with the next device value, at the latest after
    // 500 ms.
    connect(m_committed, SIGNAL(entered()), m_commitSender, SLOT(start()));
    // The entered value stays visible until the device answers, so the old one does not flash up
    // in between; the timer covers a device that sends nothing.
    addTypedTransition(m_committed, DeviceValue, m_idle);
    addTypedTransition(m_committed, CommitTimer, m_idle);
    addTypedTransition(m_committed, Step, m_stepping);
    addTypedTransition(m_committed, OtherKey, m_editing);
}

// Unlike the plain graph, this one has no Committed state, because the popup carries the device
// value while the user steps or types. The popup opens on the way out of Idle, stays open between
// Stepping and Editing, and closes on the way back into Idle.
void SpinBoxStateMachine::buildOverlayGraph(QObject *box)
{
    m_idle = new QState(this);
    m_idle->setObjectName(QStringLiteral("Idle"));
    m_stepping = new QState(this);
    m_stepping->setObjectName(QStringLiteral("Stepping"));
    m_editing = new QState(this);
    m_editing->setObjectName(QStringLiteral("Editing"));
    m_final = new QFinalState(this);
    m_final->setObjectName(QStringLiteral("Final"));
    setInitialState(m_idle);

    m_stepSender = new SpinBoxStateMachineEventSender(this, kOverlayStepTimeoutMs,
                                                      OverlayStepTimer);

    // Idle: the popup closes and the box shows the device value.
    connect(m_idle, SIGNAL(entered()), box, SLOT(closeOverlay()));
    connect(m_idle, SIGNAL(entered()), box, SLOT(updateSpinBoxValue()));
    // Focus or the mouse entering the box is enough to open the popup; without a step it closes
    // again when the timer runs out.
    connect(addTypedTransition(m_idle, FocusInOrEnter, m_stepping), SIGNAL(triggered()), box,
            SLOT(openOverlay()));
    connect(addTypedTransition(m_idle, Step, m_stepping), SIGNAL(triggered()), box,
            SLOT(openOverlay()));
    connect(addTypedTransition(m_idle, OtherKey, m_editing), SIGNAL(triggered()), box,
            SLOT(openOverlay()));
    connect(addTypedTransition(m_idle, DeviceValue, nullptr), SIGNAL(triggered()), box,
            SLOT(updateSpinBoxValue()));

    // Stepping: the popup shows the device value; back to Idle 1 s after the
    // last step.
    connect(m_stepping, SIGNAL(entered()), m_stepSender, SLOT(start()));
    addTypedTransition(m_stepping, OtherKey, m_editing);
    addTypedTransition(m_stepping, EscapeKey, m_idle);
    addTypedTransition(m_stepping, FocusOutOrLeave, m_idle);
    addTypedTransition(m_stepping, OverlayStepTimer, m_idle);
    connect(addTypedTransition(m_stepping, Step, nullptr), SIGNAL(triggered()), m_stepSender,
            SLOT(start()));
    // Only the popup follows the device; the stepped value in the box stays until Idle.
    connect(addTypedTransition(m_stepping, DeviceValue, nullptr), SIGNAL(triggered()), box,
            SLOT(updateOverlayValue()));

    // Editing: the popup shows the device value until editing ends.
    addTypedTransition(m_editing, EditingFinished, m_idle);
    addTypedTransition(m_editing, EscapeKey, m_idle);
    addTypedTransition(m_editing, Step, m_stepping);
    connect(addTypedTransition(m_editing, DeviceValue, nullptr), SIGNAL(triggered()), box,
            SLOT(updateOverlayValue()));
}

void SpinBoxStateMachine::postTransition(int transitionType)
{
    // A machine that is not running takes no events. As start() completes only in the event loop,
    // events before that are dropped.
    if (transitionType == NoTransition || !isRunning())
        return;
    postEvent(new SpinBoxStateMachineTransitionEvent(transitionType), NormalPriority);
}

// Ends the machine when it is next in Idle, so that an entry in progress can be completed first.
// The added transition leads to Final, and the finished signal then makes the box build a new
// machine. The flag keeps a second request from adding another transition.
void SpinBoxStateMachine::requestFinish()
{
    if (m_finishRequested)
        return;
    m_finishRequested = true;
    auto *transition = new UnconditionalTransition();
    transition->setTargetState(m_final);
    m_idle->addTransition(transition);
    // Let a machine that waits in Idle evaluate its transitions now; the
    // event itself matches no transition.
    if (isRunning())
        postEvent(new QEvent(QEvent::None), NormalPriority);
}

QString SpinBoxStateMachine::activeStateName() const
{
    if (!isRunning())
        return QString();
    const QSet<QAbstractState *> active = configuration();
    // The graphs are flat, so at most one state is active and the order of the set does not
    // matter.
    for (QAbstractState *state : active) {
        if (state != this)
            return state->objectName();
    }
    return QString();
}

int SpinBoxStateMachine::transitionTypeForEvent(const QEvent *event)
{
    if (!event)
        return NoTransition;
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::Enter:
        return FocusInOrEnter;
    case QEvent::FocusOut:
    case QEvent::Leave:
        return FocusOutOrLeave;
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        return Step;
    case QEvent::KeyPress:
        switch (static_cast<const QKeyEvent *>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return Step;
        case Qt::Key_Escape:
            return EscapeKey;
        // Left and Right move the cursor to another digit and must not start editing.
        case Qt::Key_Left:
        case Qt::Key_Right:
            return NoTransition;
        // Other keys count as typing, Return included; the editingFinished that Return causes then
        // leads out of Editing.
        default:
            return OtherKey;
        }
    default:
        return NoTransition;
    }
}
