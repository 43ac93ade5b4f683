/*
 * Extends the confirmation dialog with a form of argument fields, so that one window both asks for
 * the values and confirms the execution.
 */
#include "MelixWidgets/genericcommandargumentsdialog.h"

#include "MelixWidgets/genericcommandargumentswidget.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace melix {

GenericCommandArgumentsDialog::GenericCommandArgumentsDialog(NexalCommand *command,
                                                             const QString &text, QWidget *parent)
    : GenericCommandConfirmDialog(command, text, parent)
    , m_argumentsWidget(new GenericCommandArgumentsWidget(command, this))
{
    // Looking up the button box keeps the form above it: index 1 after a text label, 0 without
    // one.
    m_layout->insertWidget(m_layout->indexOf(m_buttonBox), m_argumentsWidget);
}

GenericCommandArgumentsDialog::~GenericCommandArgumentsDialog() = default;

QList<QVariant> GenericCommandArgumentsDialog::arguments()
{
    return m_argumentsWidget->arguments();
}

} // namespace melix
