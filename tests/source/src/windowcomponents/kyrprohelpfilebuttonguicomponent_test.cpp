/*
 * Runs the help button's component on a pool that holds a plain push button, the compiled-in
 * product settings and, where a test asks for it, a system-model source. Triggering Manual leads
 * from the current model to a settings key, from there to a file name in the manual folder, and on
 * to the desktop services, where a catcher records the URL instead of a viewer opening it.
 * Shortcuts shows a page in a window that lives as long as the component. The key choice and the
 * product file are also checked on their own, without the fixture.
 */
#include "shelltestdevice.h"

#include <WindowComponents/kyrprohelpfilebuttonguicomponent.h>
#include <WindowComponents/shellresources.h>

#include <DeviceControlBuilder/systemmodel.h>
#include <DeviceControlBuilder/systemmodelsource.h>
#include <MelixGui/defaulthelpfilebuttonguicomponent.h>
#include <MelixMain/stylesheet.h>

#include "testpeer/modaldialoghelper.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace {

// Receives the URLs the program asks the desktop to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public slots:
    // Called by name through QDesktopServices, so it has to be a slot that takes a URL. The class
    // needs Q_OBJECT for that, which is why the moc file is included at the end.
    void open(const QUrl &url) { urls << url; }

public:
    QList<QUrl> urls;
};

class HelpButtonTest : public shelltest::ShellTestDevice
{
protected:
    void SetUp() override
    {
        shelltest::ShellTestDevice::SetUp();
        // The settings below are read from a compiled-in resource, so the resources have to be
        // registered first.
        ShellResources::registerResources();
        productSettings = std::make_unique<QSettings>(QStringLiteral(":/product.ini"),
                                                      QSettings::IniFormat);
        pool->setProductSettings(productSettings.get());
        // The component is given just the pool, so the id 2 is what links it to this button.
        pool->addResource(&button, 2);
        component = std::make_unique<KyrProHelpFileButtonGuiComponent>(pool.get(), nullptr);
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    }

    void TearDown() override
    {
        // The handler is global to the process and points to catcher, a member of this fixture. It
        // is removed first so that no later URL reaches a destroyed object.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        // The folder is deleted with all its content, and therefore just when installManuals has
        // filled it.
        if (manualsInstalled)
            QDir(melix::manualFolderPath()).removeRecursively();
        // The component goes before the model source and the pool it was built to use.
        component.reset();
        source.reset();
        shelltest::ShellTestDevice::TearDown();
    }

    // Finds a menu entry by its exact text. Null stands for two cases: the button has no menu yet,
    // or no entry has this text.
    QAction *action(const QString &text) const
    {
        if (!button.menu())
            return nullptr;
        for (QAction *entry : button.menu()->actions()) {
            if (entry->text() == text)
                return entry;
        }
        return nullptr;
    }

    // Writes a small file for each of three settings keys, under the names given by the product
    // settings. The content is a mere header, since the tests look at the URL and do not open the
    // file.
    void installManuals()
    {
        QDir().mkpath(melix::manualFolderPath());
        for (const char *key : {"HelpFileName", "HelpFileNameBrelvox", "HelpFileNameBrelvox405"}) {
            QFile file(QDir(melix::manualFolderPath())
                           .filePath(productSettings->value(QString::fromLatin1(key)).toString()));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("%PDF-1.4");
        }
        manualsInstalled = true;
    }

    // The pool's system-model source with the model interpreted from the text.
    void useModel(const QString &model)
    {
        // Made and registered on first use, then kept, so that later calls just replace the model.
        // Until the first call the pool has no source, which is a case of its own in the manual
        // test.
        if (!source) {
            source = std::make_unique<SystemModelSource>();
            pool->addResource(source.get(), SystemModelSource::resourceId);
        }
        source->setCurrentSystemModel(SystemModel(model, QMap<int, bool>(), 3));
    }

    QPushButton button;
    std::unique_ptr<QSettings> productSettings;
    std::unique_ptr<KyrProHelpFileButtonGuiComponent> component;
    std::unique_ptr<SystemModelSource> source;
    UrlCatcher catcher;
    // Set by installManuals and read by TearDown to decide whether the manual folder is removed.
    bool manualsInstalled = false;
};

TEST_F(HelpButtonTest, TheButtonOpensAMenuWithManualAndShortcuts)
{
    ASSERT_TRUE(component->execute("setup"));
    EXPECT_EQ(button.property(melix::StyleSheetRoleProperty).toString(), QStringLiteral("HelpButton"));
    ASSERT_NE(button.menu(), nullptr);
    // As a child of the button the menu is deleted together with it.
    EXPECT_EQ(button.menu()->parent(), &button);
    QStringList texts;
    for (QAction *entry : button.menu()->actions())
        texts << entry->text();
    EXPECT_EQ(texts, QStringList({QStringLiteral("Manual"), QStringLiteral("Shortcuts")}));
}

TEST(HelpManualKey, TheManualFollowsTheSystemModel)
{
    const QMap<int, bool> none;
    // A single entry for key 0, used in the rows where the flag is set.
    const QMap<int, bool> orvalin = {{0, true}};
    // Laser 1 decides. DPSS there gives the Brelvox key whether or not the flag is set; another
    // type gives the 405 key when the flag is set. DPSS at position 2 changes nothing, and an
    // empty model gives the general key.
    const struct {
        const char *model;
        bool orvalinFitting;
        const char *key;
    } cases[] = {
        {"", false, "HelpFileName"},
        {"1:DL-TA", false, "HelpFileName"},
        {"1:DPSS", false, "HelpFileNameBrelvox"},
        {"1:DPSS", true, "HelpFileNameBrelvox"},
        {"1:DL-TA", true, "HelpFileNameBrelvox405"},
        {"2:DPSS", false, "HelpFileName"},
        {"1:DL 2:DPSS", false, "HelpFileName"},
    };
    for (const auto &c : cases) {
        const SystemModel model(QString::fromLatin1(c.model), c.orvalinFitting ? orvalin : none, 3);
        EXPECT_EQ(KyrProHelpFileButtonGuiComponent::manualKeyFor(model), QString::fromLatin1(c.key))
            << c.model << " " << c.orvalinFitting;
    }
}

TEST_F(HelpButtonTest, ManualOpensTheFileOfTheModelsKeyOrSaysItIsMissing)
{
    ASSERT_TRUE(component->execute("setup"));
    QAction *manual = action(QStringLiteral("Manual"));
    ASSERT_NE(manual, nullptr);
    {
        // No manual ships with the program.
        testpeer::ModalDialogHelper box(
            [](QWidget *widget) {
                EXPECT_EQ(widget->windowTitle(), QStringLiteral("Manual not found"));
                static_cast<QMessageBox *>(widget)->accept();
            },
            testpeer::ModalDialogHelper::ofType<QMessageBox>());
        // Returns after the helper has accepted the message box. With no file in place the desktop
        // must not be asked to open anything.
        manual->trigger();
        EXPECT_TRUE(box.done());
        EXPECT_TRUE(catcher.urls.isEmpty());
    }

    // The same action is used again after the files appear, so the component has to look for the
    // file at each trigger.
    installManuals();
    // The row without a model must stay first, because useModel leaves its source in the pool for
    // the rows after it. The last row has an entry at position 0, which does not affect the
    // choice.
    const struct {
        const char *model;
        const char *file;
    } cases[] = {
        {nullptr, "KYRpro_Manual.pdf"},
        {"1:DL-TA", "KYRpro_Manual.pdf"},
        {"1:DPSS", "KYRpro_Brelvox_Manual.pdf"},
        {"0:PDH1 1:DL", "KYRpro_Manual.pdf"},
    };
    for (const auto &c : cases) {
        if (c.model)
            useModel(QString::fromLatin1(c.model));
        // Cleared per row, so that a size of 1 means one URL for this trigger alone.
        catcher.urls.clear();
        manual->trigger();
        ASSERT_EQ(catcher.urls.size(), 1) << (c.model ? c.model : "no model source");
        EXPECT_EQ(catcher.urls[0],
                  QUrl::fromLocalFile(QDir(melix::manualFolderPath()).filePath(QString::fromLatin1(c.file))))
            << (c.model ? c.model : "no model source");
    }
}

TEST_F(HelpButtonTest, ShortcutsShowsTheCompiledInPageInOneReusedWindow)
{
    ASSERT_TRUE(component->execute("setup"));
    QAction *shortcuts = action(QStringLiteral("Shortcuts"));
    ASSERT_NE(shortcuts, nullptr);
    shortcuts->trigger();
    // A QPointer turns null when its widget is deleted, which the end of this test relies on.
    QPointer<QWidget> window = component->shortcutsWindow();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Shortcuts"));
    const QList<QLabel *> labels = window->findChildren<QLabel *>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->textFormat(), Qt::RichText);
    const QString page = labels[0]->text();
    // The search runs on the raw rich text, markup included, so the class attribute is found as
    // well as the visible words.
    for (const char *text : {"Shortcut", "Description", "class=\"shortcut\"", "F1", "CTRL + F1",
                             "CTRL + 1", "CTRL + SHIFT + P", "CTRL + SHIFT + T", "CTRL + SHIFT + I",
                             "CTRL + SHIFT + D", "CTRL + SHIFT + A", "CTRL + SHIFT + L",
                             "CTRL + SHIFT + H", "CTRL + SHIFT + F"})
        EXPECT_TRUE(page.contains(QString::fromLatin1(text))) << text;

    // Closing may only hide the window. Were it deleted on close, the pointer would be null and
    // the second trigger could not bring back the same window.
    window->close();
    shortcuts->trigger();
    EXPECT_EQ(component->shortcutsWindow(), window.data());
    EXPECT_TRUE(window->isVisible());
    // The window belongs to the component and has to disappear with it.
    component.reset();
    EXPECT_TRUE(window.isNull());
}

TEST(ShellResourcesTest, TheProductInformationNamesEveryManual)
{
    ShellResources::registerResources();
    QSettings product(QStringLiteral(":/product.ini"), QSettings::IniFormat);
    EXPECT_EQ(product.status(), QSettings::NoError);
    // QSettings treats a missing file as an empty one without reporting an error, so the status
    // above does not prove that the resource is there. A name with content does.
    EXPECT_FALSE(product.value(QStringLiteral("ProductFullName")).toString().isEmpty());
    for (const char *key : {"HelpFileName", "HelpFileNameBrelvox", "HelpFileNameBrelvox405",
                            "HelpFileNameOrvalin"})
        EXPECT_TRUE(product.value(QString::fromLatin1(key)).toString().endsWith(QStringLiteral(".pdf")))
            << key;
}

} // namespace

#include "kyrprohelpfilebuttonguicomponent_test.moc"
