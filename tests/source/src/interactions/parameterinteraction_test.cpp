// Parameter steps against the scripted controller: a read step hands every
// value to its callback, which decides; a read that cannot be sent stops the
// run; a write step goes on at once and never stops the run.

#include "sequencerdevicetest.h"

#include <MelixNexal/nexalrequesterror.h>
#include <MelixNexal/nexalrequesttype.h>

#include <functional>

using sequencertest::FinishedLog;
using sequencertest::SequencerDeviceTest;
using sequencertest::waitFor;
using testpeer::Reply;
using testpeer::Verb;

namespace {

// The tests run read and write steps, some in an AsyncSequencer and some alone. Read steps mostly
// get a recordingCallback, which stores each delivery in a vector of the test and returns a fixed
// answer, so the outcome can be compared with that answer. Where the moment of delivery matters,
// the test emits valueChanged itself instead of waiting for the controller.
class ParameterStepTest : public SequencerDeviceTest
{
};

// Holds copies, because the callback gets references and the checks run after it has returned. The
// write test uses it for errors as well.
struct Delivery
{
    QVariant value;
    QDateTime timestamp;
    melix::NexalRequestError error;
    melix::NexalParameterRequestType requestType;
};

// A callback that records what it gets and answers `answer`.
ParameterGetInteraction::ValueCallback recordingCallback(std::vector<Delivery> &deliveries, bool answer)
{
    // Refers to the caller's vector, which must therefore live as long as the callback can be
    // called; the answer is copied.
    return [&deliveries, answer](const QVariant &value, const QDateTime &timestamp,
                                 const melix::NexalRequestError &error,
                                 const melix::NexalParameterRequestType &type) {
        deliveries.push_back({value, timestamp, error, type});
        return answer;
    };
}

} // namespace

TEST_F(ParameterStepTest, TheCallbackJudgesTheValueOfTheQuery)
{
    struct Case
    {
        const char *name;
        bool readError;
        // Serves as the callback's answer and as the expected result of the run, because the
        // callback alone decides.
        bool answer;
    };
    const std::vector<Case> cases = {
        {"value, go on", false, true},
        {"value, stop", false, false},
        {"read error, the callback sees it", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set as text on the controller, but expected back as the number 85.5.
        peer->setValue("laser1:dl:cc:current-set", "85.5");
        if (c.readError)
            peer->script(Verb::ParamRef, "laser1:dl:cc:current-set",
                         Reply::error(-10, "parameter not readable"), 1);
        const std::size_t before = peer->executions().size();
        std::vector<Delivery> deliveries;
        auto *get = new ParameterGetInteraction(parameter("laser1:dl:cc:current-set"),
                                                recordingCallback(deliveries, c.answer));
        AsyncSequencer sequencer({get, plainStep("laser1:save")});
        FinishedLog log(&sequencer);
        sequencer.start();
        ASSERT_TRUE(log.waitForRuns(1));
        ASSERT_TRUE(roundTrip());

        ASSERT_EQ(log.runs.size(), 1u);
        EXPECT_EQ(log.runs[0].ok, c.answer);
        // A read step adds no text to the message, even when it stops the run.
        EXPECT_TRUE(log.runs[0].msg.isEmpty());
        ASSERT_EQ(deliveries.size(), 1u);
        EXPECT_EQ(deliveries[0].requestType, melix::NexalParameterRequestType::GET);
        if (c.readError) {
            EXPECT_EQ(deliveries[0].error.code(), -10);
        } else {
            EXPECT_EQ(deliveries[0].error.code(), 0);
            EXPECT_DOUBLE_EQ(deliveries[0].value.toDouble(), 85.5);
        }
        EXPECT_EQ(executedPaths(before),
                  c.answer ? std::vector<std::string>{"laser1:save"} : std::vector<std::string>{});
    }
}

TEST_F(ParameterStepTest, AQueryThatCannotBeSentStopsTheRun)
{
    // A parameter without a device object: the device layer sends nothing and
    // no value will ever come.
    melix::NexalIntParameter orphan(nullptr, nullptr, QStringLiteral("orphan"));
    std::vector<Delivery> deliveries;
    // The callback would answer true, so a run that stops cannot have been stopped by it.
    auto *get = new ParameterGetInteraction(&orphan, recordingCallback(deliveries, true));
    AsyncSequencer sequencer({get, plainStep("laser1:save")});
    FinishedLog log(&sequencer);
    sequencer.start();

    // Checked without waiting: the run has to be over when start() returns.
    ASSERT_EQ(log.runs.size(), 1u);
    EXPECT_FALSE(log.runs[0].ok);
    EXPECT_TRUE(log.runs[0].msg.isEmpty());
    ASSERT_TRUE(roundTrip());
    EXPECT_TRUE(deliveries.empty());
    EXPECT_TRUE(peer->executions().empty());
}

// The callback judges the value as it is delivered; the step ends once that
// delivery is over: what follows it may open dialogs, which must not run
// inside the delivery.
TEST_F(ParameterStepTest, TheStepEndsAfterTheDeliveryOfTheValue)
{
    melix::ActualNexalParameter *label = parameter("laser1:label");
    std::vector<Delivery> deliveries;
    // Used without a sequencer, so that the step's own finished signal can be watched.
    ParameterGetInteraction get(label, recordingCallback(deliveries, false));
    QSignalSpy finished(&get, &NexalObjectInteraction::finished);
    get.start();
    // Emitting by hand calls the connected slots before emit returns. No event loop has run since
    // start(), so this value comes ahead of the answer to the step's own query.
    emit label->valueChanged(QVariant(QStringLiteral("x")), QDateTime::currentDateTime(), melix::NexalRequestError(),
                             melix::NexalParameterRequestType::GET);
    EXPECT_EQ(deliveries.size(), 1u);
    EXPECT_TRUE(finished.isEmpty());
    ASSERT_TRUE(waitFor([&] { return !finished.isEmpty(); }));
    // The second argument of finished carries the callback's answer, here false.
    EXPECT_FALSE(finished.first().at(1).toBool());
    ASSERT_TRUE(roundTrip());
}

// Neither the constructor nor start() rejects the empty callback; the error appears when a value
// is delivered.
TEST_F(ParameterStepTest, AnEmptyCallbackIsAnError)
{
    melix::ActualNexalParameter *label = parameter("laser1:label");
    ParameterGetInteraction get(label, nullptr);
    get.start();
    // The direct emit lets the exception travel back to this caller. Thrown from a delivery in the
    // event loop, it would not pass through the EXPECT_THROW below.
    const auto deliver = [&] {
        emit label->valueChanged(QVariant(QStringLiteral("x")), QDateTime::currentDateTime(),
                                 melix::NexalRequestError(), melix::NexalParameterRequestType::GET);
    };
    EXPECT_THROW(deliver(), std::bad_function_call);
}

TEST_F(ParameterStepTest, AWriteGoesOnAtOnceAndAFailedWriteNeverStops)
{
    // The controller refuses the first write; the second cannot even be
    // converted. Neither stops the run, which ends inside start().
    peer->script(Verb::ParamSet, "laser1:dl:cc:current-set", Reply::error(-13, "invalid value"), 1);
    auto *refused = new ParameterSetInteraction(parameter("laser1:dl:cc:current-set"), 120.0);
    auto *unconvertible =
        new ParameterSetInteraction(parameter("laser1:dl:cc:current-set"), QStringLiteral("much"));
    // Writes to another parameter, so its arrival at the controller shows that the run got past
    // both failing steps.
    auto *accepted = new ParameterSetInteraction(parameter("laser1:scan:amplitude"), 2);
    std::vector<Delivery> errors;
    QObject context;
    // Connected before start() so that no error is missed. valueChanged is overloaded, hence the
    // qOverload.
    QObject::connect(parameter("laser1:dl:cc:current-set"),
                     qOverload<QVariant, QDateTime, melix::NexalRequestError,
                               melix::NexalParameterRequestType>(&melix::NexalParameter::valueChanged),
                     &context,
                     [&](const QVariant &v, const QDateTime &t, const melix::NexalRequestError &e,
                         melix::NexalParameterRequestType type) {
                         // Keeps failures only: a report with code 0 is dropped, the refusal with
                         // -13 is stored.
                         if (e.code() < 0)
                             errors.push_back({v, t, e, type});
                     });

    AsyncSequencer sequencer({refused, unconvertible, accepted});
    FinishedLog log(&sequencer);
    sequencer.start();
    // No wait comes before this check, so the run must have ended before the controller's refusal
    // could be processed.
    ASSERT_EQ(log.runs.size(), 1u);
    EXPECT_TRUE(log.runs[0].ok);
    EXPECT_TRUE(log.runs[0].msg.isEmpty());

    ASSERT_TRUE(receivedOnCommandLine("(param-set! 'laser1:scan:amplitude 2"));
    // Needs no wait of its own: this write was sent before the one to laser1:scan:amplitude, which
    // has already arrived on the same command line.
    EXPECT_NE(peer->received(testpeer::Line::Command).find("(param-set! 'laser1:dl:cc:current-set 120"),
              std::string::npos);
    // The refusal takes the parameter's own error path.
    ASSERT_TRUE(waitFor([&] { return !errors.empty(); }));
    EXPECT_EQ(errors[0].error.code(), -13);
    EXPECT_EQ(errors[0].requestType, melix::NexalParameterRequestType::SET);
    // The late refusal must not make the finished sequencer report a second run.
    EXPECT_EQ(log.runs.size(), 1u);
}
