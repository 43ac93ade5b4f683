/*
 * Runs a dialog that loads a text from the device, lets the user edit it and sends it back. Paths
 * and options are set first, initialize() resolves them, and the first show starts loading.
 * Requests run one at a time through execute(), which routes each response to the handler of its
 * kind. Applying reads the device text again and compares it with the last known bytes, so the
 * user is asked before a text changed meanwhile is overwritten. m_closeAfterWrite carries the wish
 * to close across these asynchronous steps.
 */
#include "MelixWidgets/editordialog.h"

#include "ui_editordialog.h"

#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixMain/wholefilewriter.h>
#include <MelixNexal/abstractsystem.h>

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QFontDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTextDocument>
#include <QTimer>

#include <memory>

namespace melix {

namespace {

const QString kComponent = QStringLiteral("MelixEditor");
// Written when the user picks a font and read on the first show, so the choice carries over to
// later dialogs.
const QString kFontKey = QStringLiteral("EditorDialog/Font");

// A modal box whose text is never taken as markup (it may carry the
// controller's texts); the answer. The box lives on the heap: a parent
// deleted while it waits for its answer takes it along, and the answer is
// then NoButton.
QMessageBox::StandardButton askBox(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                   const QString &text, QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton defaultButton)
{
    QPointer<QMessageBox> box = new QMessageBox(icon, title, text, buttons, parent);
    box->setTextFormat(Qt::PlainText);
    if (defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(defaultButton);
    const int answer = box->exec();
    // The guarded pointer is null when the box was deleted during exec(); callers can then take
    // NoButton as a sign to touch nothing more.
    if (!box)
        return QMessageBox::NoButton;
    // Deleted explicitly, as the box would otherwise stay allocated until its parent goes.
    delete box.data();
    return QMessageBox::StandardButton(answer);
}

void tellBox(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text)
{
    askBox(parent, icon, title, text, QMessageBox::Ok, QMessageBox::NoButton);
}

} // namespace

// Reports a missing connection to the user as well as returning false. Code that only wants to
// know uses systemConnected().
bool requireConnectedSystem(AbstractSystem *system, QWidget *parent)
{
    if (system && system->isConnected())
        return true;
    QMessageBox::warning(parent, QStringLiteral("Not connected"),
                         QStringLiteral("Not connected to a device"), QMessageBox::Ok);
    return false;
}

EditorDialog::EditorDialog(ResourcePool *pool, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::EditorDialog)
    , m_pool(pool)
{
    ui->setupUi(this);
}

EditorDialog::~EditorDialog()
{
    // Ends the response connection before the widgets are deleted, since the handlers use them.
    stopListening();
    delete ui;
}

// This and the next three setters only store the path. initialize() turns it into a command, so a
// path set later has no effect until initialize() runs again. An empty path means that the editor
// lacks this command.
void EditorDialog::setReadCommand(const QString &path)
{
    m_readCommandPath = path;
}

void EditorDialog::setWriteCommand(const QString &path)
{
    m_writeCommandPath = path;
}

void EditorDialog::setStartCommand(const QString &path)
{
    m_startCommandPath = path;
}

void EditorDialog::setStopCommand(const QString &path)
{
    m_stopCommandPath = path;
}

void EditorDialog::setCanImportFile(bool can)
{
    m_canImportFile = can;
}

void EditorDialog::setCanExportFile(bool can)
{
    m_canExportFile = can;
}

bool EditorDialog::checkResources(bool report)
{
    // Everything below dereferences the pool, so a missing one ends the check at once.
    if (!ResourcePool::checkResourcePointer(m_pool.data(), kComponent, report))
        return false;
    bool available = m_pool->checkSystem(kComponent, report, 0);
    for (const QString &path :
         {m_readCommandPath, m_writeCommandPath, m_startCommandPath, m_stopCommandPath}) {
        // The check stands left of && so that it runs even after an earlier failure; with
        // reporting on, each unavailable path is looked at instead of just the first.
        if (!path.isEmpty())
            available = m_pool->checkNexalObject<NexalCommand>(path, kComponent, report, 0)
                        && available;
    }
    return available;
}

// Resolves the stored paths and adapts the dialog to what is available: buttons for absent
// commands or disallowed file operations are hidden. When a resource is missing it returns false
// before any widget or connection is touched.
bool EditorDialog::initialize(bool report)
{
    if (!checkResources(report))
        return false;
    auto resolve = [this](const QString &path) -> NexalCommand * {
        return path.isEmpty() ? nullptr : m_pool->nexalObjectOrFail<NexalCommand>(path, 0);
    };
    m_readCommand = resolve(m_readCommandPath);
    m_writeCommand = resolve(m_writeCommandPath);
    m_startCommand = resolve(m_startCommandPath);
    m_stopCommand = resolve(m_stopCommandPath);

    // Without a write command the editor is a viewer, so there is nothing to apply or cancel.
    const bool canWrite = !m_writeCommand.isNull();
    ui->buttonBox->button(QDialogButtonBox::Apply)->setVisible(canWrite);
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setVisible(canWrite);
    ui->pushButton_start->setVisible(!m_startCommand.isNull());
    ui->pushButton_stop->setVisible(!m_stopCommand.isNull());
    ui->pushButton_import->setVisible(m_canImportFile);
    ui->pushButton_export->setVisible(m_canExportFile);
    ui->progressBar->hide();
    // A range of 0 to 0 makes QProgressBar show a busy indicator instead of a percentage.
    ui->progressBar->setRange(0, 0);

    // Unique connections to member slots stay single when initialize() is called again; a doubled
    // one would open the file dialog twice per click.
    connect(ui->pushButton_export, &QPushButton::clicked, this, &EditorDialog::_exportSlot,
            Qt::UniqueConnection);
    connect(ui->pushButton_import, &QPushButton::clicked, this, &EditorDialog::_importSlot,
            Qt::UniqueConnection);
    connect(ui->pushButton_start, &QPushButton::clicked, this, &EditorDialog::_startSlot,
            Qt::UniqueConnection);
    connect(ui->pushButton_stop, &QPushButton::clicked, this, &EditorDialog::_stopSlot,
            Qt::UniqueConnection);
    connect(ui->buttonBox->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            [this] { _applyChanges(false); }, Qt::UniqueConnection);
    ui->textEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->textEdit, &QWidget::customContextMenuRequested, this,
            &EditorDialog::_showTextEditContextMenu, Qt::UniqueConnection);
    // Pasted text loses its formatting, in keeping with the plain characters that are sent.
    ui->textEdit->setAcceptRichText(false);
    return true;
}

void EditorDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once. Loading again would replace edits that have not been
    // written yet.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    if (m_pool) {
        if (QSettings *settings = m_pool->mainSettings()) {
            const QVariant stored = settings->value(kFontKey);
            QFont font;
            // A stored value that does not parse as a font leaves the default font in place.
            if (stored.isValid() && font.fromString(stored.toString()))
                ui->textEdit->document()->setDefaultFont(font);
        }
    }
    loadText();
}

// Starts the initial read, with a placeholder text until _readResponseSlot() fills in the result.
// Without a read command the editor stays as it is.
void EditorDialog::loadText()
{
    if (!m_readCommand)
        return;
    if (systemConnected()) {
        ui->textEdit->setPlainText(QStringLiteral("Loading..."));
        ui->progressBar->show();
        execute(m_readCommand, QByteArray(), Pending::Read);
    } else {
        requireConnectedSystem(system(), this);
        ui->textEdit->setPlainText(QStringLiteral("Not connected!"));
    }
    // The placeholder must not count as an edit, or reject() would offer to save it.
    ui->textEdit->document()->setModified(false);
}

AbstractSystem *EditorDialog::system() const
{
    return m_pool ? m_pool->system(0) : nullptr;
}

bool EditorDialog::systemConnected() const
{
    const AbstractSystem *connectedSystem = system();
    return connectedSystem && connectedSystem->isConnected();
}

// Sends a command and arranges for its response to reach the handler for the given kind. Only one
// request is tracked: starting another stops listening to the former, whose answer is then
// ignored. When no request can be made, the same handler is called directly with an error, so the
// busy indicator and the error boxes follow a single path.
void EditorDialog::execute(NexalCommand *command, const QByteArray &input, Pending kind)
{
    stopListening();
    if (!command)
        return;
    m_pending = kind;
    m_responseConnection = connect(
        command, &NexalCommand::responseByReqId, this,
        [this, kind](QVariant response, NexalRequestError error, NexalRequestId requestId) {
            // The signal belongs to the command and can also announce answers to requests made
            // elsewhere; only the id returned to this dialog counts.
            if (m_pending != kind || requestId != m_pendingRequest)
                return;
            switch (kind) {
            case Pending::Read:
                _readResponseSlot(response, error);
                break;
            case Pending::ReadForDiff:
                _readResponseSlotForDiff(response, error);
                break;
            case Pending::Write:
                _writeResponseSlot(response, error);
                break;
            case Pending::None:
                break;
            }
        });
    m_pendingRequest = command->exec(QVariantList(), input, this);
    // An id of 0 stands for no request.
    if (m_pendingRequest != 0)
        return;
    // No request was made (the command layer logged why): nothing will answer.
    const NexalRequestError failed(-10000, QStringLiteral("The request could not be made"));
    // The made-up error has a negative code, which is what the handlers test for.
    switch (kind) {
    case Pending::Read:
        _readResponseSlot(QVariant(), failed);
        break;
    case Pending::ReadForDiff:
        _readResponseSlotForDiff(QVariant(), failed);
        break;
    case Pending::Write:
        _writeResponseSlot(QVariant(), failed);
        break;
    case Pending::None:
        break;
    }
}

// Returns the dialog to its idle state. _applyChanges() refuses to start while m_pending is set,
// so each response handler calls this first.
void EditorDialog::stopListening()
{
    if (m_responseConnection)
        disconnect(m_responseConnection);
    m_responseConnection = QMetaObject::Connection();
    m_pending = Pending::None;
    m_pendingRequest = 0;
}

// Ends the initial load: on success the response becomes both the displayed text and the reference
// for later comparisons.
void EditorDialog::_readResponseSlot(QVariant response, NexalRequestError error)
{
    Q_UNUSED(response)
    stopListening();
    ui->progressBar->hide();
    if (error.code() < 0) {
        // The box waits for the user in an event loop of its own: it opens
        // once this delivery of the response is over, and the editor is
        // emptied after it.
        QTimer::singleShot(0, this, [this, error] {
            const QPointer<EditorDialog> self(this);
            tellBox(this, QMessageBox::Critical, QStringLiteral("Request Error"),
                    QStringLiteral("A request error occured when trying to read the data:\n"
                                   "Nr:'%1'\nMsg:'%2'")
                        .arg(error.code())
                        .arg(error.text()));
            if (!self)
                return;
            ui->textEdit->setPlainText(QString());
            ui->textEdit->document()->setModified(false);
        });
        return;
    }
    // Fetched directly in the handler, because the output is available only while the response is
    // being delivered.
    m_loadedData = m_readCommand ? m_readCommand->responseOutput() : QByteArray();
    // The text ends at the first zero byte: "RUN\0\0" is shown as "RUN", while m_loadedData keeps
    // all five bytes for comparison with a later read.
    const int end = m_loadedData.indexOf('\0');
    ui->textEdit->setPlainText(QString::fromLatin1(end >= 0 ? m_loadedData.left(end) : m_loadedData));
    ui->textEdit->document()->setModified(false);
}

// Writes the editor's text, normally in two passes. The first, with skip_diff_test false, only
// reads the device text again; compareWithReread() then calls back with true for the actual write.
// Without a read command there is nothing to compare, and the first pass writes at once. The text
// is fetched in each pass, so edits made during the comparison are included.
void EditorDialog::_applyChanges(bool skip_diff_test)
{
    if (!m_writeCommand)
        return;
    if (!systemConnected()) {
        requireConnectedSystem(system(), nullptr);
        return;
    }
    // A comparison or a write is running: its end decides.
    if (m_pending != Pending::None)
        return;
    const QString text = ui->textEdit->toPlainText();
    // Checked before any request, since toLatin1() cannot represent characters beyond that range.
    // Clearing the flag keeps the dialog open for correction.
    if (!checkLatin1(text, QStringLiteral("written to the controller"))) {
        m_closeAfterWrite = false;
        return;
    }
    if (!skip_diff_test && m_readCommand) {
        ui->progressBar->show();
        execute(m_readCommand, QByteArray(), Pending::ReadForDiff);
        return;
    }
    // Remembered because the user can go on typing while the write runs; _writeResponseSlot()
    // compares against it.
    m_writtenText = text;
    QByteArray bytes = text.toLatin1();
    // Qt tells null from empty byte arrays. An empty text is passed on as an empty, non-null
    // input.
    if (bytes.isNull())
        bytes = QByteArray("");
    ui->progressBar->show();
    execute(m_writeCommand, bytes, Pending::Write);
}

// Takes the bytes out of the response and leaves the judgement to compareWithReread(). After an
// error the bytes stay empty and are not looked at, because the error code is tested first.
void EditorDialog::_readResponseSlotForDiff(QVariant response, NexalRequestError error)
{
    Q_UNUSED(response)
    stopListening();
    // Only available while the response is delivered.
    const QByteArray reread = error.code() < 0 || !m_readCommand ? QByteArray() : m_readCommand->responseOutput();
    // The boxes wait for the user in event loops of their own: the comparison
    // is judged once this delivery of the response is over.
    QTimer::singleShot(0, this, [this, error, reread] { compareWithReread(error, reread); });
}

// Decides whether the write may go on. Equal bytes lead straight to the write, while a failed read
// or a difference needs the user's consent. Refusing also clears the wish to close, so the dialog
// stays open with the edits intact.
void EditorDialog::compareWithReread(const NexalRequestError &error, const QByteArray &reread)
{
    // The dialog may go while a box waits for the user: nothing of it is
    // touched afterwards.
    const QPointer<EditorDialog> self(this);
    if (error.code() < 0) {
        ui->progressBar->hide();
        const QMessageBox::StandardButton answer = askBox(
            this, QMessageBox::Critical, QStringLiteral("Request Error"),
            QStringLiteral("A request error occured when trying to read the old data:\n"
                           "Nr:'%1'\nMsg:'%2'\n\nDo you want to save your changes anyway")
                .arg(error.code())
                .arg(error.text()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (!self)
            return;
        if (answer == QMessageBox::Yes)
            _applyChanges(true);
        else
            m_closeAfterWrite = false;
        return;
    }
    m_rereadData = reread;
    // The device still holds what was last loaded or written here, so writing overwrites no
    // foreign change.
    if (m_rereadData == m_loadedData) {
        _applyChanges(true);
        return;
    }
    // Discard means closing without writing, so it is offered only when the user was closing the
    // dialog and not after a mere apply.
    const QMessageBox::StandardButtons buttons =
        m_closeAfterWrite ? QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel
                          : QMessageBox::Save | QMessageBox::Cancel;
    const QMessageBox::StandardButton answer =
        askBox(this, QMessageBox::Warning, QStringLiteral("Original script has changed"),
               QStringLiteral("The original script has changed meanwhile. Do you want want to "
                              "save your modifications anyway?"),
               buttons, QMessageBox::Cancel);
    if (!self)
        return;
    if (answer == QMessageBox::Save) {
        _applyChanges(true);
    } else if (answer == QMessageBox::Discard) {
        // The base version closes directly; the dialog's own accept() would start another
        // comparison and write.
        QDialog::accept();
    } else {
        m_closeAfterWrite = false;
        ui->progressBar->hide();
    }
}

// Ends a write. Success makes the written bytes the new reference and closes the dialog if that
// was wanted; after an error it stays open and the text is still marked as modified.
void EditorDialog::_writeResponseSlot(QVariant response, NexalRequestError error)
{
    Q_UNUSED(response)
    stopListening();
    ui->progressBar->hide();
    if (error.code() < 0) {
        // The box waits for the user in an event loop of its own: it opens
        // once this delivery of the response is over.
        QTimer::singleShot(0, this, [this, error] {
            tellBox(this, QMessageBox::Critical, QStringLiteral("Request Error"),
                    QStringLiteral("A request error occured when trying to write the data:\n"
                                   "Nr:'%1'\nMsg:'%2'")
                        .arg(error.code())
                        .arg(error.text()));
        });
        return;
    }
    // The next apply compares the device text with these bytes, so the dialog's own write is not
    // taken for a foreign change.
    m_loadedData = m_writtenText.toLatin1();
    // Edits made while the write ran are not on the controller yet.
    if (ui->textEdit->toPlainText() == m_writtenText)
        ui->textEdit->document()->setModified(false);
    if (m_closeAfterWrite)
        QDialog::accept();
}

// Does not close an editor with a write command at once: it records the wish and starts applying,
// and the dialog closes when the write has succeeded or the user discards the changes in the
// comparison.
void EditorDialog::accept()
{
    if (!m_writeCommand) {
        QDialog::accept();
        return;
    }
    m_closeAfterWrite = true;
    _applyChanges(false);
}

// Closes at once when nothing would be lost. Otherwise Save goes through accept(), so that closing
// waits for the write, and Cancel leaves the dialog open.
void EditorDialog::reject()
{
    if (!m_writeCommand || !ui->textEdit->document()->isModified()) {
        QDialog::reject();
        return;
    }
    // If the dialog is deleted while the box waits, the answer is NoButton: neither branch below
    // matches and no member is touched.
    const QMessageBox::StandardButton answer =
        askBox(this, QMessageBox::Warning, QStringLiteral("Save changes?"),
               QStringLiteral("Do you want to save the changes before closing?"),
               QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer == QMessageBox::Save)
        accept();
    else if (answer == QMessageBox::Discard)
        QDialog::reject();
}

// Runs the script that is on the device, which differs from the displayed text while edits are
// pending; hence the question, with No as its default.
void EditorDialog::_startSlot()
{
    if (!m_startCommand)
        return;
    if (ui->textEdit->document()->isModified()) {
        const QMessageBox::StandardButton answer =
            askBox(this, QMessageBox::Question, QStringLiteral("Changes not yet applied"),
                   QStringLiteral("The document was modified, but changes have not been saved to "
                                  "the device yet. Do you really want to execute the old script "
                                  "now?"),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        // The answer is tested first: NoButton from a deleted dialog returns before m_startCommand
        // is read. The command itself may also have gone while the box was open.
        if (answer != QMessageBox::Yes || !m_startCommand)
            return;
    }
    // The response is not tracked, so starting leaves a running read or write undisturbed.
    m_startCommand->exec(QVariantList());
}

void EditorDialog::_stopSlot()
{
    if (m_stopCommand)
        m_stopCommand->exec(QVariantList());
}

QString EditorDialog::fileFilter() const
{
    QString filter;
    // Qt separates file filters by ";;": "Scripts (*.txt)" becomes "Scripts (*.txt);; All (*)".
    // Without a filter of its own the editor offers all files.
    if (!fileNameFilter.isEmpty())
        filter = QStringLiteral("%1;; ").arg(fileNameFilter);
    return filter + QStringLiteral("All (*)");
}

// Replaces the editor's text with the content of a file. Nothing is sent to the device; that takes
// a later apply.
void EditorDialog::_importSlot()
{
    const QString fileName = QFileDialog::getOpenFileName(this, QStringLiteral("Import file"),
                                                          QStringLiteral("."), fileFilter());
    // An empty name means that the user cancelled.
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        tellBox(this, QMessageBox::Warning, QStringLiteral("Cannot open file"),
                QStringLiteral("Cannot open file '%1'' for reading").arg(fileName));
        return;
    }
    // The controller's encoding: every byte is one character.
    ui->textEdit->setPlainText(QString::fromLatin1(file.readAll()));
    // Not on the controller yet.
    ui->textEdit->document()->setModified(true);
}

void EditorDialog::_exportSlot()
{
    const QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Export file"),
                                                          QStringLiteral("."), fileFilter());
    if (fileName.isEmpty())
        return;
    const QString text = ui->textEdit->toPlainText();
    // Tested before the file is opened, so a refused export leaves an existing file untouched.
    if (!checkLatin1(text, QStringLiteral("exported")))
        return;
    // An earlier file of that name keeps its contents unless the new ones
    // were written whole.
    melix::WholeFileWriter file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        tellBox(this, QMessageBox::Warning, QStringLiteral("Cannot open file"),
                QStringLiteral("Cannot open file '%1'' for writing").arg(fileName));
        return;
    }
    file.device()->write(text.toLatin1());
    // The new content counts as saved only once commit() succeeds; until then the export can still
    // fail.
    if (!file.commit()) {
        tellBox(this, QMessageBox::Warning, QStringLiteral("Cannot write file"),
                QStringLiteral("Cannot write file '%1': %2").arg(fileName, file.errorString()));
    }
}

void EditorDialog::_showTextEditContextMenu(QPoint pos)
{
    // createStandardContextMenu() hands ownership to the caller, and exec() blocks until the menu
    // closes, so the menu can be freed at the end of the function.
    std::unique_ptr<QMenu> menu(ui->textEdit->createStandardContextMenu());
    QAction *fontAction = menu->addAction(QStringLiteral("Font Config"));
    connect(fontAction, &QAction::triggered, this, &EditorDialog::_chooseTextEditFont);
    menu->exec(ui->textEdit->mapToGlobal(pos));
}

void EditorDialog::_chooseTextEditFont()
{
    bool chosen = false;
    const QFont font =
        QFontDialog::getFont(&chosen, ui->textEdit->document()->defaultFont(), this);
    if (!chosen)
        return;
    // Sets the document's default font only. The text itself carries no formatting, so this
    // neither changes what is written nor what is exported.
    ui->textEdit->document()->setDefaultFont(font);
    if (m_pool) {
        if (QSettings *settings = m_pool->mainSettings())
            settings->setValue(kFontKey, font.toString());
    }
}

// Tells whether the text can be converted to Latin-1 without loss; if not, it names the offending
// characters in a box and returns false. The action completes the sentence "The text cannot be
// ...".
bool EditorDialog::checkLatin1(const QString &text, const QString &action)
{
    QStringList foreign;
    // Whole code points are examined because a character outside the basic plane takes two QChars
    // and would otherwise be listed as two halves.
    const QVector<uint> codePoints = text.toUcs4();
    for (uint codePoint : codePoints) {
        // Latin-1 covers the code points 0 to 255: "ü" (0xFC) passes, "€" (0x20AC) is reported.
        if (codePoint <= 0xFF)
            continue;
        const QString character = QString::fromUcs4(&codePoint, 1);
        if (!foreign.contains(character))
            foreign.append(character);
        // Ten different characters are enough for the message; the limit keeps the box small for a
        // text in another script.
        if (foreign.size() == 10)
            break;
    }
    if (foreign.isEmpty())
        return true;
    tellBox(this, QMessageBox::Warning, QStringLiteral("Characters beyond Latin-1"),
            QStringLiteral("The text cannot be %1: the controller's encoding is Latin-1, and the "
                           "text holds characters outside it (%2).")
                .arg(action, foreign.join(QStringLiteral(" "))));
    return false;
}

} // namespace melix
