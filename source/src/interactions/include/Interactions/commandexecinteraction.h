#ifndef INTERACTIONS_COMMANDEXECINTERACTION_H
#define INTERACTIONS_COMMANDEXECINTERACTION_H

#include "Interactions/nexalobjectinteraction.h"

#include <MelixNexal/nexalcommand.h>
#include <MelixNexal/nexalrequesterror.h>

#include <QByteArray>
#include <QMetaObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

// A step that executes a device command and waits for the response that
// carries its own request id; responses to other executions of the same
// command are ignored.
//
// - inputProvider (may be empty): called at start; its array is sent as input
//   data. A null array ends the step at once with finished(invalid, false),
//   without executing the command; an empty but not null one sends zero bytes.
// - responseHandler (may be empty): decides from the output the device printed
//   whether the sequence goes on; without it the sequence goes on.
// - errorTextProvider (may be empty): the step's error text from the value it
//   finished with (the response value, invalid after an error).
// - requireSuccess: an error response (negative code) stops the sequence
//   without calling the response handler; a warning counts as success.
//
// The step ends (the response handler runs and finished is emitted) once the
// delivery of the response is over, never inside it. An execution that cannot
// be sent at all (request id 0: arguments that the command cannot take, or no
// request could be made) ends the step at once as a failed response, since no
// answer will ever come for it.
class CommandExecInteraction : public NexalObjectInteraction
{
    Q_OBJECT
public:
    using InputProvider = std::function<QByteArray(CommandExecInteraction *)>;
    using ResponseHandler = std::function<bool(QByteArray output, CommandExecInteraction *)>;
    using ErrorTextProvider = std::function<const QString(const QVariant &)>;

    CommandExecInteraction(melix::NexalCommand *command, QVariantList arguments,
                           InputProvider inputProvider, ResponseHandler responseHandler,
                           ErrorTextProvider errorTextProvider, bool requireSuccess,
                           QObject *parent = nullptr);
    ~CommandExecInteraction() override;

    melix::NexalCommand *command() const;
    QVariantList arguments() const { return m_arguments; }
    bool requireSuccess() const { return m_requireSuccess; }
    // The id of the execution; 0 until start() has executed the command, and
    // when the execution could not be sent.
    NexalRequestId requestId() const { return m_requestId; }

    QString errorText(const QVariant &return_value) override;

public slots:
    void start() override;

private slots:
    void _responseByReqIdReceived(QVariant response, melix::NexalRequestError error,
                                  NexalRequestId request_id);

private:
    // Ends the step with a response: stops listening, decides and emits
    // finished (the last thing it does).
    void complete(const QVariant &response, const melix::NexalRequestError &error,
                  const QByteArray &output);

    QVariantList m_arguments;
    InputProvider m_inputProvider;
    ResponseHandler m_responseHandler;
    ErrorTextProvider m_errorTextProvider;
    bool m_requireSuccess;
    NexalRequestId m_requestId = 0;
    QMetaObject::Connection m_responseConnection;
};

#endif // INTERACTIONS_COMMANDEXECINTERACTION_H
