/*
 * Wraps the information widget in a dialog whose OK button accepts it. fillFromSystem hands the
 * system to the widget and returns its answer; the dialog keeps neither the system nor its values,
 * so a new call is needed to refresh them.
 */
#include "MelixGui/nexalsysteminfodialog.h"

#include "MelixGui/nexalsysteminfowidget.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace melix {

NexalSystemInfoDialog::NexalSystemInfoDialog(QWidget *parent)
    : QDialog(parent)
    , m_infoWidget(new NexalSystemInfoWidget(this))
{
    setWindowTitle(QStringLiteral("Nexal System Information"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_infoWidget);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

NexalSystemInfoDialog::~NexalSystemInfoDialog() = default;

bool NexalSystemInfoDialog::fillFromSystem(NexalSystem *system)
{
    return m_infoWidget->fillFromSystem(system);
}

} // namespace melix
