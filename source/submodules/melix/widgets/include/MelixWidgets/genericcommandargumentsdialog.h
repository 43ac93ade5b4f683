#ifndef MELIXWIDGETS_GENERICCOMMANDARGUMENTSDIALOG_H
#define MELIXWIDGETS_GENERICCOMMANDARGUMENTSDIALOG_H

#include "MelixWidgets/genericcommandconfirmdialog.h"

#include <QList>
#include <QVariant>

namespace melix {

class GenericCommandArgumentsWidget;

// The confirmation dialog with the command's argument rows above its buttons.
class GenericCommandArgumentsDialog : public GenericCommandConfirmDialog
{
    Q_OBJECT
public:
    GenericCommandArgumentsDialog(NexalCommand *command, const QString &text, QWidget *parent);
    ~GenericCommandArgumentsDialog() override;

    // The values entered (see GenericCommandArgumentsWidget::arguments).
    QList<QVariant> arguments();

private:
    GenericCommandArgumentsWidget *m_argumentsWidget;
};

} // namespace melix

#endif // MELIXWIDGETS_GENERICCOMMANDARGUMENTSDIALOG_H
