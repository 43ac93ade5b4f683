/*
 * Connects widgets to the controller's parameters, commands and editors, and runs commands and
 * editors for them. The free functions at the end collect the widgets under a root and hand their
 * specifications to the matching integrate or detach method. Widget signals then come back here:
 * activation starts and stops monitoring, exec signals lead to _executeCommand, open signals to
 * _openEditor. m_parameterUseCounts holds the parameters to query after a connect.
 * m_pendingExecutions holds sent commands whose result is to be reported, until
 * commandResponseByReqId takes them out.
 */
#include "MelixWidgets/melixobjectintegrationhandler.h"

#include "MelixWidgets/commandconnectionspecification.h"
#include "MelixWidgets/connectionspecificationfunctions.h"
#include "MelixWidgets/dialogplacement.h"
#include "MelixWidgets/editordialog.h"
#include "MelixWidgets/genericcommandargumentsdialog.h"
#include "MelixWidgets/genericcommandconfirmdialog.h"
#include "MelixWidgets/lockdialog.h"
#include "MelixWidgets/melixeditorconnectionspecification.h"
#include "MelixWidgets/parameterconnectionspecification.h"
#include "MelixWidgets/pendingcommandexecution.h"
#include "MelixWidgets/varianttodisplaytext.h"

#include <MelixMain/logmessage.h>
#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/nexalcommand.h>
#include <MelixNexal/nexalparameter.h>

#include <QByteArray>
#include <QCursor>
#include <QDialog>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace melix {

namespace {

const QString kEmptyNameHint =
    QStringLiteral("If you dont want it to be connected automatically, specify 'none'");

// The context as messages show it: " [<context>] ", nothing for a null one.
QString decorated(const QString &context)
{
    // Null and empty differ: an empty, non-null context would still print its brackets.
    // bindingContext returns a null string for an object without a parent, so such a message gets
    // no brackets at all.
    return context.isNull() ? QString() : QStringLiteral(" [") + context + QStringLiteral("] ");
}

bool isNoneName(const QString &name)
{
    // Any spelling such as None or NONE counts.
    return name.toLower() == QLatin1String("none");
}

void publishInternal(int level, const QString &text, const QString &details = QString())
{
    LogMessage message(level);
    message.setInternal(true).setText(text);
    if (!details.isEmpty())
        message.setDetails(details);
    message.publish();
}

void publishUnhandledType(qint32 type)
{
    publishInternal(LogMessage::Error,
                    QStringLiteral("Unhandled ConnectionSpecificationType '%1'").arg(type));
}

bool hasSignal(const QObject *object, const char *signature)
{
    // Expects the bare normalized signature, without the leading 2 that SIGNAL() adds.
    return object->metaObject()->indexOfSignal(signature) >= 0;
}

// The last specification of the type in the object's ConSpecs(); null when
// there is none.
template <typename Specification>
Specification *lastSpecificationOfType(QObject *object, qint32 type)
{
    // sender() is passed in here and is null when a slot was called directly.
    if (!object)
        return nullptr;
    const ConnectionSpecs specs = invokeConSpecs(object);
    for (int i = specs.size() - 1; i >= 0; --i) {
        // The first match from the end decides. If its class doesn't fit its type number,
        // dynamic_cast gives null and the search still ends.
        if (specs.at(i) && specs.at(i)->type == type)
            return dynamic_cast<Specification *>(specs.at(i));
    }
    return nullptr;
}

} // namespace

// ---- the handler --------------------------------------------------------------------

MelixObjectIntegrationHandler::MelixObjectIntegrationHandler(ResourcePool *pool, QObject *parent)
    : QObject(parent)
    , m_pool(pool)
{
    // Done even without a pool, because Qt keeps its meta types for the whole process and not per
    // handler.
    registerNexalMetaTypes();
    registerConnectionSpecsMetaType();
    if (!pool)
        return;
    // System 0 is the one the command lookups use as well. It is watched if it is available when
    // the handler is built.
    if (AbstractSystem *system = pool->systemOrFail(0))
        connect(system, &AbstractSystem::connectedToggled, this,
                &MelixObjectIntegrationHandler::nexalSystemConnectionToggled);
}

MelixObjectIntegrationHandler::~MelixObjectIntegrationHandler()
{
    // The map owns its records: _executeCommand releases them from their unique_ptr when it
    // inserts them.
    qDeleteAll(m_pendingExecutions);
    m_pendingExecutions.clear();
}

void MelixObjectIntegrationHandler::setQueryOnConnect(bool query)
{
    m_queryOnConnect = query;
}

int MelixObjectIntegrationHandler::parameterUseCount(const NexalParameter *parameter) const
{
    // The map's keys are non-const pointers; the cast serves the lookup alone and changes nothing.
    return m_parameterUseCounts.value(const_cast<NexalParameter *>(parameter), 0);
}

bool MelixObjectIntegrationHandler::_systemConnected() const
{
    if (!m_pool)
        return false;
    const AbstractSystem *system = m_pool->system(0);
    return system && system->isConnected();
}

// Resolves the object name and tells three failures apart. The name 'none' sets *skipped and stays
// silent, an empty name gives a warning with a hint, and an unknown name gives an error. All three
// return null, so a caller that must treat a deliberate 'none' differently has to pass skipped.
NexalParameter *MelixObjectIntegrationHandler::_findParameter(
    const ConnectionSpecificationNexal *specification, const QString &widgetName, bool *skipped,
    const QString &context) const
{
    if (skipped)
        *skipped = false;
    if (!specification || !m_pool)
        return nullptr;
    const QString &path = specification->objectName;
    if (isNoneName(path)) {
        if (skipped)
            *skipped = true;
        return nullptr;
    }
    if (path.isEmpty()) {
        publishInternal(LogMessage::Warning,
                        QStringLiteral("No NexalObject specified in '%1'%2")
                            .arg(widgetName, decorated(context)),
                        kEmptyNameHint);
        return nullptr;
    }
    NexalParameter *parameter = m_pool->nexalObject<NexalParameter>(path, 0);
    if (!parameter)
        publishInternal(LogMessage::Error,
                        QStringLiteral("Could not find parameter '%1', specified in '%2'%3")
                            .arg(path, widgetName, decorated(context)));
    return parameter;
}

// Follows the same rules as _findParameter for 'none', empty and unknown names, but asks the
// system directly.
NexalCommand *MelixObjectIntegrationHandler::_findCommand(
    const ConnectionSpecificationNexal *specification, const QString &widgetName, bool *skipped,
    const QString &context) const
{
    if (skipped)
        *skipped = false;
    if (!specification || !m_pool)
        return nullptr;
    const QString &path = specification->objectName;
    if (isNoneName(path)) {
        if (skipped)
            *skipped = true;
        return nullptr;
    }
    if (path.isEmpty()) {
        publishInternal(LogMessage::Warning,
                        QStringLiteral("No NexalObject specified in %1%2")
                            .arg(widgetName, decorated(context)),
                        kEmptyNameHint);
        return nullptr;
    }
    NexalCommand *command = nullptr;
    // The static_cast relies on findNexalObject returning just objects of the class whose meta
    // object it is given.
    if (AbstractSystem *system = m_pool->systemOrFail(0))
        command = static_cast<NexalCommand *>(
            system->findNexalObject(path, &NexalCommand::staticMetaObject));
    if (!command)
        publishInternal(LogMessage::Error,
                        QStringLiteral("Could not find command '%1', specified in '%2'%3")
                            .arg(path, widgetName, decorated(context)));
    return command;
}

// Works in a fixed order: connect the entries, bring the widget up to date, count the use, then
// follow the widget's visibility. Without a parameter the widget merely gets its initial state.
void MelixObjectIntegrationHandler::integrateParameter(
    ParameterConnectionSpecification *specification, QObject *widget, const QString &context)
{
    if (!specification || !widget || !m_pool)
        return;
    bool skipped = false;
    NexalParameter *parameter =
        _findParameter(specification, widget->objectName(), &skipped, context);
    // A deliberate 'none' leaves the widget untouched; not even its initial state slots are
    // called.
    if (skipped)
        return;

    bool failed = false;
    for (ConnectionSignatureEntry *entry : qAsConst(specification->entries)) {
        if (!parameter)
            continue;
        // The connected mark is what detachParameter goes by later; an entry that failed stays
        // unmarked and is passed over there.
        if (parameter->connectToObject(widget, entry->signature))
            entry->connected = true;
        else
            failed = true;
    }
    if (parameter && !failed) {
        // Emitted after the loop, so that every entry is connected by the time the value and state
        // go out. A single failed entry leads to the other branch instead.
        parameter->emitCurrentState();
    } else {
        for (ConnectionSignatureEntry *entry : qAsConst(specification->entries))
            NexalParameter::invokeInitialStateSlot(widget, entry->signature);
        if (!parameter)
            return;
    }

    _updateParameterUseCount(true, specification, widget);

    // Unique connections keep a second integration of the same widget from subscribing twice per
    // show event. The signals carry no argument, so activateMelixObject finds the widget through
    // sender().
    if (hasSignal(widget, "activateMelixObject()"))
        connect(widget, SIGNAL(activateMelixObject()), this, SLOT(activateMelixObject()),
                Qt::UniqueConnection);
    if (hasSignal(widget, "deactivateMelixObject()"))
        connect(widget, SIGNAL(deactivateMelixObject()), this, SLOT(deactivateMelixObject()),
                Qt::UniqueConnection);

    // A widget that is already visible has sent its activation signal before anyone listened, so
    // it is asked directly and monitoring starts now.
    if (widget->metaObject()->indexOfMethod("melixObjectActive()") >= 0) {
        bool active = false;
        if (QMetaObject::invokeMethod(widget, "melixObjectActive", Qt::DirectConnection,
                                      Q_RETURN_ARG(bool, active))
            && active)
            _setMonitoring(true, specification, widget);
    }
}

void MelixObjectIntegrationHandler::integrateCommand(CommandConnectionSpecification *specification,
                                                     QObject *widget, const QString &context)
{
    if (!specification || !widget || !m_pool)
        return;
    bool skipped = false;
    NexalCommand *command = _findCommand(specification, widget->objectName(), &skipped, context);
    if (skipped)
        return;

    // Without a command the exec signal stays unconnected and a click has no effect here. The
    // unique connection prevents a widget integrated twice from executing its command twice per
    // click.
    if (command && specification->execSignal)
        connect(widget, specification->execSignal, this, SLOT(genericExecuteCommand()),
                Qt::UniqueConnection);

    bool failed = false;
    for (ConnectionSignatureEntry *entry : qAsConst(specification->entries)) {
        if (!command)
            continue;
        if (command->connectToObject(widget, entry->signature))
            entry->connected = true;
        else
            failed = true;
    }
    // A missing command and a failed entry are treated alike: all state slots of the widget are
    // set to the initial state.
    if (!command || failed) {
        for (ConnectionSignatureEntry *entry : qAsConst(specification->entries))
            NexalCommand::invokeInitialStateSlot(widget, entry->signature);
    } else {
        command->emitCurrentState();
    }
}

void MelixObjectIntegrationHandler::integrateEditor(
    MelixEditorConnectionSpecification *specification, QObject *widget)
{
    if (!specification || !widget || !m_pool)
        return;
    bool openConnected = false;
    // The connection object converts to true when Qt accepted the signal and slot; the result
    // decides below whether the read command's state is of use.
    if (specification->openSignal)
        openConnected = static_cast<bool>(
            connect(widget, specification->openSignal, this, SLOT(openMelixEditor())));

    // The read state is optional: an editor widget may have no slot for it or no read command.
    if (!specification->readStateSlot || specification->readCommand.isEmpty() || !m_pool)
        return;
    NexalCommand *readCommand = nullptr;
    if (AbstractSystem *system = m_pool->systemOrFail(0))
        readCommand = static_cast<NexalCommand *>(
            system->findNexalObject(specification->readCommand, &NexalCommand::staticMetaObject));
    // The command's state is passed on just when the widget can open the editor. Otherwise the
    // widget stays in its initial state and doesn't look ready.
    if (readCommand && openConnected) {
        readCommand->connectToObject(widget, specification->readStateSlot);
        readCommand->emitCurrentState();
    } else {
        NexalCommand::invokeInitialStateSlot(widget, specification->readStateSlot);
    }
}

void MelixObjectIntegrationHandler::detachParameter(ParameterConnectionSpecification *specification,
                                                    QObject *widget)
{
    if (!specification || !widget || !m_pool)
        return;
    // Looked up again by name, so it can be null if the parameter has gone since; the marks are
    // cleared all the same, which allows a later integration.
    NexalParameter *parameter = _findParameter(specification, widget->objectName(), nullptr,
                                               QString());
    for (ConnectionSignatureEntry *entry : qAsConst(specification->entries)) {
        if (!entry->connected)
            continue;
        if (parameter)
            parameter->disconnectFromObject(widget, entry->signature);
        entry->connected = false;
    }
    // Null for signal and method matches every connection from the widget to this handler, among
    // them the activation signals. Cut before monitoring ends, so that a later show event can't
    // subscribe again.
    disconnect(widget, nullptr, this, nullptr);
    _updateParameterUseCount(false, specification, widget);
    _setMonitoring(false, specification, widget);
}

void MelixObjectIntegrationHandler::detachCommand(CommandConnectionSpecification *specification,
                                                  QObject *widget)
{
    if (!specification || !widget || !m_pool)
        return;
    NexalCommand *command = _findCommand(specification, widget->objectName(), nullptr, QString());
    if (!command)
        return;
    // Goes by the marks set in integrateCommand; entries that were never connected are passed
    // over.
    for (ConnectionSignatureEntry *entry : qAsConst(specification->entries)) {
        if (!entry->connected)
            continue;
        command->disconnectFromObject(widget, entry->signature);
        entry->connected = false;
    }
}

void MelixObjectIntegrationHandler::detachEditor(MelixEditorConnectionSpecification *specification,
                                                 QObject *widget)
{
    if (!specification || !widget || !m_pool || !specification->openSignal)
        return;
    disconnect(widget, specification->openSignal, this, SLOT(openMelixEditor()));
}

// Counts how many specifications use a parameter. Two widgets on the same parameter give 2;
// detaching one leaves 1, and detaching the other removes the entry, so a parameter in the map is
// in use.
void MelixObjectIntegrationHandler::_updateParameterUseCount(
    bool increment, ParameterConnectionSpecification *specification, QObject *widget)
{
    NexalParameter *parameter =
        _findParameter(specification, widget ? widget->objectName() : QString(), nullptr,
                       QString());
    if (!parameter)
        return;
    if (increment) {
        // The first use also starts watching for the parameter's destruction, since the map holds
        // plain pointers.
        if (!m_parameterUseCounts.contains(parameter))
            connect(parameter, &QObject::destroyed, this,
                    &MelixObjectIntegrationHandler::_parameterDestroyed, Qt::UniqueConnection);
        m_parameterUseCounts[parameter] = m_parameterUseCounts.value(parameter, 0) + 1;
        // On a connected system the value is fetched at once. Otherwise
        // nexalSystemConnectionToggled makes up for it after the connect.
        if (m_queryOnConnect && _systemConnected())
            parameter->queryUntilSuccessOrTimeout();
        return;
    }
    auto found = m_parameterUseCounts.find(parameter);
    if (found == m_parameterUseCounts.end())
        return;
    // Erased instead of counted down to zero, which keeps unused parameters out of the query after
    // a connect.
    if (found.value() <= 1)
        m_parameterUseCounts.erase(found);
    else
        --found.value();
}

void MelixObjectIntegrationHandler::_parameterDestroyed(QObject *parameter)
{
    // A parameter that goes with its tree must not be queried on the next
    // connect.
    for (auto it = m_parameterUseCounts.begin(); it != m_parameterUseCounts.end();) {
        // Compares addresses and nothing more: when destroyed() is emitted the NexalParameter part
        // is already gone, so no method of it may be called.
        if (static_cast<QObject *>(it.key()) == parameter)
            it = m_parameterUseCounts.erase(it);
        else
            ++it;
    }
}

// Starts or ends the regular updates of a parameter for one widget, if the specification asks for
// monitoring.
void MelixObjectIntegrationHandler::_setMonitoring(bool on,
                                                   ParameterConnectionSpecification *specification,
                                                   QObject *widget)
{
    NexalParameter *parameter =
        _findParameter(specification, widget ? widget->objectName() : QString(), nullptr,
                       QString());
    // The order of the tests matters: a null specification makes _findParameter return null, so
    // the second test is never reached with one.
    if (!parameter || !specification->monitoringRequired)
        return;
    // Widget and null form the key of the subscription; unsubscribe has to name the same pair.
    if (on)
        parameter->subscribe(widget, nullptr,
                             uint(specification->effectiveMonitoringInterval()),
                             specification->effectiveMonitoringThreshold());
    else
        parameter->unsubscribe(widget, nullptr);
}

void MelixObjectIntegrationHandler::_setMonitoringOfObject(bool on, QObject *object)
{
    if (!object)
        return;
    const ConnectionSpecs specs = invokeConSpecs(object);
    for (ConnectionSpecification *spec : specs) {
        // Command and editor specifications have no value to monitor. A widget with several
        // parameter specifications switches them all together.
        if (spec && spec->type == ConnectionSpecification::ParameterType)
            _setMonitoring(on, dynamic_cast<ParameterConnectionSpecification *>(spec), object);
    }
}

void MelixObjectIntegrationHandler::activateMelixObject(QObject *melix_object)
{
    // Signal connections arrive without an argument, and then the sending widget is meant; a
    // direct caller passes the object itself.
    _setMonitoringOfObject(true, melix_object ? melix_object : sender());
}

void MelixObjectIntegrationHandler::deactivateMelixObject(QObject *melix_object)
{
    _setMonitoringOfObject(false, melix_object ? melix_object : sender());
}

void MelixObjectIntegrationHandler::nexalSystemConnectionToggled(bool connection)
{
    if (!connection) {
        // Nobody waits for a connection that is gone; a reply that still
        // arrives is reported as usual.
        _stopWaiting(m_pendingExecutions.values(),
                     QStringLiteral("The connection to the controller was closed before the "
                                    "command finished. The program no longer waits for it."));
        return;
    }
    if (!m_queryOnConnect)
        return;
    // keys() is a copy, so the map may change while the queries run. The count is read again for
    // each parameter: one that was destroyed or detached in the meantime yields 0 and isn't
    // touched.
    const QList<NexalParameter *> parameters = m_parameterUseCounts.keys();
    for (NexalParameter *parameter : parameters) {
        if (m_parameterUseCounts.value(parameter, 0) != 0)
            parameter->queryUntilSuccessOrTimeout();
    }
}

void MelixObjectIntegrationHandler::genericExecuteCommand(
    CommandConnectionSpecification *command_specification)
{
    // The widget is needed even when a specification is passed in: it supplies the argument
    // properties and is named as the sender in exec.
    QObject *triggering = sender();
    if (!command_specification)
        command_specification = lastSpecificationOfType<CommandConnectionSpecification>(
            triggering, ConnectionSpecification::CommandType);
    if (!command_specification)
        return;
    _executeCommand(command_specification, triggering);
}

void MelixObjectIntegrationHandler::openMelixEditor(
    MelixEditorConnectionSpecification *editor_specification)
{
    if (!editor_specification)
        editor_specification = lastSpecificationOfType<MelixEditorConnectionSpecification>(
            sender(), ConnectionSpecification::EditorType);
    if (!editor_specification)
        return;
    _openEditor(editor_specification);
}

// Runs one command from start to report: find it, prepare the record for its result, collect
// arguments, ask for confirmation, send, then wait or report a failed start. Cancelling any of the
// dialogs ends it without sending.
void MelixObjectIntegrationHandler::_executeCommand(CommandConnectionSpecification *specification,
                                                    QObject *triggeringWidget)
{
    if (!m_pool || !specification)
        return;
    QPointer<NexalCommand> command;
    if (AbstractSystem *system = m_pool->systemOrFail(0))
        command = static_cast<NexalCommand *>(
            system->findNexalObject(specification->objectName, &NexalCommand::staticMetaObject));
    if (!command) {
        LogMessage(LogMessage::Error)
            .setText(QStringLiteral("Command '%1' in CommandConnectionSpecification could not be "
                                    "found, skipping execution")
                         .arg(specification->objectName))
            .publish();
        return;
    }

    // The dialogs below run event loops, in which the form of the widget (and
    // with it the specification) or the object tree may go: what is needed
    // afterwards is copied now, and the command and the widget are guarded.
    const QString name = specification->objectName;
    const QString askThisBeforeExec = specification->askThisBeforeExec;
    const GenericCommandExecutionArgumentsSource::ArgumentsSource argumentsSource =
        specification->argumentsSource;
    QPointer<QObject> sender(triggeringWidget);
    QWidget *mainWindow = m_pool->mainWindow();

    std::unique_ptr<PendingCommandExecution> pending;
    // A record is needed when there is something to show, during the wait or afterwards. Without
    // one, pending stays null and the response is ignored by commandResponseByReqId.
    if (!specification->lockDialogText.isEmpty() || !specification->resultMessageError.isEmpty()
        || !specification->resultMessageWarning.isEmpty()
        || !specification->resultMessageSuccess.isEmpty() || specification->showSuccessResultValue) {
        pending.reset(new PendingCommandExecution);
        if (!specification->lockDialogText.isEmpty()) {
            // Built now, while the specification is still valid, but shown only after the command
            // has been sent.
            auto *lockDialog = new LockDialog(mainWindow);
            lockDialog->setText(specification->lockDialogText);
            lockDialog->setWindowTitle(QStringLiteral("Waiting for command execution"));
            lockDialog->setMinimumHeight(100);
            lockDialog->setMinimumWidth(200);
            lockDialog->setTimeout(m_waitDialogTimeoutMs);
            connect(lockDialog, &LockDialog::timedOut, this,
                    &MelixObjectIntegrationHandler::_waitDialogTimedOut);
            pending->lockDialog = lockDialog;
        }
        pending->errorMessage = specification->resultMessageError;
        pending->warningMessage = specification->resultMessageWarning;
        pending->successMessage = specification->resultMessageSuccess;
        pending->showSuccessResultValue = specification->showSuccessResultValue;
        // Kept as text for the titles in _stopWaiting, which has no command at hand.
        pending->commandName = command->objectName();
    }

    QVariantList arguments;
    bool confirmed = false;
    const int declaredCount = command->argumentCount();
    switch (argumentsSource) {
    case GenericCommandExecutionArgumentsSource::NONE:
        // A mismatch is reported but doesn't stop the command; it is sent with an empty list.
        if (declaredCount != 0)
            publishInternal(LogMessage::Warning,
                            QStringLiteral("Command '%1' has arguments, but will be executed "
                                           "without")
                                .arg(name),
                            QStringLiteral("GenericCommandExecutionArgumentsSource::NONE"));
        break;
    case GenericCommandExecutionArgumentsSource::SENDER_PROPERTIES:
        if (!sender) {
            publishInternal(LogMessage::Warning,
                            QStringLiteral("Command '%1' should be executed with arguments from "
                                           "sender properties, but sender is not available")
                                .arg(name),
                            QStringLiteral("GenericCommandExecutionArgumentsSource::"
                                           "SENDER_PROPERTIES"));
            break;
        }
        // The first unset property ends the list: with CommandArgument0 and CommandArgument2 set
        // but not CommandArgument1, a single argument is sent.
        for (int index = 0;; ++index) {
            const QByteArray property = QByteArray("CommandArgument") + QByteArray::number(index);
            const QVariant value = sender->property(property.constData());
            if (!value.isValid())
                break;
            arguments.append(value);
        }
        // Too few or too many arguments give a warning with both counts, and the command is sent
        // as it is.
        if (arguments.size() != declaredCount)
            publishInternal(LogMessage::Warning,
                            QStringLiteral("Command '%1' will be executed with arguments from "
                                           "sender properties (from '%2'), but command count "
                                           "differs")
                                .arg(name, sender->objectName()),
                            QStringLiteral("Command:%1 SenderProperties:%2")
                                .arg(declaredCount)
                                .arg(arguments.size()));
        break;
    case GenericCommandExecutionArgumentsSource::USER_DIALOG: {
        GenericCommandArgumentsDialog dialog(command, askThisBeforeExec, mainWindow);
        // The command may have been destroyed while the dialog was open, so acceptance alone isn't
        // enough.
        if (execDialog(&dialog) != QDialog::Accepted || !command)
            return;
        arguments = dialog.arguments();
        // The dialog showed the confirmation text.
        confirmed = true;
        break;
    }
    default:
        break;
    }

    // An empty text means that no confirmation is wanted. The question comes after the arguments
    // are read, so changes to the sender's properties while it is open don't count.
    if (!confirmed && !askThisBeforeExec.isEmpty()) {
        GenericCommandConfirmDialog dialog(command, askThisBeforeExec, mainWindow);
        if (execDialog(&dialog) != QDialog::Accepted || !command)
            return;
    }
    // The pool, too, may have gone while a dialog was open.
    if (!m_pool)
        return;

    // Connected before sending, so that the response has its receiver. The same command can run
    // many times, and the unique connection keeps those runs from adding up connections.
    connect(command.data(), &NexalCommand::responseByReqId, this,
            &MelixObjectIntegrationHandler::commandResponseByReqId, Qt::UniqueConnection);
    const NexalRequestId requestId = command->exec(arguments, QByteArray(), sender.data());

    // An id other than zero means that the request went out; with zero no response is awaited and
    // the failure is handled below.
    if (requestId != 0) {
        if (!pending)
            return;
        PendingCommandExecution *record = pending.release();
        // An older record under the same id would leak if insert merely overwrote it.
        if (PendingCommandExecution *replaced = m_pendingExecutions.take(requestId))
            delete replaced;
        // Must happen before the lock dialog runs: the response arrives in that dialog's event
        // loop and looks for its record here.
        m_pendingExecutions.insert(requestId, record);
        // The response closes the dialog inside its event loop and deletes
        // the record: neither is touched after exec.
        if (LockDialog *lockDialog = record->lockDialog)
            lockDialog->exec();
        return;
    }

    if (!pending)
        return;
    // The dialog was never shown, so it can be deleted directly; taking it out first leaves the
    // record without a pointer to it.
    delete pending->takeLockDialog();
    if (pending->errorMessage.isEmpty())
        return;
    const QString title = QStringLiteral("Command execution error");
    const QString text = QStringLiteral("%1\nError-Msg: Internal Error").arg(pending->errorMessage);
    // With detached dialogs the box has no parent and opens at the mouse pointer; otherwise it
    // belongs to the main window.
    if (m_pool && m_pool->detachedDialogs()) {
        QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
        // Plain text shows a message with angle brackets as written, where Qt might otherwise read
        // it as markup.
        box.setTextFormat(Qt::PlainText);
        placeWidgetBottomRightOnPoint(QCursor::pos(), &box);
        box.exec();
    } else {
        QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok,
                        m_pool ? m_pool->mainWindow() : nullptr);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
}

// Ends a recorded execution: closes its wait dialog and chooses a box by the error code. Zero is
// success, a positive code is a warning and a negative one an error. Success and warnings show
// nothing unless configured; an error without a message of its own is still reported if the user
// was kept waiting.
void MelixObjectIntegrationHandler::commandResponseByReqId(QVariant response,
                                                           NexalRequestError error,
                                                           NexalRequestId request_id)
{
    const QString name = sender() ? sender()->objectName() : QString();
    PendingCommandExecution *found = m_pendingExecutions.value(request_id, nullptr);
    // Ids without a record belong, for example, to commands executed with neither a message nor a
    // lock dialog configured.
    if (!found)
        return;
    // Taken out before any box runs its event loop.
    m_pendingExecutions.remove(request_id);
    std::unique_ptr<PendingCommandExecution> record(found);
    const QString title = QStringLiteral("'%1' command execution").arg(name);

    bool waited = false;
    // Null when no dialog was configured or when _stopWaiting has already taken it. In the second
    // case a late response still shows its configured messages.
    if (LockDialog *lockDialog = record->takeLockDialog()) {
        lockDialog->accept();
        // Deleted once its exec has returned.
        lockDialog->deleteLater();
        waited = true;
    }

    // The box waits for the user in an event loop of its own: it opens once
    // this delivery of the response is over.
    if (error.code() == 0) {
        // With both settings in use the box holds both: the message Done and a response displayed
        // as 5 give Done, a blank line and Result: '5'.
        if (record->successMessage.isEmpty() && !record->showSuccessResultValue)
            return;
        QString text = record->successMessage;
        if (record->showSuccessResultValue)
            text += QStringLiteral("\n\nResult: '%1'")
                        .arg(variantToDisplayText(response, -1, 'f', false));
        execMessageBoxesLater({{QMessageBox::Information, title, text}});
    } else if (error.code() > 0) {
        if (record->warningMessage.isEmpty())
            return;
        execMessageBoxesLater({{QMessageBox::Warning, title,
                                QStringLiteral("%1\n\nWarning-Nr: %2\nWarning-Msg: %3")
                                    .arg(record->warningMessage)
                                    .arg(error.code())
                                    .arg(error.text())}});
    } else if (!record->errorMessage.isEmpty()) {
        execMessageBoxesLater({{QMessageBox::Critical, title,
                                QStringLiteral("%1\n\nError-Nr: %2\nError-Msg: %3")
                                    .arg(record->errorMessage)
                                    .arg(error.code())
                                    .arg(error.text())}});
    } else if (waited) {
        // The wait dialog closed without a configured message: say why (the
        // request was canceled, the line failed, the controller refused).
        execMessageBoxesLater({{QMessageBox::Critical, title,
                                QStringLiteral("The command did not finish.\n\nError-Nr: %1\nError-Msg: %2")
                                    .arg(error.code())
                                    .arg(error.text())}});
    }
}

// Looks up the record that belongs to the dialog whose timer ran out. If the response has already
// taken the dialog out of its record, nothing matches and nothing happens.
void MelixObjectIntegrationHandler::_waitDialogTimedOut()
{
    auto *lockDialog = qobject_cast<LockDialog *>(sender());
    if (!lockDialog)
        return;
    for (PendingCommandExecution *record : qAsConst(m_pendingExecutions)) {
        if (record && record->lockDialog == lockDialog) {
            // _stopWaiting leaves the map unchanged, so calling it inside this loop doesn't
            // disturb the iteration. The time is converted from milliseconds: 2500 is shown as
            // 2.5.
            _stopWaiting({record},
                         QStringLiteral("The controller has not answered the command within %1 "
                                        "seconds. The program no longer waits for it.")
                             .arg(lockDialog->timeout() / 1000.0));
            return;
        }
    }
}

// Ends the waiting but not the execution: records lose their dialog and stay in
// m_pendingExecutions, so a late response can still be reported.
void MelixObjectIntegrationHandler::_stopWaiting(const QList<PendingCommandExecution *> &records,
                                                 const QString &reason)
{
    // Every dialog is closed now; the boxes that say why open once the
    // delivery that ends the waiting (a lost connection, the wait dialog's
    // time-out) is over.
    QList<MessageBoxText> boxes;
    for (PendingCommandExecution *record : records) {
        LockDialog *lockDialog = record ? record->takeLockDialog() : nullptr;
        // Nobody is waiting visibly for a record without a dialog, so it gets no box.
        if (!lockDialog)
            continue;
        boxes.append({QMessageBox::Warning, QStringLiteral("'%1' command execution").arg(record->commandName),
                      reason});
        // Lets the exec call in _executeCommand return. That call may still be on the stack, hence
        // deleteLater instead of delete.
        lockDialog->accept();
        lockDialog->deleteLater();
    }
    if (!boxes.isEmpty())
        execMessageBoxesLater(boxes);
}

void MelixObjectIntegrationHandler::_openEditor(MelixEditorConnectionSpecification *specification)
{
    if (!m_pool)
        return;
    QWidget *mainWindow = m_pool->mainWindow();
    // Checked before the dialog is built, so without a connection the user gets a plain warning
    // and no editor.
    if (!_systemConnected()) {
        QMessageBox::warning(mainWindow, QStringLiteral("Not connected"),
                             QStringLiteral("Not connected to a device"), QMessageBox::Ok);
        return;
    }
    EditorDialog dialog(m_pool.data(), mainWindow);
    dialog.setReadCommand(specification->readCommand);
    dialog.setWriteCommand(specification->writeCommand);
    dialog.setStartCommand(specification->startCommand);
    dialog.setStopCommand(specification->stopCommand);
    dialog.setCanImportFile(specification->canImportFile);
    dialog.setCanExportFile(specification->canExportFile);
    dialog.fileNameFilter = specification->fileNameFilter;
    if (!specification->editorTitle.isEmpty())
        dialog.setWindowTitle(specification->editorTitle);
    // The dialog runs just after a successful initialization; a failure goes to the log and opens
    // nothing.
    if (dialog.initialize(true))
        dialog.exec();
    else
        LogMessage(LogMessage::Error)
            .setText(QStringLiteral("Cannot open MelixEditor - initializing failed"))
            .publish();
}

// Runs a dialog and returns its result. With detached dialogs it becomes a window of its own near
// the mouse pointer for that time and gets its parent back afterwards.
int MelixObjectIntegrationHandler::execDialog(QDialog *dialog)
{
    if (!dialog)
        return QDialog::Rejected;
    if (!m_pool || !m_pool->detachedDialogs())
        return dialog->exec();
    centerWidgetOnPoint(QCursor::pos(), dialog);
    QPointer<QWidget> formerParent = dialog->parentWidget();
    // Flags and position are saved because setParent loses them: the flags are passed in again and
    // the position is restored by move.
    const Qt::WindowFlags flags = dialog->windowFlags();
    const QPoint position = dialog->pos();
    dialog->setParent(nullptr, flags);
    dialog->move(position);
    QPointer<QDialog> guard(dialog);
    const int result = dialog->exec();
    // Both the dialog and its former parent may have been deleted while the event loop ran.
    if (guard && formerParent)
        guard->setParent(formerParent, flags);
    return result;
}

void MelixObjectIntegrationHandler::execMessageBox(QMessageBox::Icon icon, const QString &title,
                                                   const QString &text)
{
    // Read before the box runs, since the pool may be gone afterwards.
    const bool detached = m_pool && m_pool->detachedDialogs();
    QWidget *parent = !detached && m_pool ? m_pool->mainWindow() : nullptr;
    // On the heap: a parent deleted while the box waits for its answer takes
    // it along. Nothing of the handler is touched once the box has run.
    QPointer<QMessageBox> box = new QMessageBox(icon, title, text, QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    if (detached)
        placeWidgetNearPoint(QCursor::pos(), box.data());
    box->exec();
    // If the parent has already deleted the box, the guarded pointer is null and the delete does
    // nothing.
    delete box.data();
}

void MelixObjectIntegrationHandler::execMessageBoxesLater(const QList<MessageBoxText> &boxes)
{
    // The zero timer postpones the boxes until control is back in the event loop. With this as
    // context, Qt drops the call if the handler is destroyed first. The list is captured by copy,
    // because the caller's may no longer exist by then.
    QTimer::singleShot(0, this, [this, boxes] {
        // One after the other; none once the handler has gone.
        const QPointer<MelixObjectIntegrationHandler> self(this);
        for (const MessageBoxText &box : boxes) {
            if (!self)
                return;
            execMessageBox(box.icon, box.title, box.text);
        }
    });
}

// ---- free functions -------------------------------------------------------------------

QString bindingContext(const QObject *object)
{
    QString context;
    if (!object)
        return context;
    // Prepending while climbing puts the outermost ancestor first: for a button in page inside
    // main the result is 'main'>'page'>. The object's own name isn't included, as messages give it
    // separately.
    for (const QObject *ancestor = object->parent(); ancestor; ancestor = ancestor->parent())
        context.prepend(QStringLiteral("'%1'>").arg(ancestor->objectName()));
    return context;
}

QList<QObject *> findMelixObjects(QObject *root)
{
    QList<QObject *> found;
    if (!root)
        return found;
    // findChildren searches the whole tree below root, not just its direct children.
    const QList<QObject *> descendants = root->findChildren<QObject *>();
    for (QObject *object : descendants) {
        if (hasConSpecs(object))
            found.append(object);
    }
    // The root itself may be such an object; it is handled after its descendants.
    if (hasConSpecs(root))
        found.append(root);
    return found;
}

// Connects one object according to its specifications, creating a handler for the pool if it has
// none. With force, specifications without autoConnect are included.
void integrateMelixObject(QObject *object, ResourcePool *pool, bool force)
{
    if (!object || !pool)
        return;
    MelixObjectIntegrationHandler *handler = pool->integrationHandler();
    if (!handler) {
        LogMessage(LogMessage::Warning)
            .setInternal(true)
            .setText(QStringLiteral(
                "No MelixObjectIntegrationHandler available in Resources, going to create one"))
            .publish();
        // Nobody else owns the fallback handler: it goes with the pool.
        handler = new MelixObjectIntegrationHandler(pool, pool);
        pool->setIntegrationHandler(handler);
    }

    const QString context = bindingContext(object);
    // Done before anything is connected, so that the saved state is the one set up with the form
    // and not a value from the controller. Objects without this slot are accepted.
    if (object->metaObject()->indexOfSlot("setCurrentAsInitialState()") >= 0)
        QMetaObject::invokeMethod(object, "setCurrentAsInitialState", Qt::DirectConnection);

    const ConnectionSpecs specs = invokeConSpecs(object);
    for (ConnectionSpecification *spec : specs) {
        if (!spec || !(spec->autoConnect || force))
            continue;
        // The type number selects the method. Should the class not fit it, dynamic_cast gives
        // null, and the integrate methods return at once for null.
        switch (spec->type) {
        case ConnectionSpecification::ParameterType:
            handler->integrateParameter(dynamic_cast<ParameterConnectionSpecification *>(spec),
                                        object, context);
            break;
        case ConnectionSpecification::CommandType:
            handler->integrateCommand(dynamic_cast<CommandConnectionSpecification *>(spec), object,
                                      context);
            break;
        case ConnectionSpecification::EditorType:
            handler->integrateEditor(dynamic_cast<MelixEditorConnectionSpecification *>(spec),
                                     object);
            break;
        default:
            publishUnhandledType(spec->type);
            break;
        }
    }
}

void integrateMelixObjects(QObject *root, ResourcePool *pool)
{
    const QList<QObject *> objects = findMelixObjects(root);
    for (QObject *object : objects)
        integrateMelixObject(object, pool, false);
}

// The counterpart of integrateMelixObjects: walks the same objects and passes each specification
// to its detach method.
void detachMelixObjects(QObject *root, ResourcePool *pool)
{
    if (!pool)
        return;
    MelixObjectIntegrationHandler *handler = pool->integrationHandler();
    // Without a handler nothing was integrated through this pool, so none is created just for
    // detaching.
    if (!handler)
        return;
    const QList<QObject *> objects = findMelixObjects(root);
    for (QObject *object : objects) {
        const ConnectionSpecs specs = invokeConSpecs(object);
        for (ConnectionSpecification *spec : specs) {
            // Matches the automatic integration; specifications connected by force without
            // autoConnect are passed over here.
            if (!spec || !spec->autoConnect)
                continue;
            switch (spec->type) {
            case ConnectionSpecification::ParameterType:
                handler->detachParameter(dynamic_cast<ParameterConnectionSpecification *>(spec),
                                         object);
                break;
            case ConnectionSpecification::CommandType:
                handler->detachCommand(dynamic_cast<CommandConnectionSpecification *>(spec),
                                       object);
                break;
            case ConnectionSpecification::EditorType:
                handler->detachEditor(dynamic_cast<MelixEditorConnectionSpecification *>(spec),
                                      object);
                break;
            default:
                publishUnhandledType(spec->type);
                break;
            }
        }
    }
}

} // namespace melix
