// The sequencer against the scripted controller: steps run in list order one
// at a time, the run ends once (at the end or at the first step that asks to
// stop), error texts are collected behind line feeds, steps can be added while
// running, and the sequencer deletes its steps at once.

#include "sequencerdevicetest.h"

#include <MelixNexal/nexalrequesterror.h>

#include <QPointer>

#include <chrono>

using namespace std::chrono_literals;
using sequencertest::FinishedLog;
using sequencertest::SequencerDeviceTest;
using sequencertest::waitFor;
using testpeer::Reply;
using testpeer::Verb;

namespace {

// Tests built on this fixture hand their steps to a sequencer and read the outcome from two sides:
// what the scripted controller received, and what the steps noted in answered when their responses
// came in.
class SequencerTest : public SequencerDeviceTest
{
protected:
    // A command step that records, when its response arrives, its label and
    // how many executions the controller had received by then.
    CommandExecInteraction *recordingStep(const char *path, QVariantList arguments,
                                          const QString &label, const QString &errorText = QString())
    {
        // A null text leaves the provider unset, while an empty but non-null one such as
        // QStringLiteral("") installs a provider that returns an empty text. Testing isEmpty()
        // here would merge the two cases that the error text test keeps apart.
        CommandExecInteraction::ErrorTextProvider text;
        if (!errorText.isNull())
            text = [errorText](const QVariant &) { return errorText; };
        // The step is handed out as a raw pointer, and the sequencer that receives it deletes it,
        // so a caller must neither delete it nor put it on the stack.
        return new CommandExecInteraction(
            command(path), std::move(arguments), nullptr,
            [this, label](const QByteArray &, CommandExecInteraction *) {
                // The count is taken at the moment of the answer, not at the end of the run. A
                // step sent too early therefore shows up as a number that is too high.
                answered.push_back({label, peer->executions().size()});
                return true;
            },
            text, true);
    }

    struct Answer
    {
        QString label;
        std::size_t executionsSoFar;
    };
    // Entries are in order of arrival and are not cleared between runs within one test.
    std::vector<Answer> answered;
};

} // namespace

TEST_F(SequencerTest, AnEmptyListEndsSuccessfullyBeforeStartReturns)
{
    AsyncSequencer sequencer;
    // The log has to be attached before start(), because with an empty list the end is reported
    // from inside that call and a later listener would miss it.
    FinishedLog log(&sequencer);
    EXPECT_EQ(sequencer.currentIndex(), -1);
    EXPECT_TRUE(sequencer.messages().isEmpty());

    sequencer.start();
    // There is no waiting in between: the run must already be recorded when start() returns.
    ASSERT_EQ(log.runs.size(), 1u);
    EXPECT_TRUE(log.runs[0].ok);
    EXPECT_TRUE(log.runs[0].msg.isEmpty());
    EXPECT_FALSE(sequencer.isRunning());

    // No reset: a further start goes past the end again and reports at once.
    sequencer.start();
    ASSERT_EQ(log.runs.size(), 2u);
    EXPECT_TRUE(log.runs[1].ok);
    // Each start moves the index on by one even with nothing to run: from -1 to 0, then from 0 to
    // 1.
    EXPECT_EQ(sequencer.currentIndex(), 1);
}

TEST_F(SequencerTest, StepsRunInListOrderOneAtATimeAndTheRunEndsAfterTheLast)
{
    peer->setCommandResult("system-messages:mark-as-read", "3");
    // The first answer is slow: nothing else may be sent meanwhile.
    peer->script(Verb::Exec, "laser1:config:save", Reply::normal().after(150ms), 1);

    AsyncSequencer sequencer({recordingStep("laser1:config:save", {QStringLiteral("a")}, "save a"),
                              recordingStep("system-messages:mark-as-read", {7}, "mark"),
                              recordingStep("laser1:config:save", {QStringLiteral("b")}, "save b")});
    FinishedLog log(&sequencer);
    sequencer.start();
    // The answer is held back for 150 ms, so after start() the first step is still waiting, the
    // index is on it and no end has been reported.
    EXPECT_TRUE(log.runs.empty());
    EXPECT_EQ(sequencer.currentIndex(), 0);
    EXPECT_TRUE(sequencer.isRunning());

    ASSERT_TRUE(log.waitForRuns(1));
    // The number of runs is checked again after this round trip, so that a second end following
    // the first would be counted too.
    ASSERT_TRUE(roundTrip());
    ASSERT_EQ(log.runs.size(), 1u);
    EXPECT_TRUE(log.runs[0].ok);
    EXPECT_TRUE(log.runs[0].msg.isEmpty());
    // After a full run the index is one past the last step: three steps have indexes 0 to 2, so it
    // ends at 3. A run that stops early leaves it on the stopping step instead.
    EXPECT_EQ(sequencer.currentIndex(), 3);

    // Each step answered once, after exactly its own execution had been sent.
    ASSERT_EQ(answered.size(), 3u);
    EXPECT_EQ(answered[0].label, QStringLiteral("save a"));
    EXPECT_EQ(answered[1].label, QStringLiteral("mark"));
    EXPECT_EQ(answered[2].label, QStringLiteral("save b"));
    // The expected counts are 1, 2 and 3. Had "mark" been sent during the 150 ms wait, "save a"
    // would have noted 2 instead of 1.
    for (std::size_t i = 0; i < answered.size(); ++i)
        EXPECT_EQ(answered[i].executionsSoFar, i + 1) << i;

    const std::vector<testpeer::Execution> executions = peer->executions();
    ASSERT_EQ(executions.size(), 3u);
    EXPECT_EQ(executions[0].arguments, "\"a\"");
    EXPECT_EQ(executions[1].path, "system-messages:mark-as-read");
    EXPECT_EQ(executions[2].arguments, "\"b\"");

    // Two steps on the same command, each with its own request id.
    const auto *first = static_cast<CommandExecInteraction *>(sequencer.interactions()[0]);
    const auto *third = static_cast<CommandExecInteraction *>(sequencer.interactions()[2]);
    EXPECT_NE(first->requestId(), 0u);
    EXPECT_NE(third->requestId(), 0u);
    EXPECT_NE(first->requestId(), third->requestId());
}

TEST_F(SequencerTest, ErrorTextsAreCollectedEachBehindALineFeed)
{
    struct Case
    {
        const char *name;
        std::vector<QString> texts; // one step each; a null text: no provider
        QString expected;
    };
    // In the last case the empty middle text adds nothing, not even a line feed: "first", "" and
    // "second" give "\nfirst\nsecond", not "\nfirst\n\nsecond".
    const std::vector<Case> cases = {
        {"no texts", {QString(), QString(), QString()}, QString()},
        {"one text", {QString(), QStringLiteral("clipped"), QString()}, QStringLiteral("\nclipped")},
        {"two texts and an empty one",
         {QStringLiteral("first"), QStringLiteral(""), QStringLiteral("second")},
         QStringLiteral("\nfirst\nsecond")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<NexalObjectInteraction *> steps;
        for (const QString &text : c.texts)
            steps.append(recordingStep("laser1:save", {}, QStringLiteral("save"), text));
        // A new sequencer for each case starts with no messages, and at the end of the pass it
        // deletes the steps made above.
        AsyncSequencer sequencer(steps);
        FinishedLog log(&sequencer);
        sequencer.start();
        ASSERT_TRUE(log.waitForRuns(1));
        ASSERT_TRUE(roundTrip());
        ASSERT_EQ(log.runs.size(), 1u);
        // An error text alone does not fail a run: it is collected and the next step still
        // follows.
        EXPECT_TRUE(log.runs[0].ok);
        EXPECT_EQ(log.runs[0].msg, c.expected);
        EXPECT_EQ(sequencer.messages(), c.expected);
    }
}

TEST_F(SequencerTest, TheRunStopsAtTheFirstStepThatAsksToStopWithThatStepsText)
{
    peer->script(Verb::Exec, "laser1:config:load", Reply::error(-5, "no such configuration"), 1);
    auto *before = recordingStep("laser1:save", {}, QStringLiteral("before"), QStringLiteral("kept"));
    auto *load = new CommandExecInteraction(
        command("laser1:config:load"), {QStringLiteral("missing")}, nullptr, nullptr,
        [](const QVariant &value) {
            // The error reply reaches the provider as an invalid value, which is what selects the
            // text. A valid value would give a null string, so no text.
            return value.isValid() ? QString() : QStringLiteral("could not load");
        },
        true);
    auto *after = recordingStep("laser1:save", {}, QStringLiteral("after"));
    AsyncSequencer sequencer({before, load, after});
    FinishedLog log(&sequencer);
    sequencer.start();
    ASSERT_TRUE(log.waitForRuns(1));
    ASSERT_TRUE(roundTrip());

    ASSERT_EQ(log.runs.size(), 1u);
    EXPECT_FALSE(log.runs[0].ok);
    // The text of the earlier, successful step is kept and the stopping step's text is added
    // behind it.
    EXPECT_EQ(log.runs[0].msg, QStringLiteral("\nkept\ncould not load"));
    EXPECT_EQ(sequencer.currentIndex(), 1);
    EXPECT_FALSE(sequencer.isRunning());
    EXPECT_EQ(executedPaths(), (std::vector<std::string>{"laser1:save", "laser1:config:load"}));
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0].label, QStringLiteral("before"));
}

TEST_F(SequencerTest, OnlyTheRunningStepIsHeardAndOnlyOnce)
{
    // A parameter-read step stays connected to its parameter for life: a
    // later value calls its callback again, but the run has ended once.
    melix::ActualNexalParameter *label = parameter("laser1:label");
    // Declared ahead of the sequencer so that it is destroyed after it: the step writes to this
    // counter for as long as it lives.
    int callbacks = 0;
    auto *get = new ParameterGetInteraction(
        label, [&](const QVariant &, const QDateTime &, const melix::NexalRequestError &,
                   const melix::NexalParameterRequestType &) {
            ++callbacks;
            return true;
        });
    AsyncSequencer sequencer({get, plainStep("laser1:save")});
    FinishedLog log(&sequencer);
    sequencer.start();
    ASSERT_TRUE(log.waitForRuns(1));
    EXPECT_EQ(callbacks, 1);

    // This read is made outside the sequencer, after the run. If its value were taken for a step's
    // answer, the log would show a second end or the controller a second save.
    ASSERT_TRUE(label->query());
    ASSERT_TRUE(waitFor([&] { return callbacks == 2; }));
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(log.runs.size(), 1u);
    EXPECT_EQ(executedPaths(), std::vector<std::string>{"laser1:save"});
}

TEST_F(SequencerTest, AStartWhileAStepRunsIsIgnored)
{
    peer->script(Verb::Exec, "laser1:save", Reply::normal().after(100ms), 1);
    AsyncSequencer sequencer({plainStep("laser1:save"), plainStep("laser1:dl:store")});
    FinishedLog log(&sequencer);
    sequencer.start();
    sequencer.start();
    // A second start that took effect would have moved the index to 1 while the first step was
    // still waiting.
    EXPECT_EQ(sequencer.currentIndex(), 0);
    ASSERT_TRUE(log.waitForRuns(1));
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(log.runs.size(), 1u);
    EXPECT_TRUE(log.runs[0].ok);
    EXPECT_EQ(executedPaths(), (std::vector<std::string>{"laser1:save", "laser1:dl:store"}));
}

TEST_F(SequencerTest, StepsAppendedOrInsertedWhileRunningRunInTheirPlace)
{
    peer->script(Verb::Exec, "laser1:dl:store", Reply::normal().after(100ms), 1);
    AsyncSequencer sequencer;
    // Before the first start an inserted step goes to the front.
    sequencer.appendInteraction(plainStep("laser1:save"));
    // An insertion goes to the index plus one, which is 0 while the index is still -1. This step
    // therefore runs before the one appended above it, and the delayed reply scripted for its
    // command holds up the start of the run.
    sequencer.insertNextInteraction(plainStep("laser1:dl:store"));

    // A read step whose callback adds a follow-up step right after itself.
    auto *get = new ParameterGetInteraction(
        parameter("laser1:label"),
        [&](const QVariant &, const QDateTime &, const melix::NexalRequestError &,
            const melix::NexalParameterRequestType &) {
            // The read step has index 2 when its callback runs, so the new step lands at 3 and
            // pushes the appended ones back.
            sequencer.insertNextInteraction(plainStep("system-messages:mark-as-read", {1}));
            return true;
        });
    sequencer.appendInteraction(get);
    sequencer.appendInteraction(plainStep("laser1:config:save", {QStringLiteral("last")}));

    FinishedLog log(&sequencer);
    sequencer.start();
    // Appended while the first step waits for its answer.
    ASSERT_TRUE(receivedOnCommandLine("(exec 'laser1:dl:store"));
    sequencer.appendInteraction(plainStep("error-log"));

    ASSERT_TRUE(log.waitForRuns(1));
    ASSERT_TRUE(roundTrip());
    ASSERT_EQ(log.runs.size(), 1u);
    EXPECT_TRUE(log.runs[0].ok);
    // Six steps but five executions: the read step is in the list but executes no command.
    EXPECT_EQ(sequencer.interactions().size(), 6);
    EXPECT_EQ(executedPaths(),
              (std::vector<std::string>{"laser1:dl:store", "laser1:save", "system-messages:mark-as-read",
                                        "laser1:config:save", "error-log"}));
}

TEST_F(SequencerTest, DestroyedWhileAStepWaitsItDeletesItsStepsAtOnceAndDropsTheAnswer)
{
    melix::NexalCommand *save = command("laser1:save");
    peer->script(Verb::Exec, "laser1:save", Reply::normal().after(100ms), 1);
    bool handlerCalled = false;
    auto *waiting = new CommandExecInteraction(save, {}, nullptr,
                                               [&](const QByteArray &, CommandExecInteraction *) {
                                                   handlerCalled = true;
                                                   return true;
                                               },
                                               nullptr, true);
    auto *never = plainStep("laser1:dl:store");
    // A QPointer turns null when its object is destroyed, so the deletion can be checked without
    // touching freed memory.
    const QPointer<NexalObjectInteraction> waitingGuard(waiting);
    const QPointer<NexalObjectInteraction> neverGuard(never);
    // The spy listens to the command, which outlives the sequencer. It proves that the answer did
    // arrive later, without which an uncalled handler would show nothing.
    QSignalSpy answers(save, &melix::NexalCommand::responseByReqId);

    auto sequencer = std::make_unique<AsyncSequencer>(QList<NexalObjectInteraction *>{waiting, never});
    int finishedCount = 0;
    QObject::connect(sequencer.get(), &AsyncSequencer::finished, [&] { ++finishedCount; });
    sequencer->start();
    // The command must have reached the controller before the sequencer goes, or there would be no
    // outstanding answer to drop.
    ASSERT_TRUE(receivedOnCommandLine("(exec 'laser1:save"));

    sequencer.reset();
    // Not deferred: both steps are gone before the event loop runs again.
    EXPECT_TRUE(waitingGuard.isNull());
    EXPECT_TRUE(neverGuard.isNull());

    ASSERT_TRUE(waitFor([&] { return answers.count() == 1; }));
    ASSERT_TRUE(roundTrip());
    EXPECT_FALSE(handlerCalled);
    EXPECT_EQ(finishedCount, 0);
    EXPECT_EQ(executedPaths(), std::vector<std::string>{"laser1:save"});
}
