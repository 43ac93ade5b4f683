/*
 * Equips a command widget with command specifications and exposes their fields as getters and
 * setters. The constructor fills the list kept by the base class, and each accessor reaches its
 * target through commandSpecification(). Without a matching specification, reads yield a fixed
 * fallback value and writes are dropped, so no caller has to test first.
 */
#include "MelixWidgets/connectionspecificationcommandwidgetinterface.h"

#include "MelixWidgets/commandconnectionspecification.h"

ConnectionSpecificationCommandWidgetInterface::ConnectionSpecificationCommandWidgetInterface(
    int count)
{
    // The base class takes ownership and deletes the specifications in its destructor; a count of
    // 0 creates none.
    for (int i = 0; i < count; ++i)
        appendSpecification(new CommandConnectionSpecification());
}

ConnectionSpecificationCommandWidgetInterface::~ConnectionSpecificationCommandWidgetInterface() =
    default;

CommandConnectionSpecification *
ConnectionSpecificationCommandWidgetInterface::commandSpecification(int number) const
{
    // Null covers two cases: a number outside the list, and a specification of another kind.
    return dynamic_cast<CommandConnectionSpecification *>(specification(number));
}

// Expands to one getter and one setter for a field of the specification that
// commandSpecification() gives without an argument. The argument type is separate from the value
// type so that strings come in by const reference and go out by value. With a count of 0,
// setShowSuccessResultValue(true) has no effect and showSuccessResultValue() stays false.
#define MELIX_COMMAND_ACCESSORS(getter, setter, field, type, argType, missing)                   \
    type ConnectionSpecificationCommandWidgetInterface::getter() const                           \
    {                                                                                            \
        const CommandConnectionSpecification *spec = commandSpecification();                    \
        return spec ? spec->field : missing;                                                     \
    }                                                                                            \
    void ConnectionSpecificationCommandWidgetInterface::setter(argType value)                    \
    {                                                                                            \
        if (CommandConnectionSpecification *spec = commandSpecification())                       \
            spec->field = value;                                                                 \
    }

MELIX_COMMAND_ACCESSORS(askThisBeforeExec, setAskThisBeforeExec, askThisBeforeExec, QString,
                        const QString &, QString())
MELIX_COMMAND_ACCESSORS(lockDialogText, setLockDialogText, lockDialogText, QString,
                        const QString &, QString())
MELIX_COMMAND_ACCESSORS(resultMessageError, setResultMessageError, resultMessageError, QString,
                        const QString &, QString())
MELIX_COMMAND_ACCESSORS(resultMessageWarning, setResultMessageWarning, resultMessageWarning,
                        QString, const QString &, QString())
MELIX_COMMAND_ACCESSORS(resultMessageSuccess, setResultMessageSuccess, resultMessageSuccess,
                        QString, const QString &, QString())
MELIX_COMMAND_ACCESSORS(showSuccessResultValue, setShowSuccessResultValue, showSuccessResultValue,
                        bool, bool, false)
MELIX_COMMAND_ACCESSORS(argumentsSource, setArgumentsSource, argumentsSource,
                        GenericCommandExecutionArgumentsSource::ArgumentsSource,
                        GenericCommandExecutionArgumentsSource::ArgumentsSource,
                        GenericCommandExecutionArgumentsSource::NONE)

#undef MELIX_COMMAND_ACCESSORS

void ConnectionSpecificationCommandWidgetInterface::setExecSignal(const char *signal)
{
    if (CommandConnectionSpecification *spec = commandSpecification())
        spec->execSignal = signal;
}
