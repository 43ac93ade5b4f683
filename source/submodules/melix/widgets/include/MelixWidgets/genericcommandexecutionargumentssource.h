#ifndef MELIXWIDGETS_GENERICCOMMANDEXECUTIONARGUMENTSSOURCE_H
#define MELIXWIDGETS_GENERICCOMMANDEXECUTIONARGUMENTSSOURCE_H

#include <QObject>
#include <QString>

// Where the arguments of a command execution come from.
class GenericCommandExecutionArgumentsSource
{
    Q_GADGET
public:
    enum ArgumentsSource {
        NONE = 0,              // no arguments
        SENDER_PROPERTIES = 1, // properties "CommandArgument0", "CommandArgument1", ... of the sender
        USER_DIALOG = 2        // entered by the user in a dialog
    };
    Q_ENUM(ArgumentsSource)
};

// The key name of a value ("NONE", "SENDER_PROPERTIES", "USER_DIALOG"); a null
// string for any other value.
QString argumentsSourceKey(int value);

#endif // MELIXWIDGETS_GENERICCOMMANDEXECUTIONARGUMENTSSOURCE_H
