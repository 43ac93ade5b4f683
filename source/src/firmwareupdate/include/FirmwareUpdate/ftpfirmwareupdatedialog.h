#ifndef FIRMWAREUPDATE_FTPFIRMWAREUPDATEDIALOG_H
#define FIRMWAREUPDATE_FTPFIRMWAREUPDATEDIALOG_H

#include <QMap>
#include <QString>
#include <QWizard>

// The firmware installer for the controller at an address. The installation
// pages come with this module's next version; until then the wizard holds one
// page that says so.
class FtpFirmwareUpdateDialog : public QWizard
{
    Q_OBJECT
public:
    explicit FtpFirmwareUpdateDialog(const QString &ipAddress, QWidget *parent = nullptr);
    ~FtpFirmwareUpdateDialog() override;

    QString ipAddress() const { return m_ipAddress; }
    // A display name of a device, used in the installer's texts.
    void setDeviceName(int index, const QString &name);
    QString deviceName(int index) const { return m_deviceNames.value(index); }
    // The file-dialog filter for the firmware archives.
    void setArchiveFileFilter(const QString &filter);
    QString archiveFileFilter() const { return m_archiveFileFilter; }

private:
    QString m_ipAddress;
    QMap<int, QString> m_deviceNames;
    QString m_archiveFileFilter;
};

#endif // FIRMWAREUPDATE_FTPFIRMWAREUPDATEDIALOG_H
