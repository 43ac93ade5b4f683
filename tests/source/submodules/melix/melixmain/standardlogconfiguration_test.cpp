/*
 * Applies each of the two standard log configurations to a newly created dispatcher, then checks
 * both the filters and handlers it installs and what becomes of published records. Each test calls
 * configure() first, which appends a recorder behind the configured handlers, so the recorder sees
 * just the records that pass the dispatcher's own filters. Fatal records are published from a zero
 * timer inside a running event loop, because they open a message box and then end that loop with
 * -1.
 */
#include "testsupport.h"

#include <MelixMain/consoleoutputlogmessagehandler.h>
#include <MelixMain/loglevelfilter.h>
#include <MelixMain/messageboxlogmessagehandler.h>
#include <MelixMain/standardlogconfiguration.h>

#include <gtest/gtest.h>

using melix::LogMessage;
using melix::LogMessageDispatcher;
using melixtest::GlobalDispatcherGuard;
using melixtest::MessageBoxAnswerer;
using melixtest::RecordingHandler;
using melixtest::StdoutCapture;

namespace {

// A name carries its threshold, as in "LogLevelFilter(1)", so comparing these lists checks kind,
// level and order of the filters at once.
QStringList filterNames(const QList<melix::LogMessageFilter *> &filters)
{
    QStringList names;
    for (melix::LogMessageFilter *filter : filters)
        names << filter->name();
    return names;
}

const QString apology = QStringLiteral(
    "A fatal error has occurred and the program needs to close. Sorry, this should not have "
    "happened!");

class StandardLogConfiguration : public ::testing::Test
{
protected:
    // An ASSERT in here leaves just this helper, not the calling test. create() has to return
    // true, so configure() is called once per test.
    void configure(bool internalMode)
    {
        ASSERT_TRUE(LogMessageDispatcher::create());
        dispatcher = LogMessageDispatcher::instance();
        melix::applyStandardLogConfiguration(dispatcher, internalMode);
        // Added after the configuration, so it is last in handlers(): index 1 in normal mode,
        // index 2 in internal mode. The fixture keeps the plain pointer for reading and does not
        // delete it.
        recorder = new RecordingHandler();
        dispatcher->addHandler(recorder);
    }

    GlobalDispatcherGuard guard;
    LogMessageDispatcher *dispatcher = nullptr;
    RecordingHandler *recorder = nullptr;
};

} // namespace

TEST_F(StandardLogConfiguration, NormalModeFiltersAndHandlers)
{
    configure(false);
    EXPECT_EQ(filterNames(dispatcher->filters()),
              (QStringList{QStringLiteral("LogLevelFilter(1)"),
                           QStringLiteral("LogLevelInternalFilter(4)"),
                           QStringLiteral("InternalFatalErrorRepublisherFilter")}));
    ASSERT_EQ(dispatcher->handlers().size(), 2); // message box, then the test's recorder
    auto *box = dynamic_cast<melix::MessageBoxLogMessageHandler *>(dispatcher->handlers()[0]);
    ASSERT_NE(box, nullptr);
    // The box has its own filter on top of the dispatcher's: a level 3 record passes the
    // dispatcher yet opens no box.
    EXPECT_EQ(filterNames(box->filters()), QStringList{QStringLiteral("LogLevelFilter(4)")});
    EXPECT_EQ(dispatcher->fatalErrorPolicy(), 1);
}

// The two level filters work together: {3, false} passes because 3 reaches the general threshold
// 1, while {3, true} is dropped because an internal record needs 4. Level 4 is left to the event
// loop tests below.
TEST_F(StandardLogConfiguration, NormalModeDropsDebugAndInternalRecordsBelowFatal)
{
    configure(false);
    const struct {
        int level;
        bool internal;
        bool reaches;
    } table[] = {
        {0, false, false}, {0, true, false}, {1, false, true}, {1, true, false},
        {2, false, true},  {2, true, false}, {3, false, true}, {3, true, false},
    };
    for (const auto &row : table) {
        recorder->records.clear();
        LogMessage(row.level).setInternal(row.internal).setText(QStringLiteral("r")).publish();
        EXPECT_EQ(recorder->records.size(), row.reaches ? 1u : 0u)
            << "level " << row.level << " internal " << row.internal;
    }
}

// The internal record is replaced, not accompanied: one box and one recorded message, both with
// the apology. The original text moves into the details, below a heading line and above the
// original details, while the title still says "(Internal)".
TEST_F(StandardLogConfiguration, NormalModeShowsAnInternalFatalErrorAsApologyThenEndsTheLoop)
{
    configure(false);
    MessageBoxAnswerer answerer;
    QTimer::singleShot(0, [] {
        LogMessage(4)
            .setInternal(true)
            .setText(QStringLiteral("AssertCondition='pool != nullptr'"))
            .setDetails(QStringLiteral("component 4"))
            .setSource(10, QStringLiteral("melix::A::b"), QStringLiteral("a.cpp"))
            .publish();
    });
    EXPECT_EQ(melixtest::runEventLoop(), -1);
    // A second run has to finish normally with 0, so the fatal error ends one loop run and leaves
    // no exit behind for the next.
    EXPECT_EQ(melixtest::runEventLoop(), 0);

    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].title, QStringLiteral("Fatal Error (Internal)"));
    EXPECT_EQ(answerer.boxes[0].text, apology);
    EXPECT_EQ(answerer.boxes[0].detailedText,
              QStringLiteral("Internal Error Details:\nAssertCondition='pool != nullptr'\ncomponent 4"));
    EXPECT_EQ(answerer.boxes[0].icon, QMessageBox::Critical);
    ASSERT_EQ(recorder->records.size(), 1u);
    EXPECT_EQ(recorder->records[0].text(), apology);
}

TEST_F(StandardLogConfiguration, NormalModeShowsAnOrdinaryFatalErrorUnchanged)
{
    configure(false);
    MessageBoxAnswerer answerer;
    QTimer::singleShot(0, [] {
        LogMessage(4).setText(QStringLiteral("Out of memory")).publish();
    });
    EXPECT_EQ(melixtest::runEventLoop(), -1);
    EXPECT_EQ(melixtest::runEventLoop(), 0);
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].title, QStringLiteral("Fatal Error"));
    EXPECT_EQ(answerer.boxes[0].text, QStringLiteral("Out of memory"));
}

TEST_F(StandardLogConfiguration, InternalModeHandlers)
{
    configure(true);
    EXPECT_TRUE(dispatcher->filters().isEmpty());
    ASSERT_EQ(dispatcher->handlers().size(), 3);
    auto *console = dynamic_cast<melix::ConsoleOutputLogMessageHandler *>(dispatcher->handlers()[0]);
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(filterNames(console->filters()), QStringList{QStringLiteral("LogLevelFilter(2)")});
    auto *box = dynamic_cast<melix::MessageBoxLogMessageHandler *>(dispatcher->handlers()[1]);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(filterNames(box->filters()), QStringList{QStringLiteral("LogLevelFilter(4)")});
    EXPECT_EQ(dispatcher->fatalErrorPolicy(), 1);
}

TEST_F(StandardLogConfiguration, InternalModeLetsEverythingThroughAndPrintsWarningsAndAbove)
{
    configure(true);
    StdoutCapture capture;
    // Level 4 is left out because it would open a message box. All four records reach the
    // recorder, but the console's threshold of 2 prints just records 2 and 3.
    for (int level : {0, 1, 2, 3}) {
        LogMessage(level).setInternal(true).setText(QStringLiteral("record %1").arg(level)).publish();
    }
    const QString written = QString::fromStdString(capture.stop());

    EXPECT_EQ(recorder->records.size(), 4u);
    const QStringList lines = written.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << written.toStdString();
    // Compared from the end, as other text precedes the level on the line. "Error" is padded with
    // three spaces so that "(Internal)" lines up with the "Warning" line.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" Warning (Internal) record 2")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" Error   (Internal) record 3")));
}

TEST_F(StandardLogConfiguration, InternalModeShowsAnInternalFatalErrorUnchanged)
{
    configure(true);
    MessageBoxAnswerer answerer;
    StdoutCapture capture;
    QTimer::singleShot(0, [] {
        LogMessage(4)
            .setInternal(true)
            .setText(QStringLiteral("AssertCondition='%1'").arg(QStringLiteral("index < 4")))
            .setSource(33, QStringLiteral("melix::Pool::systemOrFail"), QStringLiteral("pool.cpp"))
            .publish();
    });
    // Both results are stored and checked after capture.stop(), since gtest writes its failures to
    // stdout, which is still being captured here.
    const int first = melixtest::runEventLoop();
    const int second = melixtest::runEventLoop();
    const std::string written = capture.stop();

    EXPECT_EQ(first, -1);
    EXPECT_EQ(second, 0);
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].title, QStringLiteral("Fatal Error (Internal)"));
    EXPECT_EQ(answerer.boxes[0].text, QStringLiteral("AssertCondition='index < 4'"));
    EXPECT_TRUE(answerer.boxes[0].detailedText.isEmpty());
    // The source is printed as file, line, function, whereas setSource() takes line, function,
    // file.
    EXPECT_NE(written.find(" Fatal Error (Internal) AssertCondition='index < 4' "
                           "(pool.cpp, 33, melix::Pool::systemOrFail)\n"),
              std::string::npos)
        << written;
}
