#include "MelixWidgets/melixtristateled.h"

#include <algorithm>

MelixTristateLED::MelixTristateLED(QWidget *parent)
    : MelixLED(parent)
    , ConnectionSpecificationParameterWidgetInterface(2)
    , WidgetBasicActionsForParameterStatesInterface(this)
{
    addConnectionSignature("1setValue1(bool)");
    addConnectionSignature("1parameter1StateChanged(MelixObjectParameterStates::State)");
    addConnectionSignature2("1setValue2(bool)");
    addConnectionSignature2("1parameter2StateChanged(MelixObjectParameterStates::State)");
}

MelixTristateLED::~MelixTristateLED() = default;

ConnectionSpecs MelixTristateLED::ConSpecs()
{
    return connectionSpecs();
}

bool MelixTristateLED::melixObjectActive()
{
    if (isEmbedded())
        return parentWidget() && parentWidget()->isVisible();
    return isVisible();
}

QString MelixTristateLED::documentationInfoText() const
{
    return QStringLiteral("Parameter1: %1\n").arg(nexalObjectName())
           + QStringLiteral("Style1: %1\n\n").arg(styleName(m_style1))
           + QStringLiteral("Parameter2: %1\n").arg(nexalObjectName2())
           + QStringLiteral("Style2: %1\n\n").arg(styleName(m_style2))
           + QStringLiteral("StyleElse: %1").arg(styleName(m_styleElse));
}

void MelixTristateLED::setStyle1(MelixLED::LedStyles style)
{
    m_style1 = style;
    showStyle();
}

void MelixTristateLED::setStyle2(MelixLED::LedStyles style)
{
    m_style2 = style;
    showStyle();
}

void MelixTristateLED::setStyleElse(MelixLED::LedStyles style)
{
    m_styleElse = style;
    showStyle();
}

void MelixTristateLED::activateHook()
{
    emit activateMelixObject();
}

void MelixTristateLED::deactivateHook()
{
    emit deactivateMelixObject();
}

void MelixTristateLED::setValue1(bool value)
{
    m_value1 = value;
    showStyle();
}

void MelixTristateLED::setValue2(bool value)
{
    m_value2 = value;
    showStyle();
}

void MelixTristateLED::parameter1StateChanged(MelixObjectParameterStates::State state)
{
    m_state1 = int(state);
    applyCombinedState();
}

void MelixTristateLED::parameter2StateChanged(MelixObjectParameterStates::State state)
{
    m_state2 = int(state);
    applyCombinedState();
}

void MelixTristateLED::resetInitialState()
{
    m_value1 = m_initialValue1;
    showStyle();
    m_value2 = m_initialValue2;
    showStyle();
}

void MelixTristateLED::setCurrentAsInitialState()
{
    m_initialValue1 = m_value1;
    m_initialValue2 = m_value2;
}

void MelixTristateLED::showEvent(QShowEvent *event)
{
    MelixLED::showEvent(event);
    emit activateMelixObject();
}

void MelixTristateLED::hideEvent(QHideEvent *event)
{
    MelixLED::hideEvent(event);
    emit deactivateMelixObject();
}

void MelixTristateLED::showStyle()
{
    if (m_value1)
        setLedStyle(m_style1);
    else if (m_value2)
        setLedStyle(m_style2);
    else
        setLedStyle(m_styleElse);
}

void MelixTristateLED::applyCombinedState()
{
    const int combined = std::min(m_state1, m_state2);
    if (combined == m_appliedState)
        return;
    m_appliedState = combined;
    performActionsForState(combined);
}
