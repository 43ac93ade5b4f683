#include "MelixWidgets/melixquadstateled.h"

#include <algorithm>

MelixQuadStateLED::MelixQuadStateLED(QWidget *parent)
    : MelixLED(parent)
    , ConnectionSpecificationParameterWidgetInterface(3)
    , WidgetBasicActionsForParameterStatesInterface(this)
{
    addConnectionSignature("1setValue1(bool)");
    addConnectionSignature("1parameter1StateChanged(MelixObjectParameterStates::State)");
    addConnectionSignature2("1setValue2(bool)");
    addConnectionSignature2("1parameter2StateChanged(MelixObjectParameterStates::State)");
    addConnectionSignature3("1setValue3(bool)");
    addConnectionSignature3("1parameter3StateChanged(MelixObjectParameterStates::State)");
}

MelixQuadStateLED::~MelixQuadStateLED() = default;

ConnectionSpecs MelixQuadStateLED::ConSpecs()
{
    return connectionSpecs();
}

bool MelixQuadStateLED::melixObjectActive()
{
    if (isEmbedded())
        return parentWidget() && parentWidget()->isVisible();
    return isVisible();
}

QString MelixQuadStateLED::documentationInfoText() const
{
    return QStringLiteral("Parameter1: %1\n").arg(nexalObjectName())
           + QStringLiteral("Style1: %1\n\n").arg(styleName(m_style1))
           + QStringLiteral("Parameter2: %1\n").arg(nexalObjectName2())
           + QStringLiteral("Style2: %1\n\n").arg(styleName(m_style2))
           + QStringLiteral("Parameter3: %1\n").arg(nexalObjectName3())
           + QStringLiteral("Style3: %1\n\n").arg(styleName(m_style3))
           + QStringLiteral("StyleElse: %1").arg(styleName(m_styleElse));
}

void MelixQuadStateLED::setStyle1(MelixLED::LedStyles style)
{
    m_style1 = style;
    showStyle();
}

void MelixQuadStateLED::setStyle2(MelixLED::LedStyles style)
{
    m_style2 = style;
    showStyle();
}

void MelixQuadStateLED::setStyle3(MelixLED::LedStyles style)
{
    m_style3 = style;
    showStyle();
}

void MelixQuadStateLED::setStyleElse(MelixLED::LedStyles style)
{
    m_styleElse = style;
    showStyle();
}

void MelixQuadStateLED::activateHook()
{
    emit activateMelixObject();
}

void MelixQuadStateLED::deactivateHook()
{
    emit deactivateMelixObject();
}

void MelixQuadStateLED::setValue1(bool value)
{
    m_value1 = value;
    showStyle();
}

void MelixQuadStateLED::setValue2(bool value)
{
    m_value2 = value;
    showStyle();
}

void MelixQuadStateLED::setValue3(bool value)
{
    m_value3 = value;
    showStyle();
}

void MelixQuadStateLED::parameter1StateChanged(MelixObjectParameterStates::State state)
{
    m_state1 = int(state);
    applyCombinedState();
}

void MelixQuadStateLED::parameter2StateChanged(MelixObjectParameterStates::State state)
{
    m_state2 = int(state);
    applyCombinedState();
}

void MelixQuadStateLED::parameter3StateChanged(MelixObjectParameterStates::State state)
{
    m_state3 = int(state);
    applyCombinedState();
}

void MelixQuadStateLED::resetInitialState()
{
    m_value1 = m_initialValue1;
    showStyle();
    m_value2 = m_initialValue2;
    showStyle();
    m_value3 = m_initialValue3;
    showStyle();
}

void MelixQuadStateLED::setCurrentAsInitialState()
{
    m_initialValue1 = m_value1;
    m_initialValue2 = m_value2;
    m_initialValue3 = m_value3;
}

void MelixQuadStateLED::showEvent(QShowEvent *event)
{
    MelixLED::showEvent(event);
    emit activateMelixObject();
}

void MelixQuadStateLED::hideEvent(QHideEvent *event)
{
    MelixLED::hideEvent(event);
    emit deactivateMelixObject();
}

void MelixQuadStateLED::showStyle()
{
    if (m_value1)
        setLedStyle(m_style1);
    else if (m_value2)
        setLedStyle(m_style2);
    else if (m_value3)
        setLedStyle(m_style3);
    else
        setLedStyle(m_styleElse);
}

void MelixQuadStateLED::applyCombinedState()
{
    const int combined = std::min({m_state1, m_state2, m_state3});
    if (combined == m_appliedState)
        return;
    m_appliedState = combined;
    performActionsForState(combined);
}
