#ifndef MELIXWIDGETS_MELIXCOMMANDBUTTON_H
#define MELIXWIDGETS_MELIXCOMMANDBUTTON_H

#include "MelixWidgets/connectionspecificationcommandwidgetinterface.h"
#include "MelixWidgets/genericcommandexecutionargumentssource.h"
#include "MelixWidgets/widgetactionproperties.h"
#include "MelixWidgets/widgetbasicactionsforcommandstatesinterface.h"

#include <MelixNexal/nexalcommand.h>

#include <QPushButton>

// A push button bound to one device command. A click emits exec(), which the
// integration handler routes to its generic command execution (confirmation,
// arguments, wait dialog and result message as the properties say).
// Arguments from the button itself are its dynamic properties
// "CommandArgument0", "CommandArgument1", ...
class MelixCommandButton : public QPushButton,
                           public ConnectionSpecificationCommandWidgetInterface,
                           public WidgetBasicActionsForCommandStatesInterface
{
    Q_OBJECT
    Q_PROPERTY(QString CommandName READ nexalObjectName WRITE setNexalObjectName)
    Q_PROPERTY(QString AskThisBeforeExec READ askThisBeforeExec WRITE setAskThisBeforeExec)
    Q_PROPERTY(QString LockDialogText READ lockDialogText WRITE setLockDialogText)
    Q_PROPERTY(QString ResultMessageError READ resultMessageError WRITE setResultMessageError)
    Q_PROPERTY(QString ResultMessageWarning READ resultMessageWarning WRITE setResultMessageWarning)
    Q_PROPERTY(QString ResultMessageSuccess READ resultMessageSuccess WRITE setResultMessageSuccess)
    Q_PROPERTY(bool ShowSuccessResultValue READ showSuccessResultValue
                   WRITE setShowSuccessResultValue)
    Q_PROPERTY(GenericCommandExecutionArgumentsSource::ArgumentsSource ArgumentsSource
                   READ argumentsSource WRITE setArgumentsSource)
    Q_PROPERTY(WidgetBasicActions::Actions IntegrationFailedActions
                   READ integrationFailedActionsProperty WRITE setIntegrationFailedActionsProperty)
    Q_PROPERTY(WidgetBasicActions::Actions DisconnectedActions
                   READ disconnectedActionsProperty WRITE setDisconnectedActionsProperty)
    Q_PROPERTY(WidgetBasicActions::Actions NoAccessActions
                   READ noAccessActionsProperty WRITE setNoAccessActionsProperty)
    Q_PROPERTY(WidgetBasicActions::Actions ExecutableActions
                   READ executableActionsProperty WRITE setExecutableActionsProperty)
    Q_PROPERTY(QString DocumentationInfoText READ documentationInfoText)

public:
    explicit MelixCommandButton(QWidget *parent = nullptr);
    ~MelixCommandButton() override;

    Q_INVOKABLE ConnectionSpecs ConSpecs();

    // The command, the texts and flags of its execution, the arguments source
    // and the button's argument properties.
    QString documentationInfoText() const;

    MELIX_COMMAND_ACTION_ACCESSORS

public slots:
    void commandStateChanged(MelixObjectCommandStates::State state);
    // Both do nothing: a button has no initial state of its own.
    void setCurrentAsInitialState() override;
    void resetInitialState() override;

signals:
    // Asks for the execution of the command.
    void exec();
};

#endif // MELIXWIDGETS_MELIXCOMMANDBUTTON_H
