#include "FirmwareUpdate/ftpfirmwareupdatedialog.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWizardPage>

FtpFirmwareUpdateDialog::FtpFirmwareUpdateDialog(const QString &ipAddress, QWidget *parent)
    : QWizard(parent)
    , m_ipAddress(ipAddress)
{
    setWindowTitle(QStringLiteral("Firmware Update"));
    auto *page = new QWizardPage(this);
    auto *layout = new QVBoxLayout(page);
    auto *note = new QLabel(QStringLiteral("Installing firmware is not available in this version."), page);
    note->setTextFormat(Qt::PlainText);
    layout->addWidget(note);
    addPage(page);
}

FtpFirmwareUpdateDialog::~FtpFirmwareUpdateDialog() = default;

void FtpFirmwareUpdateDialog::setDeviceName(int index, const QString &name)
{
    m_deviceNames.insert(index, name);
}

void FtpFirmwareUpdateDialog::setArchiveFileFilter(const QString &filter)
{
    m_archiveFileFilter = filter;
}
