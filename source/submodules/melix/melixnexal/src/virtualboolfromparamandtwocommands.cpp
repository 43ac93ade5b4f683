/*
 * Shows the value of a source parameter but carries out writes by running one of two commands, one
 * for true and one for false. Reading passes the source record through unchanged. An asynchronous
 * write starts the command with this object as requester, and a failed response comes back through
 * _commandResponseReceive as an emitted error. The synchronous setters wait for the command and
 * return its error code instead.
 */
#include "MelixNexal/virtualboolfromparamandtwocommands.h"

#include <MelixMain/logmessage.h>

#include <algorithm>

namespace melix {

VirtualBoolFromParamAndTwoCommands::VirtualBoolFromParamAndTwoCommands(QObject *parent,
                                                                       NexalParameter *source,
                                                                       NexalCommand *commandForTrue,
                                                                       NexalCommand *commandForFalse,
                                                                       const QString &name)
    : VirtualGenericParameterProxy(parent, source, name, &convert, nullptr, nullptr, nullptr)
    , m_commandForTrue(commandForTrue)
    , m_commandForFalse(commandForFalse)
{
    // Either command may be null. If the same command is given for both values, the unique
    // connection keeps its response from being delivered twice.
    for (NexalCommand *command : {commandForTrue, commandForFalse}) {
        if (command) {
            QObject::connect(command, &NexalCommand::responseToSender, this,
                             &VirtualBoolFromParamAndTwoCommands::_commandResponseReceive,
                             Qt::UniqueConnection);
        }
    }
}

VirtualBoolFromParamAndTwoCommands::~VirtualBoolFromParamAndTwoCommands() = default;

NexalParameterValue VirtualBoolFromParamAndTwoCommands::convert(const NexalParameterValue &sourceValue,
                                                                void *configuration)
{
    Q_UNUSED(configuration)
    return sourceValue;
}

// Both commands must still exist for the parameter to count as writable; otherwise the level is
// -1. With execution levels 1 and 3 the result is 1.
int VirtualBoolFromParamAndTwoCommands::writeLevel() const
{
    if (!m_commandForTrue || !m_commandForFalse)
        return -1;
    return std::min(m_commandForTrue->execLevel(), m_commandForFalse->execLevel());
}

// Returns null, after logging a warning, when the command for this value is gone, so every caller
// has to test the result.
NexalCommand *VirtualBoolFromParamAndTwoCommands::commandFor(bool value) const
{
    NexalCommand *command = value ? m_commandForTrue.data() : m_commandForFalse.data();
    if (!command) {
        LogMessage(LogMessage::Warning)
            .setInternal(true)
            .setText(QStringLiteral("Set-Command of virtual parameter is deleted"))
            .setDetails(QStringLiteral("VirtualType:'%1' VirtualName:'%2'").arg(typeName(), fullName()))
            .publish();
    }
    return command;
}

bool VirtualBoolFromParamAndTwoCommands::_writeValue(QVariant value)
{
    NexalCommand *command = commandFor(value.toBool());
    // A write whose command is gone is not carried out, and says so.
    if (!command)
        return false;
    // Passing this as requester lets the response be matched later. A result of 0 from exec is
    // reported as a failed write; true means only that the command was started, not that it
    // succeeded.
    return command->exec(QVariantList(), QByteArray(), this) != 0;
}

void VirtualBoolFromParamAndTwoCommands::_commandResponseReceive(QVariant response,
                                                                 NexalRequestError error,
                                                                 const QObject *requester)
{
    // The signal also reports runs requested by others, which are ignored here. Success emits
    // nothing, since the value itself comes from the source parameter.
    Q_UNUSED(response)
    if (requester != this || error.code() >= 0)
        return;
    emitValue(NexalParameterValue(QVariant(), QDateTime(), error, NexalParameterRequestType::OTHER),
              true, true);
}

int VirtualBoolFromParamAndTwoCommands::synchronousSetBool(bool value)
{
    return synchronousSetBool(value, nullptr);
}

// Returns 0 for any outcome code that is not negative, so 5 becomes 0 while -7 is returned as it
// is. The unreduced outcome goes to error, which may be null. If the command is gone, -10000 is
// returned and error is left untouched.
int VirtualBoolFromParamAndTwoCommands::synchronousSetBool(bool value, NexalRequestError *error)
{
    NexalCommand *command = commandFor(value);
    if (!command)
        return -10000;
    NexalRequestError outcome(0, QString());
    command->synchronousExec(QVariantList(), &outcome);
    if (error)
        *error = outcome;
    return outcome.code() < 0 ? outcome.code() : 0;
}

// The variant is converted with toBool and not checked for its type, so a non-bool value also
// selects a command.
int VirtualBoolFromParamAndTwoCommands::synchronousSetParamVariant(QVariant value)
{
    return synchronousSetBool(value.toBool());
}

} // namespace melix
