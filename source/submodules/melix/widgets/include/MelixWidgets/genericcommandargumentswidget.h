#ifndef MELIXWIDGETS_GENERICCOMMANDARGUMENTSWIDGET_H
#define MELIXWIDGETS_GENERICCOMMANDARGUMENTSWIDGET_H

#include <QList>
#include <QMap>
#include <QVariant>
#include <QWidget>

class QFormLayout;

namespace melix {

class NexalCommand;

// One input row per declared argument of a command, labelled with the
// argument's name: a check box for booleans, spin boxes for integers and
// reals, a line edit for strings. The values entered last for the command are
// remembered for the process's lifetime and offered again, except the string
// arguments of password commands (a command whose path contains "password"):
// they are typed in a password field and neither remembered nor prefilled.
class GenericCommandArgumentsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit GenericCommandArgumentsWidget(NexalCommand *command, QWidget *parent = nullptr);
    ~GenericCommandArgumentsWidget() override;

    // The values of the rows in order (bool, int, double or QString); also
    // remembered as the command's last arguments.
    QList<QVariant> arguments();

    // The last arguments entered per command.
    static QMap<NexalCommand *, QList<QVariant>> &lastCommandArguments();
    // Whether string arguments of the command are passwords.
    static bool isPasswordCommand(const NexalCommand *command);

private:
    NexalCommand *m_command;
    QFormLayout *m_formLayout;
    int m_rowCount = 0;
    bool m_rememberArguments = true;
    // Per row: a password field, whose value is not remembered.
    QList<bool> m_secretRows;
};

} // namespace melix

#endif // MELIXWIDGETS_GENERICCOMMANDARGUMENTSWIDGET_H
