#ifndef MELIXNEXAL_NEXALCOMMAND_H
#define MELIXNEXAL_NEXALCOMMAND_H

#include "MelixNexal/nexalobject.h"
#include "MelixNexal/nexalrequesterror.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QPair>
#include <QPointer>
#include <QVariant>
#include <QVariantList>

// The state a widget bound to a command must be in.
namespace MelixObjectCommandStates {
Q_NAMESPACE
enum State {
    IntegrationFailed = 0, // not bound, or no system
    Disconnected = 1,      // the system is not connected
    NoAccess = 2,          // unavailable or restricted at the current user level
    Executable = 3
};
Q_ENUM_NS(State)
} // namespace MelixObjectCommandStates

// Identifies one asynchronous command execution (the SDK's request id, counted
// from 1); 0 means that no request was made.
typedef unsigned int NexalRequestId;

namespace melix {

class NexalEvent;

// A command of the device model.
//
// An asynchronous execution hands out its request id at once; its result comes
// back later on the GUI thread three ways at once: to everybody
// (responseReceived), to the object that asked for it (responseToSender) and
// tagged with the request id (responseByReqId). While these signals run,
// responseOutput() gives the text the device printed before its reply.
class NexalCommand : public NexalObject
{
    Q_OBJECT
public:
    NexalCommand(QObject *parent, d_object *sdkObject, const QString &name);
    // Frees the input data still held for executions without result.
    ~NexalCommand() override;

    // "Command"
    QString typeName() const override;
    int objectKind() const override;
    // False only when the command is available and its execution level is at
    // least the user level (unknown counting as 4); a command that nobody may
    // execute (level -1) is restricted at every level.
    bool isRestricted(int userLevel) const override;
    void updateState(int reason) override;
    // Delivers the result of an execution.
    void _handleNexalEvent(NexalEvent *event) override;

    // Binds a widget by a Qt signature string as SLOT() and SIGNAL() give it.
    // A slot ('1') is driven by the first of responseReceived,
    // responseToSender, responseByReqId and stateChanged whose arguments it
    // takes; a signal ('2') executes the command without arguments. True when
    // the connection was made.
    virtual bool connectToObject(const QObject *object, const char *member);
    // Undoes connectToObject: a slot from every signal of the command, a
    // signal from every slot of it.
    virtual bool disconnectFromObject(const QObject *object, const char *member);

    // Blocking execution. On failure the error (when given) receives the code
    // and text and an invalid QVariant is returned; on success the error is
    // not touched. A command without return value gives the void marker
    // (nexalvoidresult.h).
    QVariant synchronousExec(const QVariantList &arguments, melix::NexalRequestError *error = nullptr);
    // One argument; an invalid argument executes without arguments.
    QVariant synchronousExec(const QVariant &argument, melix::NexalRequestError *error = nullptr);
    // Blocking execution with input data (input may be null). The device's
    // output is not returned by this call: output keeps its contents (an
    // empty output array without outputComplete is sized to 10240 bytes
    // first), and outputComplete, which needs output, is set to true.
    QVariant synchronousExecInOut(const QVariantList &arguments, const QByteArray *input,
                                  QByteArray *output, bool *outputComplete,
                                  melix::NexalRequestError *error);

    // The declared arguments (name, SDK type id) in order; empty when the
    // declaration is inconsistent or has more than 50 arguments.
    QList<QPair<QString, int>> getCommandArgumentsSpecification() const;
    // The declared number of arguments.
    int argumentCount() const;
    // The user level needed to execute the command.
    int execLevel() const;
    // The output the device printed before the reply of the response being
    // delivered; empty outside the response signals.
    QByteArray responseOutput() const;

    // Emits stateChanged with the state computed now.
    void emitCurrentState();
    // For a widget whose command could not be bound: when member is a slot
    // that takes a MelixObjectCommandStates::State, invokes it once with
    // IntegrationFailed; any other member is ignored.
    static void invokeInitialStateSlot(QObject *object, const char *member);

public slots:
    // Asynchronous execution with the arguments as one tuple and input data
    // (a null array sends none; an empty one sends zero bytes). The sender is
    // the object that receives responseToSender; when none is given it is the
    // object whose signal invoked this slot. Returns the request id, or 0 when
    // no request was made (then responseToSender reports code -10000).
    NexalRequestId exec(const QVariantList &arguments, const QByteArray &input, QObject *sender_obj);
    NexalRequestId exec(const QVariantList &arguments, const QByteArray &input);
    NexalRequestId exec(const QVariantList &arguments);
    // One argument; an invalid QVariant executes without arguments.
    NexalRequestId exec(const QVariant &argument, const QByteArray &input, QObject *sender_obj);
    NexalRequestId exec(const QVariant &argument, const QByteArray &input);
    NexalRequestId exec(const QVariant &argument);
    NexalRequestId exec();

signals:
    void responseReceived(QVariant response, melix::NexalRequestError error);
    void responseToSender(QVariant response, melix::NexalRequestError error, const QObject *sender);
    void responseByReqId(QVariant response, melix::NexalRequestError error, NexalRequestId request_id);
    void stateChanged(MelixObjectCommandStates::State state);

private:
    NexalRequestId _execute(const QVariantList &arguments, const QByteArray &input,
                            QObject *senderObject);

    // Input data of running executions by request id. The SDK reads the bytes
    // after the asynchronous call has returned, so each copy stays until the
    // result of its request has been handled.
    QMultiMap<NexalRequestId, QByteArray *> m_inputs;
    // The objects that asked for running executions, by request id. Guarded:
    // an asker deleted meanwhile gets no responseToSender.
    QMap<NexalRequestId, QPointer<QObject>> m_senders;
    // The result being delivered, only while the response signals run.
    NexalEvent *m_currentResponse = nullptr;
};

} // namespace melix

#endif // MELIXNEXAL_NEXALCOMMAND_H
