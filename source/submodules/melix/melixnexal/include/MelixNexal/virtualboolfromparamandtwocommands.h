#ifndef MELIXNEXAL_VIRTUALBOOLFROMPARAMANDTWOCOMMANDS_H
#define MELIXNEXAL_VIRTUALBOOLFROMPARAMANDTWOCOMMANDS_H

#include "MelixNexal/nexalcommand.h"
#include "MelixNexal/virtualgenericparameterproxy.h"

#include <QPointer>

namespace melix {

// A switch that shows a source parameter and is written by executing one of
// two commands: the command for true or the command for false, without
// arguments. A failed execution is shown as an error; a successful one shows
// nothing, the new value arrives through the source. The commands are held
// weakly.
class VirtualBoolFromParamAndTwoCommands : public VirtualGenericParameterProxy
{
    Q_OBJECT
public:
    VirtualBoolFromParamAndTwoCommands(QObject *parent, NexalParameter *source,
                                       NexalCommand *commandForTrue, NexalCommand *commandForFalse,
                                       const QString &name);
    ~VirtualBoolFromParamAndTwoCommands() override;

    // The lower of the two execution levels while both commands live, else -1.
    int writeLevel() const override;

    // Executes the command for the value's truth synchronously.
    int synchronousSetParamVariant(QVariant value) override;
    // Executes the command for value synchronously; the outcome goes to error
    // (when given). The code when it is below 0, else 0; -10000 when the
    // command is gone.
    int synchronousSetBool(bool value);
    int synchronousSetBool(bool value, melix::NexalRequestError *error);

    // The source's record unchanged (the conversion this kind installs).
    static NexalParameterValue convert(const NexalParameterValue &sourceValue, void *configuration);

protected:
    // Starts the command for the value's truth with this proxy as sender; true
    // when a request was made. False when the command is gone.
    bool _writeValue(QVariant value) override;

protected slots:
    void _commandResponseReceive(QVariant response, melix::NexalRequestError error,
                                 const QObject *requester);

private:
    // The command for value; null (after a warning) when it is gone.
    NexalCommand *commandFor(bool value) const;

    QPointer<NexalCommand> m_commandForTrue;
    QPointer<NexalCommand> m_commandForFalse;
};

} // namespace melix

#endif // MELIXNEXAL_VIRTUALBOOLFROMPARAMANDTWOCOMMANDS_H
