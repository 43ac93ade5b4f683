// Command steps against the scripted controller: how a response decides the
// sequence, what the handler and the error text see, input data, responses to
// other executions of the same command, and executions that cannot be sent.

#include "sequencerdevicetest.h"

#include <MelixNexal/nexalevent.h>
#include <MelixNexal/nexalrequesterror.h>
#include <MelixNexal/nexalrequesttype.h>

#include <QDate>

#include <chrono>
#include <optional>

using namespace std::chrono_literals;
using sequencertest::FinishedLog;
using sequencertest::SequencerDeviceTest;
using sequencertest::waitFor;
using testpeer::Reply;
using testpeer::Verb;

namespace {

// Each test runs a CommandExecInteraction in an AsyncSequencer and checks it from three sides: the
// runs recorded by FinishedLog, what the step's callbacks captured, and what the controller
// received. Where a second step, laser1:save, follows, its execution is the evidence that the
// sequence went on. The log is attached before start(), because some runs end inside that call.
// Checks that nothing more happens come after a roundTrip(), since waitForRuns() returns as soon
// as the first run is there.
class CommandStepTest : public SequencerDeviceTest
{
};

// What a response handler saw.
struct HandlerCall
{
    QByteArray output;
    // Compared by address with the step under test and not dereferenced.
    CommandExecInteraction *interaction;
};

} // namespace

// Three inputs decide the outcome: the device error, requireSuccess and the handler's answer. In
// the row "error with requireSuccess skips the handler" the handler would answer true, yet it is
// not called and the run fails, so the required success is judged before the handler gets a say.
TEST_F(CommandStepTest, TheResponseDecidesWhetherTheSequenceGoesOn)
{
    struct Case
    {
        const char *name;
        bool deviceError;              // the controller refuses the execution
        bool requireSuccess;
        std::optional<bool> handler;   // the handler's answer; none: no handler
        // Kept apart from goesOn because neither follows from the other: "success, handler stops"
        // is called but does not go on, while "error without requireSuccess, no handler" goes on
        // without a call.
        bool handlerCalled;
        bool goesOn;
    };
    const std::vector<Case> cases = {
        {"success, handler goes on", false, true, true, true, true},
        {"success, handler stops", false, true, false, true, false},
        {"success without handler", false, true, std::nullopt, false, true},
        {"error with requireSuccess skips the handler", true, true, true, false, false},
        {"error with requireSuccess, no handler", true, true, std::nullopt, false, false},
        {"error without requireSuccess, handler goes on", true, false, true, true, true},
        {"error without requireSuccess, handler stops", true, false, false, true, false},
        {"error without requireSuccess, no handler", true, false, std::nullopt, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share the fixture's one controller, so a script set up for an earlier row must
        // not answer this one.
        peer->clearScripts();
        // The controller's list of executions grows from row to row. The first row runs two
        // commands, so the second starts with before at 2 and executedPaths(before) shows just its
        // own.
        const std::size_t before = peer->executions().size();
        peer->setCommandOutput("laser1:config:list", {"one;DL pro;2021;a", "two;DL pro;2020;b"});
        if (c.deviceError)
            peer->script(Verb::Exec, "laser1:config:list",
                         Reply::error(-5, "busy").withOutput({"partial"}), 1);

        std::vector<HandlerCall> calls;
        // Stays empty for a row without a handler, which is how the step learns that there is
        // none.
        CommandExecInteraction::ResponseHandler handler;
        if (c.handler) {
            // The closure gets its own copy of the answer but refers to calls, so calls has to
            // outlive the run; the wait below sees to that.
            const bool answer = *c.handler;
            handler = [&calls, answer](const QByteArray &output, CommandExecInteraction *step) {
                calls.push_back({output, step});
                return answer;
            };
        }
        std::vector<QVariant> textValues;
        auto *list = new CommandExecInteraction(
            command("laser1:config:list"), {}, nullptr, handler,
            [&textValues](const QVariant &value) {
                textValues.push_back(value);
                // The text does not depend on the value, so one expected message fits the rows
                // that succeed and the rows that fail.
                return QStringLiteral("listed");
            },
            c.requireSuccess);
        AsyncSequencer sequencer({list, plainStep("laser1:save")});
        FinishedLog log(&sequencer);
        sequencer.start();
        ASSERT_TRUE(log.waitForRuns(1));
        // Leaves time for a second finish or an unwanted laser1:save to show up before the exact
        // counts are checked.
        ASSERT_TRUE(roundTrip());

        ASSERT_EQ(log.runs.size(), 1u);
        EXPECT_EQ(log.runs[0].ok, c.goesOn);
        // The step's text is added after a line break whether the run goes on or stops. The save
        // step has no text callback and adds nothing.
        EXPECT_EQ(log.runs[0].msg, QStringLiteral("\nlisted"));
        ASSERT_EQ(textValues.size(), 1u);
        // The error text sees the response value; after an error it is invalid.
        EXPECT_EQ(textValues[0].isValid(), !c.deviceError);

        // An ASSERT, because calls[0] is read right below and must exist.
        ASSERT_EQ(calls.size(), c.handlerCalled ? 1u : 0u);
        if (c.handlerCalled) {
            EXPECT_EQ(calls[0].interaction, list);
            // The output the device printed for this execution.
            if (c.deviceError) {
                EXPECT_TRUE(calls[0].output.contains("partial")) << calls[0].output.toStdString();
            } else {
                // The line break is part of the check: entries given as separate strings come back
                // as separate lines.
                EXPECT_TRUE(calls[0].output.contains("one;DL pro;2021;a\n"))
                    << calls[0].output.toStdString();
                EXPECT_TRUE(calls[0].output.contains("two;DL pro;2020;b"));
            }
        }
        const std::vector<std::string> expected =
            c.goesOn ? std::vector<std::string>{"laser1:config:list", "laser1:save"}
                     : std::vector<std::string>{"laser1:config:list"};
        EXPECT_EQ(executedPaths(before), expected);
    }
}

// The step requires success, so a run that ends with ok shows that the positive code 2 is not
// treated like the negative codes of refused executions.
TEST_F(CommandStepTest, AWarningCountsAsSuccess)
{
    // The controller cannot answer with a warning; while its (slow) answer is
    // on its way, the device layer delivers a warning result for the step's
    // execution. The real answer that follows is no longer heard.
    melix::NexalCommand *markAsRead = command("system-messages:mark-as-read");
    // The delay must outlast everything up to the creation of the spy below. An earlier real
    // answer would end the step before the warning reaches it.
    peer->script(Verb::Exec, "system-messages:mark-as-read", Reply::normal().after(300ms), 1);
    QVariant returned;
    auto *step = new CommandExecInteraction(markAsRead, {5}, nullptr, nullptr,
                                            [&](const QVariant &value) {
                                                returned = value;
                                                return QString();
                                            },
                                            true);
    AsyncSequencer sequencer({step});
    FinishedLog log(&sequencer);
    sequencer.start();
    // A nonzero id means that the execution was sent. The warning built below needs this id to
    // reach the step.
    ASSERT_NE(step->requestId(), 0u);
    ASSERT_TRUE(receivedOnCommandLine("(exec 'system-messages:mark-as-read 5)"));

    // Carries the step's own request id, since a response with another id would be passed over.
    // The value 4 differs from the argument 5, so finding it in returned cannot be a mix-up with
    // the input.
    melix::NexalEvent warning(markAsRead, melix::NexalRequestType::CMD_EXEC,
                              static_cast<int>(step->requestId()),
                              melix::NexalRequestError(2, QStringLiteral("clipped")), QVariant(4),
                              QDateTime(), QByteArray());
    // Called directly, not through the event loop, so the checks that follow see the state right
    // after the delivery, before any deferred work has run.
    markAsRead->_handleNexalEvent(&warning);
    // The step ends once the delivery of the result is over: what follows it
    // may open dialogs, which must not run inside the delivery.
    EXPECT_TRUE(log.runs.empty());
    // The text callback is put off together with the end of the step.
    EXPECT_FALSE(returned.isValid());
    ASSERT_TRUE(log.waitForRuns(1));

    ASSERT_EQ(log.runs.size(), 1u);
    EXPECT_TRUE(log.runs[0].ok);
    EXPECT_EQ(returned, QVariant(4));

    // Created after the warning was handled, so the one response it waits for is the controller's
    // late answer.
    QSignalSpy answers(markAsRead, &melix::NexalCommand::responseByReqId);
    ASSERT_TRUE(waitFor([&] { return answers.count() == 1; }));
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(log.runs.size(), 1u);
    // Had the step heard the late answer, its text callback could have run again and replaced this
    // value.
    EXPECT_EQ(returned, QVariant(4));
}

// Both answers arrive through the same command object and its one signal, so the request id is
// what tells them apart.
TEST_F(CommandStepTest, AResponseToAnotherExecutionOfTheSameCommandIsIgnored)
{
    melix::NexalCommand *list = command("laser1:config:list");
    // The first execution (not the step's) is answered first, slowly and with
    // its own output; the step's execution queues behind it.
    peer->script(Verb::Exec, "laser1:config:list", Reply::normal().withOutput({"other"}).after(100ms), 1);
    // The output for executions that no script answers, here the step's own.
    peer->setCommandOutput("laser1:config:list", {"mine"});
    std::vector<QString> order;
    // Declared after order and so destroyed before it, which cuts the connection while the vector
    // still exists.
    QObject context;
    // Connected before the step is created. Slots run in the order of their connection, so each
    // response is logged ahead of whatever the step does with it.
    QObject::connect(list, &melix::NexalCommand::responseByReqId, &context,
                     [&](const QVariant &, const melix::NexalRequestError &, NexalRequestId) {
                         order.push_back(QStringLiteral("response"));
                     });

    // Sent before the step starts, so that this execution takes the scripted reply.
    const NexalRequestId otherId = list->exec(QVariantList(), QByteArray(), nullptr);
    ASSERT_NE(otherId, 0u);
    std::vector<QByteArray> outputs;
    auto *step = new CommandExecInteraction(list, {}, nullptr,
                                            [&](const QByteArray &output, CommandExecInteraction *) {
                                                outputs.push_back(output);
                                                order.push_back(QStringLiteral("step"));
                                                return true;
                                            },
                                            nullptr, true);
    AsyncSequencer sequencer({step});
    FinishedLog log(&sequencer);
    sequencer.start();
    ASSERT_NE(step->requestId(), 0u);
    EXPECT_NE(step->requestId(), otherId);

    ASSERT_TRUE(log.waitForRuns(1));
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(log.runs.size(), 1u);
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_TRUE(outputs[0].contains("mine")) << outputs[0].toStdString();
    EXPECT_FALSE(outputs[0].contains("other"));
    // The other response came first and went by.
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("response"), QStringLiteral("response"),
                                           QStringLiteral("step")}));
}

// The provider is asked during start(). Its answer either goes out with the execution or, if null,
// ends the run with the step's text as message.
TEST_F(CommandStepTest, TheInputProviderSuppliesTheInputOrEndsTheSequence)
{
    struct Case
    {
        const char *name;
        // A null and an empty QByteArray are both isEmpty(), but only the first is isNull(). The
        // step has to tell them apart: null means there is no input, empty means input of length
        // zero.
        QByteArray input;
        bool executed;
    };
    // The last row holds a zero byte and a byte outside ASCII. QByteArrayLiteral takes its length
    // from the literal, so the bytes after the zero are kept.
    const std::vector<Case> cases = {
        {"null input: not executed", QByteArray(), false},
        {"empty input: zero bytes", QByteArray(""), true},
        {"bytes", QByteArrayLiteral("[description]\nproduct-name='DL pro'\n\0\xff"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A row that is not executed searches the received text for "(exec", so nothing from
        // another row may be left in it, whatever the order of the rows.
        peer->clearTraffic();
        const std::size_t before = peer->executions().size();
        CommandExecInteraction *asked = nullptr;
        auto *import = new CommandExecInteraction(
            command("laser1:config:import"), {QStringLiteral("n1")},
            [&](CommandExecInteraction *step) {
                asked = step;
                return c.input;
            },
            nullptr, [](const QVariant &) { return QStringLiteral("import"); }, true);
        AsyncSequencer sequencer({import, plainStep("laser1:save")});
        FinishedLog log(&sequencer);
        sequencer.start();
        EXPECT_EQ(asked, import);
        if (!c.executed) {
            // Ends inside start(), nothing sent.
            ASSERT_EQ(log.runs.size(), 1u);
            EXPECT_FALSE(log.runs[0].ok);
            EXPECT_EQ(log.runs[0].msg, QStringLiteral("\nimport"));
            EXPECT_EQ(import->requestId(), 0u);
            ASSERT_TRUE(roundTrip());
            EXPECT_EQ(peer->executions().size(), before);
            EXPECT_EQ(peer->received(testpeer::Line::Command).find("(exec"), std::string::npos);
            // The checks below expect two executions and do not apply here.
            continue;
        }
        ASSERT_TRUE(log.waitForRuns(1));
        EXPECT_TRUE(log.runs[0].ok);
        const std::vector<testpeer::Execution> executions = peer->executions();
        ASSERT_EQ(executions.size(), before + 2);
        EXPECT_EQ(executions[before].path, "laser1:config:import");
        // Both sides are compared with their full length, so input cut off at the zero byte would
        // be noticed.
        EXPECT_EQ(executions[before].input, c.input.toStdString());
        EXPECT_EQ(executions[before + 1].path, "laser1:save");
    }
}

TEST_F(CommandStepTest, AnExecutionThatCannotBeSentEndsTheStepAsAFailedResponse)
{
    // A date is no argument the command can take: the device layer sends
    // nothing and hands out request id 0. No answer will come, so the step
    // must not wait for one.
    struct Case
    {
        const char *name;
        bool requireSuccess;
        std::optional<bool> handler;
        bool goesOn;
    };
    const std::vector<Case> cases = {
        {"requireSuccess", true, true, false},
        {"handler decides: stop", false, false, false},
        {"handler decides: go on", false, true, true},
        {"no handler", false, std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = peer->executions().size();
        std::vector<QByteArray> outputs;
        CommandExecInteraction::ResponseHandler handler;
        if (c.handler) {
            const bool answer = *c.handler;
            handler = [&outputs, answer](const QByteArray &output, CommandExecInteraction *) {
                outputs.push_back(output);
                return answer;
            };
        }
        auto *save = new CommandExecInteraction(
            command("laser1:config:save"), {QVariant(QDate(2024, 1, 2))}, nullptr, handler,
            [](const QVariant &value) {
                // Makes the value visible in the message: "not saved" proves that the text
                // callback got an invalid value.
                return value.isValid() ? QStringLiteral("saved") : QStringLiteral("not saved");
            },
            c.requireSuccess);
        AsyncSequencer sequencer({save, plainStep("laser1:save")});
        FinishedLog log(&sequencer);
        sequencer.start();
        EXPECT_EQ(save->requestId(), 0u);
        // Rows that go on cannot be checked this early, because their run ends only after
        // laser1:save has been answered.
        if (!c.goesOn) {
            // Decided before start() returned.
            ASSERT_EQ(log.runs.size(), 1u);
        }
        ASSERT_TRUE(log.waitForRuns(1));
        ASSERT_TRUE(roundTrip());
        ASSERT_EQ(log.runs.size(), 1u);
        EXPECT_EQ(log.runs[0].ok, c.goesOn);
        EXPECT_EQ(log.runs[0].msg, QStringLiteral("\nnot saved"));
        // The handler runs as for a failed response, with no output.
        ASSERT_EQ(outputs.size(), c.requireSuccess || !c.handler ? 0u : 1u);
        // Filled just for the two "handler decides" rows; with requireSuccess the handler is
        // skipped even though it would answer true.
        if (!outputs.empty()) {
            EXPECT_TRUE(outputs[0].isEmpty());
        }
        // The path laser1:config:save is missing from both lists, which confirms that the step
        // itself sent nothing.
        EXPECT_EQ(executedPaths(before),
                  c.goesOn ? std::vector<std::string>{"laser1:save"} : std::vector<std::string>{});
    }
}
