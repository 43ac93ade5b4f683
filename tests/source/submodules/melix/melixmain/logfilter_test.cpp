/*
 * Hands records of a chosen level and internal flag straight to the filters and compares the
 * answer of accept() with a computed or tabled one. Recording filters then show in which order a
 * chain asks its members and that it deletes them, and a last test puts such a filter in front of
 * a handler. No dispatcher takes part, so level 4 records set off no fatal error policy here.
 */
#include "testsupport.h"

#include <MelixMain/internalfatalerrorrepublisherfilter.h>
#include <MelixMain/loglevelfilter.h>
#include <MelixMain/loglevelinternalfilter.h>
#include <MelixMain/logmessagefilterinterface.h>

#include <gtest/gtest.h>

#include <memory>

using melix::LogMessage;
using melixtest::Journal;
using melixtest::RecordingFilter;

namespace {
LogMessage makeRecord(int level, bool internal)
{
    LogMessage record(level);
    record.setInternal(internal).setText(QStringLiteral("t"));
    return record;
}
} // namespace

TEST(LogLevelFilter, AcceptsLevelsFromTheMinimumUp)
{
    for (int minLevel = 0; minLevel <= 4; ++minLevel) {
        melix::LogLevelFilter filter(minLevel);
        // Goes one step past the minimums on both sides: -1 is refused even by minimum 0, and 5 is
        // accepted even by minimum 4.
        for (int level = -1; level <= 5; ++level) {
            // The internal flag must make no difference to this filter.
            for (bool internal : {false, true}) {
                LogMessage record = makeRecord(level, internal);
                EXPECT_EQ(filter.accept(record), level >= minLevel)
                    << "min " << minLevel << " level " << level;
            }
        }
    }
}

TEST(LogLevelFilter, NameAndMinimumFollowSetMinLevelThroughTheBase)
{
    melix::LogLevelFilter filter(3);
    EXPECT_EQ(filter.name(), QStringLiteral("LogLevelFilter(3)"));
    melix::LogMessageFilter &base = filter;
    LogMessage info = makeRecord(1, false);
    EXPECT_FALSE(base.accept(info));
    // The name is built from the current minimum, so it changes from 3 to 1 along with the verdict
    // on the same level 1 record, also when asked through the base class.
    filter.setMinLevel(1);
    EXPECT_EQ(filter.minLevel(), 1);
    EXPECT_EQ(base.name(), QStringLiteral("LogLevelFilter(1)"));
    EXPECT_TRUE(base.accept(info));
}

TEST(LogLevelInternalFilter, LetsOrdinaryRecordsPassAndInternalOnesFromTheMinimum)
{
    // The minimum binds internal records only. Level 3 against minimum 4 passes as an ordinary
    // record and is refused as an internal one, and minimum 5 refuses even an internal level 4.
    const struct {
        int minLevel;
        int level;
        bool internal;
        bool accepted;
    } table[] = {
        {4, 0, false, true}, {4, 3, false, true}, {4, 3, true, false}, {4, 4, true, true},
        {4, 0, true, false}, {2, 1, true, false}, {2, 2, true, true},  {2, 4, true, true},
        {0, 0, true, true},  {5, 4, true, false}, {5, 4, false, true},
    };
    for (const auto &row : table) {
        melix::LogLevelInternalFilter filter(row.minLevel);
        LogMessage record = makeRecord(row.level, row.internal);
        EXPECT_EQ(filter.accept(record), row.accepted)
            << "min " << row.minLevel << " level " << row.level << " internal " << row.internal;
    }
    EXPECT_EQ(melix::LogLevelInternalFilter(4).name(), QStringLiteral("LogLevelInternalFilter(4)"));
}

TEST(InternalFatalErrorRepublisherFilter, RewritesOnlyInternalFatalErrors)
{
    const QString apology = QStringLiteral(
        "A fatal error has occurred and the program needs to close. Sorry, this should not have "
        "happened!");
    // A rewrite needs level 4 and the internal flag together. The new details are a heading, the
    // old text, a line break and the old details, so a record without details ends in that line
    // break.
    const struct {
        int level;
        bool internal;
        const char *details; // null: never set
        bool rewritten;
        const char *expectedDetails;
    } table[] = {
        {4, true, "pool index 3", true, "Internal Error Details:\nAssertCondition='p'\npool index 3"},
        {4, true, nullptr, true, "Internal Error Details:\nAssertCondition='p'\n"},
        {4, false, "pool index 3", false, "pool index 3"},
        {3, true, "pool index 3", false, "pool index 3"},
        {0, true, nullptr, false, nullptr},
    };
    melix::InternalFatalErrorRepublisherFilter filter;
    EXPECT_EQ(filter.name(), QStringLiteral("InternalFatalErrorRepublisherFilter"));
    for (const auto &row : table) {
        LogMessage record(row.level);
        record.setInternal(row.internal).setText(QStringLiteral("AssertCondition='p'"));
        if (row.details)
            record.setDetails(QString::fromLatin1(row.details));
        record.setSource(5, QStringLiteral("f"), QStringLiteral("x.cpp"));

        // The filter accepts the record in each row, rewritten or not: its work is to change
        // records, not to hold them back.
        EXPECT_TRUE(filter.accept(record));
        EXPECT_EQ(record.level(), row.level);
        EXPECT_EQ(record.isInternal(), row.internal);
        EXPECT_EQ(record.text(), row.rewritten ? apology : QStringLiteral("AssertCondition='p'"));
        // Details that were never set must stay null, which is stricter than being empty.
        if (row.expectedDetails)
            EXPECT_EQ(record.details(), QString::fromLatin1(row.expectedDetails));
        else
            EXPECT_TRUE(record.details().isNull());
        // A rewrite replaces text and details but keeps the place the record came from.
        EXPECT_EQ(record.sourceLine(), 5);
    }
}

TEST(LogMessageFilterInterface, AsksFiltersInOrderAndStopsAtTheFirstRefusal)
{
    Journal journal;
    melix::LogMessageFilterInterface chain;
    LogMessage record(1);
    EXPECT_TRUE(chain.accept(record)); // empty chain

    chain.addFilter(new RecordingFilter(QStringLiteral("a"), true, &journal));
    chain.addFilter(nullptr);
    chain.addFilter(new RecordingFilter(QStringLiteral("b"), false, &journal));
    chain.addFilter(new RecordingFilter(QStringLiteral("c"), true, &journal));
    // Four calls give three filters, because null is not added.
    EXPECT_EQ(chain.filters().size(), 3);

    EXPECT_FALSE(chain.accept(record));
    // "c" is missing because the refusal by "b" ends the questioning.
    EXPECT_EQ(journal.entries, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(LogMessageFilterInterface, DeletesItsFiltersWithIt)
{
    // Both flags stand outside the inner scope because the filters write to them while the chain
    // is being destroyed.
    bool firstDeleted = false;
    bool secondDeleted = false;
    {
        melix::LogMessageFilterInterface chain;
        chain.addFilter(new RecordingFilter(QStringLiteral("a"), true, nullptr, &firstDeleted));
        chain.addFilter(new RecordingFilter(QStringLiteral("b"), true, nullptr, &secondDeleted));
        EXPECT_FALSE(firstDeleted);
    }
    EXPECT_TRUE(firstDeleted);
    EXPECT_TRUE(secondDeleted);
}

TEST(LogMessageHandler, HandlesOnlyWhatItsOwnFiltersAccept)
{
    // Lives on the stack and is given to no dispatcher, as clearHandlers() would delete it.
    melixtest::RecordingHandler handler;
    handler.addFilter(new melix::LogLevelFilter(2));
    LogMessage info(1);
    LogMessage warning(2);
    // process() asks the handler's own filters before handling. Level 1 is dropped, while level 2
    // equals the minimum and is recorded.
    handler.process(info);
    handler.process(warning);
    ASSERT_EQ(handler.records.size(), 1u);
    EXPECT_EQ(handler.records[0].level(), 2);
}
