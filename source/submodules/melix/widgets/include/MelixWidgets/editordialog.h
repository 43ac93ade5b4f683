#ifndef MELIXWIDGETS_EDITORDIALOG_H
#define MELIXWIDGETS_EDITORDIALOG_H

#include <MelixMain/resourcepool.h>
#include <MelixNexal/nexalcommand.h>
#include <MelixNexal/nexalrequesterror.h>

#include <QByteArray>
#include <QDialog>
#include <QMetaObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace Ui {
class EditorDialog;
}

namespace melix {

class AbstractSystem;

// True when the system is connected; otherwise a warning box "Not connected"
// / "Not connected to a device" (with the parent, or none) and false.
bool requireConnectedSystem(AbstractSystem *system, QWidget *parent);

// The device text editor: loads a text (a script) through a read command,
// lets the user edit it, writes it through a write command, imports it from a
// file and exports it to one, and starts and stops it.
//
// The controller, the files and the editor use one encoding, Latin-1 (the
// controller's); a text with characters beyond it is neither written nor
// exported. The text is always plain text. Before writing, the controller's
// text is read again: when it changed since it was loaded, the user decides.
// The document counts as modified until a write of it has succeeded.
// The font of the text is kept in the main settings ("EditorDialog/Font").
class EditorDialog : public QDialog
{
    Q_OBJECT
public:
    EditorDialog(ResourcePool *pool, QWidget *parent);
    ~EditorDialog() override;

    // Command paths under system 0, set before initialize.
    void setReadCommand(const QString &path);
    void setWriteCommand(const QString &path);
    void setStartCommand(const QString &path);
    void setStopCommand(const QString &path);
    // Whether the Import and Export buttons are offered (default true).
    void setCanImportFile(bool can);
    void setCanExportFile(bool can);

    // Resolves the commands and prepares the controls; false (with the
    // checks' messages when report is set) when something is missing.
    virtual bool initialize(bool report);
    // The pool, system 0 and each named command, checked for the component
    // "MelixEditor".
    virtual bool checkResources(bool report);

    // The text as last read from or written to the controller.
    QByteArray loadedData() const { return m_loadedData; }
    bool closeAfterWrite() const { return m_closeAfterWrite; }

    // File dialog filter offered before "All (*)".
    QString fileNameFilter;

public slots:
    // Without a write command the dialog closes; with one, the text is
    // written (after the comparison) and the dialog closes when that
    // succeeded.
    void accept() override;
    // Asks to save a modified text first.
    void reject() override;

protected:
    // The first show loads the font and the text.
    void showEvent(QShowEvent *event) override;

private slots:
    void _startSlot();
    void _stopSlot();
    void _importSlot();
    void _exportSlot();
    void _readResponseSlot(QVariant response, melix::NexalRequestError error);
    void _readResponseSlotForDiff(QVariant response, melix::NexalRequestError error);
    void _writeResponseSlot(QVariant response, melix::NexalRequestError error);
    void _applyChanges(bool skip_diff_test = false);
    void _showTextEditContextMenu(QPoint pos);
    void _chooseTextEditFont();

private:
    enum class Pending { None, Read, ReadForDiff, Write };

    void loadText();
    bool systemConnected() const;
    AbstractSystem *system() const;
    // Executes the command and routes its response (and only its response)
    // to the slot of the kind; a request that cannot be made is answered at
    // once as failed.
    void execute(NexalCommand *command, const QByteArray &input, Pending kind);
    void stopListening();
    // What follows the read made before a write, once its delivery is over:
    // the write, or the question whether to write anyway (its boxes wait for
    // the user in event loops of their own). reread is the controller's text.
    void compareWithReread(const melix::NexalRequestError &error, const QByteArray &reread);
    // False, after telling the user, when the text has characters beyond
    // Latin-1.
    bool checkLatin1(const QString &text, const QString &action);
    QString fileFilter() const;

    Ui::EditorDialog *ui;
    QPointer<ResourcePool> m_pool;
    QString m_readCommandPath;
    QString m_writeCommandPath;
    QString m_startCommandPath;
    QString m_stopCommandPath;
    QPointer<NexalCommand> m_readCommand;
    QPointer<NexalCommand> m_writeCommand;
    QPointer<NexalCommand> m_startCommand;
    QPointer<NexalCommand> m_stopCommand;
    bool m_canImportFile = true;
    bool m_canExportFile = true;
    bool m_shownOnce = false;
    QByteArray m_loadedData;
    QByteArray m_rereadData;
    bool m_closeAfterWrite = false;

    // The request whose response is awaited.
    Pending m_pending = Pending::None;
    NexalRequestId m_pendingRequest = 0;
    QMetaObject::Connection m_responseConnection;
    // The text of the write in progress.
    QString m_writtenText;
};

} // namespace melix

#endif // MELIXWIDGETS_EDITORDIALOG_H
