// Commands against the scripted controller: asynchronous executions with
// arguments, input data and output routed to the requester by request id and
// sender, synchronous executions, refused executions, argument declarations,
// binding by signature and widget states.

#include "nexaltestsupport.h"

#include <MelixNexal/nexalcommand.h>
#include <MelixNexal/nexalevent.h>
#include <MelixNexal/nexalsystem.h>
#include <MelixNexal/nexalvoidresult.h>

#include <QDate>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "devicetest.h"
#include "melixtest/controllerwaits.h"
#include "testpeer/scriptedcontroller.h"

using namespace melix;
using namespace std::chrono_literals;
using nexaltest::LogCapture;
using testpeer::Reply;
using testpeer::ScriptedController;
using testpeer::Verb;

namespace {

// One delivery of a response signal.
struct Response
{
    // One of "received", "toSender" or "byReqId", as set by ResponseLog. The sender is filled only
    // for "toSender" and the id only for "byReqId"; elsewhere they stay null and 0.
    QString signal;
    QVariant value;
    NexalRequestError error;
    const QObject *sender = nullptr;
    NexalRequestId id = 0;
    QByteArray output; // responseOutput() while the signal ran
};

// Records every response signal of a command in order.
class ResponseLog
{
public:
    // The connections hang on m_context, so they end with the log and a command that lives longer
    // does not call into a destroyed one.
    explicit ResponseLog(NexalCommand *command)
    {
        QObject::connect(command, &NexalCommand::responseReceived, &m_context,
                         [this, command](const QVariant &v, const NexalRequestError &e) {
                             // The output is copied while the signal runs, because the command
                             // drops it once the response has been delivered.
                             entries.push_back({QStringLiteral("received"), v, e, nullptr, 0,
                                                command->responseOutput()});
                         });
        QObject::connect(command, &NexalCommand::responseToSender, &m_context,
                         [this, command](const QVariant &v, const NexalRequestError &e,
                                         const QObject *s) {
                             entries.push_back(
                                 {QStringLiteral("toSender"), v, e, s, 0, command->responseOutput()});
                         });
        QObject::connect(command, &NexalCommand::responseByReqId, &m_context,
                         [this, command](const QVariant &v, const NexalRequestError &e,
                                         NexalRequestId id) {
                             entries.push_back(
                                 {QStringLiteral("byReqId"), v, e, nullptr, id, command->responseOutput()});
                         });
    }

    // Returns copies, so the result stays valid when later responses make the entries grow.
    std::vector<Response> of(const QString &signal) const
    {
        std::vector<Response> found;
        for (const Response &r : entries) {
            if (r.signal == signal)
                found.push_back(r);
        }
        return found;
    }
    // The pointer leads into the entries and may dangle after the next recorded response. Use it
    // before the event loop runs again. Null means that no response with this id has come.
    const Response *byId(NexalRequestId id) const
    {
        for (const Response &r : entries) {
            if (r.signal == QLatin1String("byReqId") && r.id == id)
                return &r;
        }
        return nullptr;
    }
    // Counts "byReqId" because it is sent with or without an asker and comes last. When the wait
    // ends, the other signals of that response have been recorded as well. The count covers
    // everything since the log was made, not since the call.
    bool waitForIds(int count) const
    {
        return nexaltest::waitFor([&] { return static_cast<int>(of(QStringLiteral("byReqId")).size()) >= count; });
    }

    std::vector<Response> entries;

private:
    // Declared after the entries and so destroyed before them: the connections are cut while the
    // vector still exists.
    QObject m_context;
};

class CommandTest : public nexaltest::DeviceTest
{
protected:
    // The command belongs to the system's tree. After the tree is rebuilt or the system deleted,
    // the pointer is stale and must be looked up again.
    NexalCommand *command(const char *path) const
    {
        return find<NexalCommand>(QString::fromLatin1(path));
    }
};

} // namespace

// Three executions are under way at once, each with its own shape: one string with an asker, a
// list with an asker, and no arguments without an asker. Mixed up ids, askers or outputs would
// show in the separate logs.
TEST_F(CommandTest, ResultsArgumentsAndOutputReachTheirRequesterByIdAndSender)
{
    ASSERT_TRUE(connectSystem());
    NexalCommand *save = command("laser1:config:save");
    NexalCommand *markAsRead = command("system-messages:mark-as-read");
    NexalCommand *errorLog = command("error-log");
    ASSERT_TRUE(save && markAsRead && errorLog);
    // Results are set as the text the controller sends. "0" arrives as the integer 0, whereas a
    // string would need its own quotes.
    peer->setCommandResult("laser1:config:save", "0");
    peer->setCommandResult("system-messages:mark-as-read", "3");
    peer->setCommandOutput("error-log", {"first line", "second line"});

    ResponseLog saveLog(save);
    ResponseLog markLog(markAsRead);
    ResponseLog errorLogLog(errorLog);
    QObject askerA;
    QObject askerB;

    // A single value need not be wrapped in a list; the list form used for the next command does
    // the same for one argument.
    const NexalRequestId saveId =
        save->exec(QVariant(QStringLiteral("conf a")), QByteArray(), &askerA);
    const NexalRequestId markId = markAsRead->exec(QVariantList{7}, QByteArray(), &askerB);
    const NexalRequestId logId = errorLog->exec();
    // Zero is what exec() returns when nothing was sent, so it cannot serve as the id of a running
    // request.
    ASSERT_NE(saveId, 0u);
    ASSERT_NE(markId, 0u);
    ASSERT_NE(logId, 0u);
    EXPECT_TRUE(saveId != markId && markId != logId);

    ASSERT_TRUE(saveLog.waitForIds(1));
    ASSERT_TRUE(markLog.waitForIds(1));
    ASSERT_TRUE(errorLogLog.waitForIds(1));

    // A string argument is quoted on the line, so the blank in "conf a" does not split it in two,
    // while the number 7 goes out bare.
    EXPECT_TRUE(melixtest::waitForReceived(*peer, testpeer::Line::Command,
                                           "(exec 'laser1:config:save \"conf a\")\n"));
    EXPECT_TRUE(melixtest::waitForReceived(*peer, testpeer::Line::Command,
                                           "(exec 'system-messages:mark-as-read 7)\n"));

    // Each result goes to its own asker, tagged with its own id, in the order
    // received, to sender, by id.
    ASSERT_EQ(saveLog.entries.size(), 3u);
    EXPECT_EQ(saveLog.entries[0].signal, QStringLiteral("received"));
    EXPECT_EQ(saveLog.entries[1].signal, QStringLiteral("toSender"));
    EXPECT_EQ(saveLog.entries[1].sender, &askerA);
    EXPECT_EQ(saveLog.entries[2].signal, QStringLiteral("byReqId"));
    EXPECT_EQ(saveLog.entries[2].id, saveId);
    for (const Response &r : saveLog.entries) {
        EXPECT_EQ(r.value, QVariant(0));
        EXPECT_EQ(r.error.code(), 0);
    }

    ASSERT_EQ(markLog.entries.size(), 3u);
    EXPECT_EQ(markLog.entries[1].sender, &askerB);
    EXPECT_EQ(markLog.entries[2].id, markId);
    EXPECT_EQ(markLog.entries[2].value, QVariant(3));

    // Called from plain code: no asker, so no responseToSender.
    EXPECT_TRUE(errorLogLog.of(QStringLiteral("toSender")).empty());
    const Response *logResult = errorLogLog.byId(logId);
    ASSERT_NE(logResult, nullptr);
    EXPECT_TRUE(isNexalVoidResult(logResult->value));
    EXPECT_TRUE(logResult->value.isValid());
    // indexOf() gives -1 for a missing text. A first position of at least 0 and a second one
    // beyond it prove that both lines came, in order.
    const int first = logResult->output.indexOf("first line");
    const int second = logResult->output.indexOf("second line");
    EXPECT_GE(first, 0) << logResult->output.toStdString();
    EXPECT_GT(second, first);
    // Every one of the three signals sees the output; afterwards it is gone.
    EXPECT_EQ(errorLogLog.of(QStringLiteral("received")).front().output, logResult->output);
    EXPECT_TRUE(errorLog->responseOutput().isEmpty());
    // The save command printed nothing, so the lines of the error log must not turn up with its
    // response.
    EXPECT_TRUE(saveLog.entries[2].output.isEmpty());
}

TEST_F(CommandTest, InputDataTravelsWithTheExecution)
{
    ASSERT_TRUE(connectSystem());
    NexalCommand *import = command("laser1:config:import");
    ASSERT_NE(import, nullptr);
    ResponseLog responses(import);

    // Thirteen bytes with a zero, a 0xff, a line feed and a '#' among them. The length is explicit
    // because the zero would otherwise end the array after "laser".
    QByteArray bytes("laser\0conf\xff\n#", 13);
    const NexalRequestId id = import->exec(QVariant(QStringLiteral("n1")), bytes);
    // The caller's array may change at once: the command keeps its own copy.
    bytes.fill('x');
    ASSERT_NE(id, 0u);
    // An empty but not null array is input data of zero bytes.
    const NexalRequestId emptyId = import->exec(QVariant(QStringLiteral("n2")), QByteArray(""));
    ASSERT_NE(emptyId, 0u);
    ASSERT_TRUE(responses.waitForIds(2));

    // The controller keeps its own record of executions, so the test waits for that as well as for
    // the responses before comparing.
    ASSERT_TRUE(melixtest::waitForExecutions(*peer, 2));
    const std::vector<testpeer::Execution> executions = peer->executions();
    ASSERT_EQ(executions.size(), 2u);
    EXPECT_EQ(executions[0].path, "laser1:config:import");
    // Argument tokens are kept as they came over the line, quotes included, while the input below
    // is compared as raw bytes.
    EXPECT_EQ(executions[0].argumentTokens, std::vector<std::string>{"\"n1\""});
    EXPECT_EQ(executions[0].input, std::string("laser\0conf\xff\n#", 13));
    EXPECT_EQ(executions[1].input, std::string());
    EXPECT_EQ(responses.byId(id)->error.code(), 0);
    EXPECT_EQ(responses.byId(emptyId)->error.code(), 0);
}

// The SDK reads the input of a queued execution when it sends it. A system
// that is deleted, or whose tree is rebuilt, sends what is queued before it
// goes on, after the command object is gone; the input must still be there,
// intact.
TEST_F(CommandTest, InputOfAQueuedExecutionOutlivesTheCommand)
{
    // Large enough to be handed back to the operating system when freed.
    QByteArray input(4 * 1024 * 1024, '\0');
    // The pattern repeats every 23 bytes, from 'a' to 'w'. As 4096 leaves a remainder of 2 when
    // divided by 23, neighbouring pages start with different letters, and a shifted or swapped
    // block does not compare equal.
    for (int i = 0; i < input.size(); ++i)
        input[i] = static_cast<char>('a' + i % 23);

    // Deleting the system has to come last: the loop uses the system at the start of each pass,
    // and nothing creates it again.
    const std::vector<std::pair<const char *, std::function<void()>>> endings = {
        {"tree rebuilt", [this] { ASSERT_TRUE(system->buildTreeFromXml(nexaltest::testDeviceXml())); }},
        {"system deleted", [this] { system.reset(); }},
    };
    for (const auto &ending : endings) {
        SCOPED_TRACE(ending.first);
        // The first ending keeps the system object but may leave it disconnected, so the
        // connection is made again only if needed.
        if (!system->isConnected()) {
            ASSERT_TRUE(connectSystem());
        }
        peer->clearTraffic();
        // Taken after clearTraffic(), so the counts below hold whether or not that call also drops
        // the recorded executions.
        const std::size_t before = peer->executions().size();
        NexalCommand *store = command("laser1:dl:store");
        NexalCommand *import = command("laser1:config:import");
        ASSERT_NE(store, nullptr);
        ASSERT_NE(import, nullptr);
        // Keeps the command line busy, so that the import waits in the queue.
        peer->script(Verb::Exec, "laser1:dl:store", Reply::normal().after(300ms), 1);
        ASSERT_NE(store->exec(), 0u);
        // The store must be on the line before the import is issued. Only then is the controller
        // busy with its 300 ms answer while the import is still queued, which is the state the
        // ending has to meet.
        ASSERT_TRUE(receivedOn(testpeer::Line::Command, "(exec 'laser1:dl:store"));
        ASSERT_NE(import->exec(QVariant(QStringLiteral("big")), input), 0u);

        ending.second();

        // Two more than before: the store at index "before" and the import right after it. The
        // import arriving at all shows that the queue was sent and not dropped.
        ASSERT_TRUE(melixtest::waitForExecutions(*peer, before + 2));
        const std::vector<testpeer::Execution> executions = peer->executions();
        ASSERT_EQ(executions.size(), before + 2);
        EXPECT_EQ(executions[before + 1].path, "laser1:config:import");
        // Compared inside EXPECT_TRUE so that a mismatch does not print 4 MiB of data twice.
        EXPECT_TRUE(executions[before + 1].input == input.toStdString());
    }
}

TEST_F(CommandTest, RefusedExecutionsCarryTheDevicesCodeAndText)
{
    ASSERT_TRUE(connectSystem());
    NexalCommand *load = command("laser1:config:load");
    ASSERT_NE(load, nullptr);
    // The reply is scripted for one execution only.
    peer->script(Verb::Exec, "laser1:config:load", Reply::error(-16, "device access error"), 1);
    ResponseLog responses(load);
    QObject asker;

    const NexalRequestId id = load->exec(QVariantList{QStringLiteral("x")}, QByteArray(), &asker);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(responses.waitForIds(1));
    ASSERT_EQ(responses.entries.size(), 3u);
    // A refusal travels the same three ways as a result. The value is invalid in each of them, so
    // a receiver can tell it from a real 0.
    for (const Response &r : responses.entries) {
        EXPECT_FALSE(r.value.isValid()) << r.signal.toStdString();
        EXPECT_EQ(r.error.code(), -16);
        EXPECT_EQ(r.error.text(), QStringLiteral("device access error"));
    }
    EXPECT_EQ(responses.entries[1].sender, &asker);
    EXPECT_EQ(responses.entries[2].id, id);

    // The controller itself refuses a command above the user level.
    NexalCommand *setIp = command("net-conf:set-ip");
    ASSERT_NE(setIp, nullptr);
    NexalRequestError error;
    const QVariant result =
        setIp->synchronousExec(QVariantList{QStringLiteral("10.0.0.2"), QStringLiteral("255.0.0.0")}, &error);
    EXPECT_FALSE(result.isValid());
    EXPECT_EQ(error.code(), testpeer::errors::kNotExecutable);
    EXPECT_EQ(error.text(), QStringLiteral("command not executable"));
    // A refused synchronous execution is logged at Info level besides filling the caller's error.
    // The details hold the same code, -12, and the same text.
    const auto records = log.handler->withText(QStringLiteral("Request error for 'net-conf:set-ip'"),
                                               LogMessage::Info);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.front().details(),
              QStringLiteral("ErrorCode:-12 ErrorMessage:command not executable"));
}

TEST_F(CommandTest, SynchronousExecutionsReturnTheResult)
{
    ASSERT_TRUE(connectSystem());
    peer->setCommandResult("system-summary", "\"all fine\"");
    peer->setCommandResult("system-messages:mark-as-read", "5");

    // Filled with a code no success would produce, so that any write to it shows. Callers
    // therefore cannot read the outcome from an error object they have used before; they must
    // start with a fresh one.
    NexalRequestError untouched(42, QStringLiteral("untouched"));
    EXPECT_EQ(command("system-summary")->synchronousExec(QVariant(), &untouched),
              QVariant(QStringLiteral("all fine")));
    // Success leaves the error alone.
    EXPECT_EQ(untouched.code(), 42);

    EXPECT_EQ(command("system-messages:mark-as-read")->synchronousExec(QVariant(11)), QVariant(5));
    // A command without return value gives the void marker, a valid value.
    const QVariant stored = command("laser1:dl:store")->synchronousExec(QVariantList());
    // Validity is how a caller tells success from refusal, so a command that returns nothing still
    // needs a valid value, different from the invalid one of a failure.
    EXPECT_TRUE(stored.isValid());
    EXPECT_TRUE(isNexalVoidResult(stored));
    EXPECT_EQ(stored, nexalVoidResult());

    ASSERT_TRUE(melixtest::waitForExecutions(*peer, 3));
    const std::vector<testpeer::Execution> executions = peer->executions();
    // The executions are recorded in the order of the calls: index 0 is the summary, 1 the message
    // and 2 the store.
    EXPECT_EQ(executions[1].argumentTokens, std::vector<std::string>{"11"});
    EXPECT_TRUE(executions[2].argumentTokens.empty());
}

TEST_F(CommandTest, SynchronousExecutionWithInputSendsItAndLeavesTheOutputAlone)
{
    ASSERT_TRUE(connectSystem());
    NexalCommand *import = command("laser1:config:import");
    const QByteArray input("abc\0def", 7);
    QByteArray output;
    NexalRequestError error(1, QStringLiteral("before"));
    // Input and output are passed as pointers, and null means none. Here the pointer for the
    // complete flag is null, which is what makes the command size the empty output array itself.
    const QVariant result = import->synchronousExecInOut(QVariantList{QStringLiteral("n")}, &input,
                                                         &output, nullptr, &error);
    EXPECT_EQ(result, QVariant(0));
    EXPECT_EQ(error.code(), 1); // untouched on success
    // Without output-complete pointer an empty output array is sized first.
    EXPECT_EQ(output.size(), 10240);
    ASSERT_TRUE(melixtest::waitForExecutions(*peer, 1));
    EXPECT_EQ(peer->executions().front().input, std::string("abc\0def", 7));

    QByteArray kept("kept");
    // Starts as false so that the true checked below must have been set by the call.
    bool complete = false;
    EXPECT_EQ(import->synchronousExecInOut(QVariantList{QStringLiteral("m")}, nullptr, &kept, &complete,
                                           nullptr),
              QVariant(0));
    // The array was not empty and the command printed nothing, so it is neither resized nor
    // cleared.
    EXPECT_EQ(kept, QByteArray("kept"));
    EXPECT_TRUE(complete);
}

TEST_F(CommandTest, ArgumentsThatCannotBeConvertedAreReportedAndNothingIsSent)
{
    ASSERT_TRUE(connectSystem());
    NexalCommand *save = command("laser1:config:save");
    ResponseLog responses(save);

    // Reported to the asker even when there is none.
    EXPECT_EQ(save->exec(QVariant(QDate(2024, 1, 2))), 0u);
    ASSERT_EQ(responses.entries.size(), 1u);
    const Response &r = responses.entries.front();
    // Only the sender form is used: there is no request, so there is no id to report under.
    EXPECT_EQ(r.signal, QStringLiteral("toSender"));
    EXPECT_FALSE(r.value.isValid());
    EXPECT_EQ(r.error.code(), -10000);
    EXPECT_EQ(r.error.text(), QStringLiteral("Cannot handle arguments for command execution"));
    EXPECT_EQ(r.sender, nullptr);
    EXPECT_EQ(log.handler
                  ->withText(QStringLiteral("Cannot handle arguments for command execution for "
                                            "'laser1:config:save'"),
                             LogMessage::Error)
                  .size(),
              1u);

    NexalRequestError syncError;
    EXPECT_FALSE(save->synchronousExec(QVariantList{QVariant(QDate(2024, 1, 2))}, &syncError).isValid());
    // The synchronous calls give a shorter error text than exec(). The log record, in contrast,
    // names the kind of call and the command, which tells the three paths apart.
    EXPECT_EQ(syncError, NexalRequestError(-10000, QStringLiteral("Cannot handle arguments")));
    EXPECT_EQ(log.handler
                  ->withText(QStringLiteral("Cannot handle arguments for synchronous command "
                                            "execution for 'laser1:config:save'"))
                  .size(),
              1u);

    NexalRequestError inOutError;
    EXPECT_FALSE(save->synchronousExecInOut(QVariantList{QVariant(QDate(2024, 1, 2))}, nullptr,
                                            nullptr, nullptr, &inOutError)
                     .isValid());
    EXPECT_EQ(inOutError.code(), -10000);
    EXPECT_EQ(log.handler
                  ->withText(QStringLiteral("Cannot handle arguments for synchronous command execution "
                                            "(with in/out data) for 'laser1:config:save'"))
                  .size(),
              1u);

    // A round trip makes sure that anything sent earlier has reached the controller. Without it
    // the list could be empty merely because the check came too soon.
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_TRUE(peer->executions().empty());
}

TEST(Command, WithoutSdkRequestTheAskerHearsOfTheFailure)
{
    LogCapture log;
    // Built with null pointers, without a controller or a system. The arguments can be converted
    // here, so the failure comes from the missing SDK request and has a text of its own.
    NexalCommand orphan(nullptr, nullptr, QStringLiteral("orphan"));
    QObject asker;
    ResponseLog responses(&orphan);
    EXPECT_EQ(orphan.exec(QVariantList{1}, QByteArray("in"), &asker), 0u);
    ASSERT_EQ(responses.entries.size(), 1u);
    EXPECT_EQ(responses.entries.front().signal, QStringLiteral("toSender"));
    EXPECT_EQ(responses.entries.front().error,
              NexalRequestError(-10000, QStringLiteral("Error in command execution")));
    EXPECT_EQ(responses.entries.front().sender, &asker);
    EXPECT_EQ(log.handler->withText(QStringLiteral("Error in command execution for 'orphan'"),
                                    LogMessage::Error)
                  .size(),
              1u);
    // Without a system the command is not bound to anything.
    QSignalSpy states(&orphan, &NexalCommand::stateChanged);
    // Emits at once, which is why the spy is read without waiting.
    orphan.emitCurrentState();
    ASSERT_EQ(states.size(), 1);
    EXPECT_EQ(states.at(0).at(0).value<MelixObjectCommandStates::State>(),
              MelixObjectCommandStates::IntegrationFailed);
}

TEST_F(CommandTest, AWidgetSignalExecutesWithTheWidgetAsAsker)
{
    ASSERT_TRUE(connectSystem());
    NexalCommand *store = command("laser1:dl:store");
    QObject button;
    // The signal carries a QString, so the executed command would show an argument if the signal's
    // own were passed along.
    ASSERT_TRUE(store->connectToObject(&button, SIGNAL(objectNameChanged(QString))));
    ResponseLog responses(store);

    button.setObjectName(QStringLiteral("store button")); // emits the signal
    ASSERT_TRUE(responses.waitForIds(1));
    ASSERT_EQ(responses.of(QStringLiteral("toSender")).size(), 1u);
    EXPECT_EQ(responses.of(QStringLiteral("toSender")).front().sender, &button);
    // The widget's signal argument is not passed on: no arguments.
    ASSERT_TRUE(melixtest::waitForExecutions(*peer, 1));
    EXPECT_TRUE(peer->executions().front().argumentTokens.empty());

    ASSERT_TRUE(store->disconnectFromObject(&button, SIGNAL(objectNameChanged(QString))));
    // The name has to differ from the one before, because Qt emits objectNameChanged only for a
    // real change.
    button.setObjectName(QStringLiteral("again"));
    // Gives an execution that was wrongly sent the time to arrive before the count is checked.
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_EQ(peer->executions().size(), 1u);
}

TEST_F(CommandTest, AnAskerDeletedBeforeTheResultIsNotAddressed)
{
    ASSERT_TRUE(connectSystem());
    NexalCommand *store = command("laser1:dl:store");
    // The delay keeps the answer away until the asker has been deleted.
    peer->script(Verb::Exec, "laser1:dl:store", Reply::normal().after(200ms), 1);
    ResponseLog responses(store);
    auto *asker = new QObject();
    const NexalRequestId id = store->exec(QVariant(), QByteArray(), asker);
    ASSERT_NE(id, 0u);
    delete asker;
    ASSERT_TRUE(responses.waitForIds(1));
    // The response still goes out by id. Only the form that would carry a pointer to the deleted
    // asker is left out.
    EXPECT_NE(responses.byId(id), nullptr);
    EXPECT_TRUE(responses.of(QStringLiteral("toSender")).empty());
}

TEST_F(CommandTest, ResultsOfOtherRequestTypesAreRefused)
{
    NexalCommand *store = command("laser1:dl:store");
    QSignalSpy received(store, &NexalCommand::responseReceived);
    // The event is handed to the command directly, so no connection is needed. Its type is GET,
    // which a command never asks for.
    NexalEvent event(store, NexalRequestType::GET, 5, NexalRequestError(), QVariant(1), QDateTime(),
                     QByteArray());
    store->_handleNexalEvent(&event);
    EXPECT_TRUE(received.isEmpty());
    // The wrong type is recorded as an internal fatal error and the call returns; the program goes
    // on and no response signal is sent.
    const auto records = log.handler->withText(
        QStringLiteral("AssertCondition='!\"request_type != NexalRequestType::CMD_EXEC\"'"),
        LogMessage::FatalError);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records.front().isInternal());
}

TEST_F(CommandTest, AWarningResultCarriesTheValueAndTheWarning)
{
    NexalCommand *markAsRead = command("system-messages:mark-as-read");
    ResponseLog responses(markAsRead);
    // A positive code is a warning: the value is valid and has to be delivered with it. Compare
    // the refusal with -16, where the value is missing.
    const NexalRequestError clipped(2, QStringLiteral("parameter clipped to nearest limit"));
    NexalEvent event(markAsRead, NexalRequestType::CMD_EXEC, 9, clipped, QVariant(4), QDateTime(),
                     QByteArray("note\n"));
    markAsRead->_handleNexalEvent(&event);
    // Nobody asked: received and by id only.
    ASSERT_EQ(responses.entries.size(), 2u);
    for (const Response &r : responses.entries) {
        EXPECT_EQ(r.value, QVariant(4)) << r.signal.toStdString();
        EXPECT_EQ(r.error, clipped);
        EXPECT_EQ(r.output, QByteArray("note\n"));
    }
    EXPECT_EQ(responses.entries[1].id, 9u);
    EXPECT_TRUE(markAsRead->responseOutput().isEmpty());
}

TEST_F(CommandTest, ArgumentDeclarationsAreReportedInOrder)
{
    NexalCommand *calibrate = command("laser1:dl:motor:calibration:set");
    ASSERT_NE(calibrate, nullptr);
    const QList<QPair<QString, int>> expected{{QStringLiteral("a"), 3},      {QStringLiteral("b"), 3},
                                              {QStringLiteral("c"), 3},      {QStringLiteral("wl-min"), 3},
                                              {QStringLiteral("wl-max"), 3}};
    // The order matters because arguments are passed by position: a caller matches the first value
    // of its list to "a" and the last to "wl-max".
    EXPECT_EQ(calibrate->getCommandArgumentsSpecification(), expected);
    EXPECT_EQ(calibrate->argumentCount(), 5);
    const QList<QPair<QString, int>> ipArguments{{QStringLiteral("ip-addr"), 4},
                                                 {QStringLiteral("net-mask"), 4}};
    EXPECT_EQ(command("net-conf:set-ip")->getCommandArgumentsSpecification(), ipArguments);
    EXPECT_TRUE(command("laser1:dl:store")->getCommandArgumentsSpecification().isEmpty());
    EXPECT_EQ(command("laser1:dl:store")->argumentCount(), 0);
    EXPECT_EQ(command("net-conf:set-ip")->execLevel(), 2);
}

TEST(Command, MoreThanFiftyDeclaredArgumentsGiveNoSpecification)
{
    LogCapture log;
    QByteArray xml = "<system name=\"wide\" version=\"1\"><module name=\"m\"><cmd name=\"many\">"
                     "<ret type=\"void\"/>";
    // Produces a0 to a50, which is 51 arguments, one more than the limit named in the test.
    for (int i = 0; i < 51; ++i)
        xml += QStringLiteral("<arg name=\"a%1\" type=\"integer\"/>").arg(i).toLatin1();
    xml += "</cmd></module></system>";
    NexalSystem system;
    ASSERT_TRUE(system.buildTreeFromXml(xml));
    // The static cast rests on the class given to the search, which limits the result to commands.
    auto *many = static_cast<NexalCommand *>(
        system.findNexalObject(QStringLiteral("many"), &NexalCommand::staticMetaObject));
    ASSERT_NE(many, nullptr);
    // The count is still right when the specification is not available. An empty specification
    // alone thus does not mean that a command takes no arguments; argumentCount() settles it.
    EXPECT_EQ(many->argumentCount(), 51);
    EXPECT_TRUE(many->getCommandArgumentsSpecification().isEmpty());
    const auto records = log.handler->withText(
        QStringLiteral("size mismatch ore size too large in getCommandArgumentsSpecification"),
        LogMessage::Error);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records.front().isInternal());
}

// ---- binding and states ----

namespace {

// A widget with the slots commands are bound to.
class CommandWidget : public QObject
{
    Q_OBJECT
public:
    QStringList calls;
    // Starts as Executable, so the Disconnected expected first in the state test cannot be a
    // leftover of the initial value.
    MelixObjectCommandStates::State lastState = MelixObjectCommandStates::Executable;

public slots:
    void showResponse(QVariant) { calls << QStringLiteral("response"); }
    void showOwnResponse(QVariant, melix::NexalRequestError, const QObject *)
    {
        calls << QStringLiteral("own");
    }
    // The number is the value of the enumeration, as in "state 1" for Disconnected.
    void showState(MelixObjectCommandStates::State state)
    {
        lastState = state;
        calls << QStringLiteral("state %1").arg(int(state));
    }
    void refresh() { calls << QStringLiteral("refresh"); }
    // No signal of a command starts with an int, so this slot is the one that cannot be bound.
    void takeInt(int) { calls << QStringLiteral("int"); }
};

} // namespace

TEST_F(CommandTest, WidgetSlotsAreBoundToTheFirstSignalTheyFit)
{
    NexalCommand *store = command("laser1:dl:store");
    CommandWidget widget;
    widget.setObjectName(QStringLiteral("w"));

    struct Case
    {
        const char *slot;
        bool bound;
        QString expectedCall; // after one response and one state change
    };
    const Case cases[] = {
        {SLOT(showResponse(QVariant)), true, QStringLiteral("response")},
        {SLOT(showOwnResponse(QVariant, melix::NexalRequestError, const QObject *)), true,
         QStringLiteral("own")},
        {SLOT(showState(MelixObjectCommandStates::State)), true, QStringLiteral("state 1")},
        // A slot without arguments fits the first signal.
        {SLOT(refresh()), true, QStringLiteral("refresh")},
        {SLOT(takeInt(int)), false, QString()},
    };
    // Each slot gets all three response forms and a state change but must be called exactly once.
    // That proves it was bound to one signal only: refresh() would fit all four and would
    // otherwise be called four times.
    for (const Case &c : cases) {
        widget.calls.clear();
        EXPECT_EQ(store->connectToObject(&widget, c.slot), c.bound) << c.slot;
        // One response in all three forms, then a state change.
        QObject asker;
        emit store->responseReceived(QVariant(1), NexalRequestError());
        emit store->responseToSender(QVariant(1), NexalRequestError(), &asker);
        emit store->responseByReqId(QVariant(1), NexalRequestError(), 77u);
        store->updateState(NexalUpdateDisconnected);
        if (c.bound) {
            EXPECT_EQ(widget.calls, QStringList{c.expectedCall}) << c.slot;
            // Without this the slot would stay bound and add its calls to those of the next case.
            EXPECT_TRUE(store->disconnectFromObject(&widget, c.slot)) << c.slot;
        } else {
            EXPECT_TRUE(widget.calls.isEmpty()) << c.slot;
        }
    }
    const auto warnings =
        log.handler->withText(QStringLiteral("Cannot connect signal/slot to NexalCommand"), LogMessage::Warning);
    // Checked before the malformed names are tried below, so this one record belongs to
    // takeInt(int).
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings.front().isInternal());
    // The leading '1' is the method code that the SLOT macro puts before a signature.
    EXPECT_EQ(warnings.front().details(),
              QStringLiteral("Object: 'w' Signal/Slot: '1takeInt(int)' NexalCommand: 'laser1:dl:store'"));
    // A member without method code is refused too.
    EXPECT_FALSE(store->connectToObject(&widget, "refresh()"));
    EXPECT_FALSE(store->disconnectFromObject(&widget, "refresh()"));
}

TEST_F(CommandTest, StatesFollowConnectionAndUserLevel)
{
    NexalCommand *store = command("laser1:dl:store");
    NexalCommand *setIp = command("net-conf:set-ip"); // maintenance level
    CommandWidget widget;
    ASSERT_TRUE(store->connectToObject(&widget, SLOT(showState(MelixObjectCommandStates::State))));

    store->emitCurrentState();
    EXPECT_EQ(widget.lastState, MelixObjectCommandStates::Disconnected);
    ASSERT_TRUE(connectSystem());
    // The state follows the connection through the event loop, so it is waited for. The call after
    // it asks for the current state directly and must agree.
    EXPECT_TRUE(nexaltest::waitFor([&] { return widget.lastState == MelixObjectCommandStates::Executable; }));
    store->emitCurrentState();
    EXPECT_EQ(widget.lastState, MelixObjectCommandStates::Executable);

    // Connected but at user level 3, the session lacks the level 2 this command requires. NoAccess
    // is therefore reported, although the store command is executable at the same moment.
    QSignalSpy ipStates(setIp, &NexalCommand::stateChanged);
    setIp->emitCurrentState();
    ASSERT_EQ(ipStates.size(), 1);
    EXPECT_EQ(ipStates.at(0).at(0).value<MelixObjectCommandStates::State>(),
              MelixObjectCommandStates::NoAccess);

    // A widget whose command was not found starts as failed.
    CommandWidget unbound;
    // Static, because there is no command object to ask. It calls the slot once with the failed
    // state, value 0, and makes no connection.
    NexalCommand::invokeInitialStateSlot(&unbound, SLOT(showState(MelixObjectCommandStates::State)));
    EXPECT_EQ(unbound.calls, QStringList{QStringLiteral("state 0")});
    // A slot that does not take a state, or a signal in place of a slot, is passed over silently,
    // so the count stays at the one call from before.
    NexalCommand::invokeInitialStateSlot(&unbound, SLOT(takeInt(int)));
    NexalCommand::invokeInitialStateSlot(&unbound, SIGNAL(destroyed()));
    EXPECT_EQ(unbound.calls.size(), 1);
}

#include "nexalcommand_test.moc"
