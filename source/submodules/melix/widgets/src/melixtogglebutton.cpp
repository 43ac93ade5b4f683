#include "MelixWidgets/melixtogglebutton.h"

#include <QSignalBlocker>

MelixToggleButton::MelixToggleButton(QWidget *parent)
    : QPushButton(parent)
    , ConnectionSpecificationParameterWidgetInterface(1)
    , WidgetBasicActionsForParameterStatesInterface(this)
{
    addConnectionSignature("2valueChanged(bool)");
    addConnectionSignature("1setValue(bool, QDateTime, melix::NexalRequestError)");
    addConnectionSignature("1parameterStateChanged(MelixObjectParameterStates::State)");
    // A read-only switch is greyed out.
    setReadOnlyActions(WidgetBasicActions::DISABLE);

    setCheckable(true);
    setText(QStringLiteral("label"));
    m_delayTimer.setSingleShot(true);
    m_delayTimer.setInterval(DeviceEchoDelayer<bool>::kDelayMs);
    connect(&m_delayTimer, &QTimer::timeout, this, &MelixToggleButton::_delayerTimerFired);
    connect(this, &QAbstractButton::toggled, this, &MelixToggleButton::_toggledSlot);
}

MelixToggleButton::~MelixToggleButton() = default;

ConnectionSpecs MelixToggleButton::ConSpecs()
{
    return connectionSpecs();
}

bool MelixToggleButton::melixObjectActive()
{
    return isVisible();
}

QString MelixToggleButton::documentationInfoText() const
{
    return QStringLiteral("Parameter: %1").arg(nexalObjectName());
}

void MelixToggleButton::setValue(bool value, QDateTime timestamp, melix::NexalRequestError error)
{
    Q_UNUSED(timestamp)
    const bool delaying = m_delayTimer.isActive();
    if (error.code() >= 0) {
        if (m_delayer.deviceValue(value, delaying))
            setValueShown(value);
        return;
    }
    m_delayer.deviceError(delaying);
    // The state of the switch is unknown: it shows off.
    setValueShown(false);
}

void MelixToggleButton::setValueShown(bool value)
{
    {
        const QSignalBlocker blocker(this);
        setChecked(value);
    }
    emit valueShownChanged(value);
}

void MelixToggleButton::parameterStateChanged(MelixObjectParameterStates::State state)
{
    performActionsForState(int(state));
}

void MelixToggleButton::resetInitialState()
{
    setValueShown(m_initialValue);
}

void MelixToggleButton::setCurrentAsInitialState()
{
    m_initialValue = isChecked();
}

void MelixToggleButton::showEvent(QShowEvent *event)
{
    QPushButton::showEvent(event);
    emit activateMelixObject();
}

void MelixToggleButton::hideEvent(QHideEvent *event)
{
    QPushButton::hideEvent(event);
    emit deactivateMelixObject();
}

void MelixToggleButton::_toggledSlot(bool checked)
{
    m_delayer.userChanged();
    m_delayTimer.start();
    emit valueChanged(checked);
    emit valueShownChanged(checked);
}

void MelixToggleButton::_delayerTimerFired()
{
    bool show = false;
    if (m_delayer.expired(&show))
        setValueShown(show);
}
