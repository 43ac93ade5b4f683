// The log dock's widget: level choice, colours, the line limit and saving the
// log as HTML or text.

#include "furnituretestsupport.h"

#include <MelixGui/logdisplaywidgetlogmessagehandler.h>
#include <MelixMain/logmessage.h>
#include <MelixMain/logmessagedispatcher.h>

#include "testpeer/unwritablefiles.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

namespace {

using melix::LogDisplayWidgetLogMessageHandler;
using melix::LogMessage;
using melix::LogMessageDispatcher;

// Gives each test its own dispatcher with one log widget attached. Records go to this dispatcher
// explicitly, so nothing depends on a global one, and the helpers read back what the text view
// shows.
class LogDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Tests here publish Fatal Error records, which must not end the test run.
        dispatcher.setFatalErrorPolicy(LogMessageDispatcher::FatalErrorIgnore);
        widget = new LogDisplayWidgetLogMessageHandler(nullptr);
        dispatcher.addHandler(widget);
    }
    void TearDown() override
    {
        // The dispatcher owns the widget: deleting it detaches it.
        delete widget;
    }

    void publish(int level, const QString &text)
    {
        LogMessage(level).setText(text).publish(&dispatcher);
    }

    QStringList lines() const
    {
        const QString all = widget->textEdit->toPlainText();
        // Splitting an empty string would give one empty line, so an empty view is turned into an
        // empty list.
        return all.isEmpty() ? QStringList() : all.split(QLatin1Char('\n'));
    }

    // The texts of the shown lines without their time and level columns.
    QStringList texts() const
    {
        QStringList result;
        // Takes what follows the last space, so tests that compare texts() have to publish single
        // words such as "stillfine".
        for (const QString &line : lines())
            result.append(line.section(QLatin1Char(' '), -1));
        return result;
    }

    // Each log line is one text block, so the line index serves as block number; the colour is
    // that of the first fragment in the block.
    QColor colorOfLine(int index) const
    {
        const QTextBlock block = widget->textEdit->document()->findBlockByNumber(index);
        return block.begin().fragment().charFormat().foreground().color();
    }

    void choose(const QString &level)
    {
        // An unknown name gives index -1, which clears the selection instead of choosing a level.
        widget->levelChooser->setCurrentIndex(widget->levelChooser->findText(level));
    }

    LogMessageDispatcher dispatcher;
    LogDisplayWidgetLogMessageHandler *widget = nullptr;
};

TEST_F(LogDisplayTest, StartsWithThreeLevelsAndInfoChosen)
{
    QStringList items;
    // Joins each item's label with its data, so one comparison covers the order, the names and the
    // level numbers behind them.
    for (int i = 0; i < widget->levelChooser->count(); ++i)
        items << widget->levelChooser->itemText(i) + QLatin1Char('=')
                     + widget->levelChooser->itemData(i).toString();
    EXPECT_EQ(items, (QStringList{"Error=3", "Warning=2", "Info=1"}));
    EXPECT_EQ(widget->levelChooser->currentText(), QStringLiteral("Info"));
    EXPECT_TRUE(widget->textEdit->isReadOnly());

    publish(LogMessage::Debug, QStringLiteral("debug"));
    publish(LogMessage::Info, QStringLiteral("info"));
    EXPECT_EQ(texts(), QStringList{"info"});
}

TEST_F(LogDisplayTest, ErrorChoiceShowsOnlyErrorsAndFatalErrors)
{
    // The chosen level is a lower bound, which is why the fatal record passes as well.
    choose(QStringLiteral("Error"));
    publish(LogMessage::Info, QStringLiteral("info"));
    publish(LogMessage::Warning, QStringLiteral("warning"));
    publish(LogMessage::Error, QStringLiteral("error"));
    publish(LogMessage::FatalError, QStringLiteral("fatal"));
    EXPECT_EQ(texts(), (QStringList{"error", "fatal"}));
}

TEST_F(LogDisplayTest, ChangingTheChoiceKeepsWhatIsShown)
{
    publish(LogMessage::Info, QStringLiteral("before"));
    // The choice filters records as they arrive: "before" stays although its level is now too low,
    // and "hidden" does not come back later.
    choose(QStringLiteral("Warning"));
    publish(LogMessage::Info, QStringLiteral("hidden"));
    publish(LogMessage::Warning, QStringLiteral("after"));
    EXPECT_EQ(texts(), (QStringList{"before", "after"}));
}

TEST_F(LogDisplayTest, DebugLevelCanBeAddedAndChosen)
{
    // The argument decides whether the added level also becomes the current one; the second widget
    // below passes false and stays at Info.
    widget->addDebugLevel(true);
    EXPECT_EQ(widget->levelChooser->count(), 4);
    EXPECT_EQ(widget->levelChooser->currentText(), QStringLiteral("Debug"));
    publish(LogMessage::Debug, QStringLiteral("debug"));
    EXPECT_EQ(texts(), QStringList{"debug"});

    LogDisplayWidgetLogMessageHandler other(nullptr);
    other.addDebugLevel(false);
    EXPECT_EQ(other.levelChooser->currentText(), QStringLiteral("Info"));
}

TEST_F(LogDisplayTest, LinesAreColouredByLevel)
{
    widget->addDebugLevel(true);
    for (int level : {0, 1, 2, 3, 4, 7})
        publish(level, QStringLiteral("level%1").arg(level));
    ASSERT_EQ(lines().size(), 6);
    EXPECT_EQ(colorOfLine(0), QColor(Qt::darkMagenta));
    EXPECT_EQ(colorOfLine(1), QColor(Qt::black));
    EXPECT_EQ(colorOfLine(2), QColor(Qt::darkRed));
    EXPECT_EQ(colorOfLine(3), QColor(Qt::red));
    EXPECT_EQ(colorOfLine(4), QColor(Qt::red));
    EXPECT_EQ(colorOfLine(5), QColor(Qt::cyan)) << "a level without colour";
}

TEST_F(LogDisplayTest, LinesAreFormattedWithTimeLevelAndSource)
{
    LogMessage(LogMessage::Warning)
        .setText(QStringLiteral("Cannot open port"))
        .setDetails(QStringLiteral("busy"))
        .setSource(12, QStringLiteral("f()"), QStringLiteral("a.cpp"))
        .publish(&dispatcher);
    ASSERT_EQ(lines().size(), 1);
    // Compares only the end because the line starts with the time, which changes from run to run.
    // Details follow a dash, and the source is given as file, line and function.
    EXPECT_TRUE(lines().first().endsWith(
        QStringLiteral(" Warning Cannot open port - busy (a.cpp, 12, f())")))
        << lines().first().toStdString();
}

TEST_F(LogDisplayTest, MarkupInARecordIsShownAsText)
{
    // Contains both a tag and a ready-made entity: if the text were inserted as HTML, the tag
    // would vanish and the entity would turn into a plain ampersand.
    publish(LogMessage::Error, QStringLiteral("<b>device</b> &amp; more"));
    EXPECT_TRUE(lines().first().endsWith(QStringLiteral("<b>device</b> &amp; more")));
}

// A line of megabytes is shown clipped, so that the view never lays out and
// copies megabytes with each record; a line of the limit is shown whole.
TEST_F(LogDisplayTest, AVeryLongLineIsShownClipped)
{
    publish(LogMessage::Error, QStringLiteral("short"));
    const QString shortLine = lines().first();
    // "short" has five characters, so the rest of the line is the time and level columns. The
    // records below use the same level, which lets their texts be sized to hit the limit exactly.
    const int prefix = shortLine.size() - 5;
    ASSERT_GT(prefix, 0);

    // Prefix and text add up to exactly 1000 characters, the longest line that is shown whole.
    publish(LogMessage::Error, QString(1000 - prefix, QLatin1Char('a')));
    publish(LogMessage::Error, QStringLiteral("B") + QString(4 * 1024 * 1024, QLatin1Char('b')));
    // A character of two UTF-16 units across the limit is never cut in half.
    publish(LogMessage::Error, QString(999 - prefix, QLatin1Char('c')) + QString::fromUcs4(U"\U0001F600")
                                     + QStringLiteral("c"));
    const QStringList shown = lines();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown.at(1).size(), 1000);
    EXPECT_TRUE(shown.at(1).endsWith(QLatin1Char('a')));
    // 1000 characters of the line plus the ellipsis that marks the cut.
    EXPECT_EQ(shown.at(2).size(), 1001);
    EXPECT_TRUE(shown.at(2).endsWith(QStringLiteral("b") + QChar(0x2026)));
    // The first characters after the columns are still there, so the line was cut at its end.
    EXPECT_EQ(shown.at(2).mid(prefix, 2), QStringLiteral("Bb"));
    // Prefix and "c" run fill 999 units, and the emoji would take units 1000 and 1001. Cutting at
    // 1000 would leave half of it, so the cut moves back to 999 and the ellipsis makes 1000.
    EXPECT_EQ(shown.at(3).size(), 1000);
    EXPECT_TRUE(shown.at(3).endsWith(QStringLiteral("c") + QChar(0x2026)));
}

TEST_F(LogDisplayTest, KeepsTheNewestThousandLines)
{
    // One record more than the limit, so exactly the oldest line, "line1", has to go.
    for (int i = 1; i <= 1001; ++i)
        publish(LogMessage::Info, QStringLiteral("line%1").arg(i));
    const QStringList shown = texts();
    ASSERT_EQ(shown.size(), 1000);
    EXPECT_EQ(shown.first(), QStringLiteral("line2"));
    EXPECT_EQ(shown.last(), QStringLiteral("line1001"));
}

TEST_F(LogDisplayTest, DeletedWidgetLeavesTheDispatcher)
{
    auto *second = new LogDisplayWidgetLogMessageHandler(nullptr);
    dispatcher.addHandler(second);
    delete second;
    EXPECT_EQ(dispatcher.handlers().size(), 1);
    // With a stale pointer left in the dispatcher this record would reach the deleted widget; the
    // first widget must still get it.
    publish(LogMessage::Error, QStringLiteral("stillfine"));
    EXPECT_EQ(texts(), QStringList{"stillfine"});
}

// Adds a temporary folder and a way through the modal save dialog to the log widget fixture.
class LogSaveTest : public LogDisplayTest
{
protected:
    // Clicks "Save Log" and answers the file dialog with the path (an empty
    // path cancels it).
    void saveAs(const QString &path)
    {
        // Has to be in place before the click, because the click returns only after the modal
        // dialog has closed.
        testpeer::ModalDialogHelper answer(
            [path](QWidget *w) {
                auto *dialog = static_cast<QFileDialog *>(w);
                EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Save Log"));
                EXPECT_EQ(dialog->nameFilters(),
                          (QStringList{"HTML Files (*.html)", "Text Files (*.txt)"}));
                if (path.isEmpty()) {
                    dialog->reject();
                    return;
                }
                dialog->selectFile(path);
                // Called through QDialog because QFileDialog declares accept() as protected; the
                // virtual call still runs the file dialog's own version.
                static_cast<QDialog *>(dialog)->accept();
            },
            testpeer::ModalDialogHelper::ofType<QFileDialog>());
        saveButton()->click();
        EXPECT_TRUE(answer.done());
    }
    QPushButton *saveButton() const
    {
        for (QPushButton *button : widget->findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("Save Log"))
                return button;
        }
        return nullptr;
    }
    static QString read(const QString &path)
    {
        // The marker keeps a file that cannot be opened apart from one that is empty.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("<missing>");
        return QString::fromUtf8(file.readAll());
    }

    QTemporaryDir dir;
};

TEST_F(LogSaveTest, HtmlForHtmlNamesInAnyCaseAndTextOtherwise)
{
    publish(LogMessage::Error, QStringLiteral("Motor <stalled> & stopped"));
    ASSERT_NE(saveButton(), nullptr);

    const QString html = dir.filePath(QStringLiteral("LOG.HTML"));
    saveAs(html);
    const QString htmlContent = read(html);
    EXPECT_TRUE(htmlContent.contains(QStringLiteral("<!DOCTYPE HTML"))) << htmlContent.toStdString();
    EXPECT_TRUE(htmlContent.contains(QStringLiteral("Motor &lt;stalled&gt; &amp; stopped")));
    // The red of the Error level must survive in the exported page, not just the text.
    EXPECT_TRUE(htmlContent.contains(QStringLiteral("color:#ff0000")));

    const QString text = dir.filePath(QStringLiteral("log.txt"));
    saveAs(text);
    EXPECT_EQ(read(text), widget->textEdit->toPlainText());
    EXPECT_TRUE(read(text).endsWith(QStringLiteral("Motor <stalled> & stopped")));
}

TEST_F(LogSaveTest, CancelledDialogWritesNothing)
{
    publish(LogMessage::Error, QStringLiteral("x"));
    saveAs(QString());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(LogSaveTest, FileThatCannotBeCreatedIsReported)
{
    testpeer::ReadOnlyFolder folder;
    ASSERT_TRUE(folder.isValid());
    // Two ways for creation to fail: the parent folder does not exist, or it exists but does not
    // accept new files.
    for (const QString &path : {dir.filePath(QStringLiteral("missing/log.txt")), folder.filePath(QStringLiteral("log.txt"))}) {
        SCOPED_TRACE(path.toStdString());
        // Created anew for each path and before saveAs, since the message box appears while the
        // click is still running.
        furnituretest::MessageBoxAnswer box;
        saveAs(path);
        ASSERT_TRUE(box.done());
        EXPECT_EQ(box.title, QStringLiteral("Save Log"));
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("Failed to create ")));
        EXPECT_TRUE(box.text.contains(QStringLiteral("log.txt:\n\n"))) << box.text.toStdString();
        EXPECT_FALSE(QFile::exists(path));
    }
}

// A log that could not be written whole leaves the earlier file of the name.
TEST_F(LogSaveTest, AFailedWriteKeepsTheEarlierLog)
{
    publish(LogMessage::Error, QStringLiteral("a record longer than the few bytes a file may grow to"));
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    {
        // The inner scope closes the file, so the earlier content is on disk before the log is
        // saved over it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier log");
    }
    // Two boxes can appear, told apart by their Yes button: the overwrite question has one, the
    // failure report has none.
    testpeer::ModalDialogHelper overwrite(testpeer::ModalDialogHelper::clickYes(),
                                          testpeer::ModalDialogHelper::boxWithYes());
    QString text;
    testpeer::ModalDialogHelper failure(testpeer::ModalDialogHelper::acceptKeeping(&text),
                                        testpeer::ModalDialogHelper::boxWithoutYes());
    {
        // The log line needs more than 16 bytes while "earlier log" has 11. The limit applies to
        // the save alone and is gone when the results are checked.
        testpeer::FileSizeLimit limit(16);
        saveAs(path);
    }
    ASSERT_TRUE(frameworktest::waitFor([&] { return failure.done(); }));
    EXPECT_EQ(text, QStringLiteral("Failed to write to %1:\n\n%2").arg(path, qt_error_string(EFBIG)));
    EXPECT_EQ(read(path), QStringLiteral("earlier log"));
}

TEST_F(LogSaveTest, FailedWriteIsReported)
{
    // On Linux /dev/full can be opened, but writes to it fail for lack of space, so the save gets
    // past creating the file and fails in the write step.
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no device that refuses every write";
    publish(LogMessage::Error, QStringLiteral("x"));
    // The file dialog asks before it overwrites an existing file: yes.
    testpeer::ModalDialogHelper overwrite(testpeer::ModalDialogHelper::clickYes(),
                                          testpeer::ModalDialogHelper::boxWithYes());
    QString title;
    QString text;
    testpeer::ModalDialogHelper failure(testpeer::ModalDialogHelper::acceptKeeping(&text, &title),
                                        testpeer::ModalDialogHelper::boxWithoutYes());
    saveAs(QStringLiteral("/dev/full"));
    ASSERT_TRUE(frameworktest::waitFor([&] { return failure.done(); }));
    EXPECT_EQ(title, QStringLiteral("Save Log"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Failed to write to /dev/full:\n\n"))) << text.toStdString();
}

} // namespace
