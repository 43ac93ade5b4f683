/*
 * Copies the identity, version and connection data of a system into the labels of a form. Values
 * are read once per fillFromSystem call and later changes are not followed.
 */
#include "MelixGui/nexalsysteminfowidget.h"

#include "ui_nexalsysteminfowidget.h"

#include <MelixNexal/nexalsystem.h>

namespace melix {

NexalSystemInfoWidget::NexalSystemInfoWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::NexalSystemInfoWidget>())
{
    m_ui->setupUi(this);
}

// Defined here, where the Ui class is complete, as the unique_ptr needs that to delete it.
NexalSystemInfoWidget::~NexalSystemInfoWidget() = default;

bool NexalSystemInfoWidget::fillFromSystem(NexalSystem *system)
{
    // Without a system the labels keep their earlier text.
    if (!system)
        return false;
    m_ui->label_serialnumber->setText(system->serialNumber());
    m_ui->label_systemmodel->setText(system->systemModel());
    m_ui->label_systemtype->setText(system->systemType());
    m_ui->label_systemlabel->setText(system->systemLabel());
    m_ui->label_nexalversion->setText(system->nexalVersion());
    m_ui->label_firmwareversion->setText(system->firmwareVersion());
    m_ui->label_ipaddr->setText(system->ipAddress());
    m_ui->label_cmdport->setText(QString::number(system->commandPort()));
    m_ui->label_monport->setText(QString::number(system->monitoringPort()));
    return true;
}

} // namespace melix
