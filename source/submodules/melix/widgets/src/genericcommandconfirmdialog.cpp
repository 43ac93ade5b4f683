/*
 * Shows an optional text above an Execute and a Cancel button and reports the choice as the dialog
 * result, without running the command itself.
 */
#include "MelixWidgets/genericcommandconfirmdialog.h"

#include <MelixNexal/nexalcommand.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace melix {

GenericCommandConfirmDialog::GenericCommandConfirmDialog(NexalCommand *command,
                                                         const QString &text, QWidget *parent)
    : QDialog(parent)
    , m_command(command)
    , m_buttonBox(new QDialogButtonBox(QDialogButtonBox::Cancel, this))
    , m_layout(new QVBoxLayout(this))
{
    // The dialog can open without a command; the name between the quotes is then empty.
    setWindowTitle(QStringLiteral("'%1' execution").arg(command ? command->fullName() : QString()));
    if (!text.isEmpty()) {
        auto *label = new QLabel(text, this);
        label->setWordWrap(true);
        m_layout->addWidget(label);
    }
    // The accept role makes a click emit accepted(), while Cancel emits rejected(); the
    // connections below turn these into the dialog result.
    m_buttonBox->addButton(QStringLiteral("Execute"), QDialogButtonBox::AcceptRole);
    m_layout->addWidget(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

GenericCommandConfirmDialog::~GenericCommandConfirmDialog() = default;

} // namespace melix
