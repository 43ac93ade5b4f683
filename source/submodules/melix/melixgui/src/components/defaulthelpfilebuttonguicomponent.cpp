/*
 * Opens the manual when the help button is clicked. _setup() takes the button from the pool and
 * connects it; the click ends in showHelpFile(), which reads a file name from the product settings
 * and looks for it in the manual folder beside the program. showHelpFile() keeps no state and
 * takes the settings key as an argument, so it also works without this component.
 */
#include "MelixGui/defaulthelpfilebuttonguicomponent.h"

#include "MelixGui/objectclassname.h"

#include <MelixMain/resourcepool.h>
#include <MelixMain/stylesheet.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QUrl>

namespace melix {

namespace {

const QString kHelpFileName = QStringLiteral("HelpFileName");

} // namespace

QString manualFolderPath()
{
    // Built from the program's own folder, not the working directory: a program in /opt/app gives
    // /opt/app/data/manual.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/manual"));
}

bool showHelpFile(const QString &key, ResourcePool *pool)
{
    if (!pool)
        return false;
    QSettings *settings = pool->productSettingsOrFail();
    // Missing settings or a missing key give an empty name, which ends in the message box like a
    // missing file.
    const QString fileName = settings ? settings->value(key).toString() : QString();
    const QString path = manualFolderPath() + QLatin1Char('/') + fileName;
    // isFile() also refuses a folder. fromLocalFile() keeps characters such as "#" in a file name
    // from being read as part of the URL syntax.
    if (!fileName.isEmpty() && QFileInfo(path).isFile())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));

    QMessageBox box(QMessageBox::Critical, QStringLiteral("Manual not found"),
                    QStringLiteral("Could not find manual %1").arg(path), QMessageBox::Ok,
                    pool->mainWindow());
    // The path contains text from the settings; as plain text, markup characters in it are shown
    // literally instead of being formatted.
    box.setTextFormat(Qt::PlainText);
    // Blocks until the user closes the box.
    box.exec();
    return false;
}

DefaultHelpFileButtonGuiComponent::DefaultHelpFileButtonGuiComponent(ResourcePool *pool,
                                                                     QObject *parent)
    : GuiComponent(pool, parent)
{
}

DefaultHelpFileButtonGuiComponent::~DefaultHelpFileButtonGuiComponent() = default;

bool DefaultHelpFileButtonGuiComponent::canExecute(const char *job, bool report)
{
    if (isJob(job, jobSetup))
        return canSetup(report);
    return true;
}

bool DefaultHelpFileButtonGuiComponent::executeJob(const char *job)
{
    if (isJob(job, jobSetup)) {
        _setup();
        return true;
    }
    return false;
}

bool DefaultHelpFileButtonGuiComponent::canSetup(bool report)
{
    const QString component = objectClassName(this);
    if (!ResourcePool::checkResourcePointer(pool.data(), component, report))
        return false;
    // Both checks run, so a report can name a missing button and a missing key together.
    const bool helpButton = pool->checkResourceAs<QPushButton>(2, component, report);
    const bool key = pool->checkProductSettingsKey(kHelpFileName, component, report);
    return helpButton && key;
}

void DefaultHelpFileButtonGuiComponent::_setup()
{
    auto *button = pool->getResourceAsQObjectCastOrFail<QPushButton>(2);
    if (!button)
        return;
    connect(button, &QPushButton::clicked, this, &DefaultHelpFileButtonGuiComponent::_showHelpFile);
    setStyleSheetRole(button, StyleSheetRole::HelpButton);
}

void DefaultHelpFileButtonGuiComponent::_showHelpFile()
{
    // The result is not used, since a missing file has already been shown to the user.
    showHelpFile(kHelpFileName, pool.data());
}

} // namespace melix
