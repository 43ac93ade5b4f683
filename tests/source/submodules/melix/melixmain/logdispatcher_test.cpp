/*
 * Follows log records through a dispatcher: its own filters come first, then the attached handlers
 * in the order they were added, each behind its own filters, and a level 4 record then meets the
 * fatal error policy. Recording handlers and a shared journal turn that path into text whose order
 * can be compared. A dispatcher that dies only detaches its handlers, so the tests delete them
 * through clearHandlers() or by hand. Policy 2, the default, ends the process, so level 4 records
 * are published under another policy, behind a refusing filter or in a death test's child process.
 */
#include "testsupport.h"

#include <MelixMain/internalfatalerrorrepublisherfilter.h>
#include <MelixMain/loglevelfilter.h>

#include <gtest/gtest.h>

using melix::LogMessage;
using melix::LogMessageDispatcher;
using melixtest::GlobalDispatcherGuard;
using melixtest::Journal;
using melixtest::RecordingFilter;
using melixtest::RecordingHandler;

TEST(LogMessageDispatcher, GlobalInstanceIsCreatedOnceAndDestroyed)
{
    GlobalDispatcherGuard guard;
    EXPECT_EQ(LogMessageDispatcher::instance(), nullptr);
    ASSERT_TRUE(LogMessageDispatcher::create());
    LogMessageDispatcher *first = LogMessageDispatcher::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->fatalErrorPolicy(), 2);

    auto *handler = new RecordingHandler();
    first->addHandler(handler);
    first->setFatalErrorPolicy(0);

    // A second create() reports false and keeps the existing instance. The handler and policy 0
    // set above show it, since a fresh dispatcher would have no handler and policy 2.
    EXPECT_FALSE(LogMessageDispatcher::create());
    EXPECT_EQ(LogMessageDispatcher::instance(), first);
    EXPECT_EQ(first->handlers().size(), 1);
    EXPECT_EQ(first->fatalErrorPolicy(), 0);
    // publish() without an argument goes to the global instance.
    LogMessage(1).setText(QStringLiteral("still here")).publish();
    EXPECT_EQ(handler->records.size(), 1u);

    // Has to come before destroy(), which would detach the handler without deleting it.
    first->clearHandlers();
    LogMessageDispatcher::destroy();
    EXPECT_EQ(LogMessageDispatcher::instance(), nullptr);
    // With no global instance the record reaches nobody, and the call must still return normally.
    LogMessage(1).setText(QStringLiteral("after destroy")).publish();
    EXPECT_TRUE(LogMessageDispatcher::create());
}

TEST(LogMessageDispatcher, AnotherDispatcherDeletedLeavesTheGlobalPointer)
{
    GlobalDispatcherGuard guard;
    ASSERT_TRUE(LogMessageDispatcher::create());
    LogMessageDispatcher *global = LogMessageDispatcher::instance();
    { LogMessageDispatcher other; }
    // The destructor may reset the global pointer only when the dispatcher dying is the global
    // one, which the plain delete below then shows.
    EXPECT_EQ(LogMessageDispatcher::instance(), global);
    delete global;
    EXPECT_EQ(LogMessageDispatcher::instance(), nullptr);
}

TEST(LogMessageDispatcher, AddAndRemoveHandlers)
{
    LogMessageDispatcher dispatcher;
    bool deleted = false;
    auto *handler = new RecordingHandler(QStringLiteral("h"), nullptr, &deleted);

    // Null and duplicates are refused with false, so the three calls leave one entry in the list.
    EXPECT_FALSE(dispatcher.addHandler(nullptr));
    EXPECT_TRUE(dispatcher.addHandler(handler));
    EXPECT_FALSE(dispatcher.addHandler(handler));
    EXPECT_EQ(dispatcher.handlers().size(), 1);
    // The link is kept on both sides: the dispatcher lists the handler and the handler lists the
    // dispatcher. Removal has to undo both.
    EXPECT_EQ(handler->dispatchers(), QList<LogMessageDispatcher *>{&dispatcher});

    EXPECT_TRUE(dispatcher.removeHandler(handler));
    EXPECT_TRUE(handler->dispatchers().isEmpty());
    EXPECT_TRUE(dispatcher.handlers().isEmpty());
    // Removing a handler gives it back to the caller, unlike clearHandlers(), which deletes it.
    EXPECT_FALSE(deleted);
    EXPECT_FALSE(dispatcher.removeHandler(handler));

    LogMessage record(1);
    dispatcher.publish(record);
    EXPECT_TRUE(handler->records.empty());
    delete handler;
    EXPECT_TRUE(deleted);
}

TEST(LogMessageDispatcher, ClearHandlersDetachesAndDeletesFrontToBack)
{
    Journal journal;
    LogMessageDispatcher dispatcher;
    dispatcher.addHandler(new RecordingHandler(QStringLiteral("a"), &journal));
    dispatcher.addHandler(new RecordingHandler(QStringLiteral("b"), &journal));
    dispatcher.addHandler(new RecordingHandler(QStringLiteral("c"), &journal));
    dispatcher.clearHandlers();
    EXPECT_TRUE(dispatcher.handlers().isEmpty());
    // The text attached=0 shows that each handler had already left the dispatcher when its
    // destructor ran.
    EXPECT_EQ(journal.entries, (QStringList{QStringLiteral("deleted a attached=0"),
                                            QStringLiteral("deleted b attached=0"),
                                            QStringLiteral("deleted c attached=0")}));
}

TEST(LogMessageDispatcher, ClearFiltersDeletesThem)
{
    bool deleted = false;
    LogMessageDispatcher dispatcher;
    // A refusal at this level keeps the record from the handlers altogether, so the handler below
    // sees nothing until the filter is gone.
    dispatcher.addFilter(new RecordingFilter(QStringLiteral("no"), false, nullptr, &deleted));
    auto *handler = new RecordingHandler();
    dispatcher.addHandler(handler);
    LogMessage record(3);
    dispatcher.publish(record);
    EXPECT_TRUE(handler->records.empty());

    dispatcher.clearFilters();
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(dispatcher.filters().isEmpty());
    // The refusal left no mark on the record: the same object passes once the filter is deleted.
    dispatcher.publish(record);
    EXPECT_EQ(handler->records.size(), 1u);
    dispatcher.clearHandlers();
}

TEST(LogMessageDispatcher, AHandlerLeavesEveryDispatcherWhenDeleted)
{
    LogMessageDispatcher first;
    LogMessageDispatcher second;
    auto *leaving = new RecordingHandler(QStringLiteral("leaving"));
    auto *staying = new RecordingHandler(QStringLiteral("staying"));
    first.addHandler(leaving);
    second.addHandler(staying);
    second.addHandler(leaving);
    EXPECT_EQ(leaving->dispatchers().size(), 2);

    // The handler's destructor must take it out of both lists. A pointer left in the second one
    // would be called by the publish() below after the handler was freed.
    delete leaving;
    EXPECT_TRUE(first.handlers().isEmpty());
    EXPECT_EQ(second.handlers(), QList<melix::LogMessageHandler *>{staying});

    LogMessage record(1);
    second.publish(record);
    EXPECT_EQ(staying->records.size(), 1u);
    second.clearHandlers();
}

TEST(LogMessageDispatcher, AHandlerOutlivingItsDispatcherIsDetached)
{
    auto *dispatcher = new LogMessageDispatcher();
    auto *handler = new RecordingHandler();
    dispatcher->addHandler(handler);
    delete dispatcher; // without clearHandlers
    // This empty list is what keeps the handler's destructor from calling into the freed
    // dispatcher.
    EXPECT_TRUE(handler->dispatchers().isEmpty());
    delete handler; // must not touch the deleted dispatcher
}

TEST(LogMessageDispatcher, HandsEachRecordToEveryHandlerInOrder)
{
    Journal journal;
    LogMessageDispatcher dispatcher;
    dispatcher.addHandler(new RecordingHandler(QStringLiteral("first"), &journal));
    dispatcher.addHandler(new RecordingHandler(QStringLiteral("second"), &journal));
    dispatcher.addHandler(new RecordingHandler(QStringLiteral("third"), &journal));

    LogMessage(1).setText(QStringLiteral("one")).publish(&dispatcher);
    LogMessage(2).setText(QStringLiteral("two")).publish(&dispatcher);

    // One record finishes its whole round before the next begins: "one" reaches all three handlers
    // before "two" reaches the first.
    EXPECT_EQ(journal.entries,
              (QStringList{QStringLiteral("first: one"), QStringLiteral("second: one"),
                           QStringLiteral("third: one"), QStringLiteral("first: two"),
                           QStringLiteral("second: two"), QStringLiteral("third: two")}));
    journal.entries.clear();
    dispatcher.clearHandlers();
}

TEST(LogMessageDispatcher, DispatcherFiltersRunFirstAndMayRewriteTheRecord)
{
    Journal journal;
    LogMessageDispatcher dispatcher;
    dispatcher.addFilter(new RecordingFilter(QStringLiteral("filter"), true, &journal));
    dispatcher.addFilter(new melix::InternalFatalErrorRepublisherFilter());
    // The record below is level 4, so the default policy would end the test process once it was
    // handled.
    dispatcher.setFatalErrorPolicy(0);
    auto *handler = new RecordingHandler(QStringLiteral("handler"), &journal);
    dispatcher.addHandler(handler);

    LogMessage record(4);
    // The rewriting filter acts only on records that are both internal and level 4.
    record.setInternal(true).setText(QStringLiteral("AssertCondition='x'"));
    dispatcher.publish(record);

    ASSERT_EQ(handler->records.size(), 1u);
    EXPECT_TRUE(handler->records[0].details().startsWith(QStringLiteral("Internal Error Details:\n")));
    EXPECT_EQ(record.text(), handler->records[0].text()); // the caller's record was rewritten
    EXPECT_EQ(journal.entries.first(), QStringLiteral("filter"));
    dispatcher.clearHandlers();
}

TEST(LogMessageDispatcher, HandlerFiltersDecidePerHandler)
{
    LogMessageDispatcher dispatcher;
    auto *all = new RecordingHandler();
    auto *errorsOnly = new RecordingHandler();
    // This filter belongs to one handler. Levels 0 to 2 are refused there and still reach the
    // other handler, which gets all four records.
    errorsOnly->addFilter(new melix::LogLevelFilter(3));
    dispatcher.addHandler(all);
    dispatcher.addHandler(errorsOnly);
    for (int level : {0, 1, 2, 3}) {
        LogMessage record(level);
        dispatcher.publish(record);
    }
    EXPECT_EQ(all->records.size(), 4u);
    ASSERT_EQ(errorsOnly->records.size(), 1u);
    EXPECT_EQ(errorsOnly->records[0].level(), 3);
    dispatcher.clearHandlers();
}

TEST(LogMessageDispatcher, HandlersAddedDuringAPassWaitForTheNextRecord)
{
    Journal journal;
    LogMessageDispatcher dispatcher;
    auto *adder = new RecordingHandler(QStringLiteral("adder"), &journal);
    auto *late = new RecordingHandler(QStringLiteral("late"), &journal);
    // Runs in the middle of a pass, while the dispatcher is still handing out the record.
    adder->onHandle = [&](LogMessage &) { dispatcher.addHandler(late); };
    dispatcher.addHandler(adder);

    LogMessage(1).setText(QStringLiteral("one")).publish(&dispatcher);
    // A pass serves only handlers that were attached when it began, so the new one misses "one".
    EXPECT_EQ(journal.entries, QStringList{QStringLiteral("adder: one")});
    // The hook runs again for this record, but adding the same handler twice is refused, so "late"
    // gets "two" once.
    LogMessage(1).setText(QStringLiteral("two")).publish(&dispatcher);
    EXPECT_EQ(journal.entries, (QStringList{QStringLiteral("adder: one"),
                                            QStringLiteral("adder: two"),
                                            QStringLiteral("late: two")}));
    dispatcher.clearHandlers();
}

TEST(LogMessageDispatcher, AHandlerDeletedDuringAPassIsNotCalled)
{
    Journal journal;
    LogMessageDispatcher dispatcher;
    auto *killer = new RecordingHandler(QStringLiteral("killer"), &journal);
    auto *victim = new RecordingHandler(QStringLiteral("victim"), &journal);
    auto *last = new RecordingHandler(QStringLiteral("last"), &journal);
    // Deletes the next handler in line before its turn. The pass must notice this, neither calling
    // the freed handler nor skipping the one behind it.
    killer->onHandle = [&](LogMessage &) { delete victim; };
    dispatcher.addHandler(killer);
    dispatcher.addHandler(victim);
    dispatcher.addHandler(last);

    LogMessage(1).setText(QStringLiteral("one")).publish(&dispatcher);
    // Here the victim dies while still attached, and its destructor removes it from the dispatcher
    // during the pass.
    EXPECT_EQ(journal.entries, (QStringList{QStringLiteral("killer: one"),
                                            QStringLiteral("deleted victim attached=1"),
                                            QStringLiteral("last: one")}));
    EXPECT_EQ(dispatcher.handlers(), (QList<melix::LogMessageHandler *>{killer, last}));
    // Another record would make the hook delete the victim a second time, so the hook is dropped.
    killer->onHandle = nullptr;
    dispatcher.clearHandlers();
}

TEST(LogMessageDispatcher, FatalErrorPolicyZeroDoesNothing)
{
    LogMessageDispatcher dispatcher;
    dispatcher.setFatalErrorPolicy(0);
    auto *handler = new RecordingHandler();
    dispatcher.addHandler(handler);
    LogMessage(4).setText(QStringLiteral("fatal")).publish(&dispatcher);
    LogMessage(4).setText(QStringLiteral("fatal again")).publish(&dispatcher);
    EXPECT_EQ(handler->records.size(), 2u);
    dispatcher.clearHandlers();
}

TEST(LogMessageDispatcher, FatalErrorPolicyOneEndsTheEventLoopWithMinusOne)
{
    LogMessageDispatcher dispatcher;
    dispatcher.setFatalErrorPolicy(1);
    auto *handler = new RecordingHandler();
    // The handler's own filter refuses it: the policy applies all the same.
    handler->addFilter(new RecordingFilter(QStringLiteral("no"), false, nullptr));
    dispatcher.addHandler(handler);

    bool afterPublish = false;
    // The record is published from inside the running loop, because ending a loop has an effect
    // only while it runs.
    QTimer::singleShot(0, [&] {
        LogMessage(4).setText(QStringLiteral("fatal")).publish(&dispatcher);
        afterPublish = true;
    });
    EXPECT_EQ(melixtest::runEventLoop(), -1);
    // Policy 1 lets publish() return. The code behind it still runs, and the loop ends afterwards
    // with -1.
    EXPECT_TRUE(afterPublish);
    EXPECT_TRUE(handler->records.empty());
    // The zero-delay quit() that follows ends the next run of the loop too.
    EXPECT_EQ(melixtest::runEventLoop(), 0);
    dispatcher.clearHandlers();
}

TEST(LogMessageDispatcher, ARecordRefusedByTheDispatcherFiltersTriggersNoPolicy)
{
    LogMessageDispatcher dispatcher; // policy 2: would end this process
    ASSERT_EQ(dispatcher.fatalErrorPolicy(), 2);
    // A minimum of 5 refuses the level 4 record before the policy is looked at. A refusal by a
    // handler's filter, as in the test before, does not hold the policy back.
    dispatcher.addFilter(new melix::LogLevelFilter(5));
    auto *handler = new RecordingHandler();
    dispatcher.addHandler(handler);
    LogMessage(4).setText(QStringLiteral("fatal")).publish(&dispatcher);
    EXPECT_TRUE(handler->records.empty());
    dispatcher.clearHandlers();
}

TEST(LogMessageDispatcherDeathTest, FatalErrorPolicyTwoEndsTheProcessAfterTheHandlers)
{
    // The block runs in a child process, so the test program survives. Status 255 tells the
    // policy's exit from the _Exit(0) at the end of the block, and the text shows that the handler
    // ran before the process ended.
    EXPECT_EXIT(
        {
            LogMessageDispatcher dispatcher;
            auto *handler = new RecordingHandler();
            handler->onHandle = [](LogMessage &record) {
                // Goes to stderr because that is the stream EXPECT_EXIT matches.
                std::fprintf(stderr, "handled: %s\n", qPrintable(record.text()));
            };
            dispatcher.addHandler(handler);
            LogMessage(4).setText(QStringLiteral("the end")).publish(&dispatcher);
            std::_Exit(0); // not reached
        },
        ::testing::ExitedWithCode(255), "handled: the end");
}

TEST(LogMessageDispatcherDeathTest, NonFatalRecordsDoNotEndTheProcess)
{
    // Level 5 is in the list and 4 is not: the policy applies to level 4 exactly, not to
    // everything from 4 up. The block has to exit by itself, since a death test whose statement
    // merely returns fails.
    EXPECT_EXIT(
        {
            LogMessageDispatcher dispatcher;
            for (int level : {0, 1, 2, 3, 5}) {
                LogMessage record(level);
                dispatcher.publish(record);
            }
            std::fprintf(stderr, "survived\n");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "survived");
}
