#ifndef FIRMWAREUPDATE_UPLOADARCHIVESPAGE_H
#define FIRMWAREUPDATE_UPLOADARCHIVESPAGE_H

#include <QList>
#include <QMap>
#include <QNetworkReply>
#include <QPointer>
#include <QString>
#include <QWizardPage>

class QNetworkAccessManager;
class QProgressDialog;
class QPushButton;
class QTreeWidget;

// Page 1, the last page, of the firmware installer: the user lists firmware
// archives and presses "Install". Ordinary archives go by FTP into the
// controller's "deploy/", fiber-amplifier archives (base name containing
// "FiberAmp") by HTTP POST to its fiber-amplifier service; once every archive
// has arrived without error the empty "deploy/START_INSTALL" makes the
// controller install them. A modal progress dialog follows the bytes; an
// error or closing the dialog aborts every transfer.
class UploadArchivesPage : public QWizardPage
{
    Q_OBJECT
public:
    struct TransferProgress
    {
        qint64 bytesSent = 0;
        qint64 bytesTotal = 0;
    };

    static const QString fiberAmpWord;

    UploadArchivesPage(const QString &host, QNetworkAccessManager *manager,
                       QWidget *parent = nullptr);
    ~UploadArchivesPage() override;

    QString filter() const { return m_filter; }
    void setFilter(const QString &filter) { m_filter = filter; }

    // ftp://ftp:@<host>/ : the controller's FTP root.
    QString baseUrl() const;
    // Places the empty trigger file that starts the installation.
    void triggerInstallation();

    // True when the file's base name (up to its first '.') names a
    // fiber-amplifier archive.
    static bool isFiberAmpArchive(const QString &path);
    // The size in MiB with six significant digits and " MB".
    static QString sizeText(qint64 bytes);

    QTreeWidget *archiveList() const { return _treeWidgetArchives; }
    QProgressDialog *progress() const { return progressDialog; }
    // Lists the paths as the file dialog would (no path twice).
    void addArchives(const QStringList &paths);

public slots:
    bool validatePage() override;

private slots:
    void _openChooseArchivesDialog();
    void _removeSelectedEntries();
    void _transferFiles();
    void _transmissionFinished();
    void _cancelUploads();
    void _updateDataTransferProgress(qint64 bytesSent, qint64 bytesTotal);
    void _showErrorMessage(QNetworkReply::NetworkError error);

private:
    void recomputeSums();
    void abortPendingReplies();
    // The dialog's int range carries the 64-bit sums scaled down alike.
    void showProgress();
    void scheduleTick();
    void track(QNetworkReply *reply, qint64 size);

    QString host;
    QPointer<QNetworkAccessManager> manager;
    QString m_filter;
    QList<TransferProgress> progressEntries;
    QMap<QNetworkReply *, int> pendingReplies;
    qint64 bytesSentSum = 0;
    qint64 bytesTotalSum = 0;
    QProgressDialog *progressDialog = nullptr;
    bool uploading = false;
    bool tickPending = false;
    bool finishedOrFailed = false;
    bool fiberAmpUsed = false;
    // This installation's trigger has been issued.
    bool triggerIssued = false;
    // A transfer of this installation ended with an error.
    bool transferFailed = false;

    QTreeWidget *_treeWidgetArchives = nullptr;
    QPushButton *_buttonRemoveArchive = nullptr;
    QPushButton *_buttonAddArchive = nullptr;
};

#endif // FIRMWAREUPDATE_UPLOADARCHIVESPAGE_H
