#include "Interactions/commandexecinteraction.h"

#include <QTimer>

#include <utility>

CommandExecInteraction::CommandExecInteraction(melix::NexalCommand *command, QVariantList arguments,
                                               InputProvider inputProvider,
                                               ResponseHandler responseHandler,
                                               ErrorTextProvider errorTextProvider,
                                               bool requireSuccess, QObject *parent)
    : NexalObjectInteraction(command, parent)
    , m_arguments(std::move(arguments))
    , m_inputProvider(std::move(inputProvider))
    , m_responseHandler(std::move(responseHandler))
    , m_errorTextProvider(std::move(errorTextProvider))
    , m_requireSuccess(requireSuccess)
{
}

CommandExecInteraction::~CommandExecInteraction() = default;

melix::NexalCommand *CommandExecInteraction::command() const
{
    return static_cast<melix::NexalCommand *>(object());
}

QString CommandExecInteraction::errorText(const QVariant &return_value)
{
    if (m_errorTextProvider)
        return m_errorTextProvider(return_value);
    return QString();
}

void CommandExecInteraction::start()
{
    QByteArray input;
    if (m_inputProvider) {
        input = m_inputProvider(this);
        if (input.isNull()) {
            // Nothing to send: the command is not executed and the sequence ends.
            emit finished(QVariant(), false);
            return;
        }
    }

    melix::NexalCommand *const cmd = command();
    m_responseConnection = connect(cmd, &melix::NexalCommand::responseByReqId, this,
                                   &CommandExecInteraction::_responseByReqIdReceived);
    m_requestId = cmd->exec(m_arguments, input, nullptr);
    if (m_requestId == 0) {
        // Nothing was sent, so no response will come; the device layer has
        // logged why. The step ends as a failed execution.
        complete(QVariant(),
                 melix::NexalRequestError(-10000, QStringLiteral("Error in command execution")),
                 QByteArray());
    }
}

void CommandExecInteraction::_responseByReqIdReceived(QVariant response,
                                                      melix::NexalRequestError error,
                                                      NexalRequestId request_id)
{
    // Another execution of the same command, possibly by another step.
    if (request_id != m_requestId || m_requestId == 0)
        return;
    disconnect(m_responseConnection);
    m_responseConnection = QMetaObject::Connection();
    // The output is only available while the response is delivered. The step
    // ends once that delivery is over: what follows it (the response handler,
    // the next step, the end of the sequence and whoever hears that) may open
    // dialogs, which wait for the user in event loops of their own.
    const QByteArray output = command()->responseOutput();
    QTimer::singleShot(0, this, [this, response, error, output] { complete(response, error, output); });
}

void CommandExecInteraction::complete(const QVariant &response, const melix::NexalRequestError &error,
                                      const QByteArray &output)
{
    disconnect(m_responseConnection);
    m_responseConnection = QMetaObject::Connection();

    bool continueSequence = true;
    if (m_requireSuccess && error.code() < 0)
        continueSequence = false;
    else if (m_responseHandler)
        continueSequence = m_responseHandler(output, this);

    emit finished(error.code() < 0 ? QVariant() : response, continueSequence);
}
