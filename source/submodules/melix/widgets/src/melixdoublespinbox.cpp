#include "MelixWidgets/melixdoublespinbox.h"

#include "MelixWidgets/melixspinboxpopup.h"
#include "MelixWidgets/spinboxdigitcursor.h"
#include "MelixWidgets/spinboxstatemachine.h"

#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include <cmath>
#include <limits>

bool MelixDoubleSpinBox::s_adjustPaddingOnReadOnly = false;

MelixDoubleSpinBox::MelixDoubleSpinBox(QWidget *parent, bool valuePopupEnabled)
    : MelixDoubleSpinBox(parent, valuePopupEnabled, DefaultDecimals)
{
}

MelixDoubleSpinBox::MelixDoubleSpinBox(QWidget *parent, bool valuePopupEnabled, int decimals)
    : MelixDoubleSpinBox(parent, valuePopupEnabled, decimals, -std::numeric_limits<double>::max(),
                         std::numeric_limits<double>::max())
{
}

MelixDoubleSpinBox::MelixDoubleSpinBox(QWidget *parent, bool valuePopupEnabled, int decimals,
                                       double minimum, double maximum)
    : QDoubleSpinBox(parent)
    , ConnectionSpecificationParameterWidgetInterface(1)
    , WidgetAdvancedActionsForParameterStatesInterface(this)
{
    m_valuePopupEnabled = valuePopupEnabled;
    setUp(decimals, minimum, maximum);
}

void MelixDoubleSpinBox::setUp(int decimals, double minimum, double maximum)
{
    m_popup = new MelixSpinboxPopup(this);
    m_digitCursor.reset(new SpinBoxDigitCursor(this, lineEdit()));
    addConnectionSignature("2valueChanged(double)");
    addConnectionSignature("1nexalSetValue(double, QDateTime, melix::NexalRequestError)");
    addConnectionSignature("1parameterStateChanged(MelixObjectParameterStates::State)");

    setKeyboardTracking(false);
    setFocusPolicy(Qt::WheelFocus);
    // The decimals first: every setDecimals rounds both limits again, and
    // rounding the largest double to text is slow.
    setDecimals(decimals);
    setRange(minimum, maximum);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QAbstractSpinBox::editingFinished, this, &MelixDoubleSpinBox::_editingFinished);
    buildStateMachine();
    lineEdit()->installEventFilter(this);
}

MelixDoubleSpinBox::~MelixDoubleSpinBox() = default;

ConnectionSpecs MelixDoubleSpinBox::ConSpecs()
{
    return connectionSpecs();
}

bool MelixDoubleSpinBox::melixObjectActive()
{
    return isVisible();
}

QString MelixDoubleSpinBox::documentationInfoText() const
{
    return QStringLiteral("Parameter: %1").arg(nexalObjectName());
}

void MelixDoubleSpinBox::setValuePopupEnabled(bool enabled)
{
    if (enabled == m_valuePopupEnabled)
        return;
    m_valuePopupEnabled = enabled;
    if (m_stateMachine)
        m_stateMachine->requestFinish();
}

int MelixDoubleSpinBox::defaultCursorPosition() const
{
    return m_digitCursor->defaultDigitPower();
}

void MelixDoubleSpinBox::setDefaultCursorPosition(int power)
{
    m_digitCursor->setDefaultDigitPower(power);
}

#define MELIX_ACTIONS_PROPERTY(getter, setter, word, setWord)                                    \
    WidgetAdvancedActions::Actions MelixDoubleSpinBox::getter() const                            \
    {                                                                                            \
        return WidgetAdvancedActions::Actions(word());                                           \
    }                                                                                            \
    void MelixDoubleSpinBox::setter(WidgetAdvancedActions::Actions actions)                      \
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

void MelixDoubleSpinBox::setAdjustPaddingOnReadOnly(bool adjust)
{
    s_adjustPaddingOnReadOnly = adjust;
}

bool MelixDoubleSpinBox::adjustPaddingOnReadOnly()
{
    return s_adjustPaddingOnReadOnly;
}

void MelixDoubleSpinBox::stepBy(int steps)
{
    if (steps == 0)
        return;
    int power = 0;
    int mode = 0;
    if (!m_digitCursor->takeStepStart(&power, &mode))
        return;
    bool parsed = false;
    double current = locale().toDouble(cleanText(), &parsed);
    if (!parsed)
        current = value();
    for (int p = power; p >= -decimals(); --p) {
        const double unit = std::pow(10.0, p);
        double candidate = steps > 0 ? current + unit : current - unit;
        // Rounded to the shown decimals, as the box would show it.
        candidate = QString::number(candidate, 'f', decimals()).toDouble();
        if (candidate >= minimum() && candidate <= maximum()) {
            setValue(candidate);
            m_digitCursor->placeCursorOnDigit(power, mode);
            return;
        }
    }
}

void MelixDoubleSpinBox::nexalSetValue(double value, QDateTime timestamp,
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

void MelixDoubleSpinBox::nexalSetOnlyValue(double value)
{
    nexalSetValue(value, QDateTime(), melix::NexalRequestError());
}

void MelixDoubleSpinBox::openOverlay()
{
    if (m_popup->isOpen())
        return;
    m_popup->openOverlay(textFromValue(m_deviceValue));
}

void MelixDoubleSpinBox::closeOverlay()
{
    m_popup->closeOverlay();
}

void MelixDoubleSpinBox::updateSpinBoxValue()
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

void MelixDoubleSpinBox::updateOverlayValue()
{
    m_popup->setText(textFromValue(m_deviceValue));
}

void MelixDoubleSpinBox::setReadOnlyBehaviour(bool readonly)
{
    setReadOnly(readonly);
    if (s_adjustPaddingOnReadOnly) {
        setStyleSheet(readonly ? QStringLiteral("padding-right: 20px")
                               : QStringLiteral("padding-right: 0px"));
        setButtonSymbols(readonly ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
    }
}

void MelixDoubleSpinBox::parameterStateChanged(MelixObjectParameterStates::State state)
{
    performActionsForState(int(state));
}

void MelixDoubleSpinBox::resetInitialState()
{
    nexalSetOnlyValue(m_initialValue);
}

void MelixDoubleSpinBox::setCurrentAsInitialState()
{
    m_initialValue = value();
}

bool MelixDoubleSpinBox::event(QEvent *event)
{
    if (!m_digitCursor)
        return QDoubleSpinBox::event(event);
    if (!m_digitCursor->preprocessBoxEvent(event)) {
        // A wheel over a box without focus belongs to the parents (an
        // enclosing scroll area scrolls); the value stays.
        event->ignore();
        return false;
    }
    postTransition(SpinBoxStateMachine::transitionTypeForEvent(event));
    return QDoubleSpinBox::event(event);
}

bool MelixDoubleSpinBox::eventFilter(QObject *watched, QEvent *event)
{
    if (m_digitCursor && watched == lineEdit())
        m_digitCursor->preprocessLineEditEvent(event);
    return QDoubleSpinBox::eventFilter(watched, event);
}

void MelixDoubleSpinBox::showEvent(QShowEvent *event)
{
    QDoubleSpinBox::showEvent(event);
    emit activateMelixObject();
}

void MelixDoubleSpinBox::hideEvent(QHideEvent *event)
{
    QDoubleSpinBox::hideEvent(event);
    emit deactivateMelixObject();
}

void MelixDoubleSpinBox::_stateMachineFinished()
{
    if (SpinBoxStateMachine *finished = qobject_cast<SpinBoxStateMachine *>(sender()))
        finished->deleteLater();
    buildStateMachine();
}

void MelixDoubleSpinBox::_editingFinished()
{
    postTransition(SpinBoxStateMachine::EditingFinished);
}

void MelixDoubleSpinBox::buildStateMachine()
{
    m_stateMachine = new SpinBoxStateMachine(this, m_valuePopupEnabled);
    connect(m_stateMachine, &QState::finished, this, &MelixDoubleSpinBox::_stateMachineFinished);
    m_stateMachine->start();
}

void MelixDoubleSpinBox::postTransition(int transitionType)
{
    if (m_stateMachine)
        m_stateMachine->postTransition(transitionType);
}
