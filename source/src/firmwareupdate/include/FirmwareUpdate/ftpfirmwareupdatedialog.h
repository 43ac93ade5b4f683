#ifndef FIRMWAREUPDATE_FTPFIRMWAREUPDATEDIALOG_H
#define FIRMWAREUPDATE_FTPFIRMWAREUPDATEDIALOG_H

#include <QMap>
#include <QPointer>
#include <QString>
#include <QWizard>

class QAuthenticator;
class QNetworkAccessManager;
class QNetworkReply;
class InstallationInformationPage;
class UploadArchivesPage;

// The firmware installer for the controller at an address: page 0 shows the
// installed firmware and opens its history and log, page 1 uploads archives
// and starts the installation. It talks to the controller's FTP service
// (port 21) and fiber-amplifier service (port 4080) itself.
class FtpFirmwareUpdateDialog : public QWizard
{
    Q_OBJECT
public:
    explicit FtpFirmwareUpdateDialog(const QString &host, QWidget *parent = nullptr);
    ~FtpFirmwareUpdateDialog() override;

    QString ipAddress() const { return host; }
    // A display name of a device; no text of the installer reads it.
    void setDeviceName(int index, const QString &name);
    QString deviceName(int index) const { return deviceNames.value(index); }
    // The filter of the archive file dialog (default "(*.fw)").
    void setArchiveFileFilter(const QString &filter);
    QString archiveFileFilter() const;

    // Whether the controller accepts a connection on port 21 within 2000 ms.
    // Blocks meanwhile.
    bool isDeviceReachable();

    QNetworkAccessManager *networkAccess() const { return networkAccessManager; }

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void _authenticate(QNetworkReply *reply, QAuthenticator *authenticator);

private:
    QString host;
    QNetworkAccessManager *networkAccessManager = nullptr;
    bool reachable = false;
    QMap<int, QString> deviceNames;
    QPointer<InstallationInformationPage> informationPage;
    QPointer<UploadArchivesPage> uploadPage;
};

#endif // FIRMWAREUPDATE_FTPFIRMWAREUPDATEDIALOG_H
