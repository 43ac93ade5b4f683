/*
 * Covers the life of a LogMessage: its state when new, the chained setters, and publishing to a
 * given dispatcher, to the process-wide one or to none. The last test checks that MELIX_ASSERT
 * turns a false condition into an internal fatal record. Tests that touch the process-wide
 * dispatcher start with a GlobalDispatcherGuard, and RecordingHandler keeps the records for
 * inspection.
 */
#include "testsupport.h"

#include <gtest/gtest.h>

using melix::LogMessage;
using melix::LogMessageDispatcher;
using melixtest::GlobalDispatcherGuard;
using melixtest::RecordingHandler;

TEST(LogMessage, ANewRecordHasNoTextNoSourceAndTheCurrentTime)
{
    // Brackets the construction so that the timestamp can be checked without a fixed time; the
    // comparisons allow equality because the three readings may fall in the same millisecond.
    const QDateTime before = QDateTime::currentDateTime();
    const LogMessage record(2);
    const QDateTime after = QDateTime::currentDateTime();

    EXPECT_EQ(record.level(), 2);
    EXPECT_TRUE(record.text().isNull());
    EXPECT_TRUE(record.details().isNull());
    EXPECT_TRUE(record.sourceFile().isNull());
    EXPECT_TRUE(record.sourceFunction().isNull());
    EXPECT_EQ(record.sourceLine(), -1);
    EXPECT_FALSE(record.hasSource());
    EXPECT_FALSE(record.isInternal());
    EXPECT_EQ(record.timestamp().timeSpec(), Qt::LocalTime);
    EXPECT_LE(before, record.timestamp());
    EXPECT_LE(record.timestamp(), after);
}

TEST(LogMessage, BuilderCallsChainOnOneRecord)
{
    LogMessage record(3);
    LogMessage &same = record.setInternal(true)
                           .setText(QStringLiteral("Cannot open"))
                           .setDetails(QStringLiteral("port busy"))
                           .setSource(42, QStringLiteral("melix::Foo::bar"), QStringLiteral("foo.cpp"));
    // Comparing addresses proves that the chain works on the record itself; setters that worked on
    // a copy would leave record unchanged.
    EXPECT_EQ(&same, &record);
    EXPECT_TRUE(record.isInternal());
    EXPECT_EQ(record.text(), QStringLiteral("Cannot open"));
    EXPECT_EQ(record.details(), QStringLiteral("port busy"));
    EXPECT_TRUE(record.hasSource());
    EXPECT_EQ(record.sourceLine(), 42);
    EXPECT_EQ(record.sourceFunction(), QStringLiteral("melix::Foo::bar"));
    EXPECT_EQ(record.sourceFile(), QStringLiteral("foo.cpp"));
}

TEST(LogMessage, LevelNames)
{
    const struct {
        int level;
        const char *name;
    } table[] = {{0, "Debug"}, {1, "Info"},  {2, "Warning"}, {3, "Error"},
                 {4, "Fatal Error"}, {-1, ""}, {5, ""}, {1000, ""}};
    for (const auto &row : table)
        EXPECT_EQ(melix::logLevelName(row.level), QString::fromLatin1(row.name)) << row.level;
}

TEST(LogMessage, PublishWithoutAnyDispatcherIsDroppedQuietly)
{
    GlobalDispatcherGuard guard;
    ASSERT_EQ(LogMessageDispatcher::instance(), nullptr);
    LogMessage record(4);
    record.setText(QStringLiteral("nobody listens")).publish();
    EXPECT_EQ(record.text(), QStringLiteral("nobody listens"));

    // Creating the dispatcher afterwards does not deliver the old record.
    ASSERT_TRUE(LogMessageDispatcher::create());
    auto *handler = new RecordingHandler();
    LogMessageDispatcher::instance()->addHandler(handler);
    LogMessageDispatcher::instance()->setFatalErrorPolicy(0);
    EXPECT_TRUE(handler->records.empty());
}

TEST(LogMessage, PublishGoesToTheGivenDispatcherOrElseTheGlobalOne)
{
    GlobalDispatcherGuard guard;
    ASSERT_TRUE(LogMessageDispatcher::create());
    auto *globalHandler = new RecordingHandler();
    LogMessageDispatcher::instance()->addHandler(globalHandler);

    LogMessageDispatcher local;
    auto *localHandler = new RecordingHandler();
    local.addHandler(localHandler);

    // The temporaries die at the end of each statement, so the handlers must keep copies. One
    // record reaches local and two reach the global dispatcher, as a null argument counts as none
    // given.
    LogMessage(1).setText(QStringLiteral("to local")).publish(&local);
    LogMessage(1).setText(QStringLiteral("to global")).publish();
    LogMessage(1).setText(QStringLiteral("to global too")).publish(nullptr);

    ASSERT_EQ(localHandler->records.size(), 1u);
    EXPECT_EQ(localHandler->records[0].text(), QStringLiteral("to local"));
    ASSERT_EQ(globalHandler->records.size(), 2u);
    EXPECT_EQ(globalHandler->records[0].text(), QStringLiteral("to global"));
    EXPECT_EQ(globalHandler->records[1].text(), QStringLiteral("to global too"));
    local.clearHandlers();
}

namespace {
// Counts the calls of countedTwo(), to show that MELIX_ASSERT evaluates its condition exactly
// once, whether it holds or not.
int evaluations = 0;
int countedTwo()
{
    ++evaluations;
    return 2;
}
} // namespace

TEST(LogMessage, AFailedConditionPublishesAnInternalFatalErrorWithItsSourceText)
{
    GlobalDispatcherGuard guard;
    ASSERT_TRUE(LogMessageDispatcher::create());
    // Set before the failing condition below, since the test needs control back after the level 4
    // record is published.
    LogMessageDispatcher::instance()->setFatalErrorPolicy(0);
    auto *handler = new RecordingHandler();
    LogMessageDispatcher::instance()->addHandler(handler);

    // Reset here because the counter outlives the test, and a repeated run in the same process
    // would start from 2.
    evaluations = 0;
    EXPECT_TRUE(MELIX_ASSERT(countedTwo() == 2));
    EXPECT_EQ(evaluations, 1);
    EXPECT_TRUE(handler->records.empty());

    // The macro call must stay on the very next line, because the record is expected to carry that
    // line number.
    const int line = __LINE__ + 1;
    const bool held = MELIX_ASSERT(countedTwo() == 3);
    EXPECT_FALSE(held);
    EXPECT_EQ(evaluations, 2);
    ASSERT_EQ(handler->records.size(), 1u);
    const LogMessage &record = handler->records[0];
    EXPECT_EQ(record.level(), 4);
    EXPECT_TRUE(record.isInternal());
    EXPECT_EQ(record.text(), QStringLiteral("AssertCondition='countedTwo() == 3'"));
    EXPECT_TRUE(record.details().isNull());
    EXPECT_TRUE(record.hasSource());
    EXPECT_EQ(record.sourceLine(), line);
    EXPECT_TRUE(record.sourceFile().endsWith(QStringLiteral("logmessage_test.cpp")));
    // GoogleTest builds the class around this body from the test's name, so renaming the test
    // breaks this check.
    EXPECT_TRUE(record.sourceFunction().contains(QStringLiteral("AFailedConditionPublishes")));
}
