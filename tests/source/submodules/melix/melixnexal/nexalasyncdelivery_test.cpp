// Reads that never make the GUI thread wait (a parameter's readAsync and the
// user level read of a connect), and deliveries of device signals that
// survive their receivers deleting the system.

#include "devicetest.h"
#include "testpeer/deadline.h"

#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalsystem.h>

#include "testpeer/scriptedcontroller.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

using testpeer::Line;
using testpeer::Reply;
using testpeer::Verb;
using namespace std::chrono_literals;

// Counts the passes of the event loop while it lives.
class LoopPasses
{
public:
    LoopPasses()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { ++count; });
        m_timer.start();
    }
    int count = 0;

private:
    QTimer m_timer;
};

// One readAsync outcome.
struct ReadOutcome
{
    int calls = 0;
    QVariant value;
    melix::NexalRequestError error;
};

class AsyncDelivery : public nexaltest::DeviceTest
{
protected:
    void read(melix::ActualNexalParameter *parameter, QObject *context, ReadOutcome *outcome)
    {
        parameter->readAsync(context, [outcome](const QVariant &value, const melix::NexalRequestError &error) {
            ++outcome->calls;
            outcome->value = value;
            outcome->error = error;
        });
    }
};

TEST_F(AsyncDelivery, AReadHandsOverTheValueOnceAndTheSignalsCarryIt)
{
    ASSERT_TRUE(connectSystem());
    peer->setValue("serial-number", "\"SN-42\"");
    auto *serial = find<melix::NexalStringParameter>(QStringLiteral("serial-number"));
    ASSERT_NE(serial, nullptr);
    QSignalSpy values(serial, qOverload<QString>(&melix::NexalStringParameter::valueChanged));
    QObject context;
    ReadOutcome outcome;
    read(serial, &context, &outcome);
    // Never from inside the call.
    EXPECT_EQ(outcome.calls, 0);
    ASSERT_TRUE(nexaltest::waitFor([&] { return outcome.calls == 1; }));
    EXPECT_EQ(outcome.value.toString(), QStringLiteral("SN-42"));
    EXPECT_EQ(outcome.error.code(), 0);
    ASSERT_EQ(values.count(), 1);
    EXPECT_EQ(values.at(0).at(0).toString(), QStringLiteral("SN-42"));
}

// The controller's refusal reaches the caller, and no log record is made of
// it: the caller reports it the way its own path says.
TEST_F(AsyncDelivery, AFailedReadHandsOverTheErrorWithoutALogRecord)
{
    ASSERT_TRUE(connectSystem());
    peer->script(Verb::ParamRef, "serial-number", Reply::error(-10, "parameter not readable"), 1);
    auto *serial = find<melix::NexalStringParameter>(QStringLiteral("serial-number"));
    QObject context;
    ReadOutcome outcome;
    read(serial, &context, &outcome);
    ASSERT_TRUE(nexaltest::waitFor([&] { return outcome.calls == 1; }));
    EXPECT_EQ(outcome.error.code(), -10);
    EXPECT_FALSE(outcome.value.isValid());
    EXPECT_TRUE(log.handler->startingWith(QStringLiteral("Request error for")).empty());

    // A plain query's failure is still logged.
    peer->script(Verb::ParamRef, "serial-number", Reply::error(-10, "parameter not readable"), 1);
    QSignalSpy failed(serial, qOverload<QVariant, QDateTime, melix::NexalRequestError,
                                        melix::NexalParameterRequestType>(&melix::NexalParameter::valueChanged));
    serial->query();
    ASSERT_TRUE(nexaltest::waitFor([&] { return !failed.isEmpty(); }));
    EXPECT_EQ(log.handler->startingWith(QStringLiteral("Request error for")).size(), 1u);
}

// Not connected: the read fails, later, with the SDK's "not connected".
TEST_F(AsyncDelivery, AReadWhileDisconnectedFails)
{
    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(disconnectSystem());
    auto *serial = find<melix::NexalStringParameter>(QStringLiteral("serial-number"));
    QObject context;
    ReadOutcome outcome;
    read(serial, &context, &outcome);
    EXPECT_EQ(outcome.calls, 0);
    ASSERT_TRUE(nexaltest::waitFor([&] { return outcome.calls == 1; }));
    EXPECT_EQ(outcome.error.code(), -25);
}

// A read that the controller leaves unanswered does not hold up the event
// loop; a caller that is gone when the answer comes hears nothing.
TEST_F(AsyncDelivery, AnUnansweredReadLeavesTheEventLoopRunningAndAGoneCallerHearsNothing)
{
    ASSERT_TRUE(connectSystem());
    peer->script(Verb::ParamRef, "serial-number", Reply::normal().after(3000ms), 1);
    auto *serial = find<melix::NexalStringParameter>(QStringLiteral("serial-number"));
    auto context = std::make_unique<QObject>();
    ReadOutcome outcome;
    read(serial, context.get(), &outcome);
    ASSERT_TRUE(receivedOn(Line::Command, "(param-ref 'serial-number)"));
    LoopPasses passes;
    ASSERT_TRUE(nexaltest::waitFor([&] { return passes.count >= 10; }));
    EXPECT_EQ(outcome.calls, 0);
    context.reset();
    // The value still reaches the parameter's signals; the caller is not called.
    QSignalSpy values(serial, qOverload<QString>(&melix::NexalStringParameter::valueChanged));
    ASSERT_TRUE(values.wait(testpeer::kDeadlineMs));
    EXPECT_EQ(outcome.calls, 0);
}

// A parameter deleted while its read is under way tells the caller, later.
TEST_F(AsyncDelivery, AReadCutShortByTheParametersDeletionFails)
{
    ASSERT_TRUE(connectSystem());
    peer->script(Verb::ParamRef, "serial-number", Reply::silence(), 1);
    QObject context;
    ReadOutcome outcome;
    read(find<melix::NexalStringParameter>(QStringLiteral("serial-number")), &context, &outcome);
    ASSERT_TRUE(receivedOn(Line::Command, "(param-ref 'serial-number)"));
    system->clearTree();
    EXPECT_EQ(outcome.calls, 0);
    ASSERT_TRUE(nexaltest::waitFor([&] { return outcome.calls == 1; }));
    EXPECT_EQ(outcome.error.code(), -26);
}

// The connect reads the user level before it is announced, without waiting:
// the event loop runs while the controller takes its time, and the level is
// known when "connected" goes out.
TEST_F(AsyncDelivery, TheConnectReadsTheUserLevelBeforeItIsAnnounced)
{
    peer->script(Verb::ParamRef, "ul", Reply::normal().after(3000ms), 1);
    QSignalSpy connected(system.get(), &melix::AbstractSystem::connected);
    int levelWhenAnnounced = -2;
    QObject::connect(system.get(), &melix::AbstractSystem::connected,
                     [&] { levelWhenAnnounced = system->userLevel(); });
    ASSERT_TRUE(system->connectTcpAsync(QStringLiteral("127.0.0.1"), peer->commandPort(), peer->monitorPort()));
    ASSERT_TRUE(receivedOn(Line::Command, "(param-ref 'ul)"));
    LoopPasses passes;
    ASSERT_TRUE(nexaltest::waitFor([&] { return passes.count >= 10; }));
    EXPECT_TRUE(connected.isEmpty());
    ASSERT_TRUE(nexaltest::waitFor([&] { return !connected.isEmpty(); }, testpeer::kDeadlineMs));
    EXPECT_EQ(levelWhenAnnounced, 3);
    EXPECT_EQ(receivedCount(Line::Command, "(param-ref 'ul)"), 1);
}

// A level the connect cannot read does not hold the connect up: it is
// announced with the level unknown, which is not asked for again until the
// next connection change.
TEST_F(AsyncDelivery, AUserLevelTheConnectCannotReadLeavesItUnknown)
{
    peer->script(Verb::ParamRef, "ul", Reply::error(-10, "parameter not readable"), 1);
    ASSERT_TRUE(connectSystem());
    EXPECT_EQ(system->userLevel(), -1);
    system->updateObjectStates(2);
    EXPECT_EQ(system->userLevel(), -1);
    EXPECT_EQ(receivedCount(Line::Command, "(param-ref 'ul)"), 1);
}

// A level the SDK no longer holds while connected (invalidated by a refused
// change behind the system's back) is read without waiting once the cache is
// cleared: unknown until the answer, which is then announced and applied to
// every object's state.
TEST_F(AsyncDelivery, ALevelReadLaterIsAnnouncedWhenItArrives)
{
    ASSERT_TRUE(connectSystem());
    ASSERT_EQ(system->userLevel(), 3);
    peer->setPassword(1, "secret");
    ASSERT_NE(d_change_user_level(system->sdkObject(), 1, "wrong"), 0);
    peer->script(Verb::ParamRef, "ul", Reply::normal().after(1000ms), 1);

    QSignalSpy levels(system.get(), &melix::AbstractSystem::userLevelChanged);
    auto *current = find<melix::NexalRealParameter>(QStringLiteral("laser1:dl:cc:current-set"));
    ASSERT_NE(current, nullptr);
    QSignalSpy states(current, &melix::NexalParameter::stateChanged);
    // The cache is cleared as by an announced connection change.
    ASSERT_TRUE(QMetaObject::invokeMethod(system.get(), "_handleConnectionChangeInCleanContext", Q_ARG(bool, true)));
    EXPECT_EQ(system->userLevel(), -1);
    ASSERT_FALSE(states.isEmpty());
    EXPECT_EQ(states.first().first().value<MelixObjectParameterStates::State>(), MelixObjectParameterStates::ReadOnly);
    EXPECT_TRUE(levels.isEmpty());

    ASSERT_TRUE(nexaltest::waitFor([&] { return !levels.isEmpty(); }, testpeer::kDeadlineMs));
    EXPECT_EQ(levels.first().first().toInt(), 3);
    EXPECT_EQ(system->userLevel(), 3);
    EXPECT_EQ(states.last().first().value<MelixObjectParameterStates::State>(), MelixObjectParameterStates::ReadWrite);
}

// A receiver of "connected" deletes the system (as closing the main window
// from a nested event loop does): the rest of the delivery is dropped.
TEST_F(AsyncDelivery, TheConnectionDeliverySurvivesTheSystemsDeletion)
{
    QPointer<melix::NexalSystem> guard(system.get());
    melix::NexalSystem *raw = system.get();
    bool toggled = false;
    QObject::connect(raw, &melix::AbstractSystem::connectedToggled, [&] { toggled = true; });
    QObject::connect(raw, &melix::AbstractSystem::connected, [&] { system.reset(); });
    ASSERT_TRUE(raw->connectTcpAsync(QStringLiteral("127.0.0.1"), peer->commandPort(), peer->monitorPort()));
    ASSERT_TRUE(nexaltest::waitFor([&] { return guard.isNull(); }));
    EXPECT_FALSE(toggled);
}

// The same for a value: a receiver of the first value signal deletes the
// system; the parameter's further signals are not sent.
TEST_F(AsyncDelivery, TheValueDeliverySurvivesTheSystemsDeletion)
{
    ASSERT_TRUE(connectSystem());
    auto *serial = find<melix::NexalStringParameter>(QStringLiteral("serial-number"));
    bool recordSignal = false;
    QObject::connect(serial, qOverload<QString>(&melix::NexalStringParameter::valueChanged),
                     [&] { system.reset(); });
    QObject::connect(serial,
                     qOverload<QString, QDateTime, melix::NexalRequestError, melix::NexalParameterRequestType>(
                         &melix::NexalStringParameter::valueChanged),
                     [&] { recordSignal = true; });
    QObject context;
    ReadOutcome outcome;
    read(serial, &context, &outcome);
    ASSERT_TRUE(nexaltest::waitFor([&] { return !system; }));
    EXPECT_FALSE(recordSignal);
    // The caller still hears the outcome of its read.
    EXPECT_EQ(outcome.calls, 1);
}

} // namespace
