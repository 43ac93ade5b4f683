/*
 * Builds the two-page installer wizard and the one network manager both pages share. The
 * information page comes first and the upload page second. The dialog also answers FTP login
 * requests for the pages and probes the controller's FTP port, both when it is shown and when the
 * information page asks.
 */
#include "FirmwareUpdate/ftpfirmwareupdatedialog.h"
#include "FirmwareUpdate/installationinformationpage.h"
#include "FirmwareUpdate/uploadarchivespage.h"

#include <QAuthenticator>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QShowEvent>
#include <QTcpSocket>

FtpFirmwareUpdateDialog::FtpFirmwareUpdateDialog(const QString &host, QWidget *parent)
    : QWizard(parent)
    , host(host)
{
    networkAccessManager = new QNetworkAccessManager(this);
    // Every request goes to the controller itself, never through a proxy.
    networkAccessManager->setProxy(QNetworkProxy::NoProxy);
    deviceNames.insert(0, QStringLiteral("device"));

    setWizardStyle(QWizard::ModernStyle);
    setOption(QWizard::NoBackButtonOnStartPage, true);
    setOption(QWizard::NoCancelButton, true);
    setOption(QWizard::IndependentPages, false);
    setWindowTitle(QStringLiteral("Firmware Installer"));

    uploadPage = new UploadArchivesPage(host, networkAccessManager, this);
    // The ids, not the order of these calls, set the sequence: the default nextId() leads from 0
    // to 1.
    setPage(1, uploadPage);
    informationPage = new InstallationInformationPage(host, networkAccessManager, this);
    setPage(0, informationPage);
    setStartId(0);

    connect(networkAccessManager, &QNetworkAccessManager::authenticationRequired, this,
            &FtpFirmwareUpdateDialog::_authenticate);
}

FtpFirmwareUpdateDialog::~FtpFirmwareUpdateDialog()
{
    // The manager goes before the pages: its replies must not reach them
    // while everything is taken down.
    const QList<QNetworkReply *> replies = networkAccessManager->findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : replies) {
        // Disconnecting must come first, because abort() itself emits errorOccurred and finished,
        // which would run the pages' slots.
        disconnect(reply, nullptr, nullptr, nullptr);
        reply->abort();
    }
}

void FtpFirmwareUpdateDialog::setDeviceName(int index, const QString &name)
{
    deviceNames.insert(index, name);
}

void FtpFirmwareUpdateDialog::setArchiveFileFilter(const QString &filter)
{
    if (uploadPage)
        uploadPage->setFilter(filter);
}

QString FtpFirmwareUpdateDialog::archiveFileFilter() const
{
    return uploadPage ? uploadPage->filter() : QString();
}

// Tests only that a TCP connection to the FTP port opens. The wait blocks the calling thread for
// up to two seconds.
bool FtpFirmwareUpdateDialog::isDeviceReachable()
{
    QTcpSocket socket;
    socket.setProxy(QNetworkProxy::NoProxy);
    socket.connectToHost(host, 21);
    reachable = socket.waitForConnected(2000);
    if (reachable)
        socket.close();
    return reachable;
}

void FtpFirmwareUpdateDialog::showEvent(QShowEvent *event)
{
    // Spontaneous events come from the window system, such as restoring a minimized window; they
    // must not repeat the blocking probe.
    if (event->spontaneous())
        return;
    if (!isDeviceReachable()) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("No Connection"),
                        QStringLiteral("Cannot connect to the device. Please make sure that the "
                                       "device is powered and the specified connection settings "
                                       "are valid."),
                        QMessageBox::Ok, this);
        box.exec();
    }
}

void FtpFirmwareUpdateDialog::_authenticate(QNetworkReply *reply, QAuthenticator *authenticator)
{
    // HTTP requests stay unanswered here: the upload page puts their credential into the request
    // header itself.
    if (reply->url().scheme().startsWith(QLatin1String("ftp"))) {
        authenticator->setUser(QStringLiteral("ftp"));
        authenticator->setPassword(QString());
    }
}
