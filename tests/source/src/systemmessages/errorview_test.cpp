// The "System Messages" dialog against the scripted controller serving the
// program's device description.

#include <SystemMessages/errorview.h>

#include "melixtest/productdevice.h"
#include "testpeer/modaldialoghelper.h"
#include "testpeer/unwritablefiles.h"

#include <nexal.h>

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

namespace {

using testpeer::ModalDialogHelper;

// Drives the message dialog through its buttons while a scripted peer answers the show commands
// with fixed-column lines and records each execution. The dialog merges two answers: rows of
// show-all that also come with show-new stay open and unticked, the others are ticked and
// disabled. Answers arrive later than the click that asks for them, so the tests wait for a row
// count or an execution count before they look. The export tests also pass through modal dialogs,
// whose helpers must exist before the call that opens the dialog, since that call blocks until it
// is answered.
const char *const kShowAll = "system-messages:show-all";
const char *const kShowNew = "system-messages:show-new";
const char *const kShowLog = "system-messages:show-log";
const char *const kMarkAsRead = "system-messages:mark-as-read";

// One line in the controller's fixed columns.
std::string messageLine(const char *stamp, char priority, int id, const char *text)
{
    // Sixteen bytes are enough for any 32-bit int: at most eleven characters and the closing zero.
    // An id of 11 becomes five blanks and "11".
    char idColumn[16];
    std::snprintf(idColumn, sizeof idColumn, "%7d", id);
    return std::string(stamp) + " A " + priority + " (" + idColumn + ") " + text;
}

// A plain copy of one tree row, so tests can sort and compare rows without touching the widget. It
// is filled by position, so the order of the fields matters.
struct RowView
{
    QString code;
    Qt::CheckState check;
    bool enabled;
    QString priority;
    QString text;
};

class ErrorViewTest : public melixtest::ProductDevice
{
protected:
    void SetUp() override
    {
        ProductDevice::SetUp();
        // A failed ASSERT in the base only leaves the base's SetUp(). Going on would use a peer
        // that may not be there.
        if (HasFatalFailure())
            return;
        // Five current messages, two of them new.
        peer->setCommandOutput(kShowAll, {messageLine("2026-06-01T12:00:05.250Z", '0', 11, "first note"),
                                          messageLine("2026-06-01T12:01:06.000Z", '1', 12, "a warning"),
                                          messageLine("2026-06-01T12:02:07.000Z", '2', 13, "an error"),
                                          messageLine("2026-06-01T12:03:08.000Z", '3', 14, "an alert"),
                                          messageLine("2026-06-01T12:04:09.000Z", '9', 15, "odd priority")});
        // Messages 12 and 15 repeat their lines from the full list, and that is what makes them
        // new.
        peer->setCommandOutput(kShowNew, {messageLine("2026-06-01T12:01:06.000Z", '1', 12, "a warning"),
                                          messageLine("2026-06-01T12:04:09.000Z", '9', 15, "odd priority")});
        // The second line cannot be split into columns, so the log view is expected to show one
        // row only.
        peer->setCommandOutput(kShowLog, {messageLine("2025-01-02T03:04:05.000Z", '2', 7, "logged"),
                                          "a line out of format"});
    }

    // Returns the rows in the order the tree shows them, which depends on its sorting. Tests that
    // compare by position sort them first.
    std::vector<RowView> rows(const ErrorView &view) const
    {
        std::vector<RowView> found;
        QTreeWidget *tree = view.tree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = tree->topLevelItem(i);
            found.push_back({item->text(ErrorView::CodeColumn), item->checkState(ErrorView::CheckedColumn),
                             (item->flags() & Qt::ItemIsEnabled) != 0, item->text(ErrorView::PriorityColumn),
                             item->text(ErrorView::DescriptionColumn)});
        }
        return found;
    }

    // Shows the dialog connected and waits until both current lists are in.
    bool showCurrent(ErrorView &view)
    {
        view.show();
        // Five rows alone would only show that the full list has arrived. Two enabled rows show
        // that the list of new messages has been applied to it as well.
        return waitFor([&] {
            int enabled = 0;
            for (const RowView &row : rows(view))
                enabled += row.enabled ? 1 : 0;
            return view.tree()->topLevelItemCount() == 5 && enabled == 2;
        });
    }

    // Counts everything since the peer started, so tests note the number before an action and wait
    // for one more.
    int executionsOf(const std::string &path) const
    {
        int count = 0;
        for (const testpeer::Execution &execution : peer->executions())
            count += execution.path == path ? 1 : 0;
        return count;
    }
};

TEST_F(ErrorViewTest, FormAndInitialColumns)
{
    ErrorView view(pool.get());
    EXPECT_EQ(view.windowTitle(), QStringLiteral("System Messages"));
    EXPECT_EQ(view.size(), QSize(512, 286));
    QTreeWidget *tree = view.tree();
    const QStringList headers{"Checked", "Date", "Priority", "Code", "Description"};
    for (int column = 0; column < headers.size(); ++column)
        EXPECT_EQ(tree->headerItem()->text(column), headers.at(column));
    EXPECT_TRUE(tree->isColumnHidden(ErrorView::DateColumn));
    EXPECT_TRUE(tree->isSortingEnabled());
    EXPECT_EQ(tree->selectionMode(), QAbstractItemView::NoSelection);
    for (QPushButton *button : {view.currentMessagesButton(), view.messageLogButton(), view.persistentMessagesButton()})
        EXPECT_GE(button->minimumWidth(), 120);
    EXPECT_EQ(view.exportButton()->text(), QStringLiteral("Export"));
    // Export is not a standard button of the box, so its place there is checked through its role.
    EXPECT_EQ(view.buttonBox()->buttonRole(view.exportButton()), QDialogButtonBox::ApplyRole);
    ASSERT_NE(view.buttonBox()->button(QDialogButtonBox::Apply), nullptr);
    ASSERT_NE(view.buttonBox()->button(QDialogButtonBox::Close), nullptr);
}

TEST_F(ErrorViewTest, CurrentMessagesTickReadRowsAndLeaveNewOnesOpen)
{
    connectToPeer();
    ErrorView view(pool.get());
    ASSERT_TRUE(showCurrent(view));
    std::vector<RowView> shown = rows(view);
    // Compares the codes as text, which gives the numeric order here because all of them have two
    // digits.
    std::sort(shown.begin(), shown.end(), [](const RowView &a, const RowView &b) { return a.code < b.code; });
    // The ids missing from show-new are ticked and disabled. Message 15 has the priority character
    // '9', which is none of 0 to 3, and is shown as "Info".
    const RowView expected[] = {{"11", Qt::Checked, false, "Info", "first note"},
                                {"12", Qt::Unchecked, true, "Warning", "a warning"},
                                {"13", Qt::Checked, false, "Error", "an error"},
                                {"14", Qt::Checked, false, "Alert", "an alert"},
                                {"15", Qt::Unchecked, true, "Info", "odd priority"}};
    ASSERT_EQ(shown.size(), 5u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].code, expected[i].code);
        EXPECT_EQ(shown[i].check, expected[i].check) << i;
        EXPECT_EQ(shown[i].enabled, expected[i].enabled) << i;
        EXPECT_EQ(shown[i].priority, expected[i].priority) << i;
        EXPECT_EQ(shown[i].text, expected[i].text) << i;
    }
    EXPECT_FALSE(view.tree()->isColumnHidden(ErrorView::CheckedColumn));
    EXPECT_TRUE(view.tree()->isColumnHidden(ErrorView::DateColumn));
}

TEST_F(ErrorViewTest, ApplyMarksEveryTickedRowUnderCancelModeZeroThenAsksForNewOnes)
{
    connectToPeer();
    ErrorView view(pool.get());
    ASSERT_TRUE(showCurrent(view));
    // The user ticks both new messages.
    QTreeWidget *tree = view.tree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        tree->topLevelItem(i)->setCheckState(ErrorView::CheckedColumn, Qt::Checked);

    // A mode other than 0 would drop queued executions of one command.
    const int before = d_set_req_cancel_mode(1);
    const int showNewBefore = executionsOf(kShowNew);
    view.buttonBox()->button(QDialogButtonBox::Apply)->click();
    // Puts the earlier mode back and at the same time learns which one was in force. Getting 1
    // means that Apply restored the caller's mode after its own requests.
    EXPECT_EQ(d_set_req_cancel_mode(before), 1) << "the previous cancel mode is back";

    // show-new is the last request that Apply sends, so once it has arrived all the marks are in
    // the list too.
    ASSERT_TRUE(waitFor([&] { return executionsOf(kShowNew) == showNewBefore + 1; }));
    std::vector<std::string> marked;
    for (const testpeer::Execution &execution : peer->executions()) {
        if (execution.path == kMarkAsRead)
            marked.push_back(execution.arguments);
    }
    std::sort(marked.begin(), marked.end());
    // Rows that were read already, 11, 13 and 14, are marked again: Apply goes by the tick and not
    // by whether the row is enabled.
    EXPECT_EQ(marked, (std::vector<std::string>{"11", "12", "13", "14", "15"}));
    // show-new comes after the last mark-as-read.
    const std::vector<testpeer::Execution> all = peer->executions();
    EXPECT_EQ(all.back().path, kShowNew);
}

TEST_F(ErrorViewTest, LogViewShowsDatesAndHidesApplyUntilCurrentMessagesIsClicked)
{
    connectToPeer();
    ErrorView view(pool.get());
    ASSERT_TRUE(showCurrent(view));
    QPushButton *apply = view.buttonBox()->button(QDialogButtonBox::Apply);
    view.messageLogButton()->click();
    ASSERT_TRUE(waitFor([&] { return view.tree()->topLevelItemCount() == 1; }));
    // isHidden() tells whether the button itself was hidden, whatever the state of the dialog
    // around it.
    EXPECT_TRUE(apply->isHidden());
    EXPECT_TRUE(view.tree()->isColumnHidden(ErrorView::CheckedColumn));
    EXPECT_FALSE(view.tree()->isColumnHidden(ErrorView::DateColumn));
    EXPECT_EQ(view.tree()->topLevelItem(0)->text(ErrorView::DescriptionColumn), QStringLiteral("logged"));

    // Reopened: the current view is filled, Apply stays hidden.
    view.hide();
    // Showing the dialog again asks for the current lists even though the log was the last view,
    // so five rows replace the single one.
    ASSERT_TRUE(showCurrent(view));
    EXPECT_TRUE(apply->isHidden());
    EXPECT_TRUE(view.tree()->isColumnHidden(ErrorView::DateColumn));
    view.currentMessagesButton()->click();
    // Only the click on the current messages button brings Apply back; reopening did not.
    EXPECT_FALSE(apply->isHidden());
}

TEST_F(ErrorViewTest, FailedResponseLeavesTheRows)
{
    connectToPeer();
    ErrorView view(pool.get());
    ASSERT_TRUE(showCurrent(view));
    peer->script(testpeer::Verb::Exec, kShowLog, testpeer::Reply::error(-5, "refused"));
    const int before = executionsOf(kShowLog);
    view.messageLogButton()->click();
    // Unchanged rows would prove nothing if the request had not gone out. The count shows that it
    // reached the peer, and the wait after it gives the error reply time to come in.
    ASSERT_TRUE(waitFor([&] { return executionsOf(kShowLog) == before + 1; }));
    ASSERT_TRUE(commandLineSettled());
    EXPECT_EQ(view.tree()->topLevelItemCount(), 5);
}

class ErrorViewExport : public ErrorViewTest
{
protected:
    // Clicks Export and answers the file dialog with the path.
    void exportTo(ErrorView &view, const QString &path)
    {
        // Set up before the click, because the file dialog runs its own event loop and the click
        // returns only after it has been answered.
        ModalDialogHelper answer(
            [path](QWidget *w) {
                auto *dialog = static_cast<QFileDialog *>(w);
                EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Save to file..."));
                EXPECT_EQ(dialog->nameFilters(), QStringList{"Text files (*.txt)"});
                dialog->selectFile(path);
                // QFileDialog declares accept() protected, while it is public in QDialog, hence
                // the cast to the base class.
                static_cast<QDialog *>(dialog)->accept();
            },
            ModalDialogHelper::ofType<QFileDialog>());
        view.exportButton()->click();
        // Fails if no file dialog turned up, in which case the checks inside the helper did not
        // run either.
        EXPECT_TRUE(answer.done());
    }

    QTemporaryDir dir;
};

TEST_F(ErrorViewExport, LinesCarryTheControllersStampWithSeconds)
{
    connectToPeer();
    ErrorView view(pool.get());
    ASSERT_TRUE(showCurrent(view));
    const QString path = dir.filePath(QStringLiteral("messages.txt"));
    exportTo(view, path);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    const QList<QByteArray> lines = content.split('\n');
    // Five lines, each ending in "\r\n", split at '\n' into six parts. The last is empty, and the
    // others keep their '\r', which the pattern below asks for.
    ASSERT_EQ(lines.size(), 6) << content.constData();
    EXPECT_TRUE(lines.last().isEmpty());
    const QRegularExpression format(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ x (Info|Warning|Error|Alert) \\(\\d+\\) .*\\r$"));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(format.match(QString::fromUtf8(lines.at(i))).hasMatch()) << lines.at(i).constData();
    // The controller sent 12:00:05.250Z. The export cuts off the fraction but keeps the seconds,
    // and the id loses its padding.
    EXPECT_TRUE(content.contains("2026-06-01T12:00:05Z x Info (11) first note\r\n")) << content.constData();
}

TEST_F(ErrorViewExport, EmptyTreeGivesAnEmptyFile)
{
    // Export reads only the rows of the tree, so it works without a pool.
    ErrorView view(nullptr);
    const QString path = dir.filePath(QStringLiteral("empty.txt"));
    exportTo(view, path);
    QFile file(path);
    // With no rows the file must still be created, with a length of zero.
    ASSERT_TRUE(file.exists());
    EXPECT_EQ(file.size(), 0);
}

TEST_F(ErrorViewExport, UnwritableFileSaysSo)
{
    ErrorView view(nullptr);
    testpeer::ReadOnlyFolder folder;
    ASSERT_TRUE(folder.isValid());
    // No file can be created in /proc, not even by root.
    for (const QString &path : {QStringLiteral("/proc/messages.txt"), folder.filePath(QStringLiteral("messages.txt"))}) {
        SCOPED_TRACE(path.toStdString());
        QString boxTitle;
        QString boxText;
        // Two helpers are at work: exportTo() answers the file dialog, and this one the message
        // box that follows. It has to exist before the export starts, as the box opens while the
        // click is still running.
        ModalDialogHelper box(
            [&](QWidget *w) {
                auto *message = static_cast<QMessageBox *>(w);
                boxTitle = message->windowTitle();
                boxText = message->text();
                message->accept();
            },
            ModalDialogHelper::ofType<QMessageBox>());
        exportTo(view, path);
        EXPECT_TRUE(box.done());
        EXPECT_EQ(boxTitle, QStringLiteral("Error during File Access"));
        EXPECT_EQ(boxText, QStringLiteral("Cannot open the file ") + path + QStringLiteral(" for writing."));
        // The failed attempt must not leave an empty file behind.
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

// A file that opened but did not take the lines is reported, and an earlier
// file of the name keeps what it held.
TEST_F(ErrorViewExport, AFailedWriteIsReportedAndKeepsTheEarlierFile)
{
    connectToPeer();
    ErrorView view(pool.get());
    ASSERT_TRUE(showCurrent(view));
    const QString earlier = dir.filePath(QStringLiteral("messages.txt"));
    {
        // The inner block closes the file, so its text is on disk before the export meets it.
        QFile file(earlier);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier messages");
    }
    // One way for a write to fail after opening: a target, a limit on the file size where needed,
    // and the system's error text expected in the message.
    struct Case
    {
        QString path;
        rlim_t sizeLimit; // 0: none
        QString reason;
    };
    // The first target reports a full device. For the second, the limit of 32 bytes is passed by
    // the first message alone, whose line takes 45 bytes with its "\r\n".
    const Case cases[] = {{testpeer::fullDevicePath(), 0, qt_error_string(ENOSPC)},
                          {earlier, 32, qt_error_string(EFBIG)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The file dialog asks before it replaces a file: yes.
        ModalDialogHelper replace(ModalDialogHelper::clickYes(), ModalDialogHelper::boxWithYes());
        QString boxTitle;
        QString boxText;
        // Both helpers wait for message boxes and are told apart by the Yes button: the question
        // about replacing has one, the error report does not.
        ModalDialogHelper failure(ModalDialogHelper::acceptKeeping(&boxText, &boxTitle),
                                  ModalDialogHelper::boxWithoutYes());
        {
            // The limit ends with this block, before the results are checked, so it touches
            // nothing but the export.
            std::unique_ptr<testpeer::FileSizeLimit> limit;
            if (c.sizeLimit)
                limit = std::make_unique<testpeer::FileSizeLimit>(c.sizeLimit);
            exportTo(view, c.path);
        }
        EXPECT_TRUE(replace.done());
        ASSERT_TRUE(failure.done());
        EXPECT_EQ(boxTitle, QStringLiteral("Cannot write file"));
        EXPECT_EQ(boxText, QStringLiteral("Cannot write file %1: %2").arg(c.path, c.reason));
    }
    QFile file(earlier);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The old text must be complete, so a new export may take the file's place only after all of
    // its lines have been written.
    EXPECT_EQ(file.readAll(), QByteArray("earlier messages"));
}

TEST_F(ErrorViewTest, ShowingWhileDisconnectedWarnsAndCloses)
{
    // connectToPeer() is left out on purpose, so the pool is there but has no connection.
    ErrorView view(pool.get());
    QString boxTitle;
    QString boxText;
    ModalDialogHelper box(
        [&](QWidget *w) {
            auto *message = static_cast<QMessageBox *>(w);
            boxTitle = message->windowTitle();
            boxText = message->text();
            message->accept();
        },
        ModalDialogHelper::ofType<QMessageBox>());
    view.show();
    EXPECT_TRUE(box.done());
    EXPECT_EQ(boxTitle, QStringLiteral("Connection Error"));
    EXPECT_EQ(boxText, QStringLiteral("Not connected to any device"));
    // The dialog may close only after show() has returned, so the test waits for it instead of
    // checking at once.
    EXPECT_TRUE(waitFor([&] { return !view.isVisible(); }));
    EXPECT_EQ(view.result(), QDialog::Rejected);
}

TEST(ErrorViewPlacement, AQuarterIntoTheParent)
{
    QWidget parent;
    parent.setGeometry(100, 200, 800, 400);
    parent.show();
    // Showing the dialog without a connection can raise a message box, which would block show()
    // until somebody answers it.
    ModalDialogHelper box(ModalDialogHelper::accept(), ModalDialogHelper::ofType<QMessageBox>());
    ErrorView view(nullptr, &parent);
    view.show();
    // The offset is a quarter of the parent's size: 800 / 4 = 200 to the right and 400 / 4 = 100
    // down, which gives (300, 300).
    EXPECT_EQ(view.pos(), QPoint(100 + 200, 200 + 100));
}

} // namespace
