// The save-file dialog with its remembered directory, and the message boxes
// of an export.

#include <SignalDisplay/exportfilehelpers.h>
#include <SignalDisplay/fileopenexception.h>

#include "testpeer/modaldialoghelper.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testpeer::ModalDialogHelper;

// Each test answers a modal dialog from within: a ModalDialogHelper is set up with a callback
// before the call that blocks on the dialog, the callback copies what the dialog shows into a
// Shown and closes it, and done() afterwards confirms that the callback ran. The helper has to
// exist before the call, or nothing would close the dialog. The save-dialog test chains three
// dialogs because the directory left by one is only visible in the next. The message-box tests
// share answerBox, which wraps the same sequence around any function that opens a box.
struct Shown
{
    QString title;
    QString text;
    QString directory;
    QStringList filters;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

TEST(ExportFileHelpers, SaveDialogRemembersTheChosenDirectory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("data")));
    const QString chosen = dir.filePath(QStringLiteral("data/run1.csv"));

    // The first dialog: chosen path, whose directory is remembered.
    Shown first;
    ModalDialogHelper choose(
        [&](QWidget *widget) {
            auto *dialog = static_cast<QFileDialog *>(widget);
            first.title = dialog->windowTitle();
            first.filters = dialog->nameFilters();
            dialog->selectFile(chosen);
            // QFileDialog declares accept() protected, so it is called through the public one of
            // QDialog; reject() needs no such cast.
            static_cast<QDialog *>(dialog)->accept();
        },
        ModalDialogHelper::ofType<QFileDialog>());
    EXPECT_EQ(askExportFileName(nullptr), chosen);
    ASSERT_TRUE(choose.done());
    EXPECT_EQ(first.title, QStringLiteral("Export to file..."));
    EXPECT_EQ(first.filters, (QStringList{"CSV files (*.csv)", "Text files (*.txt)"}));

    // Cancelled: an empty path, and the directory stays.
    Shown second;
    ModalDialogHelper cancel(
        [&](QWidget *widget) {
            auto *dialog = static_cast<QFileDialog *>(widget);
            second.directory = dialog->directory().absolutePath();
            // A name is selected before the cancel, in the parent of "data". If the cancelled
            // choice were returned or remembered, the empty result or the third dialog's directory
            // would show it.
            dialog->selectFile(dir.filePath(QStringLiteral("elsewhere.csv")));
            dialog->reject();
        },
        ModalDialogHelper::ofType<QFileDialog>());
    EXPECT_TRUE(askExportFileName(nullptr).isEmpty());
    ASSERT_TRUE(cancel.done());
    EXPECT_EQ(second.directory, dir.filePath(QStringLiteral("data")));

    // Opened only to read its starting directory; the returned path is of no interest.
    Shown third;
    ModalDialogHelper look(
        [&](QWidget *widget) {
            third.directory = static_cast<QFileDialog *>(widget)->directory().absolutePath();
            static_cast<QDialog *>(widget)->reject();
        },
        ModalDialogHelper::ofType<QFileDialog>());
    askExportFileName(nullptr);
    ASSERT_TRUE(look.done());
    EXPECT_EQ(third.directory, dir.filePath(QStringLiteral("data")));
}

// The function passed in must open a message box. If none appears, done() is false and the
// returned Shown keeps its defaults, with NoIcon.
Shown answerBox(const std::function<void()> &run)
{
    Shown shown;
    ModalDialogHelper helper(
        [&](QWidget *widget) {
            auto *box = static_cast<QMessageBox *>(widget);
            shown.title = box->windowTitle();
            shown.text = box->text();
            shown.icon = box->icon();
            EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            box->button(QMessageBox::Ok)->click();
        },
        ModalDialogHelper::ofType<QMessageBox>());
    run();
    EXPECT_TRUE(helper.done());
    return shown;
}

TEST(ExportFileHelpers, FileErrorBox)
{
    // Opening for writing under /proc fails, which gives the exception a real error string. The
    // tags in the name must appear literally in the box, which is why answerBox expects plain text
    // format.
    QFile file(QStringLiteral("/proc/<b>bold</b>.csv"));
    ASSERT_FALSE(file.open(QIODevice::WriteOnly));
    const FileOpenException error(file);
    const Shown shown = answerBox([&] { showFileOpenError(error, nullptr); });
    EXPECT_EQ(shown.title, QStringLiteral("File open error"));
    EXPECT_EQ(shown.text, QStringLiteral("Error opening file '/proc/<b>bold</b>.csv':\n ") + file.errorString());
    EXPECT_EQ(shown.icon, QMessageBox::Critical);
}

TEST(ExportFileHelpers, SuccessBoxNamesTheFileAndItsSize)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("scan.csv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 2048 bytes shown as 2.00 kB means a divisor of 1024; with 1000 it would be 2.05. The flush
    // puts the bytes on disk while the file stays open.
    file.write(QByteArray(2048, 'x'));
    file.flush();
    const Shown shown = answerBox([&] { EXPECT_EQ(showExportSuccess(nullptr, file), QMessageBox::Ok); });
    EXPECT_EQ(shown.title, QStringLiteral("Successfully exported"));
    EXPECT_EQ(shown.text, QStringLiteral("Data successfully exported to...\n\n%1 [2.00 kB]").arg(file.fileName()));
    EXPECT_EQ(shown.icon, QMessageBox::Information);
}

} // namespace
