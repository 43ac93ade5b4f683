#ifndef MELIXGUI_ABOUTDIALOG_H
#define MELIXGUI_ABOUTDIALOG_H

#include <QDialog>
#include <QPointer>
#include <QString>

class QShowEvent;

namespace Ui {
class AboutDialog;
}

namespace melix {

class ResourcePool;

// The program's about box: product name and GUI version from the product
// settings, contact and copyright, the licence notices with links to Qt's own
// about box and to the licence files installed with the program, and, in the
// internal mode only, the framework and SDK versions and the build
// information page.
//
// The licence files and the build information are looked for in the
// program's installation folder (QCoreApplication::applicationDirPath()),
// never in the current directory; what is not installed is said so.
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    AboutDialog(QObject *pool, QWidget *parent = nullptr);
    ~AboutDialog() override;

    // The framework's version shown in the internal information.
    static QString melixVersion();
    // Where the installed files are looked for.
    static QString licenseFolderPath();
    static QString lgplFilePath();
    static QString buildInformationFilePath();

public slots:
    // "about_qt", "about_gnu_lgpl", "local_license_files"; any other link is
    // opened as a URL (the contact block's mail and web links).
    void _linkClicked(const QString &link);
    void _showBuildInformation();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillTexts();
    void openInstalledFile(const QString &path);

    Ui::AboutDialog *ui;
    QPointer<ResourcePool> pool;
    bool filled = false;
};

} // namespace melix

#endif // MELIXGUI_ABOUTDIALOG_H
