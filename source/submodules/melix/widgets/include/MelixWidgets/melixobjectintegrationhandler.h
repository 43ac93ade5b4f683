#ifndef MELIXWIDGETS_MELIXOBJECTINTEGRATIONHANDLER_H
#define MELIXWIDGETS_MELIXOBJECTINTEGRATIONHANDLER_H

#include "MelixWidgets/connectionspecification.h"

#include <MelixMain/resourcepool.h>
#include <MelixNexal/nexalcommand.h>
#include <MelixNexal/nexalrequesterror.h>

#include <QList>
#include <QMap>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class CommandConnectionSpecification;
class ConnectionSpecificationNexal;
class MelixEditorConnectionSpecification;
class ParameterConnectionSpecification;
class PendingCommandExecution;
class QDialog;

namespace melix {

class NexalParameter;

// The one binding service of the process: binds the connection
// specifications of a widget tree to the device objects of system 0,
// parameters to parameters, commands to commands and editor specifications to
// the opening of the editor. It counts the bindings of each parameter,
// subscribes a widget's parameters while the widget is shown, answers command
// and editor triggers, and can query every bound parameter when the
// connection comes up.
//
// The handler remembers no widget: each later step (monitoring, use counting,
// detaching, execution, editor opening) resolves the specification's current
// name again. It lives on the GUI thread and is registered in the resource
// pool, which does not own it.
class MelixObjectIntegrationHandler : public QObject
{
    Q_OBJECT
public:
    // Connects system 0's connectedToggled(bool); system 0 must exist (the
    // pool's fatal lookup is used).
    explicit MelixObjectIntegrationHandler(ResourcePool *pool, QObject *parent = nullptr);
    ~MelixObjectIntegrationHandler() override;

    // Query bound parameters when they are bound while connected, and all
    // bound parameters when the connection comes up (default true).
    void setQueryOnConnect(bool query);
    bool queryOnConnect() const { return m_queryOnConnect; }

    ResourcePool *pool() const { return m_pool.data(); }

    // How long a command's wait dialog waits for the response before it
    // closes and says so (default 400 s, longer than the device layer's own
    // reply time-out of commands); 0 or less: no limit.
    static constexpr int kDefaultWaitDialogTimeoutMs = 400000;
    void setWaitDialogTimeout(int milliseconds) { m_waitDialogTimeoutMs = milliseconds; }
    int waitDialogTimeout() const { return m_waitDialogTimeoutMs; }
    // Executions awaiting their response.
    int pendingExecutionCount() const { return m_pendingExecutions.size(); }

    // Number of bound parameter specifications of the parameter; 0 when it
    // has no entry.
    int parameterUseCount(const NexalParameter *parameter) const;

    // The steps of melix::integrateMelixObject and melix::detachMelixObjects
    // for one specification of a widget; context is the widget's binding
    // context (melix::bindingContext).
    void integrateParameter(ParameterConnectionSpecification *specification, QObject *widget,
                            const QString &context);
    void integrateCommand(CommandConnectionSpecification *specification, QObject *widget,
                          const QString &context);
    void integrateEditor(MelixEditorConnectionSpecification *specification, QObject *widget);
    void detachParameter(ParameterConnectionSpecification *specification, QObject *widget);
    void detachCommand(CommandConnectionSpecification *specification, QObject *widget);
    void detachEditor(MelixEditorConnectionSpecification *specification, QObject *widget);

    // Runs the dialog modally and returns its result. While the pool's
    // detached-dialogs flag is set, the dialog is first centred on the mouse
    // position and runs without parent; it gets its parent back afterwards.
    int execDialog(QDialog *dialog);
    // A message box with an OK button: while the pool's detached-dialogs flag
    // is set a parentless box placed near the mouse position, otherwise the
    // standard box with the main window as parent. The text is plain text
    // (it may carry the controller's texts). The box lives on the heap: a
    // parent deleted while it waits for its answer takes it along.
    void execMessageBox(QMessageBox::Icon icon, const QString &title, const QString &text);

public slots:
    // Null: the last editor specification of the sender's ConSpecs().
    void openMelixEditor(MelixEditorConnectionSpecification *editor_specification = nullptr);
    // Null: the last command specification of the sender's ConSpecs(); the
    // sender is the triggering widget.
    void genericExecuteCommand(CommandConnectionSpecification *command_specification = nullptr);
    // Null: the sender. Monitoring off (on) for every parameter specification.
    void deactivateMelixObject(QObject *melix_object = nullptr);
    void activateMelixObject(QObject *melix_object = nullptr);

private slots:
    void nexalSystemConnectionToggled(bool connection);
    void commandResponseByReqId(QVariant response, melix::NexalRequestError error,
                                NexalRequestId request_id);
    void _parameterDestroyed(QObject *parameter);
    void _waitDialogTimedOut();

private:
    // The parameter or command a specification names under system 0. "none"
    // sets *skipped and returns null silently; an empty name logs a Warning,
    // an unknown one an Error (both internal).
    NexalParameter *_findParameter(const ConnectionSpecificationNexal *specification,
                                   const QString &widgetName, bool *skipped,
                                   const QString &context) const;
    NexalCommand *_findCommand(const ConnectionSpecificationNexal *specification,
                               const QString &widgetName, bool *skipped,
                               const QString &context) const;
    void _updateParameterUseCount(bool increment, ParameterConnectionSpecification *specification,
                                  QObject *widget);
    void _setMonitoring(bool on, ParameterConnectionSpecification *specification,
                        QObject *widget);
    void _setMonitoringOfObject(bool on, QObject *object);
    void _executeCommand(CommandConnectionSpecification *specification, QObject *triggeringWidget);
    void _openEditor(MelixEditorConnectionSpecification *specification);
    // Closes the records' wait dialogs without a response and tells why; the
    // records stay, so that a response arriving later is still reported.
    void _stopWaiting(const QList<PendingCommandExecution *> &records, const QString &reason);
    bool _systemConnected() const;

    struct MessageBoxText
    {
        QMessageBox::Icon icon;
        QString title;
        QString text;
    };
    // Runs the boxes with execMessageBox, one after the other, once the
    // delivery under way (a command's response, a connection change) is
    // over: a box waits for the user in an event loop of its own, and none
    // may run inside the device layer's delivery. None opens once the
    // handler has gone.
    void execMessageBoxesLater(const QList<MessageBoxText> &boxes);

    QPointer<ResourcePool> m_pool;
    bool m_queryOnConnect = true;
    QMap<NexalParameter *, int> m_parameterUseCounts;
    QMap<NexalRequestId, PendingCommandExecution *> m_pendingExecutions;
    int m_waitDialogTimeoutMs = kDefaultWaitDialogTimeoutMs;
};

// The binding context of an object: "'<objectName>'>" for each ancestor,
// from the top ancestor down to the parent; a null string without parent.
QString bindingContext(const QObject *object);

// Binds every object that findMelixObjects returns for root, in list order,
// without force.
void integrateMelixObjects(QObject *root, ResourcePool *pool);
// All descendants of root (recursive child order), then root itself, keeping
// only objects whose meta-object has the method "ConSpecs()".
QList<QObject *> findMelixObjects(QObject *root);
// Binds the object's specifications whose autoConnect is set (all of them
// with force). Creates and registers a handler first when the pool has none.
void integrateMelixObject(QObject *object, ResourcePool *pool, bool force);
// Undoes the binding of the objects findMelixObjects returns for root.
void detachMelixObjects(QObject *root, ResourcePool *pool);

} // namespace melix

#endif // MELIXWIDGETS_MELIXOBJECTINTEGRATIONHANDLER_H
