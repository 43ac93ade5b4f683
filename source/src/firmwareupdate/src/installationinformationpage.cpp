/*
 * Shows the firmware version and status read from the controller over FTP, and opens its
 * installation history or log on request. Entering the page starts the version and status
 * downloads if the controller answers; the two buttons start the others. Each download keeps its
 * reply in a member, and the shared _transmissionFinished() compares the sender with these members
 * to decide where the text goes. Errors are reported separately by _showErrorMessage(), so the
 * finishing slot only has to discard the text.
 */
#include "FirmwareUpdate/installationinformationpage.h"
#include "FirmwareUpdate/firmwareinformationtext.h"
#include "FirmwareUpdate/ftpfirmwareupdatedialog.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Stays in both labels until a download succeeds, so an unreachable controller leaves it visible.
const QString noInformation = QStringLiteral("No Information");

} // namespace

InstallationInformationPage::InstallationInformationPage(const QString &host,
                                                         QNetworkAccessManager *manager,
                                                         QWidget *parent)
    : QWizardPage(parent)
    , host(host)
    , manager(manager)
{
    setWindowTitle(QStringLiteral("Form"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(12);
    label_3 = new QLabel(QStringLiteral("Installed Firmware Version"), this);
    label_3->setObjectName(QStringLiteral("label_3"));
    labelFWVersion = new QLabel(noInformation, this);
    labelFWVersion->setObjectName(QStringLiteral("labelFWVersion"));
    // The text comes from the controller; as plain text, a '<' in it is shown and not read as
    // markup.
    labelFWVersion->setTextFormat(Qt::PlainText);
    label_4 = new QLabel(QStringLiteral("Installed Firmware Status"), this);
    label_4->setObjectName(QStringLiteral("label_4"));
    labelFWStatus = new QLabel(noInformation, this);
    labelFWStatus->setObjectName(QStringLiteral("labelFWStatus"));
    labelFWStatus->setTextFormat(Qt::PlainText);
    form->addRow(label_3, labelFWVersion);
    form->addRow(label_4, labelFWStatus);
    layout->addLayout(form);
    layout->addItem(new QSpacerItem(20, 20));
    auto *buttons = new QHBoxLayout;
    pushButton_ShowHistory = new QPushButton(QStringLiteral("Show Installation History"), this);
    pushButton_ShowHistory->setObjectName(QStringLiteral("pushButton_ShowHistory"));
    pushButton_ShowLog = new QPushButton(QStringLiteral("Show Log"), this);
    pushButton_ShowLog->setObjectName(QStringLiteral("pushButton_ShowLog"));
    buttons->addWidget(pushButton_ShowHistory);
    buttons->addWidget(pushButton_ShowLog);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(buttons);
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    setTitle(QStringLiteral("<b>Firmware Information</b>"));
    setSubTitle(QStringLiteral(" "));

    connect(pushButton_ShowHistory, &QPushButton::clicked, this,
            &InstallationInformationPage::_showInstallationHistory);
    connect(pushButton_ShowLog, &QPushButton::clicked, this,
            &InstallationInformationPage::_showInstallationLog);
}

InstallationInformationPage::~InstallationInformationPage() = default;

// Ends in '/', so callers append a path without a leading slash: "info/STATUS" becomes
// /info/STATUS on the host.
QString InstallationInformationPage::baseUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("ftp"));
    url.setUserName(QStringLiteral("ftp"));
    url.setPassword(QStringLiteral(""));
    url.setHost(host);
    url.setPath(QStringLiteral("/"));
    return url.toString();
}

// Reachability is tested first, so an absent controller does not bring one error box per download.
// In a wizard of another type the cast gives null and nothing is loaded.
void InstallationInformationPage::initializePage()
{
    auto *installer = qobject_cast<FtpFirmwareUpdateDialog *>(wizard());
    if (installer && installer->isDeviceReachable())
        _transferFiles();
}

// Starts the request and returns at once; the result arrives through the two slots. Returns null
// when the manager no longer exists, so callers may store a null reply.
QNetworkReply *InstallationInformationPage::download(const QString &path)
{
    if (!manager)
        return nullptr;
    QNetworkRequest request(QUrl(baseUrl() + path));
    QNetworkReply *reply = manager->get(request);
    // The direct connection runs the slot inside the signal, while the reply and its error text
    // still exist.
    connect(reply, &QNetworkReply::errorOccurred, this,
            &InstallationInformationPage::_showErrorMessage, Qt::DirectConnection);
    connect(reply, &QNetworkReply::finished, this,
            &InstallationInformationPage::_transmissionFinished, Qt::DirectConnection);
    return reply;
}

// Both downloads run side by side and may finish in either order, which is why each reply has its
// own member.
void InstallationInformationPage::_transferFiles()
{
    versionReply = download(QStringLiteral("info/VERSION"));
    statusReply = download(QStringLiteral("info/STATUS"));
}

void InstallationInformationPage::_showInstallationHistory()
{
    historyReply = download(QStringLiteral("info/history"));
}

void InstallationInformationPage::_showInstallationLog()
{
    logReply = download(QStringLiteral("info/log"));
}

// Serves all four downloads and identifies the reply through sender(), so it works only as a slot.
// The body is read before the error test, but its text is used only if the download succeeded.
void InstallationInformationPage::_transmissionFinished()
{
    QPointer<QNetworkReply> reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    const QString text = firmwareInformationText(reply->readAll());
    // What a failed download brought is no information: the labels keep
    // theirs and no viewer opens (the error has been reported).
    const bool ok = reply->error() == QNetworkReply::NoError;
    if (reply == statusReply) {
        if (ok)
            labelFWStatus->setText(text.trimmed());
    } else if (reply == versionReply) {
        if (ok)
            labelFWVersion->setText(text.trimmed());
    } else if (reply == logReply) {
        // Released before the viewer opens: exec() runs an event loop until the user closes it,
        // and the reply is not touched afterwards. The history branch does the same.
        reply->deleteLater();
        if (ok)
            showTextDialog(QStringLiteral("Log File"), text);
        return;
    } else if (reply == historyReply) {
        reply->deleteLater();
        if (ok)
            showTextDialog(QStringLiteral("Installation History"), text);
        return;
    } else {
        return;
    }
    reply->deleteLater();
}

// Reads the reply through sender(). A refused connection has code 1 and so gives "Error 1:"
// followed directly by the reply's error text.
void InstallationInformationPage::_showErrorMessage(QNetworkReply::NetworkError error)
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    const QString detail = reply ? reply->errorString() : QString();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Error during transmission"),
                    QStringLiteral("Error ") + QString::number(int(error)) + QLatin1Char(':')
                        + detail,
                    QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// Blocks until the user closes the box.
void InstallationInformationPage::showTextDialog(const QString &title, const QString &text)
{
    QMessageBox box;
    box.setTextFormat(Qt::PlainText);
    box.setText(title);
    // The box owns the editor, so both are destroyed when the function returns.
    auto *editor = new QPlainTextEdit(&box);
    editor->setObjectName(QStringLiteral("textViewer"));
    editor->setReadOnly(true);
    editor->setPlainText(text);
    // Long lines stay whole and are reached with the horizontal scroll bar, which keeps one log
    // entry on one line.
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor->setMinimumSize(800, 500);
    // The editor is placed in the message box's own grid layout, so the cast guards against a box
    // that uses another layout class.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addWidget(editor, 0, 1);
    box.exec();
}
