#ifndef MELIXWIDGETS_COMMANDCONNECTIONSPECIFICATION_H
#define MELIXWIDGETS_COMMANDCONNECTIONSPECIFICATION_H

#include "MelixWidgets/connectionspecificationnexal.h"
#include "MelixWidgets/genericcommandexecutionargumentssource.h"

#include <QString>

// A widget's binding to one device command (type 1) and how its execution is
// confirmed, waited for and reported.
class CommandConnectionSpecification : public ConnectionSpecificationNexal
{
public:
    CommandConnectionSpecification();
    ~CommandConnectionSpecification() override;

    // Asked before execution; empty: no confirmation.
    QString askThisBeforeExec;
    // Shown in a wait dialog until the response arrives; empty: no wait dialog.
    QString lockDialogText;
    // Shown when the response carries an error, a warning, or on success;
    // empty: nothing shown.
    QString resultMessageError;
    QString resultMessageWarning;
    QString resultMessageSuccess;
    // Append the result value to the success message.
    bool showSuccessResultValue = false;
    // The widget signal ('2' and its signature) that triggers the execution.
    const char *execSignal = nullptr;
    GenericCommandExecutionArgumentsSource::ArgumentsSource argumentsSource =
        GenericCommandExecutionArgumentsSource::NONE;
};

#endif // MELIXWIDGETS_COMMANDCONNECTIONSPECIFICATION_H
