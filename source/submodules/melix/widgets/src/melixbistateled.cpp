/*
 * Lights an LED in one of two styles, chosen by a boolean parameter. Until the first setValue the
 * lamp is in its initial phase and follows the configured initial value; afterwards style changes
 * redraw the received value. resetInitialState returns to the initial phase, and every path ends
 * in showValueStyle.
 */
#include "MelixWidgets/melixbistateled.h"

MelixBistateLED::MelixBistateLED(QWidget *parent)
    : MelixParameterLED(parent, 1)
{
    addConnectionSignature("1setValue(bool)");
    addConnectionSignature("1parameterStateChanged(MelixObjectParameterStates::State)");
}

MelixBistateLED::~MelixBistateLED() = default;

QString MelixBistateLED::documentationInfoText() const
{
    return QStringLiteral("Parameter: %1\n").arg(nexalObjectName())
           + QStringLiteral("TrueStyle: %1\n").arg(styleName(m_trueStyle))
           + QStringLiteral("FalseStyle: %1").arg(styleName(m_falseStyle))
           + QStringLiteral("\n\nInitial-Value: %1")
                 .arg(m_initialValue ? QStringLiteral("true") : QStringLiteral("false"));
}

void MelixBistateLED::setTrueStyle(MelixLED::LedStyles style)
{
    m_trueStyle = style;
    if (m_initialPhase)
        resetInitialState();
    else
        showValueStyle();
}

void MelixBistateLED::setFalseStyle(MelixLED::LedStyles style)
{
    m_falseStyle = style;
    if (m_initialPhase)
        resetInitialState();
    else
        showValueStyle();
}

void MelixBistateLED::setInitialValue(bool value)
{
    // Outside the initial phase the new start value is just stored: with true stored after
    // setValue(false), the lamp keeps its false style until resetInitialState.
    m_initialValue = value;
    if (m_initialPhase)
        resetInitialState();
}

void MelixBistateLED::setValue(bool value)
{
    m_value = value;
    m_initialPhase = false;
    showValueStyle();
}

void MelixBistateLED::parameterStateChanged(MelixObjectParameterStates::State state)
{
    performActionsForState(int(state));
}

void MelixBistateLED::resetInitialState()
{
    m_value = m_initialValue;
    showValueStyle();
    // From here on a changed initial value shows at once again, until setValue ends the phase.
    m_initialPhase = true;
}

void MelixBistateLED::setCurrentAsInitialState()
{
}

void MelixBistateLED::showValueStyle()
{
    setLedStyle(m_value ? m_trueStyle : m_falseStyle);
}
