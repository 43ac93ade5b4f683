/*
 * Makes a push button configurable from a form: the command names, file options, editor title and
 * state actions are all Qt properties. The class declares no data members, so these settings live
 * in its base classes, and the properties' accessors must keep matching names there. Control comes
 * in through slots: one takes the state of the read command, and two handle the initial state. No
 * slot here takes the state of the write, start or stop command.
 */
#ifndef MELIXWIDGETS_MELIXEDITORBUTTON_H
#define MELIXWIDGETS_MELIXEDITORBUTTON_H

#include "MelixWidgets/connectionspecificationmelixeditorwidgetinterface.h"
#include "MelixWidgets/widgetactionproperties.h"
#include "MelixWidgets/widgetbasicactionsforcommandstatesinterface.h"

#include <MelixNexal/nexalcommand.h>

#include <QPushButton>

// A push button that opens the device text editor on its read, write, start
// and stop commands; once bound, a click reaches the integration handler's
// editor opening. It follows the state of the read command.
class MelixEditorButton : public QPushButton,
                          public ConnectionSpecificationMelixEditorWidgetInterface,
                          public WidgetBasicActionsForCommandStatesInterface
{
    Q_OBJECT
    Q_PROPERTY(QString ReadCommand READ readCommand WRITE setReadCommand)
    Q_PROPERTY(QString WriteCommand READ writeCommand WRITE setWriteCommand)
    Q_PROPERTY(QString StartCommand READ startCommand WRITE setStartCommand)
    Q_PROPERTY(QString StopCommand READ stopCommand WRITE setStopCommand)
    Q_PROPERTY(QString FileNameFilter READ fileNameFilter WRITE setFileNameFilter)
    Q_PROPERTY(QString EditorTitle READ editorTitle WRITE setEditorTitle)
    Q_PROPERTY(bool CanImportFile READ canImportFile WRITE setCanImportFile)
    Q_PROPERTY(bool CanExportFile READ canExportFile WRITE setCanExportFile)
    Q_PROPERTY(WidgetBasicActions::Actions IntegrationFailedActions
                   READ integrationFailedActionsProperty WRITE setIntegrationFailedActionsProperty)
    Q_PROPERTY(WidgetBasicActions::Actions DisconnectedActions
                   READ disconnectedActionsProperty WRITE setDisconnectedActionsProperty)
    Q_PROPERTY(WidgetBasicActions::Actions NoAccessActions
                   READ noAccessActionsProperty WRITE setNoAccessActionsProperty)
    Q_PROPERTY(WidgetBasicActions::Actions ExecutableActions
                   READ executableActionsProperty WRITE setExecutableActionsProperty)

public:
    // With a parent, Qt deletes the button along with it; with null, the creator owns it.
    explicit MelixEditorButton(QWidget *parent = nullptr);
    ~MelixEditorButton() override;

    // Invokable, so it can be called by name through the meta-object without knowing the button's
    // class.
    Q_INVOKABLE ConnectionSpecs ConSpecs();

    // Accessors for the four state action properties above, whose READ and WRITE names must match
    // them.
    MELIX_COMMAND_ACTION_ACCESSORS

public slots:
    // The state of the read command.
    void readCommandStateChanged(MelixObjectCommandStates::State state);
    void resetInitialState() override;
    void setCurrentAsInitialState() override;
};

#endif // MELIXWIDGETS_MELIXEDITORBUTTON_H
