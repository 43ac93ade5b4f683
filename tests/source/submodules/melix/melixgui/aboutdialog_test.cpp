// The about dialog: texts from the product settings, the internal block, the
// licence links and the build information, found beside the program.

#include "furnituretestsupport.h"

#include <MelixGui/aboutdialog.h>
#include <MelixGui/guiversiontext.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/nexalcontroller.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

// Receives the URLs the dialog hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // In the order of arrival, which the tests rely on when they compare by index.
    QList<QUrl> urls;

public slots:
    // QDesktopServices calls its handler by name through the meta-object, so this has to stay a
    // slot called open, and the class needs Q_OBJECT and the moc include at the end.
    void open(const QUrl &url) { urls.append(url); }
};

namespace {

using furnituretest::child;
using melix::AboutDialog;
using melix::ResourcePool;

// A file or folder beside the test program for the lifetime of the object.
class InstalledFile
{
public:
    // The content is used for files alone; for a folder it is ignored. A file that cannot be
    // opened is not reported here, but shows up in the checks that need it.
    InstalledFile(const QString &relative, const QByteArray &content, bool folder = false)
        : m_path(QDir(QCoreApplication::applicationDirPath()).filePath(relative))
        , m_folder(folder)
    {
        if (folder) {
            // mkpath also creates missing parent folders and accepts a folder that is already
            // there. The branch for files creates no folders, so a file in a subfolder needs that
            // folder first.
            QDir().mkpath(m_path);
            return;
        }
        QFile file(m_path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }
    ~InstalledFile()
    {
        // The folder goes with everything in it. Removing a file that is already gone just returns
        // false, so a test may delete it earlier.
        if (m_folder)
            QDir(m_path).removeRecursively();
        else
            QFile::remove(m_path);
    }
    QString path() const { return m_path; }

private:
    QString m_path;
    bool m_folder;
};

// Fixture with a resource pool whose product settings come from an ini file in a temporary folder,
// and with the desktop's URL handling diverted to a recorder. Tests create dialogs from the pool
// and read labels by object name.
class AboutDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings live in a file of their own, so the tests neither read nor change the
        // settings of the user.
        settingsFile = dir.filePath(QStringLiteral("product.ini"));
        productSettings = std::make_unique<QSettings>(settingsFile, QSettings::IniFormat);
        productSettings->setValue(QStringLiteral("ProductFullName"), QStringLiteral("KYR pro"));
        productSettings->setValue(QStringLiteral("GuiVersionMajor"), 2);
        productSettings->setValue(QStringLiteral("GuiVersionMinor"), 3);
        productSettings->setValue(QStringLiteral("GuiVersionPatch"), 0);
        productSettings->setValue(QStringLiteral("GuiVersionScmRevision"), 815);
        productSettings->setValue(QStringLiteral("GuiVersionSuffix"), QStringLiteral("-rc1"));
        pool = std::make_unique<ResourcePool>(nullptr);
        // The pool gets a plain pointer and the fixture keeps the settings. They are declared
        // before the pool and so outlive it.
        pool->setProductSettings(productSettings.get());
        // Without these handlers, links would open in real programs on the desktop. The handlers
        // are valid for the whole process, which is why TearDown has to remove them before the
        // recorder is destroyed.
        for (const char *scheme : {"file", "https", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &urls, "open");
    }
    void TearDown() override
    {
        for (const char *scheme : {"file", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    // Gives the text as it was set, markup included, and not as it appears on screen.
    static QString text(const AboutDialog &dialog, const char *label)
    {
        return child<QLabel>(&dialog, QString::fromLatin1(label))->text();
    }

    melixguitest::LogCapture log;
    QTemporaryDir dir;
    QString settingsFile;
    std::unique_ptr<QSettings> productSettings;
    std::unique_ptr<ResourcePool> pool;
    UrlCatcher urls;
};

TEST_F(AboutDialogTest, ShowsProductAndVersionFromTheProductSettings)
{
    AboutDialog dialog(pool.get());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About"));
    dialog.show();
    // The version is put together from the five settings: 2, 3, 0 and 815 joined by dots, then
    // "-rc1" without a separator. The patch number 0 is shown like the others and not taken as
    // missing.
    EXPECT_EQ(text(dialog, "_MainProductNameAndVersionLabel"),
              QStringLiteral("<span style=\" font-size:14pt; font-weight:600;\">"
                             "MELIX KYR pro 2.3.0.815-rc1</span>"));
    EXPECT_EQ(text(dialog, "_ProductNameLabel"), QStringLiteral("KYR pro"));
    EXPECT_FALSE(text(dialog, "_CopyrightLabel").isEmpty());
    // ReturnByValue selects the overload of pixmap that returns a copy instead of a pointer.
    EXPECT_FALSE(child<QLabel>(&dialog, QStringLiteral("_LogoLabel"))->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(child<QLabel>(&dialog, QStringLiteral("_LogoLabel"))->pixmap(Qt::ReturnByValue).width(), 200);
}

TEST_F(AboutDialogTest, WithoutPoolOrProductSettingsTheProductIsUnknown)
{
    // The two causes log different messages: a pool without product settings, and no pool at all.
    // The log collects over the whole test, but as the texts differ each is expected exactly once.
    pool->setProductSettings(nullptr);
    AboutDialog withoutSettings(pool.get());
    withoutSettings.show();
    EXPECT_EQ(log.withText(QStringLiteral("Resource not available")).size(), 1u);
    EXPECT_TRUE(text(withoutSettings, "_MainProductNameAndVersionLabel")
                    .contains(QStringLiteral("MELIX &lt;UNKNOWN-PRODUCT&gt; &lt;UNKNOWN-VERSION&gt;")))
        << "shown, not swallowed as markup";
    // This label holds the placeholder with plain angle brackets, while the headline, which is
    // rich text, has them escaped.
    EXPECT_EQ(text(withoutSettings, "_ProductNameLabel"), QStringLiteral("<UNKNOWN-PRODUCT>"));

    AboutDialog withoutPool(nullptr);
    withoutPool.show();
    EXPECT_EQ(log.withText(QStringLiteral("Resource pointer invalid")).size(), 1u);
    EXPECT_EQ(text(withoutPool, "_ProductNameLabel"), QStringLiteral("<UNKNOWN-PRODUCT>"));
}

TEST_F(AboutDialogTest, SecondShowKeepsTheTextsButAdjustsTheSizeAgain)
{
    AboutDialog dialog(pool.get());
    dialog.show();
    dialog.hide();
    // The name is changed between the two shows. That the old one stays proves the texts are
    // filled in once, while the width dropping below 2000 proves the size is worked out on each
    // show.
    productSettings->setValue(QStringLiteral("ProductFullName"), QStringLiteral("Other"));
    dialog.resize(2000, 2000);
    dialog.show();
    EXPECT_EQ(text(dialog, "_ProductNameLabel"), QStringLiteral("KYR pro"));
    EXPECT_LT(dialog.width(), 2000);
}

TEST_F(AboutDialogTest, InternalInformationOnlyInInternalMode)
{
    {
        // The check is made on a shown dialog, as a widget in a hidden one is invisible in any
        // case. The inner block destroys this dialog before the mode is changed.
        AboutDialog dialog(pool.get());
        dialog.show();
        EXPECT_FALSE(child<QWidget>(&dialog, QStringLiteral("_InternalInformationWidget"))->isVisible());
    }
    pool->setInternalMode(true);
    AboutDialog dialog(pool.get());
    dialog.show();
    auto *internal = child<QWidget>(&dialog, QStringLiteral("_InternalInformationWidget"));
    EXPECT_TRUE(internal->isVisible());
    EXPECT_EQ(internal->property("StyleSheetRole"), QStringLiteral("TransparentWidget"));
    EXPECT_EQ(text(dialog, "_MelixVersionLabel"), QStringLiteral("6.0.0"));
    // Compared with the version the running controller reports, so a new SDK does not break the
    // test. The check for an empty text keeps two empty strings from passing as equal.
    EXPECT_EQ(text(dialog, "_NexalSdkVersionLabel"),
              melix::NexalController::instance()->sdkVersion());
    EXPECT_FALSE(text(dialog, "_NexalSdkVersionLabel").isEmpty());
}

TEST_F(AboutDialogTest, BuildInformationFromTheProgramsFolder)
{
    pool->setInternalMode(true);
    {
        // With no page installed yet the note stands in for the button; the second dialog below
        // shows the opposite.
        AboutDialog dialog(pool.get());
        dialog.show();
        EXPECT_FALSE(child<QPushButton>(&dialog, QStringLiteral("_ShowBuildInformationButton"))->isVisible());
        EXPECT_TRUE(child<QLabel>(&dialog, QStringLiteral("_NoBuildInformationLabel"))->isVisible());
    }

    // The page exists before the second dialog is made. It declares no character set, and its
    // umlaut and sharp s take two bytes each in UTF-8, so reading it in another encoding would
    // change the word checked below.
    InstalledFile page(QStringLiteral("build_information.html"),
                       QByteArray("<html><body><h1>Build 815</h1><p>gr\xc3\xbc\xc3\x9f</p></body></html>"));
    AboutDialog dialog(pool.get());
    dialog.show();
    auto *button = child<QPushButton>(&dialog, QStringLiteral("_ShowBuildInformationButton"));
    EXPECT_TRUE(button->isVisible());
    EXPECT_FALSE(child<QLabel>(&dialog, QStringLiteral("_NoBuildInformationLabel"))->isVisible());

    QString shown;
    QSize size;
    // This must be set up before the click, because the click does not return until the modal
    // dialog is closed. The second function picks the window by its text browser; the first copies
    // what is needed and then accepts, since the window may be gone afterwards.
    testpeer::ModalDialogHelper answer(
        [&](QWidget *w) {
            auto *browser = w->findChild<QTextBrowser *>();
            if (browser)
                shown = browser->toPlainText();
            size = w->size();
            static_cast<QDialog *>(w)->accept();
        },
        [](QWidget *w) { return w->findChild<QTextBrowser *>() != nullptr; });
    button->click();
    ASSERT_TRUE(answer.done());
    EXPECT_TRUE(shown.contains(QStringLiteral("Build 815")));
    EXPECT_TRUE(shown.contains(QStringLiteral("gr\u00fc\u00df"))) << "read as UTF-8";
    EXPECT_EQ(size, QSize(600, 600));

    // Gone after the dialog was made: the button reports it.
    QFile::remove(page.path());
    // Like the helper above, the answer has to be waiting before the click opens the message box.
    furnituretest::MessageBoxAnswer box;
    button->click();
    ASSERT_TRUE(box.done());
    EXPECT_EQ(box.title, QStringLiteral("Open error"));
    // Just the beginning is compared; the reason after the colon is left open.
    EXPECT_TRUE(box.text.startsWith(
        QStringLiteral("Could not open the file 'build_information.html: ")));
}

TEST_F(AboutDialogTest, LicenceFilesAreLookedForBesideTheProgram)
{
    AboutDialog dialog(pool.get());
    // Nothing is installed yet, so each link has to report its own path: the folder for the local
    // licences, the single file for the LGPL.
    for (const QString &link : {QStringLiteral("local_license_files"), QStringLiteral("about_gnu_lgpl")}) {
        furnituretest::MessageBoxAnswer box;
        // The handler is called directly; that the labels lead to it is left to the next test.
        dialog._linkClicked(link);
        ASSERT_TRUE(box.done());
        EXPECT_EQ(box.title, QStringLiteral("License file not found"));
        const QString expected = link == QStringLiteral("about_gnu_lgpl") ? AboutDialog::lgplFilePath()
                                                                          : AboutDialog::licenseFolderPath();
        EXPECT_EQ(box.text, QStringLiteral("Sorry, could not find the license file '%1'").arg(expected));
        EXPECT_TRUE(expected.startsWith(QCoreApplication::applicationDirPath()))
            << "looked for beside the program, not in the current directory";
    }
    // A missing file ends with the message box, and nothing has been passed on to the desktop.
    EXPECT_TRUE(urls.urls.isEmpty());

    // Once installed, the links open them.
    InstalledFile folder(QStringLiteral("license"), QByteArray(), true);
    // The folder above has to come first, as writing a file does not create it. Destruction runs
    // the other way round, the file before the folder.
    InstalledFile lgpl(QStringLiteral("license/lgpl.txt"), QByteArray("GNU LESSER GENERAL PUBLIC LICENSE"));

    dialog._linkClicked(QStringLiteral("local_license_files"));
    dialog._linkClicked(QStringLiteral("about_gnu_lgpl"));
    // An address that is not one of the internal names is passed on unchanged.
    dialog._linkClicked(QStringLiteral("https://www.kelvane.example"));
    // An assertion, because the lines below index three entries.
    ASSERT_EQ(urls.urls.size(), 3);
    EXPECT_EQ(urls.urls[0], QUrl::fromLocalFile(folder.path()));
    EXPECT_EQ(urls.urls[1], QUrl::fromLocalFile(lgpl.path()));
    EXPECT_EQ(urls.urls[2], QUrl(QStringLiteral("https://www.kelvane.example")));
}

TEST_F(AboutDialogTest, LabelsWithLinksReachTheLinkHandler)
{
    AboutDialog dialog(pool.get());
    auto *qt = child<QLabel>(&dialog, QStringLiteral("_UsingQtLabel"));
    // The link targets in the label texts are the very strings the handler distinguishes, so a
    // change to one side needs the same change on the other.
    EXPECT_TRUE(qt->text().contains(QStringLiteral("href=\"about_qt\"")));
    EXPECT_TRUE(child<QLabel>(&dialog, QStringLiteral("_UsingThirdPartyLabel"))
                    ->text()
                    .contains(QStringLiteral("href=\"local_license_files\"")));
    EXPECT_TRUE(child<QLabel>(&dialog, QStringLiteral("_UsingQwtLabel"))
                    ->text()
                    .contains(QStringLiteral("href=\"about_gnu_lgpl\"")));

    // A window with an empty title is accepted too, not just one that names Qt.
    testpeer::ModalDialogHelper aboutQt(
        [](QWidget *w) { static_cast<QDialog *>(w)->accept(); },
        [](QWidget *w) { return w->windowTitle().isEmpty() || w->windowTitle().contains("Qt"); });
    // Emitting the label's own signal goes the way of a real click and so also checks that the
    // label is connected to the handler.
    emit qt->linkActivated(QStringLiteral("about_qt"));
    EXPECT_TRUE(aboutQt.done());

    // The contact label takes the same way, but its link leaves the program and ends up in the
    // recorder.
    emit child<QLabel>(&dialog, QStringLiteral("label_contact_links"))
        ->linkActivated(QStringLiteral("mailto:support@kelvane.example"));
    ASSERT_EQ(urls.urls.size(), 1);
    EXPECT_EQ(urls.urls[0].scheme(), QStringLiteral("mailto"));
}

TEST_F(AboutDialogTest, QwtNoteOnlyWhenTheLibraryShipsBesideTheProgram)
{
    {
        AboutDialog dialog(pool.get());
        dialog.show();
        EXPECT_FALSE(child<QLabel>(&dialog, QStringLiteral("_UsingQwtLabel"))->isVisible());
        // The visible Qt note shows that the dialog is really on screen, so the hidden Qwt note is
        // not just a result of a hidden parent.
        EXPECT_TRUE(child<QLabel>(&dialog, QStringLiteral("_UsingQtLabel"))->isVisible());
    }
    // Three bytes are no loadable library, so just the presence of the file can bring up the note.
    InstalledFile qwt(QStringLiteral("libqwt.so"), QByteArray("ELF"));
    AboutDialog dialog(pool.get());
    dialog.show();
    EXPECT_TRUE(child<QLabel>(&dialog, QStringLiteral("_UsingQwtLabel"))->isVisible());
}

// One set of product settings and the version text expected from it; the name becomes part of the
// test's name.
struct VersionCase
{
    const char *name;
    QStringList keys; // key=value pairs
    QString version;
};

class GuiVersionTextTest : public ::testing::TestWithParam<VersionCase>
{
};

TEST_P(GuiVersionTextTest, BuiltFromTheProductSettings)
{
    // Each case gets an empty settings file, so keys left out of the list are really absent.
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("p.ini")), QSettings::IniFormat);
    // The key ends at the first equals sign and the value is all the rest, further equals signs
    // included: "GuiVersionSuffix=-beta" gives the key GuiVersionSuffix and the value "-beta".
    for (const QString &pair : GetParam().keys)
        settings.setValue(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    EXPECT_EQ(guiVersionText(&settings), GetParam().version);
}

// Each missing number becomes a question mark and keeps its dot, while a missing suffix leaves no
// trace. With just the major number 7 and the suffix x the result is "7.?.?.?x".
INSTANTIATE_TEST_SUITE_P(
    AboutDialog, GuiVersionTextTest,
    ::testing::Values(
        VersionCase{"Complete",
                    {"GuiVersionMajor=1", "GuiVersionMinor=2", "GuiVersionPatch=3",
                     "GuiVersionScmRevision=abc", "GuiVersionSuffix=-beta"},
                    "1.2.3.abc-beta"},
        VersionCase{"WithoutSuffix",
                    {"GuiVersionMajor=1", "GuiVersionMinor=2", "GuiVersionPatch=3",
                     "GuiVersionScmRevision=4"},
                    "1.2.3.4"},
        VersionCase{"MissingParts", {"GuiVersionMajor=7", "GuiVersionSuffix=x"}, "7.?.?.?x"},
        VersionCase{"Nothing", {}, "?.?.?.?"}),
    [](const ::testing::TestParamInfo<VersionCase> &info) { return std::string(info.param.name); });

} // namespace

#include "aboutdialog_test.moc"
