/*
 * Shows a parameter value as plain text between a fixed prefix and suffix. A value is formatted
 * once, on arrival, and kept as text in m_valueText; rebuild joins the three parts and reports the
 * result through valueShownChanged. Show and hide events signal whether the label needs its value.
 */
#include "MelixWidgets/melixlabel.h"

#include "MelixWidgets/varianttodisplaytext.h"

#include <QColor>
#include <QGraphicsDropShadowEffect>

MelixLabel::MelixLabel(QWidget *parent)
    : QLabel(parent)
    , ConnectionSpecificationParameterWidgetInterface(1)
    , WidgetBasicActionsForParameterStatesInterface(this)
{
    addConnectionSignature("1setValue(QVariant)");
    addConnectionSignature("1parameterStateChanged(MelixObjectParameterStates::State)");
    // Values are the controller's texts: never taken as markup.
    setTextFormat(Qt::PlainText);
}

MelixLabel::~MelixLabel() = default;

ConnectionSpecs MelixLabel::ConSpecs()
{
    return connectionSpecs();
}

bool MelixLabel::melixObjectActive()
{
    return isVisible();
}

QString MelixLabel::documentationInfoText() const
{
    return QStringLiteral("Parameter: %1").arg(nexalObjectName());
}

void MelixLabel::setTextBeforeValue(const QString &text)
{
    m_textBeforeValue = text;
    rebuild();
}

void MelixLabel::setTextAfterValue(const QString &text)
{
    m_textAfterValue = text;
    rebuild();
}

void MelixLabel::setDropShadow(bool shadow)
{
    m_dropShadow = shadow;
    if (shadow) {
        // setGraphicsEffect takes ownership and deletes the effect installed before, so switching
        // repeatedly leaves one at most; a null pointer removes it.
        auto *effect = new QGraphicsDropShadowEffect(this);
        // Without blur, the shadow is a sharp black copy of the text, one pixel up and to the
        // left.
        effect->setBlurRadius(0);
        effect->setColor(QColor(QStringLiteral("#000000")));
        effect->setOffset(-1, -1);
        setGraphicsEffect(effect);
    } else {
        setGraphicsEffect(nullptr);
    }
}

void MelixLabel::setFloatPrecision(int precision)
{
    m_floatPrecision = precision;
    rebuild();
}

void MelixLabel::setFloatFormat(char format)
{
    m_floatFormat = format;
    rebuild();
}

void MelixLabel::setValue(QVariant value)
{
    // Uses the precision and format in force at this moment; the raw value isn't kept.
    m_valueText = variantToDisplayText(value, m_floatPrecision, m_floatFormat, false);
    rebuild();
}

void MelixLabel::parameterStateChanged(MelixObjectParameterStates::State state)
{
    performActionsForState(int(state));
}

void MelixLabel::resetInitialState()
{
    // Restores the text as it was formatted when saved. Prefix and suffix aren't part of it, so
    // their current settings apply.
    m_valueText = m_initialValueText;
    rebuild();
}

void MelixLabel::setCurrentAsInitialState()
{
    m_initialValueText = m_valueText;
}

void MelixLabel::rebuild()
{
    setText(m_textBeforeValue + m_valueText + m_textAfterValue);
    emit valueShownChanged(text());
}

void MelixLabel::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    emit activateMelixObject();
}

void MelixLabel::hideEvent(QHideEvent *event)
{
    QLabel::hideEvent(event);
    emit deactivateMelixObject();
}
