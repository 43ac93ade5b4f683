#ifndef MELIXWIDGETS_CONNECTIONSPECIFICATIONCOMMANDWIDGETINTERFACE_H
#define MELIXWIDGETS_CONNECTIONSPECIFICATIONCOMMANDWIDGETINTERFACE_H

#include "MelixWidgets/connectionspecificationwidgetinterface.h"
#include "MelixWidgets/genericcommandexecutionargumentssource.h"

#include <QString>

class CommandConnectionSpecification;

// The interface of widgets bound to commands: creates the command
// specifications and serves the fields of specification 1. Without one,
// getters give an empty string, false or NONE and setters are ignored.
class ConnectionSpecificationCommandWidgetInterface : public ConnectionSpecificationWidgetInterface
{
public:
    explicit ConnectionSpecificationCommandWidgetInterface(int count = 1);
    ~ConnectionSpecificationCommandWidgetInterface() override;

    QString askThisBeforeExec() const;
    void setAskThisBeforeExec(const QString &text);
    QString lockDialogText() const;
    void setLockDialogText(const QString &text);
    QString resultMessageError() const;
    void setResultMessageError(const QString &text);
    QString resultMessageWarning() const;
    void setResultMessageWarning(const QString &text);
    QString resultMessageSuccess() const;
    void setResultMessageSuccess(const QString &text);
    bool showSuccessResultValue() const;
    void setShowSuccessResultValue(bool show);
    GenericCommandExecutionArgumentsSource::ArgumentsSource argumentsSource() const;
    void setArgumentsSource(GenericCommandExecutionArgumentsSource::ArgumentsSource source);
    // The widget signal that triggers the execution ('2' and its signature);
    // a string constant.
    void setExecSignal(const char *signal);

protected:
    CommandConnectionSpecification *commandSpecification(int number = 1) const;
};

#endif // MELIXWIDGETS_CONNECTIONSPECIFICATIONCOMMANDWIDGETINTERFACE_H
