/*
 * Shows several boolean parameters on one lamp. The first true value, counted from parameter 1,
 * selects its style, and StyleElse applies when none is true. The parameters' states are merged
 * into one before the state actions run. Values, styles and states sit in arrays indexed by
 * parameter number minus one, of which the first m_count entries count.
 */
#include "MelixWidgets/melixmultistateled.h"

#include <algorithm>

MelixMultistateLED::MelixMultistateLED(QWidget *parent, int parameterCount)
    : MelixParameterLED(parent, parameterCount)
    , m_count(parameterCount)
{
    m_styles.fill(MelixLED::Grey);
    addConnectionSignature("1setValue1(bool)");
    addConnectionSignature("1parameter1StateChanged(MelixObjectParameterStates::State)");
    addConnectionSignature2("1setValue2(bool)");
    addConnectionSignature2("1parameter2StateChanged(MelixObjectParameterStates::State)");
    // The first two parameters are connected in any case; the third is added just for a count of
    // three.
    if (m_count == 3) {
        addConnectionSignature3("1setValue3(bool)");
        addConnectionSignature3("1parameter3StateChanged(MelixObjectParameterStates::State)");
    }
}

MelixMultistateLED::~MelixMultistateLED() = default;

QString MelixMultistateLED::documentationInfoText() const
{
    QString text;
    for (int number = 1; number <= m_count; ++number) {
        const QString name = number == 1   ? nexalObjectName()
                             : number == 2 ? nexalObjectName2()
                                           : nexalObjectName3();
        text += QStringLiteral("Parameter%1: %2\n").arg(number).arg(name)
                + QStringLiteral("Style%1: %2\n\n").arg(number).arg(styleName(styleOf(number)));
    }
    return text + QStringLiteral("StyleElse: %1").arg(styleName(m_styleElse));
}

void MelixMultistateLED::setStyle1(MelixLED::LedStyles style)
{
    setStyleOf(1, style);
}

void MelixMultistateLED::setStyle2(MelixLED::LedStyles style)
{
    setStyleOf(2, style);
}

void MelixMultistateLED::setStyleElse(MelixLED::LedStyles style)
{
    m_styleElse = style;
    showStyle();
}

void MelixMultistateLED::setValue1(bool value)
{
    setValueOf(1, value);
}

void MelixMultistateLED::setValue2(bool value)
{
    setValueOf(2, value);
}

void MelixMultistateLED::parameter1StateChanged(MelixObjectParameterStates::State state)
{
    setStateOf(1, state);
}

void MelixMultistateLED::parameter2StateChanged(MelixObjectParameterStates::State state)
{
    setStateOf(2, state);
}

void MelixMultistateLED::resetInitialState()
{
    for (int i = 0; i < m_count; ++i) {
        m_values[i] = m_initialValues[i];
        showStyle();
    }
}

void MelixMultistateLED::setCurrentAsInitialState()
{
    m_initialValues = m_values;
}

void MelixMultistateLED::setStyleOf(int number, MelixLED::LedStyles style)
{
    // Numbers start at 1, so parameter 2 uses entry 1. A number outside 1 to 3 isn't checked.
    m_styles[number - 1] = style;
    showStyle();
}

void MelixMultistateLED::setValueOf(int number, bool value)
{
    m_values[number - 1] = value;
    showStyle();
}

void MelixMultistateLED::setStateOf(int number, MelixObjectParameterStates::State state)
{
    m_states[number - 1] = int(state);
    applyCombinedState();
}

void MelixMultistateLED::showStyle()
{
    // Order is priority: with the values false, true, true the lamp takes style 2, and style 3
    // shows only when 1 and 2 are both false.
    for (int i = 0; i < m_count; ++i) {
        if (m_values[i]) {
            setLedStyle(m_styles[i]);
            return;
        }
    }
    setLedStyle(m_styleElse);
}

void MelixMultistateLED::applyCombinedState()
{
    // The lowest state number wins, so states numbered 3 and 1 act as 1. The range stops at
    // m_count to keep an unused third entry out of the result.
    const int combined = *std::min_element(m_states.begin(), m_states.begin() + m_count);
    // Several parameters often report in turn without changing the result; the actions run just
    // once for it.
    if (combined == m_appliedState)
        return;
    m_appliedState = combined;
    performActionsForState(combined);
}
