/*
 * Turns a click into the exec signal of a command and shows the command's state on the button. The
 * exec signature is stored in the connection specification, which lets the integration handler
 * connect it to its command execution. The texts and options for that execution are also held by
 * the button and listed in documentationInfoText.
 */
#include "MelixWidgets/melixcommandbutton.h"

#include "MelixWidgets/varianttodisplaytext.h"

#include <QVariant>

MelixCommandButton::MelixCommandButton(QWidget *parent)
    : QPushButton(parent)
    , ConnectionSpecificationCommandWidgetInterface(1)
    , WidgetBasicActionsForCommandStatesInterface(this)
{
    // The leading 2 marks a signal and the 1 below a slot, as Qt's SIGNAL() and SLOT() macros
    // produce them.
    setExecSignal("2exec()");
    addConnectionSignature("1commandStateChanged(MelixObjectCommandStates::State)");
    connect(this, &QPushButton::clicked, this, &MelixCommandButton::exec);
}

MelixCommandButton::~MelixCommandButton() = default;

ConnectionSpecs MelixCommandButton::ConSpecs()
{
    return connectionSpecs();
}

QString MelixCommandButton::documentationInfoText() const
{
    QString text = QStringLiteral("Command: %1\n\n").arg(nexalObjectName());
    text += QStringLiteral("AskThisBeforeExec: %1\n").arg(askThisBeforeExec());
    text += QStringLiteral("LockDialogText: %1\n").arg(lockDialogText());
    text += QStringLiteral("ResultMessageError: %1\n").arg(resultMessageError());
    text += QStringLiteral("ResultMessageWarning: %1\n").arg(resultMessageWarning());
    text += QStringLiteral("ResultMessageSuccess: %1\n").arg(resultMessageSuccess());
    text += QStringLiteral("ShowSuccessResultValue: %1\n")
                .arg(showSuccessResultValue() ? QStringLiteral("Yes") : QStringLiteral("No"));
    text += QStringLiteral("ArgumentsSource: %1").arg(argumentsSourceKey(int(argumentsSource())));
    // Reads CommandArgument0, CommandArgument1 and so on up to the first one that isn't set, as
    // the handler does when it takes arguments from sender properties. A gap in the numbering ends
    // the list.
    for (int index = 0;; ++index) {
        const QString name = QStringLiteral("CommandArgument%1").arg(index);
        const QVariant value = property(name.toLatin1().constData());
        if (!value.isValid())
            break;
        if (index == 0)
            text += QStringLiteral("\n");
        text += QStringLiteral("\n%1: %2").arg(name, variantToDisplayText(value, -1, 'f', false));
    }
    return text;
}

void MelixCommandButton::commandStateChanged(MelixObjectCommandStates::State state)
{
    performActionsForState(int(state));
}

void MelixCommandButton::setCurrentAsInitialState()
{
}

void MelixCommandButton::resetInitialState()
{
}
