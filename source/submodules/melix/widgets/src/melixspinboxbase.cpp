/*
 * Shared behaviour of the int and double spin boxes: digit-wise stepping, and a choice between
 * what the user enters and what the device reports. Events of the box go first to the digit cursor
 * and then, as transition types, to a state machine, which calls back through slots to show the
 * device value in the box or in the popup. Device values are only stored on arrival; the machine's
 * state decides when they appear. Derived must call startValueEntry from its own constructor and
 * supplies stepDigit and the signals.
 */
#include "MelixWidgets/melixspinboxbase.h"

#include "MelixWidgets/melixdoublespinbox.h"
#include "MelixWidgets/melixspinbox.h"
#include "MelixWidgets/melixspinboxpopup.h"
#include "MelixWidgets/spinboxdigitcursor.h"

#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include <type_traits>

namespace {

// The binding signatures of a box with values of type Value.
template <typename Value>
struct SpinBoxSignatures;

template <>
struct SpinBoxSignatures<int>
{
    // A leading 2 marks a signal and a leading 1 a slot, the encoding of Qt's SIGNAL and SLOT
    // macros. The argument types are matched as text.
    static constexpr const char *valueChanged = "2valueChanged(int)";
    static constexpr const char *setValue = "1nexalSetValue(int, QDateTime, melix::NexalRequestError)";
};

template <>
struct SpinBoxSignatures<double>
{
    static constexpr const char *valueChanged = "2valueChanged(double)";
    static constexpr const char *setValue =
        "1nexalSetValue(double, QDateTime, melix::NexalRequestError)";
};

} // namespace

// One flag per instantiation: the int boxes share one, the double boxes another.
template <typename Derived, typename Box, typename Value>
bool MelixSpinBoxBase<Derived, Box, Value>::s_adjustPaddingOnReadOnly = false;

template <typename Derived, typename Box, typename Value>
MelixSpinBoxBase<Derived, Box, Value>::MelixSpinBoxBase(QWidget *parent, bool valuePopupEnabled,
                                                        int decimals, Value minimum,
                                                        Value maximum)
    : Box(parent)
    , ConnectionSpecificationParameterWidgetInterface(1)
    , WidgetAdvancedActionsForParameterStatesInterface(this)
{
    m_popup = new MelixSpinboxPopup(this);
    m_digitCursor.reset(new SpinBoxDigitCursor(this, this->lineEdit()));
    m_valuePopupEnabled = valuePopupEnabled;
    addConnectionSignature(SpinBoxSignatures<Value>::valueChanged);
    addConnectionSignature(SpinBoxSignatures<Value>::setValue);
    addConnectionSignature("1parameterStateChanged(MelixObjectParameterStates::State)");

    // Without this, typing 125 would emit valueChanged for 1, 12 and 125 instead of once at the
    // end.
    this->setKeyboardTracking(false);
    this->setFocusPolicy(Qt::WheelFocus);
    if constexpr (std::is_floating_point<Value>::value) {
        // The decimals first: every setDecimals rounds both limits again, and
        // rounding the largest double to text is slow.
        this->setDecimals(decimals);
    } else {
        Q_UNUSED(decimals)
    }
    this->setRange(minimum, maximum);
    this->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QObject::connect(this, &QAbstractSpinBox::editingFinished, this,
                     &MelixSpinBoxBase::_editingFinished);
}

// Second step of construction, for the derived constructor. The machine connects to the box's
// slots by name, so Derived's meta-object must be in place; the filter lets the digit cursor see
// clicks that go to the line edit.
template <typename Derived, typename Box, typename Value>
void MelixSpinBoxBase<Derived, Box, Value>::startValueEntry()
{
    buildStateMachine();
    this->lineEdit()->installEventFilter(this);
}

template <typename Derived, typename Box, typename Value>
MelixSpinBoxBase<Derived, Box, Value>::~MelixSpinBoxBase() = default;

template <typename Derived, typename Box, typename Value>
ConnectionSpecs MelixSpinBoxBase<Derived, Box, Value>::ConSpecs()
{
    return connectionSpecs();
}

template <typename Derived, typename Box, typename Value>
bool MelixSpinBoxBase<Derived, Box, Value>::melixObjectActive()
{
    return this->isVisible();
}

template <typename Derived, typename Box, typename Value>
QString MelixSpinBoxBase<Derived, Box, Value>::documentationInfoText() const
{
    return QStringLiteral("Parameter: %1").arg(nexalObjectName());
}

// The running machine keeps its graph until it reaches Idle, so a change does not cut off an entry
// in progress. _stateMachineFinished then builds the graph for the latest flag.
template <typename Derived, typename Box, typename Value>
void MelixSpinBoxBase<Derived, Box, Value>::setValuePopupEnabled(bool enabled)
{
    if (enabled == m_valuePopupEnabled)
        return;
    m_valuePopupEnabled = enabled;
    if (m_stateMachine)
        m_stateMachine->requestFinish();
}

template <typename Derived, typename Box, typename Value>
void MelixSpinBoxBase<Derived, Box, Value>::setAdjustPaddingOnReadOnly(bool adjust)
{
    s_adjustPaddingOnReadOnly = adjust;
}

template <typename Derived, typename Box, typename Value>
bool MelixSpinBoxBase<Derived, Box, Value>::adjustPaddingOnReadOnly()
{
    return s_adjustPaddingOnReadOnly;
}

// Replaces the stock step: the digit cursor supplies the digit, stepDigit sets the value, and the
// cursor is put back because the new text may have another length. From 99 with the cursor behind
// the last 9, up gives 100 and the cursor stands behind the last 0.
template <typename Derived, typename Box, typename Value>
void MelixSpinBoxBase<Derived, Box, Value>::stepBy(int steps)
{
    if (steps == 0)
        return;
    int power = 0;
    int mode = 0;
    // No digit is known, for example with the cursor in the suffix, so the value stays.
    if (!m_digitCursor->takeStepStart(&power, &mode))
        return;
    // Only the sign of the count counts: PageUp, PageDown and several wheel
    // notches step one unit of the digit like Up and Down.
    if (static_cast<Derived *>(this)->stepDigit(power, steps > 0))
        m_digitCursor->placeCursorOnDigit(power, mode);
}

// Entry point for device answers. A negative error code leaves the last device value in place;
// otherwise the value is stored before the transition is posted, because the slots that the
// machine runs later read m_deviceValue.
template <typename Derived, typename Box, typename Value>
void MelixSpinBoxBase<Derived, Box, Value>::nexalSetValue(Value value, QDateTime timestamp,
                                                          melix::NexalRequestError error)
{
    Q_UNUSED(timestamp)
    if (error.code() >= 0) {
        m_deviceValue = value;
        m_deviceValueValid = true;
        postTransition(SpinBoxStateMachine::DeviceValue);
    } else {
        postTransition(SpinBoxStateMachine::DeviceError);
    }
}

template <typename Derived, typename Box, typename Value>
void MelixSpinBoxBase<Derived, Box, Value>::nexalSetOnlyValue(Value value)
{
    nexalSetValue(value, QDateTime(), melix::NexalRequestError());
}

template <typename Derived, typename Box, typename Value>
void MelixSpinBoxBase<Derived, Box, Value>::openOverlay()
{
    if (m_popup->isOpen())
        return;
    m_popup->openOverlay(this->textFromValue(m_deviceValue));
}

template <typename Derived, typename Box, typename Value>
void MelixSpinBoxBase<Derived, Box, Value>::closeOverlay()
{
    m_popup->closeOverlay();
}

// Puts the device value into the box, replacing what was typed or stepped. The digit at the cursor
// is read first, since setValue rewrites the text. Until a first device value has arrived the box
// keeps its own.
template <typename Derived, typename Box, typename Value>
void MelixSpinBoxBase<Derived, Box, Value>::updateSpinBoxValue()
{
    int power = 0;
    int mode = 0;
    const bool onDigit = m_digitCursor->digitAtCursor(&power, &mode);
    if (m_deviceValueValid) {
        // Keeps the device value from going out through valueChanged as if the user had entered
        // it.
        const QSignalBlocker blocker(this);
        this->setValue(m_deviceValue);
    }
    if (onDigit)
        m_digitCursor->placeCursorOnDigit(power, mode);
}

template <typename Derived, typename Box, typename Value>
void MelixSpinBoxBase<Derived, Box, Value>::updateOverlayValue()
{
    m_popup->setText(this->textFromValue(m_deviceValue));
}

template <typename Derived, typename Box, typename Value>
void MelixSpinBoxBase<Derived, Box, Value>::setReadOnlyBehaviour(bool readonly)
{
    this->setReadOnly(readonly);
    if (s_adjustPaddingOnReadOnly) {
        this->setStyleSheet(readonly ? QStringLiteral("padding-right: 20px")
                                     : QStringLiteral("padding-right: 0px"));
        this->setButtonSymbols(readonly ? QAbstractSpinBox::NoButtons
                                        : QAbstractSpinBox::UpDownArrows);
    }
}

template <typename Derived, typename Box, typename Value>
void MelixSpinBoxBase<Derived, Box, Value>::parameterStateChanged(
    MelixObjectParameterStates::State state)
{
    performActionsForState(int(state));
}

// Takes the path of a device value, so the machine decides when it is shown.
template <typename Derived, typename Box, typename Value>
void MelixSpinBoxBase<Derived, Box, Value>::resetInitialState()
{
    nexalSetOnlyValue(m_initialValue);
}

template <typename Derived, typename Box, typename Value>
void MelixSpinBoxBase<Derived, Box, Value>::setCurrentAsInitialState()
{
    m_initialValue = this->value();
}

template <typename Derived, typename Box, typename Value>
bool MelixSpinBoxBase<Derived, Box, Value>::event(QEvent *event)
{
    // The constructor makes the popup, a child of this box, before the digit cursor, so an event
    // can arrive while the cursor is still null.
    if (!m_digitCursor)
        return Box::event(event);
    if (!m_digitCursor->preprocessBoxEvent(event)) {
        // A wheel over a box without focus belongs to the parents (an
        // enclosing scroll area scrolls); the value stays.
        event->ignore();
        return false;
    }
    // Posting only queues the transition: the box handles the event first, so a step has changed
    // the value before the machine reacts.
    postTransition(SpinBoxStateMachine::transitionTypeForEvent(event));
    return Box::event(event);
}

template <typename Derived, typename Box, typename Value>
bool MelixSpinBoxBase<Derived, Box, Value>::eventFilter(QObject *watched, QEvent *event)
{
    // Clicks into the text reach the line edit and not event(), yet they decide which digit the
    // next step takes.
    if (m_digitCursor && watched == this->lineEdit())
        m_digitCursor->preprocessLineEditEvent(event);
    return Box::eventFilter(watched, event);
}

template <typename Derived, typename Box, typename Value>
void MelixSpinBoxBase<Derived, Box, Value>::showEvent(QShowEvent *event)
{
    Box::showEvent(event);
    emit static_cast<Derived *>(this)->activateMelixObject();
}

template <typename Derived, typename Box, typename Value>
void MelixSpinBoxBase<Derived, Box, Value>::hideEvent(QHideEvent *event)
{
    Box::hideEvent(event);
    emit static_cast<Derived *>(this)->deactivateMelixObject();
}

template <typename Derived, typename Box, typename Value>
void MelixSpinBoxBase<Derived, Box, Value>::_stateMachineFinished()
{
    // Deleted later, as the machine is still emitting finished when this runs.
    if (SpinBoxStateMachine *finished = qobject_cast<SpinBoxStateMachine *>(this->sender()))
        finished->deleteLater();
    buildStateMachine();
}

template <typename Derived, typename Box, typename Value>
void MelixSpinBoxBase<Derived, Box, Value>::_editingFinished()
{
    postTransition(SpinBoxStateMachine::EditingFinished);
}

template <typename Derived, typename Box, typename Value>
void MelixSpinBoxBase<Derived, Box, Value>::buildStateMachine()
{
    m_stateMachine = new SpinBoxStateMachine(this, m_valuePopupEnabled);
    QObject::connect(m_stateMachine, &QState::finished, this,
                     &MelixSpinBoxBase::_stateMachineFinished);
    m_stateMachine->start();
}

template <typename Derived, typename Box, typename Value>
void MelixSpinBoxBase<Derived, Box, Value>::postTransition(int transitionType)
{
    // No machine exists until startValueEntry, and events before that are dropped.
    if (m_stateMachine)
        m_stateMachine->postTransition(transitionType);
}

// The member definitions live in this source, so other code can use just the types instantiated
// here.
template class MelixSpinBoxBase<MelixSpinBox, QSpinBox, int>;
template class MelixSpinBoxBase<MelixDoubleSpinBox, QDoubleSpinBox, double>;
