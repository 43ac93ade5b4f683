/*
 * Common logic of the two-state switches, which mediates between user clicks and device answers. A
 * click goes out as valueChanged and starts a timer. Device values go to m_delayer together with
 * whether that timer runs, and it tells whether to show them now; when the timer expires, the
 * delayer may name a value to show. Such values reach the button through setValueShown, which does
 * not count as a user change.
 */
#include "MelixWidgets/melixswitchbase.h"

#include "MelixWidgets/melixcheckbox.h"
#include "MelixWidgets/melixtogglebutton.h"

#include <QSignalBlocker>

template <typename Derived, typename Button>
MelixSwitchBase<Derived, Button>::MelixSwitchBase(QWidget *parent, ErrorDisplay errorDisplay)
    : Button(parent)
    , ConnectionSpecificationParameterWidgetInterface(1)
    , WidgetBasicActionsForParameterStatesInterface(this)
    , m_errorDisplay(errorDisplay)
{
    addConnectionSignature("2valueChanged(bool)");
    addConnectionSignature("1setValue(bool, QDateTime, melix::NexalRequestError)");
    addConnectionSignature("1parameterStateChanged(MelixObjectParameterStates::State)");
    // A read-only switch is greyed out.
    setReadOnlyActions(WidgetBasicActions::DISABLE);

    m_delayTimer.setSingleShot(true);
    m_delayTimer.setInterval(DeviceEchoDelayer<bool>::kDelayMs);
    QObject::connect(&m_delayTimer, &QTimer::timeout, this, &MelixSwitchBase::_delayerTimerFired);
    // The toggled signal also fires for setChecked calls from the program, which count as user
    // changes unless signals are blocked.
    QObject::connect(this, &QAbstractButton::toggled, this, &MelixSwitchBase::_toggledSlot);
}

template <typename Derived, typename Button>
MelixSwitchBase<Derived, Button>::~MelixSwitchBase() = default;

template <typename Derived, typename Button>
ConnectionSpecs MelixSwitchBase<Derived, Button>::ConSpecs()
{
    return connectionSpecs();
}

template <typename Derived, typename Button>
bool MelixSwitchBase<Derived, Button>::melixObjectActive()
{
    return this->isVisible();
}

template <typename Derived, typename Button>
void MelixSwitchBase<Derived, Button>::setValue(bool value, QDateTime timestamp,
                                                melix::NexalRequestError error)
{
    Q_UNUSED(timestamp)
    const bool delaying = m_delayTimer.isActive();
    // A negative code is an error. The delayer is told of it in either display mode; ShowUnchecked
    // also unchecks the button at once, even during the delay.
    if (error.code() >= 0) {
        if (m_delayer.deviceValue(value, delaying))
            setValueShown(value);
        return;
    }
    m_delayer.deviceError(delaying);
    if (m_errorDisplay == ErrorDisplay::ShowUnchecked)
        setValueShown(false);
}

// Sets the button without reporting a user change: with signals blocked, toggled does not reach
// _toggledSlot, so the device's own value is not sent back.
template <typename Derived, typename Button>
void MelixSwitchBase<Derived, Button>::setValueShown(bool value)
{
    {
        const QSignalBlocker blocker(this);
        this->setChecked(value);
    }
    // Outside the inner scope, since the blocker would swallow this signal too.
    emit static_cast<Derived *>(this)->valueShownChanged(value);
}

template <typename Derived, typename Button>
void MelixSwitchBase<Derived, Button>::parameterStateChanged(
    MelixObjectParameterStates::State state)
{
    performActionsForState(int(state));
}

template <typename Derived, typename Button>
void MelixSwitchBase<Derived, Button>::resetInitialState()
{
    setValueShown(m_initialValue);
}

template <typename Derived, typename Button>
void MelixSwitchBase<Derived, Button>::setCurrentAsInitialState()
{
    m_initialValue = this->isChecked();
}

template <typename Derived, typename Button>
void MelixSwitchBase<Derived, Button>::showEvent(QShowEvent *event)
{
    Button::showEvent(event);
    emit static_cast<Derived *>(this)->activateMelixObject();
}

template <typename Derived, typename Button>
void MelixSwitchBase<Derived, Button>::hideEvent(QHideEvent *event)
{
    Button::hideEvent(event);
    emit static_cast<Derived *>(this)->deactivateMelixObject();
}

template <typename Derived, typename Button>
void MelixSwitchBase<Derived, Button>::_toggledSlot(bool checked)
{
    // The delayer and the timer are set before valueChanged goes out, so a receiver that answers
    // at once through setValue already finds the delay active. Each further toggle restarts the
    // full interval.
    m_delayer.userChanged();
    m_delayTimer.start();
    emit static_cast<Derived *>(this)->valueChanged(checked);
    emit static_cast<Derived *>(this)->valueShownChanged(checked);
}

template <typename Derived, typename Button>
void MelixSwitchBase<Derived, Button>::_delayerTimerFired()
{
    bool show = false;
    // Without a value to show, the button stays as it is.
    if (m_delayer.expired(&show))
        setValueShown(show);
}

template class MelixSwitchBase<MelixCheckBox, QCheckBox>;
template class MelixSwitchBase<MelixToggleButton, QPushButton>;
