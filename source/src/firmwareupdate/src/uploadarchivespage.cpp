/*
 * Runs the upload as a small state machine around validatePage(), which the wizard calls for
 * "Install" and a 100 ms timer then calls again until the run ends. The first call checks the
 * list, and _transferFiles() enters a reply in pendingReplies for each archive it can open.
 * Finished replies leave that map; when it runs empty without an error, triggerInstallation() adds
 * one more reply, whose success completes the run. An error or a cancellation clears uploading and
 * aborts what is pending, and the next timer call ends the polling.
 */
#include "FirmwareUpdate/uploadarchivespage.h"
#include "FirmwareUpdate/fiberampcredential.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWizard>

#include <limits>

const QString UploadArchivesPage::fiberAmpWord = QStringLiteral("FiberAmp");

namespace {

// Plain text keeps a '<' in a path or an error text from being read as markup. Blocks until the
// box is closed.
int showBox(QMessageBox::Icon icon, QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

} // namespace

UploadArchivesPage::UploadArchivesPage(const QString &host, QNetworkAccessManager *manager,
                                       QWidget *parent)
    : QWizardPage(parent)
    , host(host)
    , manager(manager)
    , m_filter(QStringLiteral("(*.fw)"))
{
    setWindowTitle(QStringLiteral("Form"));
    auto *layout = new QVBoxLayout(this);
    _treeWidgetArchives = new QTreeWidget(this);
    _treeWidgetArchives->setObjectName(QStringLiteral("_treeWidgetArchives"));
    _treeWidgetArchives->setColumnCount(2);
    _treeWidgetArchives->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size")});
    _treeWidgetArchives->setSelectionMode(QAbstractItemView::MultiSelection);
    _treeWidgetArchives->setRootIsDecorated(false);
    layout->addWidget(_treeWidgetArchives);
    auto *row = new QHBoxLayout;
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    _buttonRemoveArchive = new QPushButton(QStringLiteral("Remove"), this);
    _buttonRemoveArchive->setObjectName(QStringLiteral("_buttonRemoveArchive"));
    _buttonAddArchive = new QPushButton(QStringLiteral("Add Archive(s)"), this);
    _buttonAddArchive->setObjectName(QStringLiteral("_buttonAddArchive"));
    row->addWidget(_buttonRemoveArchive);
    row->addWidget(_buttonAddArchive);
    layout->addLayout(row);
    connect(_buttonRemoveArchive, &QPushButton::clicked, this,
            &UploadArchivesPage::_removeSelectedEntries);
    connect(_buttonAddArchive, &QPushButton::clicked, this,
            &UploadArchivesPage::_openChooseArchivesDialog);

    setTitle(QStringLiteral("<b>Upload Firmware Archives</b>"));
    setSubTitle(QStringLiteral(
        "Please choose one or more firmware archives that should be installed on your device."));
    setButtonText(QWizard::FinishButton, QStringLiteral("Install"));
    // A final page offers the Finish button, here labelled "Install"; pressing it makes the wizard
    // call validatePage().
    setFinalPage(true);

    progressDialog = new QProgressDialog(parent);
    progressDialog->setObjectName(QStringLiteral("uploadProgressDialog"));
    progressDialog->setWindowModality(Qt::WindowModal);
    progressDialog->setModal(true);
    progressDialog->setLabelText(QStringLiteral("Uploading..."));
    progressDialog->setCancelButton(nullptr);
    progressDialog->setMinimumDuration(1000);
    progressDialog->setRange(0, 1);
    // Reaching the maximum resets the dialog, which stops its own timer from showing it before an
    // upload has started.
    progressDialog->setValue(1);
    connect(progressDialog, &QProgressDialog::canceled, this, &UploadArchivesPage::_cancelUploads);
}

// Replies belong to the manager and can outlive the page, so their signals are cut before the
// page's members go.
UploadArchivesPage::~UploadArchivesPage()
{
    for (auto it = pendingReplies.constBegin(); it != pendingReplies.constEnd(); ++it)
        disconnect(it.key(), nullptr, this, nullptr);
}

QString UploadArchivesPage::baseUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("ftp"));
    url.setUserName(QStringLiteral("ftp"));
    url.setPassword(QStringLiteral(""));
    url.setHost(host);
    url.setPath(QStringLiteral("/"));
    return url.toString();
}

// "FiberAmp_2.1.fw" has the base name "FiberAmp_2" and matches; "KYR.FiberAmp.fw" has "KYR" and
// does not. Directory names do not count.
bool UploadArchivesPage::isFiberAmpArchive(const QString &path)
{
    return QFileInfo(path).baseName().contains(fiberAmpWord, Qt::CaseSensitive);
}

// 1000000 bytes give "0.953674 MB", 1572864 bytes give "1.5 MB".
QString UploadArchivesPage::sizeText(qint64 bytes)
{
    return QString::number(double(bytes) / 1048576.0, 'g', 6) + QStringLiteral(" MB");
}

void UploadArchivesPage::_openChooseArchivesDialog()
{
    const QStringList paths = QFileDialog::getOpenFileNames(
        this, QStringLiteral("Choose Firmware Archive Files"), QStringLiteral("."), m_filter);
    addArchives(paths);
}

// Compares absolute paths, so a relative and an absolute spelling of the same path give one entry.
// Column 0 holds the full path, which the checks and the upload read back later.
void UploadArchivesPage::addArchives(const QStringList &paths)
{
    for (const QString &path : paths) {
        const QFileInfo info(path);
        const QString name = info.absoluteFilePath();
        if (!_treeWidgetArchives->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive, 0)
                 .isEmpty())
            continue;
        auto *item = new QTreeWidgetItem(_treeWidgetArchives);
        item->setText(0, name);
        item->setText(1, sizeText(info.size()));
    }
    _treeWidgetArchives->resizeColumnToContents(0);
    _treeWidgetArchives->resizeColumnToContents(1);
}

void UploadArchivesPage::_removeSelectedEntries()
{
    // Deleting an item also takes it out of the tree; selectedItems() returns a separate list, so
    // this does not disturb the loop.
    qDeleteAll(_treeWidgetArchives->selectedItems());
}

// Returns true only after the trigger has arrived and the user has been told, so the wizard stays
// open until then. While uploading is false a call starts a run; while it is true a call polls the
// run.
bool UploadArchivesPage::validatePage()
{
    if (!uploading) {
        // "Install", or the last timer call after an error or a cancellation.
        if (tickPending) {
            // Uses up the timer call still due when the run ended. Without this it would pass for
            // a press of "Install" and start the upload again.
            tickPending = false;
            return false;
        }
        // Two fiber-amplifier archives alone count 0 and are refused; with one ordinary archive
        // beside them the count is 1 and the run starts.
        int ordinary = 0;
        for (int i = 0; i < _treeWidgetArchives->topLevelItemCount(); ++i) {
            if (!isFiberAmpArchive(_treeWidgetArchives->topLevelItem(i)->text(0)))
                ++ordinary;
        }
        if (ordinary == 0) {
            showBox(QMessageBox::Information, this, QStringLiteral("Info"),
                    QStringLiteral("No KYR pro archive files selected"));
            return false;
        }
        // Every listed file must be readable before anything is sent: an
        // installation of only some of the archives is no installation.
        for (int i = 0; i < _treeWidgetArchives->topLevelItemCount(); ++i) {
            const QString path = _treeWidgetArchives->topLevelItem(i)->text(0);
            QFile probe(path);
            if (!probe.open(QIODevice::ReadOnly)) {
                showBox(QMessageBox::Warning, this, QStringLiteral("Cannot read archive"),
                        QStringLiteral("Cannot read the archive %1; nothing has been sent.")
                            .arg(path));
                return false;
            }
        }
        // Clears what the previous run left, so a retry after an error starts afresh. uploading
        // must be true before replies finish, because _transmissionFinished() issues the trigger
        // only then.
        progressEntries.clear();
        pendingReplies.clear();
        finishedOrFailed = false;
        triggerIssued = false;
        transferFailed = false;
        uploading = true;
        _transferFiles();
        progressDialog->setLabelText(QStringLiteral("Uploading..."));
        // Starts the dialog's minimum duration of one second; a shorter upload does not bring it
        // up.
        progressDialog->setValue(0);
        if (pendingReplies.isEmpty() && !transferFailed)
            triggerInstallation();
        scheduleTick();
        return false;
    }

    // The 100 ms timer, or the wizard's final acceptance.
    tickPending = true;
    if (pendingReplies.isEmpty() && triggerIssued && !transferFailed) {
        if (!finishedOrFailed) {
            // Set before the box opens, because the box runs an event loop: a further call then
            // skips this block and does not show the message twice.
            finishedOrFailed = true;
            progressDialog->reset();
            showBox(QMessageBox::Information, this, QStringLiteral("Restart System"),
                    QStringLiteral("Please power cycle %1 for the changes to take effect.")
                        .arg(fiberAmpUsed ? QStringLiteral("Fiber Amplifier and KYR pro")
                                          : QStringLiteral("the KYR pro")));
            // Accepting makes the wizard call validatePage() once more. uploading is still true,
            // so that call comes straight here and returns true, which closes the wizard.
            if (QWizard *installer = wizard())
                QTimer::singleShot(1, installer, &QWizard::accept);
        }
        return true;
    }
    showProgress();
    scheduleTick();
    return false;
}

// tickPending marks that a timer call is due, which lets validatePage() tell it from a press of
// "Install" once uploading is false. With the page as context, the timer does not fire after the
// page is destroyed.
void UploadArchivesPage::scheduleTick()
{
    tickPending = true;
    QTimer::singleShot(100, this, [this] { validatePage(); });
}

void UploadArchivesPage::showProgress()
{
    if (bytesSentSum == bytesTotalSum) {
        // A maximum of 0 turns the bar into a busy indicator. The trigger adds 0 bytes, so the
        // sums stay equal while its reply is pending.
        progressDialog->setMaximum(0);
        progressDialog->setLabelText(QStringLiteral("Validating..."));
        return;
    }
    // Sums beyond int are shown scaled down, both by the same power of two.
    int shift = 0;
    while ((bytesTotalSum >> shift) > std::numeric_limits<int>::max())
        ++shift;
    // For 3000000000 bytes the shift is 1 and the maximum 1500000000. With 2999999999 bytes sent
    // the value is 1499999999, one below it.
    const int maximum = int(bytesTotalSum >> shift);
    // Never the maximum itself while bytes are missing: that would close it.
    const int value = int(qMin<qint64>(bytesSentSum >> shift, qMax(0, maximum - 1)));
    progressDialog->setMaximum(maximum);
    progressDialog->setValue(value);
}

// The map stores the entry's index. Entries are only appended during a run, so indexes stay valid
// and finished transfers still count in the sums.
void UploadArchivesPage::track(QNetworkReply *reply, qint64 size)
{
    progressEntries.append({0, size});
    pendingReplies.insert(reply, progressEntries.size() - 1);
    recomputeSums();
}

void UploadArchivesPage::_transferFiles()
{
    bytesSentSum = 0;
    bytesTotalSum = 0;
    if (!manager)
        return;
    const FiberAmpCredential credential;
    for (int i = 0; i < _treeWidgetArchives->topLevelItemCount(); ++i) {
        const QString path = _treeWidgetArchives->topLevelItem(i)->text(0);
        // The manager reads the file while it sends, so the file must stay open until the reply
        // finishes. The tree widget owns it in case that never happens.
        auto *file = new QFile(path, _treeWidgetArchives);
        if (!file->open(QIODevice::ReadOnly)) {
            delete file;
            continue;
        }
        QNetworkReply *reply = nullptr;
        if (isFiberAmpArchive(path)) {
            QUrl url;
            url.setScheme(QStringLiteral("http"));
            url.setHost(host);
            url.setPort(4080);
            url.setPath(QStringLiteral("/upload/firmware"));
            QNetworkRequest request(url);
            request.setRawHeader("Authorization", credential.authorizationHeader());
            request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("MELIX-KYRpro"));
            request.setHeader(QNetworkRequest::ContentTypeHeader,
                              QStringLiteral("application/octet-stream"));
            request.setPriority(QNetworkRequest::HighPriority);
            // The credential goes to the controller only: no redirect is followed.
            request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                 QNetworkRequest::ManualRedirectPolicy);
            reply = manager->post(request, file);
            fiberAmpUsed = true;
        } else {
            // The file name is one path segment: '#', '?' or '%' in it stay
            // part of the name.
            const QString segment = QString::fromLatin1(
                QUrl::toPercentEncoding(QFileInfo(path).fileName()));
            // "a#1.fw" is sent as "deploy/a%231.fw"; unencoded, the '#' would start a fragment and
            // cut the name short.
            reply = manager->put(QNetworkRequest(QUrl(baseUrl() + QStringLiteral("deploy/")
                                                          + segment,
                                                      QUrl::StrictMode)),
                                 file);
        }
        connect(reply, &QNetworkReply::finished, file, &QObject::deleteLater);
        // Queued, so the message box does not open inside the network code that emits the signal.
        // The direct finished slot has recorded the failure even if the box comes later.
        connect(reply, &QNetworkReply::errorOccurred, this, &UploadArchivesPage::_showErrorMessage,
                Qt::QueuedConnection);
        connect(reply, &QNetworkReply::uploadProgress, this,
                &UploadArchivesPage::_updateDataTransferProgress);
        connect(reply, &QNetworkReply::finished, this, &UploadArchivesPage::_transmissionFinished);
        track(reply, file->size());
    }
}

void UploadArchivesPage::triggerInstallation()
{
    if (!manager)
        return;
    // Set before the reply can finish, so that the trigger's own end does not issue a second one.
    triggerIssued = true;
    QNetworkReply *reply = manager->put(
        QNetworkRequest(QUrl(baseUrl() + QStringLiteral("deploy/START_INSTALL"))), QByteArray());
    // A refused trigger means nothing will be installed: it is reported.
    connect(reply, &QNetworkReply::errorOccurred, this, &UploadArchivesPage::_showErrorMessage,
            Qt::QueuedConnection);
    connect(reply, &QNetworkReply::finished, this, &UploadArchivesPage::_transmissionFinished);
    track(reply, 0);
    uploading = true;
}

// Entries of 3 of 3 and 1 of 5 bytes give 4 sent of 8.
void UploadArchivesPage::recomputeSums()
{
    qint64 sent = 0;
    qint64 total = 0;
    for (const TransferProgress &entry : qAsConst(progressEntries)) {
        sent += entry.bytesSent;
        total += entry.bytesTotal;
    }
    bytesSentSum = sent;
    bytesTotalSum = total;
}

// Reports from replies no longer in the map are ignored, so an aborted transfer cannot change the
// sums.
void UploadArchivesPage::_updateDataTransferProgress(qint64 bytesSent, qint64 bytesTotal)
{
    auto *reply = static_cast<QNetworkReply *>(sender());
    const auto it = pendingReplies.constFind(reply);
    if (it == pendingReplies.constEnd() || it.value() < 0 || it.value() >= progressEntries.size())
        return;
    TransferProgress &entry = progressEntries[it.value()];
    entry.bytesSent = bytesSent;
    // Qt reports -1 for an unknown total; the file size given to track() then stays.
    if (bytesTotal >= 0)
        entry.bytesTotal = bytesTotal;
    recomputeSums();
}

// A reply missing from the map was aborted and has been dealt with. Otherwise it leaves the map
// before the test for the last transfer, which needs an empty map.
void UploadArchivesPage::_transmissionFinished()
{
    auto *reply = static_cast<QNetworkReply *>(sender());
    if (!pendingReplies.contains(reply))
        return;
    pendingReplies.remove(reply);
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        // Recorded at once, so another archive that finishes before the queued error slot runs
        // cannot issue the trigger.
        transferFailed = true;
        return;
    }
    // The trigger follows the last archive that arrived, never an error.
    if (uploading && !triggerIssued && !transferFailed && pendingReplies.isEmpty())
        triggerInstallation();
}

void UploadArchivesPage::abortPendingReplies()
{
    while (!pendingReplies.isEmpty()) {
        QNetworkReply *reply = pendingReplies.firstKey();
        // Taken out before abort(), which emits finished: _transmissionFinished() then ignores the
        // reply. Taking the first key anew each time keeps the loop valid when the map changes.
        pendingReplies.remove(reply);
        reply->abort();
        reply->deleteLater();
    }
}

void UploadArchivesPage::_showErrorMessage(QNetworkReply::NetworkError error)
{
    // Aborting produces this error for each reply; without the test, one failure or cancellation
    // would bring a box for every transfer.
    if (error == QNetworkReply::OperationCanceledError)
        return;
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    const QString detail = reply ? reply->errorString() : QString();
    // The state is settled before the aborts and the box, since both can run other slots of this
    // page.
    uploading = false;
    finishedOrFailed = true;
    transferFailed = true;
    progressDialog->reset();
    abortPendingReplies();
    showBox(QMessageBox::Warning, this, QStringLiteral("Error during transmission"),
            QStringLiteral("Error ") + QString::number(int(error)) + QLatin1Char(':') + detail);
}

void UploadArchivesPage::_cancelUploads()
{
    if (!uploading)
        return;
    // Must precede close(), which makes the dialog emit canceled again; the test above ends that
    // second call.
    uploading = false;
    abortPendingReplies();
    progressDialog->close();
    // Deferred so that the box opens only after the dialog's close handling has returned.
    QTimer::singleShot(0, this, [this] {
        showBox(QMessageBox::Information, this, QStringLiteral("Firmware upload"),
                QStringLiteral("The firmware upload has been canceled."));
    });
}
