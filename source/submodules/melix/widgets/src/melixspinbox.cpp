#include "MelixWidgets/melixspinbox.h"

#include "MelixWidgets/melixspinboxpopup.h"
#include "MelixWidgets/spinboxdigitcursor.h"
#include "MelixWidgets/spinboxstatemachine.h"

#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include <limits>

bool MelixSpinBox::s_adjustPaddingOnReadOnly = false;

MelixSpinBox::MelixSpinBox(QWidget *parent, bool valuePopupEnabled)
    : QSpinBox(parent)
    , ConnectionSpecificationParameterWidgetInterface(1)
    , WidgetAdvancedActionsForParameterStatesInterface(this)
{
    m_popup = new MelixSpinboxPopup(this);
    m_digitCursor.reset(new SpinBoxDigitCursor(this, lineEdit()));
    m_valuePopupEnabled = valuePopupEnabled;
    addConnectionSignature("2valueChanged(int)");
    addConnectionSignature("1nexalSetValue(int, QDateTime, melix::NexalRequestError)");
    addConnectionSignature("1parameterStateChanged(MelixObjectParameterStates::State)");

    setKeyboardTracking(false);
    setFocusPolicy(Qt::WheelFocus);
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QAbstractSpinBox::editingFinished, this, &MelixSpinBox::_editingFinished);
    buildStateMachine();
    lineEdit()->installEventFilter(this);
}

MelixSpinBox::~MelixSpinBox() = default;

ConnectionSpecs MelixSpinBox::ConSpecs()
{
    return connectionSpecs();
}

bool MelixSpinBox::melixObjectActive()
{
    return isVisible();
}

QString MelixSpinBox::documentationInfoText() const
{
    return QStringLiteral("Parameter: %1").arg(nexalObjectName());
}

void MelixSpinBox::setValuePopupEnabled(bool enabled)
{
    if (enabled == m_valuePopupEnabled)
        return;
    m_valuePopupEnabled = enabled;
    if (m_stateMachine)
        m_stateMachine->requestFinish();
}

uint MelixSpinBox::defaultCursorPosition() const
{
    return uint(m_digitCursor->defaultDigitPower());
}

void MelixSpinBox::setDefaultCursorPosition(uint power)
{
    // Powers beyond the int range have no digit to step.
    m_digitCursor->setDefaultDigitPower(int(qMin<uint>(power, uint(std::numeric_limits<int>::max()))));
}

#define MELIX_ACTIONS_PROPERTY(getter, setter, word, setWord)                                    \
    WidgetAdvancedActions::Actions MelixSpinBox::getter() const                            \
    {                                                                                            \
        return WidgetAdvancedActions::Actions(word());                                           \
    }                                                                                            \
    void MelixSpinBox::setter(WidgetAdvancedActions::Actions actions)                      \
    {                                                                                            \
        setWord(int(actions));                                                                   \
    }

MELIX_ACTIONS_PROPERTY(integrationFailedActionsProperty, setIntegrationFailedActionsProperty,
                       integrationFailedActions, setIntegrationFailedActions)
MELIX_ACTIONS_PROPERTY(disconnectedActionsProperty, setDisconnectedActionsProperty,
                       disconnectedActions, setDisconnectedActions)
MELIX_ACTIONS_PROPERTY(noAccessActionsProperty, setNoAccessActionsProperty, noAccessActions,
                       setNoAccessActions)
MELIX_ACTIONS_PROPERTY(readOnlyActionsProperty, setReadOnlyActionsProperty, readOnlyActions,
                       setReadOnlyActions)
MELIX_ACTIONS_PROPERTY(readWriteActionsProperty, setReadWriteActionsProperty, readWriteActions,
                       setReadWriteActions)

#undef MELIX_ACTIONS_PROPERTY

void MelixSpinBox::setAdjustPaddingOnReadOnly(bool adjust)
{
    s_adjustPaddingOnReadOnly = adjust;
}

bool MelixSpinBox::adjustPaddingOnReadOnly()
{
    return s_adjustPaddingOnReadOnly;
}

void MelixSpinBox::stepBy(int steps)
{
    if (steps == 0)
        return;
    int power = 0;
    int mode = 0;
    if (!m_digitCursor->takeStepStart(&power, &mode))
        return;
    bool parsed = false;
    qint64 current = locale().toInt(cleanText(), &parsed);
    if (!parsed)
        current = value();
    // 10^p for p from the start power down to the units; a power whose unit
    // leaves the int range gives no candidate.
    for (int p = power; p >= 0; --p) {
        if (p > 10)
            continue;
        qint64 unit = 1;
        for (int i = 0; i < p; ++i)
            unit *= 10;
        const qint64 candidate = steps > 0 ? current + unit : current - unit;
        if (candidate >= minimum() && candidate <= maximum()) {
            setValue(int(candidate));
            m_digitCursor->placeCursorOnDigit(power, mode);
            return;
        }
    }
}

void MelixSpinBox::nexalSetValue(int value, QDateTime timestamp,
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

void MelixSpinBox::nexalSetOnlyValue(int value)
{
    nexalSetValue(value, QDateTime(), melix::NexalRequestError());
}

void MelixSpinBox::openOverlay()
{
    if (m_popup->isOpen())
        return;
    m_popup->openOverlay(textFromValue(m_deviceValue));
}

void MelixSpinBox::closeOverlay()
{
    m_popup->closeOverlay();
}

void MelixSpinBox::updateSpinBoxValue()
{
    int power = 0;
    int mode = 0;
    const bool onDigit = m_digitCursor->digitAtCursor(&power, &mode);
    if (m_deviceValueValid) {
        const QSignalBlocker blocker(this);
        setValue(m_deviceValue);
    }
    if (onDigit)
        m_digitCursor->placeCursorOnDigit(power, mode);
}

void MelixSpinBox::updateOverlayValue()
{
    m_popup->setText(textFromValue(m_deviceValue));
}

void MelixSpinBox::setReadOnlyBehaviour(bool readonly)
{
    setReadOnly(readonly);
    if (s_adjustPaddingOnReadOnly) {
        setStyleSheet(readonly ? QStringLiteral("padding-right: 20px")
                               : QStringLiteral("padding-right: 0px"));
        setButtonSymbols(readonly ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
    }
}

void MelixSpinBox::parameterStateChanged(MelixObjectParameterStates::State state)
{
    performActionsForState(int(state));
}

void MelixSpinBox::resetInitialState()
{
    nexalSetOnlyValue(m_initialValue);
}

void MelixSpinBox::setCurrentAsInitialState()
{
    m_initialValue = value();
}

bool MelixSpinBox::event(QEvent *event)
{
    if (!m_digitCursor)
        return QSpinBox::event(event);
    if (!m_digitCursor->preprocessBoxEvent(event)) {
        // A wheel over a box without focus belongs to the parents (an
        // enclosing scroll area scrolls); the value stays.
        event->ignore();
        return false;
    }
    postTransition(SpinBoxStateMachine::transitionTypeForEvent(event));
    return QSpinBox::event(event);
}

bool MelixSpinBox::eventFilter(QObject *watched, QEvent *event)
{
    if (m_digitCursor && watched == lineEdit())
        m_digitCursor->preprocessLineEditEvent(event);
    return QSpinBox::eventFilter(watched, event);
}

void MelixSpinBox::showEvent(QShowEvent *event)
{
    QSpinBox::showEvent(event);
    emit activateMelixObject();
}

void MelixSpinBox::hideEvent(QHideEvent *event)
{
    QSpinBox::hideEvent(event);
    emit deactivateMelixObject();
}

void MelixSpinBox::_stateMachineFinished()
{
    if (SpinBoxStateMachine *finished = qobject_cast<SpinBoxStateMachine *>(sender()))
        finished->deleteLater();
    buildStateMachine();
}

void MelixSpinBox::_editingFinished()
{
    postTransition(SpinBoxStateMachine::EditingFinished);
}

void MelixSpinBox::buildStateMachine()
{
    m_stateMachine = new SpinBoxStateMachine(this, m_valuePopupEnabled);
    connect(m_stateMachine, &QState::finished, this, &MelixSpinBox::_stateMachineFinished);
    m_stateMachine->start();
}

void MelixSpinBox::postTransition(int transitionType)
{
    if (m_stateMachine)
        m_stateMachine->postTransition(transitionType);
}
