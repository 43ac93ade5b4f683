#ifndef MELIXWIDGETS_EDITORDIALOG_H
#define MELIXWIDGETS_EDITORDIALOG_H

#include <MelixMain/resourcepool.h>

#include <QDialog>
#include <QPointer>
#include <QString>

namespace melix {

// The device text editor: loads a text through a read command, writes it
// through a write command, and starts and stops it.
//
// Placeholder with the interface the integration handler uses to open it: it
// cannot be initialised yet, so opening an editor reports that initialising
// failed and shows nothing.
class EditorDialog : public QDialog
{
    Q_OBJECT
public:
    EditorDialog(ResourcePool *pool, QWidget *parent);
    ~EditorDialog() override;

    void setReadCommand(const QString &path);
    void setWriteCommand(const QString &path);
    void setStartCommand(const QString &path);
    void setStopCommand(const QString &path);
    void setCanImportFile(bool can);
    void setCanExportFile(bool can);

    // Resolves the commands and prepares the controls; false when that is
    // not possible (always, for now).
    virtual bool initialize(bool report);

    // File dialog filter offered before "All (*)".
    QString fileNameFilter;

private:
    QPointer<ResourcePool> m_pool;
    QString m_readCommandPath;
    QString m_writeCommandPath;
    QString m_startCommandPath;
    QString m_stopCommandPath;
    bool m_canImportFile = true;
    bool m_canExportFile = true;
};

} // namespace melix

#endif // MELIXWIDGETS_EDITORDIALOG_H
