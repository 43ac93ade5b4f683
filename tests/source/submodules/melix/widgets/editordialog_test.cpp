// The device text editor against the scripted controller: loading, the
// compared write, OK and Cancel, start and stop, import and export, all with
// Latin-1 text beyond ASCII; opening it from an editor button.

#include "boundformtest.h"

#include <MelixWidgets/editordialog.h>
#include <MelixWidgets/melixeditorbutton.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>

#include <MelixNexal/nexalcommand.h>

#include "testpeer/modaldialoghelper.h"
#include "testpeer/unwritablefiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

using testpeer::Line;
using testpeer::ModalDialogHelper;
using testpeer::Reply;
using testpeer::Verb;
using widgettest::waitFor;

namespace {

// The scripted controller has to know all four commands, since an editor with an unknown command
// fails to initialize. The read and write commands have no device prefix, the other two are full
// paths.
const QString kRead = QStringLiteral("error-log");
const QString kWrite = QStringLiteral("service-script");
const QString kStart = QStringLiteral("laser1:diagnosis:start");
const QString kStop = QStringLiteral("laser1:dl:lock:close");

// Latin-1 text beyond ASCII, as the controller holds it (bytes) and as the
// editor shows it.
const std::string kScriptLine1 = "(display \"Temp\xe9rature 25 \xb0" "C\")";
// A hex escape takes every hex digit that follows. The literal is split before the "e", because
// "\xdfe" would be read as one escape; the "C" after the degree sign is split off for the same
// reason.
const std::string kScriptLine2 = "; <b>Gr\xf6\xdf" "e</b> \xb5m";
// The same two lines as Unicode, each ended by a line break as the editor shows them. The tags in
// the second line would vanish from the plain text if the editor took it as rich text.
const QString kScriptText = QString::fromUtf8("(display \"Température 25 °C\")\n"
                                              "; <b>Größe</b> µm\n");

// Answers the next message box whose title is the given one with the button,
// and remembers its text and buttons.
class BoxAnswer
{
public:
    // Create it before the action that opens the box. The callback keeps a pointer to this object,
    // so it must stay in place until the box is answered. The helper is the last member: it is
    // made after the fields its callback fills and destroyed before them.
    BoxAnswer(const QString &title, QMessageBox::StandardButton answer)
        : m_helper(
            [this, answer](QWidget *w) {
                // The plain cast relies on the second function, which accepts nothing but a
                // message box with the right title.
                auto *box = static_cast<QMessageBox *>(w);
                text = box->text();
                buttons = box->standardButtons();
                // A box need not have a default button; the result is NoButton then.
                defaultButton = box->defaultButton() ? box->standardButton(box->defaultButton())
                                                     : QMessageBox::NoButton;
                // If the box lacks the wanted button it is rejected instead, so that its event
                // loop ends and the test can fail on its checks rather than hang.
                if (QAbstractButton *button = box->button(answer))
                    button->click();
                else
                    box->reject();
            },
            [title](QWidget *w) {
                // The cast gives null for any other kind of window. A file dialog that is open
                // while this object waits is thus left to its own helper.
                auto *box = qobject_cast<QMessageBox *>(w);
                return box && box->windowTitle() == title;
            })
    {
    }
    bool done() const { return m_helper.done(); }

    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;

private:
    ModalDialogHelper m_helper;
};

// Chooses the file in the next file dialog.
ModalDialogHelper *chooseFile(const QString &path)
{
    // The caller owns the helper and has to keep it until the file dialog has been answered; the
    // tests hold it in a unique_ptr. The path is captured by value, so the argument may go out of
    // scope earlier.
    return new ModalDialogHelper(
        [path](QWidget *w) {
            auto *dialog = static_cast<QFileDialog *>(w);
            dialog->selectFile(path);
            // QDialog::accept is public; QFileDialog's override checks the choice.
            static_cast<QDialog *>(dialog)->accept();
        },
        ModalDialogHelper::ofType<QFileDialog>());
}

class EditorDialogTest : public widgettest::BoundFormTest
{
protected:
    // The base class goes first, since the peer is used right after it. The two script lines set
    // here are the text that each read returns until a test sets another output, which is how the
    // tests change the text behind the editor's back.
    void SetUp() override
    {
        BoundFormTest::SetUp();
        peer->setCommandOutput(kRead.toStdString(), {kScriptLine1, kScriptLine2});
        ASSERT_TRUE(connectSystem());
        // The write command needs the service level.
        ASSERT_EQ(system->changeUserLevel(1, QString()).code(), 0);
    }

    // The commands are set before initialize(), which looks them up and fails if one is missing.
    // Nothing is read yet; that starts with the first show. Without a write command the dialog
    // offers OK alone. The check is an EXPECT because an ASSERT cannot be used in a function that
    // returns a value.
    std::unique_ptr<melix::EditorDialog> makeDialog(bool withWrite = true)
    {
        auto dialog = std::make_unique<melix::EditorDialog>(pool.get(), nullptr);
        dialog->setReadCommand(kRead);
        if (withWrite)
            dialog->setWriteCommand(kWrite);
        dialog->setStartCommand(kStart);
        dialog->setStopCommand(kStop);
        dialog->fileNameFilter = QStringLiteral("Scripts (*.scm)");
        EXPECT_TRUE(dialog->initialize(true));
        return dialog;
    }

    // Shows the dialog and waits until the controller's text is loaded.
    bool showLoaded(melix::EditorDialog &dialog)
    {
        // Showing the dialog sends the read, and the answer comes through the event loop. Tests
        // wait for this before they edit, so that arriving text cannot replace their changes.
        dialog.show();
        return waitFor([&] { return textEdit(dialog)->toPlainText() == kScriptText; });
    }

    static QTextEdit *textEdit(melix::EditorDialog &dialog)
    {
        // The widgets are found by object name, as the dialog keeps them private to the tests.
        // After a renaming the search gives null.
        return dialog.findChild<QTextEdit *>(QStringLiteral("textEdit"));
    }
    static QPushButton *boxButton(melix::EditorDialog &dialog, QDialogButtonBox::StandardButton which)
    {
        return dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(which);
    }
    static QPushButton *pushButton(melix::EditorDialog &dialog, const char *name)
    {
        return dialog.findChild<QPushButton *>(QString::fromLatin1(name));
    }

    std::vector<testpeer::Execution> executionsOf(const QString &path) const
    {
        // Gives copies of the executions of one path in the order the peer recorded them. It is a
        // snapshot, so a test that waits for a write calls it anew in each round.
        std::vector<testpeer::Execution> found;
        for (const testpeer::Execution &execution : peer->executions())
            if (execution.path == path.toStdString())
                found.push_back(execution);
        return found;
    }

    // Types text as the user would: the document becomes modified.
    static void edit(melix::EditorDialog &dialog, const QString &text)
    {
        // setPlainText() resets the modified flag, so the flag has to be set after it. In the
        // other order the dialog would see an unchanged text and neither ask nor warn.
        textEdit(dialog)->setPlainText(text);
        textEdit(dialog)->document()->setModified(true);
    }
};

TEST_F(EditorDialogTest, LoadsTheControllersLatin1TextAsPlainText)
{
    // The length is given because the text holds a zero byte: 6 characters, the zero and 5 more
    // make 12. Built from the literal alone, the string would end at "hidden" and the test would
    // prove nothing.
    peer->setCommandOutput(kRead.toStdString(),
                           {kScriptLine1, kScriptLine2, std::string("hidden\0after", 12)});
    auto dialog = makeDialog();
    EXPECT_EQ(dialog->objectName(), QStringLiteral("EditorDialog"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Editor"));
    // Before the dialog is shown, isVisible() is false for every child. isHidden() tells whether
    // the button itself was hidden.
    EXPECT_FALSE(boxButton(*dialog, QDialogButtonBox::Apply)->isHidden());
    EXPECT_FALSE(boxButton(*dialog, QDialogButtonBox::Cancel)->isHidden());
    EXPECT_FALSE(pushButton(*dialog, "pushButton_start")->isHidden());
    EXPECT_FALSE(pushButton(*dialog, "pushButton_import")->isHidden());
    EXPECT_TRUE(dialog->findChild<QProgressBar *>()->isHidden());

    dialog->show();
    // Up to the first zero byte.
    ASSERT_TRUE(waitFor([&] {
        return textEdit(*dialog)->toPlainText() == kScriptText + QStringLiteral("hidden");
    }));
    // Loaded text must not count as a change, or Cancel would ask to save something the user never
    // touched.
    EXPECT_FALSE(textEdit(*dialog)->document()->isModified());
    EXPECT_FALSE(textEdit(*dialog)->acceptRichText());
    EXPECT_TRUE(dialog->findChild<QProgressBar *>()->isHidden());
}

TEST_F(EditorDialogTest, AppliesAfterComparingAndKeepsTheTextModifiedUntilTheWriteSucceeded)
{
    auto dialog = makeDialog();
    ASSERT_TRUE(showLoaded(*dialog));
    const QString changed = QString::fromUtf8("(display \"Größe: 5 µm\")\n#\n");
    edit(*dialog, changed);
    // The answer to the next write is held back for 300 ms, which leaves time to look at the
    // editor between the request and its success. The last argument limits the scripted reply to
    // one request.
    peer->script(Verb::Exec, kWrite.toStdString(), Reply::normal().after(std::chrono::milliseconds(300)), 1);
    boxButton(*dialog, QDialogButtonBox::Apply)->click();
    ASSERT_TRUE(receivedOn(Line::Command, "(exec 'service-script"));
    // Until the write has succeeded the text counts as not saved.
    EXPECT_TRUE(textEdit(*dialog)->document()->isModified());
    ASSERT_TRUE(waitFor([&] { return !textEdit(*dialog)->document()->isModified(); }));

    const auto writes = executionsOf(kWrite);
    ASSERT_EQ(writes.size(), 1u);
    // The bytes are Latin-1, one for each character. The recorded input stops before the line "#",
    // while the loaded data checked below is the whole text with that line.
    EXPECT_EQ(writes.front().input, "(display \"Gr\xf6\xdf" "e: 5 \xb5m\")\n");
    EXPECT_EQ(dialog->loadedData(), changed.toLatin1());
    // The controller's text was read again before the write.
    EXPECT_EQ(executionsOf(kRead).size(), 2u);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(EditorDialogTest, OkWritesOnceAndClosesWhenTheWriteSucceeded)
{
    auto dialog = makeDialog();
    ASSERT_TRUE(showLoaded(*dialog));
    edit(*dialog, QStringLiteral("(new)\n#\n"));
    // OK runs the same comparison and write as Apply. The click returns before the write is done,
    // so the closing has to be waited for.
    boxButton(*dialog, QDialogButtonBox::Ok)->click();
    ASSERT_TRUE(waitFor([&] { return !dialog->isVisible(); }));
    EXPECT_EQ(dialog->result(), int(QDialog::Accepted));
    EXPECT_EQ(executionsOf(kWrite).size(), 1u);
}

TEST_F(EditorDialogTest, OkAfterTheControllersTextChangedOffersDiscard)
{
    auto dialog = makeDialog();
    ASSERT_TRUE(showLoaded(*dialog));
    edit(*dialog, QStringLiteral("(mine)\n#\n"));
    // Changed after the load, so the read before the write returns something other than what the
    // editor was given.
    peer->setCommandOutput(kRead.toStdString(), {"(someone else's)"});
    BoxAnswer changed(QStringLiteral("Original script has changed"), QMessageBox::Discard);
    boxButton(*dialog, QDialogButtonBox::Ok)->click();
    ASSERT_TRUE(waitFor([&] { return changed.done(); }));
    EXPECT_EQ(changed.text, QStringLiteral("The original script has changed meanwhile. Do you want "
                                           "want to save your modifications anyway?"));
    EXPECT_EQ(changed.buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    EXPECT_EQ(changed.defaultButton, QMessageBox::Cancel);
    ASSERT_TRUE(waitFor([&] { return !dialog->isVisible(); }));
    // Discard closes the dialog as accepted although nothing was written, unlike a discard after
    // Cancel, which ends as rejected.
    EXPECT_EQ(dialog->result(), int(QDialog::Accepted));
    // A write that was sent by mistake could still be on its way. After a full round trip the peer
    // would have recorded it, so the empty list means something.
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_TRUE(executionsOf(kWrite).empty());
}

TEST_F(EditorDialogTest, ApplyAfterTheControllersTextChangedCanBeCancelledOrSaved)
{
    auto dialog = makeDialog();
    ASSERT_TRUE(showLoaded(*dialog));
    edit(*dialog, QStringLiteral("(mine)\n#\n"));
    peer->setCommandOutput(kRead.toStdString(), {"(someone else's)"});
    {
        BoxAnswer changed(QStringLiteral("Original script has changed"), QMessageBox::Cancel);
        boxButton(*dialog, QDialogButtonBox::Apply)->click();
        ASSERT_TRUE(waitFor([&] { return changed.done(); }));
        // Apply is not meant to close the dialog, so the box has no Discard button here.
        EXPECT_EQ(changed.buttons, QMessageBox::Save | QMessageBox::Cancel);
    }
    // Cancelling has to end the busy state as well, or the progress bar would stay.
    EXPECT_TRUE(dialog->findChild<QProgressBar *>()->isHidden());
    EXPECT_TRUE(executionsOf(kWrite).empty());

    // Cancel did not take over the controller's new text as the known one, so the next Apply finds
    // the same difference and asks again.
    BoxAnswer save(QStringLiteral("Original script has changed"), QMessageBox::Save);
    boxButton(*dialog, QDialogButtonBox::Apply)->click();
    ASSERT_TRUE(waitFor([&] { return save.done(); }));
    ASSERT_TRUE(waitFor([&] { return executionsOf(kWrite).size() == 1; }));
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(EditorDialogTest, AFailedComparisonReadAsksWhetherToWriteAnyway)
{
    auto dialog = makeDialog();
    ASSERT_TRUE(showLoaded(*dialog));
    edit(*dialog, QStringLiteral("(mine)\n#\n"));

    // Scripted after the load, so it hits the comparison read. It holds for one request, which is
    // why the second half of the test scripts it again.
    peer->script(Verb::Exec, kRead.toStdString(), Reply::error(-5, "busy"), 1);
    {
        BoxAnswer no(QStringLiteral("Request Error"), QMessageBox::No);
        boxButton(*dialog, QDialogButtonBox::Apply)->click();
        ASSERT_TRUE(waitFor([&] { return no.done(); }));
        EXPECT_EQ(no.text, QStringLiteral("A request error occured when trying to read the old "
                                          "data:\nNr:'-5'\nMsg:'busy'\n\nDo you want to save your "
                                          "changes anyway"));
        // Here the default is Yes, whereas the box about a changed text has Cancel as its default.
        EXPECT_EQ(no.defaultButton, QMessageBox::Yes);
    }
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_TRUE(executionsOf(kWrite).empty());

    peer->script(Verb::Exec, kRead.toStdString(), Reply::error(-5, "busy"), 1);
    BoxAnswer yes(QStringLiteral("Request Error"), QMessageBox::Yes);
    boxButton(*dialog, QDialogButtonBox::Apply)->click();
    ASSERT_TRUE(waitFor([&] { return yes.done(); }));
    // The flag is cleared by a successful write only, so this waits for the write and not just for
    // the box to close.
    ASSERT_TRUE(waitFor([&] { return !textEdit(*dialog)->document()->isModified(); }));
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_EQ(executionsOf(kWrite).size(), 1u);
}

TEST_F(EditorDialogTest, AFailedWriteKeepsTheTextModifiedAndTheDialogOpen)
{
    auto dialog = makeDialog();
    ASSERT_TRUE(showLoaded(*dialog));
    edit(*dialog, QStringLiteral("(mine)\n#\n"));
    // Only the first write fails; the second one below gets the peer's normal answer.
    peer->script(Verb::Exec, kWrite.toStdString(), Reply::error(-13, "invalid value"), 1);
    BoxAnswer failed(QStringLiteral("Request Error"), QMessageBox::Ok);
    boxButton(*dialog, QDialogButtonBox::Ok)->click();
    ASSERT_TRUE(waitFor([&] { return failed.done(); }));
    EXPECT_EQ(failed.text, QStringLiteral("A request error occured when trying to write the "
                                          "data:\nNr:'-13'\nMsg:'invalid value'"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(textEdit(*dialog)->document()->isModified());
    // The wish to close, set by OK, outlives the failed write. That is why the following Apply
    // closes the dialog, which Apply alone does not do.
    EXPECT_TRUE(dialog->closeAfterWrite());
    // The next successful write closes the dialog.
    boxButton(*dialog, QDialogButtonBox::Apply)->click();
    ASSERT_TRUE(waitFor([&] { return !dialog->isVisible(); }));
    EXPECT_EQ(dialog->result(), int(QDialog::Accepted));
}

TEST_F(EditorDialogTest, TextBeyondLatin1IsNeitherWrittenNorExported)
{
    auto dialog = makeDialog();
    ASSERT_TRUE(showLoaded(*dialog));
    // The euro sign (U+20AC) and the check mark (U+2713) lie above U+00FF, the last Latin-1
    // character. A plain conversion would lose them, so the dialog refuses the text and lists
    // them.
    edit(*dialog, QString::fromUtf8("price: 5 € ✓\n#\n"));
    BoxAnswer refused(QStringLiteral("Characters beyond Latin-1"), QMessageBox::Ok);
    boxButton(*dialog, QDialogButtonBox::Ok)->click();
    ASSERT_TRUE(waitFor([&] { return refused.done(); }));
    EXPECT_TRUE(refused.text.contains(QString::fromUtf8("€ ✓")));
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_TRUE(executionsOf(kWrite).empty());
    EXPECT_TRUE(dialog->isVisible());
    // Unlike after a failed write, the wish to close is dropped here: a later Apply with a
    // corrected text leaves the dialog open.
    EXPECT_FALSE(dialog->closeAfterWrite());
    EXPECT_TRUE(textEdit(*dialog)->document()->isModified());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("refused.scm"));
    // Both helpers wait before the click, as the file dialog and then the refusal open one after
    // the other while the click is still running.
    std::unique_ptr<ModalDialogHelper> file(chooseFile(path));
    BoxAnswer notExported(QStringLiteral("Characters beyond Latin-1"), QMessageBox::Ok);
    pushButton(*dialog, "pushButton_export")->click();
    // No waiting is needed: the export runs its dialogs inside the click, which returns after the
    // last one has closed.
    ASSERT_TRUE(notExported.done());
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(EditorDialogTest, ExportAndImportKeepTheLatin1Text)
{
    auto dialog = makeDialog();
    ASSERT_TRUE(showLoaded(*dialog));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("script.scm"));

    QString filter;
    {
        // Done by hand instead of with chooseFile(), because the filters have to be read while the
        // file dialog is open.
        std::unique_ptr<ModalDialogHelper> file(new ModalDialogHelper(
            [&](QWidget *w) {
                auto *fileDialog = static_cast<QFileDialog *>(w);
                filter = fileDialog->nameFilters().join(QStringLiteral("|"));
                fileDialog->selectFile(path);
                static_cast<QDialog *>(fileDialog)->accept();
            },
            ModalDialogHelper::ofType<QFileDialog>()));
        pushButton(*dialog, "pushButton_export")->click();
        ASSERT_TRUE(file->done());
    }
    // The dialog's own filter comes first, so it is the one preselected, followed by one for all
    // files.
    EXPECT_EQ(filter, QStringLiteral("Scripts (*.scm)|All (*)"));
    QFile exported(path);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    // Compared as bytes: the file holds the controller's encoding, not UTF-8, in which "é" or "µ"
    // would take two bytes.
    EXPECT_EQ(exported.readAll(), kScriptText.toLatin1());
    exported.close();

    textEdit(*dialog)->clear();
    // Cleared so that the modified flag checked at the end can come from the import alone.
    textEdit(*dialog)->document()->setModified(false);
    std::unique_ptr<ModalDialogHelper> file(chooseFile(path));
    pushButton(*dialog, "pushButton_import")->click();
    ASSERT_TRUE(file->done());
    EXPECT_EQ(textEdit(*dialog)->toPlainText(), kScriptText);
    // Imported text is not on the controller yet.
    EXPECT_TRUE(textEdit(*dialog)->document()->isModified());
}

TEST_F(EditorDialogTest, AFileThatCannotBeOpenedIsReported)
{
    auto dialog = makeDialog();
    ASSERT_TRUE(showLoaded(*dialog));
    QTemporaryDir dir;
    // The folder does not exist, so the file cannot be created there and opening it for writing
    // fails.
    const QString path = dir.filePath(QStringLiteral("no-such-folder/script.scm"));
    std::unique_ptr<ModalDialogHelper> file(chooseFile(path));
    BoxAnswer cannot(QStringLiteral("Cannot open file"), QMessageBox::Ok);
    pushButton(*dialog, "pushButton_export")->click();
    ASSERT_TRUE(file->done());
    ASSERT_TRUE(cannot.done());
    // (The file dialog may resolve the missing folder against another one.)
    EXPECT_TRUE(cannot.text.startsWith(QStringLiteral("Cannot open file '")));
    EXPECT_TRUE(cannot.text.endsWith(QStringLiteral("no-such-folder/script.scm'' for writing")))
        << cannot.text.toStdString();
    EXPECT_EQ(textEdit(*dialog)->toPlainText(), kScriptText);
}

// An export that could not be written whole says so and leaves the earlier
// file of the name as it was.
TEST_F(EditorDialogTest, AFailedExportKeepsTheEarlierFile)
{
    auto dialog = makeDialog();
    ASSERT_TRUE(showLoaded(*dialog));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("script.scm"));
    {
        // The block ends the life of this file object, which closes it and puts its text on disk
        // before the export begins.
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("(earlier)\n#\n");
    }
    std::unique_ptr<ModalDialogHelper> file(chooseFile(path));
    // The file dialog asks before it replaces the file.
    BoxAnswer replace(QStringLiteral("Export file"), QMessageBox::Yes);
    BoxAnswer cannot(QStringLiteral("Cannot write file"), QMessageBox::Ok);
    {
        // The limit holds for the click alone and is lifted at the end of the block. Writing the
        // script under it fails with EFBIG, whose system text the message has to contain.
        testpeer::FileSizeLimit limit(4);
        pushButton(*dialog, "pushButton_export")->click();
    }
    ASSERT_TRUE(file->done());
    EXPECT_TRUE(replace.done());
    ASSERT_TRUE(cannot.done());
    EXPECT_EQ(cannot.text, QStringLiteral("Cannot write file '%1': %2").arg(path, qt_error_string(EFBIG)));
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    // The earlier content is complete, so a failed export must not have emptied or partly
    // overwritten the file.
    EXPECT_EQ(earlier.readAll(), QByteArray("(earlier)\n#\n"));
}

TEST_F(EditorDialogTest, CancelAsksToSaveAModifiedText)
{
    auto dialog = makeDialog();
    ASSERT_TRUE(showLoaded(*dialog));
    edit(*dialog, QStringLiteral("(mine)\n#\n"));
    {
        BoxAnswer stay(QStringLiteral("Save changes?"), QMessageBox::Cancel);
        // The question is asked inside the click, which returns once the box is answered. The
        // checks can follow at once.
        boxButton(*dialog, QDialogButtonBox::Cancel)->click();
        ASSERT_TRUE(stay.done());
        EXPECT_EQ(stay.text, QStringLiteral("Do you want to save the changes before closing?"));
        EXPECT_EQ(stay.defaultButton, QMessageBox::Cancel);
    }
    EXPECT_TRUE(dialog->isVisible());
    BoxAnswer discard(QStringLiteral("Save changes?"), QMessageBox::Discard);
    boxButton(*dialog, QDialogButtonBox::Cancel)->click();
    ASSERT_TRUE(discard.done());
    // Discard needs no request to the controller, so the dialog is closed as soon as the click
    // returns.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), int(QDialog::Rejected));
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_TRUE(executionsOf(kWrite).empty());
}

TEST_F(EditorDialogTest, WithoutAWriteCommandOnlyOkIsOfferedAndCloses)
{
    // With no write command there is nothing to save. OK closes the dialog directly, without a
    // comparison read, and no waiting is needed below.
    auto dialog = makeDialog(false);
    EXPECT_TRUE(boxButton(*dialog, QDialogButtonBox::Apply)->isHidden());
    EXPECT_TRUE(boxButton(*dialog, QDialogButtonBox::Cancel)->isHidden());
    EXPECT_FALSE(boxButton(*dialog, QDialogButtonBox::Ok)->isHidden());
    ASSERT_TRUE(showLoaded(*dialog));
    boxButton(*dialog, QDialogButtonBox::Ok)->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), int(QDialog::Accepted));
}

TEST_F(EditorDialogTest, StartAsksAboutUnappliedChangesAndStopRunsAtOnce)
{
    auto dialog = makeDialog();
    ASSERT_TRUE(showLoaded(*dialog));
    // Stop is sent without a question. The text is still unmodified here; the edit that follows is
    // what makes Start ask.
    pushButton(*dialog, "pushButton_stop")->click();
    ASSERT_TRUE(waitFor([&] { return executionsOf(kStop).size() == 1; }));

    edit(*dialog, QStringLiteral("(mine)\n#\n"));
    {
        BoxAnswer no(QStringLiteral("Changes not yet applied"), QMessageBox::No);
        pushButton(*dialog, "pushButton_start")->click();
        ASSERT_TRUE(no.done());
        EXPECT_EQ(no.defaultButton, QMessageBox::No);
    }
    BoxAnswer yes(QStringLiteral("Changes not yet applied"), QMessageBox::Yes);
    pushButton(*dialog, "pushButton_start")->click();
    ASSERT_TRUE(yes.done());
    ASSERT_TRUE(waitFor([&] { return executionsOf(kStart).size() == 1; }));
    ASSERT_TRUE(melixtest::roundTrip(*system));
    // The count covers both clicks. One execution in all shows that the answer No sent nothing and
    // that Yes sent the command once.
    EXPECT_EQ(executionsOf(kStart).size(), 1u);
}

TEST_F(EditorDialogTest, AFailedReadEmptiesTheEditor)
{
    // Scripted before the dialog is shown, because the first show sends the read.
    peer->script(Verb::Exec, kRead.toStdString(), Reply::error(-10, "not readable"), 1);
    auto dialog = makeDialog();
    BoxAnswer failed(QStringLiteral("Request Error"), QMessageBox::Ok);
    dialog->show();
    ASSERT_TRUE(waitFor([&] { return failed.done(); }));
    EXPECT_EQ(failed.text, QStringLiteral("A request error occured when trying to read the "
                                          "data:\nNr:'-10'\nMsg:'not readable'"));
    EXPECT_EQ(textEdit(*dialog)->toPlainText(), QString());
}

// The box of a failed read waits for the user in an event loop of its own:
// it opens once the delivery of the response is over. Receivers connected
// after the editor hear the response before the box is there.
TEST_F(EditorDialogTest, TheBoxOfAFailedReadOpensAfterTheResponseHasBeenDelivered)
{
    peer->script(Verb::Exec, kRead.toStdString(), Reply::error(-10, "not readable"), 1);
    auto dialog = makeDialog();
    BoxAnswer failed(QStringLiteral("Request Error"), QMessageBox::Ok);
    dialog->show();
    std::vector<bool> boxSeenAtDelivery;
    // Qt calls receivers in the order of their connection. This one is connected after the
    // editor's, so it runs when the editor has already handled the response. It notes whether the
    // box was answered by then.
    QObject::connect(find<melix::NexalCommand>(kRead), &melix::NexalCommand::responseByReqId, dialog.get(),
                     [&] { boxSeenAtDelivery.push_back(failed.done()); });
    ASSERT_TRUE(waitFor([&] { return failed.done(); }));
    // A single entry also shows that the response was delivered once.
    EXPECT_EQ(boxSeenAtDelivery, std::vector<bool>{false});
}

// The editor deleted while the box of a failed write waits for its answer
// (the program ends): the box goes with it and nothing of the editor is
// touched afterwards.
TEST_F(EditorDialogTest, TheEditorDeletedWhileTheBoxOfAFailedWriteIsOpen)
{
    auto dialog = makeDialog();
    ASSERT_TRUE(showLoaded(*dialog));
    peer->script(Verb::Exec, kWrite.toStdString(), Reply::error(-13, "invalid value"), 1);
    edit(*dialog, QStringLiteral("(display 1)\n#\n"));
    // Turns null by itself when the box is deleted, so the test can ask for the box afterwards
    // without touching freed memory.
    QPointer<QMessageBox> seen;
    ModalDialogHelper close(
        [&](QWidget *w) {
            seen = static_cast<QMessageBox *>(w);
            // Runs inside the event loop of the open box and deletes the editor together with it.
            // From here on the test must not use the dialog any more; it looks only at the guarded
            // pointer and the application.
            dialog.reset();
        },
        [](QWidget *w) { return w->windowTitle() == QStringLiteral("Request Error"); });
    boxButton(*dialog, QDialogButtonBox::Apply)->click();
    ASSERT_TRUE(waitFor([&] { return close.done(); }));
    EXPECT_TRUE(seen.isNull());
    // A modal widget left behind would block the input of all other windows.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(EditorDialogTest, NotConnectedAtTheFirstShowSaysSo)
{
    // Disconnected before the dialog is made. makeDialog() still expects success, so looking up
    // the commands does not need a connection; only the load does.
    ASSERT_TRUE(disconnectSystem());
    auto dialog = makeDialog();
    BoxAnswer notConnected(QStringLiteral("Not connected"), QMessageBox::Ok);
    dialog->show();
    // The box is opened from within show(), so it has been answered when show() returns.
    ASSERT_TRUE(notConnected.done());
    EXPECT_EQ(notConnected.text, QStringLiteral("Not connected to a device"));
    EXPECT_EQ(textEdit(*dialog)->toPlainText(), QStringLiteral("Not connected!"));
}

TEST_F(EditorDialogTest, AMissingCommandFailsTheInitialisation)
{
    // Made directly, since makeDialog() expects the initialization to succeed.
    melix::EditorDialog dialog(pool.get(), nullptr);
    dialog.setReadCommand(kRead);
    dialog.setWriteCommand(QStringLiteral("no-such-command"));
    EXPECT_FALSE(dialog.initialize(false));
    EXPECT_FALSE(dialog.checkResources(false));
    dialog.setWriteCommand(kWrite);
    // The check goes by the command names set at the moment, so a corrected name passes without
    // another initialize().
    EXPECT_TRUE(dialog.checkResources(false));
}

TEST_F(EditorDialogTest, AChosenFontIsUsedByTheNextEditor)
{
    QTemporaryDir dir;
    // Declared after the temporary folder and so destroyed before it, while the folder for its
    // file still exists.
    QSettings settings(dir.filePath(QStringLiteral("main.ini")), QSettings::IniFormat);
    pool->setMainSettings(&settings);
    QFont chosen(QStringLiteral("Monospace"), 17);
    {
        auto dialog = makeDialog();
        ModalDialogHelper fontDialog(
            [&](QWidget *w) {
                auto *fonts = static_cast<QFontDialog *>(w);
                fonts->setCurrentFont(chosen);
                // The font dialog may settle on another font than the one asked for, depending on
                // what is installed. The one it really chose is taken for the comparisons.
                chosen = fonts->currentFont();
                fonts->accept();
            },
            ModalDialogHelper::ofType<QFontDialog>());
        // The slot is reached by name through the meta-object. The call is direct and returns when
        // the font dialog has closed.
        QMetaObject::invokeMethod(dialog.get(), "_chooseTextEditFont");
        ASSERT_TRUE(fontDialog.done());
        EXPECT_EQ(textEdit(*dialog)->document()->defaultFont(), chosen);
    }
    EXPECT_TRUE(settings.contains(QStringLiteral("EditorDialog/Font")));
    // A new dialog shows that the font comes from the settings and not from the first editor,
    // which is gone by now.
    auto next = makeDialog();
    ASSERT_TRUE(showLoaded(*next));
    EXPECT_EQ(textEdit(*next)->document()->defaultFont().pointSize(), chosen.pointSize());
    EXPECT_EQ(textEdit(*next)->document()->defaultFont().family(), chosen.family());
    // The pool would otherwise keep a pointer to the local settings object after the test has
    // ended.
    pool->setMainSettings(nullptr);
}

// ---- opened by an editor button -------------------------------------------------------------

TEST_F(EditorDialogTest, AnEditorButtonOpensTheEditorOnItsCommands)
{
    QWidget form;
    auto *button = new MelixEditorButton(&form);
    button->setProperty("ReadCommand", kRead);
    button->setProperty("WriteCommand", kWrite);
    button->setProperty("EditorTitle", QStringLiteral("Service script"));
    button->setProperty("CanImportFile", false);
    button->setProperty("CanExportFile", true);
    // The integration comes after the properties are set, so that it finds the command names. The
    // button is enabled later, through the event loop, and click() does nothing on a disabled
    // button.
    melix::integrateMelixObjects(&form, pool.get());
    ASSERT_TRUE(waitFor([&] { return button->isEnabled(); }));

    QString title;
    QString loaded;
    // Both flags start with the opposite of what is expected, so the checks fail if the callback
    // never runs.
    bool importHidden = false;
    bool exportHidden = true;
    ModalDialogHelper editor(
        [&](QWidget *w) {
            auto *dialog = static_cast<melix::EditorDialog *>(w);
            title = dialog->windowTitle();
            importHidden = pushButton(*dialog, "pushButton_import")->isHidden();
            exportHidden = pushButton(*dialog, "pushButton_export")->isHidden();
            // The callback runs inside the editor's modal loop. Waiting here keeps processing
            // events, which the read needs to finish while the dialog is open.
            if (QTest::qWaitFor([&] { return textEdit(*dialog)->toPlainText() == kScriptText; }))
                loaded = textEdit(*dialog)->toPlainText();
            // Ends the modal loop; only then does the click below return.
            dialog->reject();
        },
        ModalDialogHelper::ofType<melix::EditorDialog>());
    button->click();
    ASSERT_TRUE(editor.done());
    EXPECT_EQ(title, QStringLiteral("Service script"));
    EXPECT_TRUE(importHidden);
    EXPECT_FALSE(exportHidden);
    EXPECT_EQ(loaded, kScriptText);

    // An editor whose command is missing is not opened.
    MelixEditorButton broken;
    broken.setReadCommand(kRead);
    // The read command exists and only the start command is missing, so one unknown command is
    // enough to keep the editor closed. The button itself is still enabled; the failure shows up
    // at the click, as one error in the log.
    broken.setStartCommand(QStringLiteral("no-such-command"));
    broken.setExecutableActions(WidgetBasicActions::ENABLE);
    melix::integrateMelixObjects(&broken, pool.get());
    ASSERT_TRUE(waitFor([&] { return broken.isEnabled(); }));
    broken.click();
    EXPECT_EQ(log.withText(QStringLiteral("Cannot open MelixEditor - initializing failed"),
                           melix::LogMessage::Error)
                  .size(),
              1u);
}

} // namespace
