/*
 * A centred text field for a parameter value, framed by a text before and a text after it. A
 * change of any of the three parts ends in refresh, which rebuilds the whole text, while user
 * edits go out as valueChanged when focus is lost. The document's modified flag tells the two
 * apart.
 */
#include "MelixWidgets/melixtextedit.h"

#include <QTextDocument>
#include <QTextOption>

MelixTextEdit::MelixTextEdit(QWidget *parent)
    : QTextEdit(parent)
    , ConnectionSpecificationParameterWidgetInterface(1)
    , WidgetAdvancedActionsForParameterStatesInterface(this)
{
    addConnectionSignature("1setValue(QString)");
    addConnectionSignature("2valueChanged(QString)");
    addConnectionSignature("1parameterStateChanged(MelixObjectParameterStates::State)");
    // Starts locked; setReadOnlyBehaviour can open it for typing.
    setReadOnly(true);
    setAcceptRichText(false);
    // Every paragraph, also of texts set later, is centred.
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(Qt::AlignCenter);
    document()->setDefaultTextOption(option);
}

MelixTextEdit::~MelixTextEdit() = default;

ConnectionSpecs MelixTextEdit::ConSpecs()
{
    return connectionSpecs();
}

bool MelixTextEdit::melixObjectActive()
{
    return isVisible();
}

QString MelixTextEdit::documentationInfoText() const
{
    return QStringLiteral("Parameter: %1").arg(nexalObjectName());
}

void MelixTextEdit::setTextBeforeValue(const QString &text)
{
    m_textBeforeValue = text;
    refresh();
}

void MelixTextEdit::setTextAfterValue(const QString &text)
{
    m_textAfterValue = text;
    refresh();
}

void MelixTextEdit::setValue(QString value)
{
    m_valueText = value;
    refresh();
}

void MelixTextEdit::setReadOnlyBehaviour(bool readonly)
{
    setReadOnly(readonly);
}

void MelixTextEdit::parameterStateChanged(MelixObjectParameterStates::State state)
{
    performActionsForState(int(state));
}

// Restores the stored text without emitting valueChanged.
void MelixTextEdit::resetInitialState()
{
    m_valueText = m_initialValueText;
    refresh();
}

void MelixTextEdit::setCurrentAsInitialState()
{
    m_initialValueText = m_valueText;
}

void MelixTextEdit::refresh()
{
    // New text would overwrite what the user is typing. The parts are already stored, so a later
    // refresh shows them.
    if (!isReadOnly() && hasFocus())
        return;
    // The controller's text, never taken as markup.
    setPlainText(m_textBeforeValue + m_valueText + m_textAfterValue);
    // The text came from the program, so focusOutEvent must not report it as an edit.
    document()->setModified(false);
    if (m_autoScrollToBottom) {
        moveCursor(QTextCursor::End);
        ensureCursorVisible();
    }
    emit valueShownChanged(toPlainText());
}

void MelixTextEdit::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    // An untouched field sends nothing, and clearing the flag keeps a second focus loss from
    // sending the same text again.
    if (document()->isModified()) {
        emit valueChanged(toPlainText());
        document()->setModified(false);
    }
}

void MelixTextEdit::showEvent(QShowEvent *event)
{
    QTextEdit::showEvent(event);
    emit activateMelixObject();
}

void MelixTextEdit::hideEvent(QHideEvent *event)
{
    QTextEdit::hideEvent(event);
    emit deactivateMelixObject();
}
