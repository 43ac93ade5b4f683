/*
 * Shows a parameter value in the title of a group box, between a fixed prefix and suffix. Each
 * change goes through rebuild, which sets the title and emits valueShownChanged when the text
 * differs. On request a new title also restyles the box and its contents.
 */
#include "MelixWidgets/melixgroupbox.h"

#include "MelixWidgets/varianttodisplaytext.h"

#include <QStyle>

MelixGroupBox::MelixGroupBox(QWidget *parent)
    : QGroupBox(parent)
    , ConnectionSpecificationParameterWidgetInterface(1)
{
    addConnectionSignature("1setValue(QVariant)");
}

MelixGroupBox::~MelixGroupBox() = default;

ConnectionSpecs MelixGroupBox::ConSpecs()
{
    return connectionSpecs();
}

bool MelixGroupBox::melixObjectActive()
{
    return isVisible();
}

QString MelixGroupBox::documentationInfoText() const
{
    return QStringLiteral("Parameter: %1").arg(nexalObjectName());
}

void MelixGroupBox::setTitelBeforeValue(const QString &text)
{
    m_titelBeforeValue = text;
    rebuild();
}

void MelixGroupBox::setTitleAfterValue(const QString &text)
{
    m_titleAfterValue = text;
    rebuild();
}

void MelixGroupBox::setValue(QVariant value)
{
    m_valueText = variantToDisplayText(value, m_floatPrecision, 'f', false);
    // An unchanged title skips the restyling, which visits all descendants and would be wasted on
    // a repeated value.
    if (!rebuild() || !m_repolishOnNewValue)
        return;
    QStyle *widgetStyle = style();
    // Qt doesn't evaluate style sheet rules again when a property changes; unpolish followed by
    // polish forces it, so rules that depend on the title take effect.
    widgetStyle->unpolish(this);
    widgetStyle->polish(this);
    // Rules may select children through this box, so the descendants are restyled too.
    const QList<QWidget *> descendants = findChildren<QWidget *>();
    for (QWidget *widget : descendants) {
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
    }
}

bool MelixGroupBox::rebuild()
{
    const QString newTitle = m_titelBeforeValue + m_valueText + m_titleAfterValue;
    if (newTitle == title())
        return false;
    setTitle(newTitle);
    emit valueShownChanged(newTitle);
    return true;
}

void MelixGroupBox::showEvent(QShowEvent *event)
{
    QGroupBox::showEvent(event);
    emit activateMelixObject();
}

void MelixGroupBox::hideEvent(QHideEvent *event)
{
    QGroupBox::hideEvent(event);
    emit deactivateMelixObject();
}
