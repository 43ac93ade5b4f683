#ifndef FIRMWAREUPDATE_INSTALLATIONINFORMATIONPAGE_H
#define FIRMWAREUPDATE_INSTALLATIONINFORMATIONPAGE_H

#include <QNetworkReply>
#include <QPointer>
#include <QString>
#include <QWizardPage>

class QLabel;
class QNetworkAccessManager;
class QPushButton;

// Page 0 of the firmware installer: the installed firmware version and status
// read from the controller's "info/" files, and viewers of its installation
// history and log. A failed download is reported and shows nothing.
class InstallationInformationPage : public QWizardPage
{
    Q_OBJECT
public:
    InstallationInformationPage(const QString &host, QNetworkAccessManager *manager,
                                QWidget *parent = nullptr);
    ~InstallationInformationPage() override;

    void initializePage() override;

    // ftp://ftp:@<host>/ : the controller's FTP root, user "ftp" with an
    // empty password.
    QString baseUrl() const;
    // A modal viewer of the text under the title.
    static void showTextDialog(const QString &title, const QString &text);

    QLabel *versionLabel() const { return labelFWVersion; }
    QLabel *statusLabel() const { return labelFWStatus; }

private slots:
    void _transferFiles();
    void _showInstallationHistory();
    void _showInstallationLog();
    void _transmissionFinished();
    void _showErrorMessage(QNetworkReply::NetworkError error);

private:
    QNetworkReply *download(const QString &path);

    QString host;
    QPointer<QNetworkAccessManager> manager;
    QPointer<QNetworkReply> versionReply;
    QPointer<QNetworkReply> statusReply;
    QPointer<QNetworkReply> historyReply;
    QPointer<QNetworkReply> logReply;

    QLabel *label_3 = nullptr;
    QLabel *labelFWVersion = nullptr;
    QLabel *label_4 = nullptr;
    QLabel *labelFWStatus = nullptr;
    QPushButton *pushButton_ShowHistory = nullptr;
    QPushButton *pushButton_ShowLog = nullptr;
};

#endif // FIRMWAREUPDATE_INSTALLATIONINFORMATIONPAGE_H
