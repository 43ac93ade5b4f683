/*
 * Builds the program's about dialog in two stages. Construction arranges what depends on the
 * installation: it loads the logo, wires the links and hides the parts that do not apply, judging
 * by the pool's internal mode and by the files lying beside the executable. The product and
 * version texts wait until the first show, when they are read from the pool's product settings.
 * Link clicks and the build information button then lead to handlers that look for their files
 * again at that moment.
 */
#include "MelixGui/aboutdialog.h"

#include "MelixGui/guiversiontext.h"
#include "ui_aboutdialog.h"

#include <MelixMain/resourcepool.h>
#include <MelixMain/stylesheet.h>
#include <MelixNexal/nexalcontroller.h>

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QSettings>
#include <QTextBrowser>
#include <QUrl>

// Stands outside the namespace because Q_INIT_RESOURCE declares an external function and cannot be
// used inside one.
static void initAboutDialogResources()
{
    Q_INIT_RESOURCE(aboutdialog);
}

namespace melix {

namespace {

const QString kBuildInformationFile = QStringLiteral("build_information.html");
const QString kCopyright =
    QStringLiteral("Copyright \u00a9 Kelvane Laser Systems. All rights reserved.");

// Resolves against the executable's folder, so the result does not depend on the current working
// directory.
QString installedPath(const QString &relative)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(relative);
}

} // namespace

AboutDialog::AboutDialog(QObject *pool, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::AboutDialog)
    , pool(qobject_cast<ResourcePool *>(pool))
{
    ui->setupUi(this);
    // Must come before the pixmap is loaded: until the resource is registered, the ":/aboutdialog"
    // path may not resolve and the logo would be empty.
    initAboutDialogResources();

    setStyleSheetRole(ui->_InternalInformationWidget, StyleSheetRole::TransparentWidget);
    const QPixmap logo(QStringLiteral(":/aboutdialog/logo.png"));
    ui->_LogoLabel->setPixmap(logo.scaledToWidth(200, Qt::SmoothTransformation));

    for (QLabel *label : {ui->label_contact_links, ui->_UsingQtLabel, ui->_UsingQwtLabel,
                          ui->_UsingThirdPartyLabel}) {
        // A label that opens external links itself does not emit linkActivated, so the keyword
        // links would never reach _linkClicked.
        label->setOpenExternalLinks(false);
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse
                                       | Qt::LinksAccessibleByKeyboard);
        connect(label, &QLabel::linkActivated, this, &AboutDialog::_linkClicked);
    }

    // The parameter hides the member of the same name, hence "this->". A pool that is null or of
    // another type counts as not internal.
    if (!this->pool || !this->pool->internalMode())
        ui->_InternalInformationWidget->hide();

    // Decided once, at construction; the button is connected only when the file is there.
    if (QFileInfo::exists(buildInformationFilePath())) {
        ui->_NoBuildInformationLabel->hide();
        connect(ui->_ShowBuildInformationButton, &QPushButton::clicked, this,
                &AboutDialog::_showBuildInformation);
    } else {
        ui->_ShowBuildInformationButton->hide();
    }

    const QDir programFolder(QCoreApplication::applicationDirPath());
    // Either library name is enough to keep the Qwt notice.
    if (!programFolder.exists(QStringLiteral("libqwt.so"))
        && !programFolder.exists(QStringLiteral("qwt.dll")))
        ui->_UsingQwtLabel->hide();
}

AboutDialog::~AboutDialog()
{
    delete ui;
}

QString AboutDialog::melixVersion()
{
    return QStringLiteral("6.0.0");
}

QString AboutDialog::licenseFolderPath()
{
    return installedPath(QStringLiteral("license"));
}

QString AboutDialog::lgplFilePath()
{
    return installedPath(QStringLiteral("license/lgpl.txt"));
}

QString AboutDialog::buildInformationFilePath()
{
    return installedPath(kBuildInformationFile);
}

// Three link targets are keywords, matched by their exact text; any other target is treated as a
// URL and handed to the desktop.
void AboutDialog::_linkClicked(const QString &link)
{
    if (link == QLatin1String("about_qt")) {
        QMessageBox::aboutQt(this, QString());
        return;
    }
    if (link == QLatin1String("about_gnu_lgpl")) {
        openInstalledFile(lgplFilePath());
        return;
    }
    if (link == QLatin1String("local_license_files")) {
        openInstalledFile(licenseFolderPath());
        return;
    }
    QDesktopServices::openUrl(QUrl(link));
}

void AboutDialog::openInstalledFile(const QString &path)
{
    // True for folders as well as files, so the license folder takes the same path as the LGPL
    // text.
    if (QFileInfo::exists(path)) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        return;
    }
    QMessageBox box(QMessageBox::Critical, QStringLiteral("License file not found"),
                    QStringLiteral("Sorry, could not find the license file '%1'").arg(path),
                    QMessageBox::Ok, this);
    // Keeps the path from being interpreted as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void AboutDialog::_showBuildInformation()
{
    QFile file(buildInformationFilePath());
    // Can still fail although the button was shown, for example when the file was removed after
    // construction.
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Open error"),
                        QStringLiteral("Could not open the file '%1: ").arg(kBuildInformationFile)
                            + file.errorString(),
                        QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return;
    }
    const QString html = QString::fromUtf8(file.readAll());

    auto *dialog = new QDialog(nullptr);
    dialog->resize(600, 600);
    auto *layout = new QBoxLayout(QBoxLayout::TopToBottom, dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *browser = new QTextBrowser(dialog);
    browser->setHtml(html);
    browser->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(browser);
    dialog->exec();
    // The dialog has no parent to delete it; exec() returns once it is closed, and the layout and
    // browser go with it.
    delete dialog;
}

void AboutDialog::showEvent(QShowEvent *event)
{
    if (!filled)
        fillTexts();
    // Runs after the texts are set, so the size fits their real lengths.
    adjustSize();
    QDialog::showEvent(event);
}

void AboutDialog::fillTexts()
{
    QString product = QStringLiteral("<UNKNOWN-PRODUCT>");
    QString version = QStringLiteral("<UNKNOWN-VERSION>");
    const QString component = QString::fromLatin1(metaObject()->className());
    // The order matters: the pool pointer is checked first, and the second check calls through it
    // only when the first succeeded. If either fails, both placeholders stay.
    if (ResourcePool::checkResourcePointer(pool.data(), component, true)
        && pool->checkProductSettings(component, true)) {
        QSettings *settings = pool->productSettings();
        product = settings->value(QStringLiteral("ProductFullName"), QStringLiteral("?")).toString();
        version = guiVersionText(settings);
    }

    // The two-argument arg() substitutes in one pass, so a "%2" within the product name is left
    // alone. With settings that lack every key the title reads "MELIX ? ?.?.?.?".
    const QString title = QStringLiteral("MELIX %1 %2").arg(product, version);
    // Escaped because the label gets rich text: the angle brackets of "<UNKNOWN-PRODUCT>" would
    // otherwise be taken for a tag.
    ui->_MainProductNameAndVersionLabel->setText(
        QStringLiteral("<span style=\" font-size:14pt; font-weight:600;\">%1</span>")
            .arg(title.toHtmlEscaped()));
    ui->_ProductNameLabel->setText(product);
    ui->_CopyrightLabel->setText(kCopyright);
    ui->_MelixVersionLabel->setText(melixVersion());
    ui->_NexalSdkVersionLabel->setText(NexalController::instance()->sdkVersion());
    // Set after a failed check too, so later shows of this dialog keep the placeholders.
    filled = true;
}

} // namespace melix
