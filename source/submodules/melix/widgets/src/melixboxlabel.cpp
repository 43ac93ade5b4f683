/*
 * Shows a parameter value in a line edit, between a fixed prefix and suffix, and can send typed
 * text back when it is made writable. Incoming values are kept raw in m_value, and refresh formats
 * them anew, so prefix, suffix, precision and format can change at any time. Show and hide events
 * tell the outside whether the value is needed.
 */
#include "MelixWidgets/melixboxlabel.h"

#include "MelixWidgets/varianttodisplaytext.h"

MelixBoxLabel::MelixBoxLabel(QWidget *parent)
    : QLineEdit(parent)
    , ConnectionSpecificationParameterWidgetInterface(1)
    , WidgetBasicActionsForParameterStatesInterface(this)
{
    addConnectionSignature("1setValue(QVariant)");
    addConnectionSignature("2valueChanged(QVariant)");
    addConnectionSignature("1parameterStateChanged(MelixObjectParameterStates::State)");
    setReadOnly(true);
    setAlignment(Qt::AlignCenter);
    connect(this, &QLineEdit::editingFinished, this, &MelixBoxLabel::_editingFinished);
}

MelixBoxLabel::~MelixBoxLabel() = default;

ConnectionSpecs MelixBoxLabel::ConSpecs()
{
    return connectionSpecs();
}

bool MelixBoxLabel::melixObjectActive()
{
    return isVisible();
}

QString MelixBoxLabel::documentationInfoText() const
{
    return QStringLiteral("Parameter: %1").arg(nexalObjectName());
}

void MelixBoxLabel::setTextBeforeValue(const QString &text)
{
    m_textBeforeValue = text;
    refresh();
}

void MelixBoxLabel::setTextAfterValue(const QString &text)
{
    m_textAfterValue = text;
    refresh();
}

void MelixBoxLabel::setFloatPrecision(int precision)
{
    m_floatPrecision = precision;
    refresh();
}

void MelixBoxLabel::setFloatFormat(char format)
{
    m_floatFormat = format;
    refresh();
}

void MelixBoxLabel::setValue(QVariant value)
{
    m_value = value;
    refresh();
}

void MelixBoxLabel::parameterStateChanged(MelixObjectParameterStates::State state)
{
    performActionsForState(int(state));
}

void MelixBoxLabel::resetInitialState()
{
    setValue(m_initialValue);
}

void MelixBoxLabel::setCurrentAsInitialState()
{
    m_initialValue = m_value;
}

void MelixBoxLabel::refresh()
{
    // Text being typed must not be overwritten by a new value. The value is already stored in
    // m_value, and focusOutEvent shows it later.
    if (!isReadOnly() && hasFocus())
        return;
    const QString text = m_textBeforeValue
                         + variantToDisplayText(m_value, m_floatPrecision, m_floatFormat, false)
                         + m_textAfterValue;
    setText(text);
    emit valueShownChanged(text);
}

void MelixBoxLabel::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Set by _editingFinished when the focus leaves because text was just sent; refreshing now
    // would flash the old value.
    if (m_skipNextRefresh) {
        m_skipNextRefresh = false;
        return;
    }
    if (!isReadOnly())
        refresh();
}

void MelixBoxLabel::showEvent(QShowEvent *event)
{
    QLineEdit::showEvent(event);
    emit activateMelixObject();
}

void MelixBoxLabel::hideEvent(QHideEvent *event)
{
    QLineEdit::hideEvent(event);
    emit deactivateMelixObject();
}

void MelixBoxLabel::_editingFinished()
{
    // QLineEdit emits editingFinished on Return and also on losing focus. In the second case
    // hasFocus() is already false, so nothing is sent and focusOutEvent brings back the stored
    // value.
    if (!hasFocus())
        return;
    emit valueChanged(QVariant(text()));
    // The focus leaves at once; the written text stays until the device's
    // value arrives.
    m_skipNextRefresh = true;
    // Delivers focusOutEvent before it returns, so the skip flag has to be set by then.
    clearFocus();
}
