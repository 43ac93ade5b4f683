#include "MelixWidgets/melixcheckbox.h"

#include <QSignalBlocker>

MelixCheckBox::MelixCheckBox(QWidget *parent)
    : QCheckBox(parent)
    , ConnectionSpecificationParameterWidgetInterface(1)
    , WidgetBasicActionsForParameterStatesInterface(this)
{
    addConnectionSignature("2valueChanged(bool)");
    addConnectionSignature("1setValue(bool, QDateTime, melix::NexalRequestError)");
    addConnectionSignature("1parameterStateChanged(MelixObjectParameterStates::State)");
    // A read-only box is greyed out.
    setReadOnlyActions(WidgetBasicActions::DISABLE);

    m_delayTimer.setSingleShot(true);
    m_delayTimer.setInterval(DeviceEchoDelayer<bool>::kDelayMs);
    connect(&m_delayTimer, &QTimer::timeout, this, &MelixCheckBox::_delayerTimerFired);
    connect(this, &QAbstractButton::toggled, this, &MelixCheckBox::_toggledSlot);
}

MelixCheckBox::~MelixCheckBox() = default;

ConnectionSpecs MelixCheckBox::ConSpecs()
{
    return connectionSpecs();
}

bool MelixCheckBox::melixObjectActive()
{
    return isVisible();
}

QString MelixCheckBox::documentationInfoText() const
{
    return QStringLiteral("Parameter: %1").arg(nexalObjectName());
}

void MelixCheckBox::setValue(bool value, QDateTime timestamp, melix::NexalRequestError error)
{
    Q_UNUSED(timestamp)
    const bool delaying = m_delayTimer.isActive();
    if (error.code() >= 0) {
        if (m_delayer.deviceValue(value, delaying))
            setValueShown(value);
        return;
    }
    m_delayer.deviceError(delaying);
}

void MelixCheckBox::setValueShown(bool value)
{
    {
        const QSignalBlocker blocker(this);
        setChecked(value);
    }
    emit valueShownChanged(value);
}

void MelixCheckBox::parameterStateChanged(MelixObjectParameterStates::State state)
{
    performActionsForState(int(state));
}

void MelixCheckBox::resetInitialState()
{
    setValueShown(m_initialValue);
}

void MelixCheckBox::setCurrentAsInitialState()
{
    m_initialValue = isChecked();
}

void MelixCheckBox::showEvent(QShowEvent *event)
{
    QCheckBox::showEvent(event);
    emit activateMelixObject();
}

void MelixCheckBox::hideEvent(QHideEvent *event)
{
    QCheckBox::hideEvent(event);
    emit deactivateMelixObject();
}

void MelixCheckBox::_toggledSlot(bool checked)
{
    m_delayer.userChanged();
    m_delayTimer.start();
    emit valueChanged(checked);
    emit valueShownChanged(checked);
}

void MelixCheckBox::_delayerTimerFired()
{
    bool show = false;
    if (m_delayer.expired(&show))
        setValueShown(show);
}
