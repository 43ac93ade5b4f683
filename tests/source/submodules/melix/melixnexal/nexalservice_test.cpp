// How the controller serves the SDK against the scripted controller: from the
// SDK's sockets alone while nothing is open, from its 10 ms timer while a
// request the device layer started is open or a line is polled, and the
// traffic's text copied only while someone receives it.

#include "devicetest.h"

#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcontroller.h>
#include <MelixNexal/nexalevent.h>
#include <MelixNexal/nexalsystem.h>

#include "melixtest/subscriptions.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <memory>
#include <string>

#include <nexal.h>

using namespace melix;
using namespace std::chrono_literals;
using testpeer::Line;

namespace {

// The controller's 10 ms timer.
QTimer *pollTimer()
{
    for (QTimer *timer : NexalController::instance()->findChildren<QTimer *>()) {
        if (timer->interval() == 10)
            return timer;
    }
    return nullptr;
}

// Counts the ticks of a timer.
class TickCounter : public QObject
{
public:
    explicit TickCounter(QTimer *timer)
        : m_timer(timer)
    {
        timer->installEventFilter(this);
    }
    ~TickCounter() override { m_timer->removeEventFilter(this); }

    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (object == m_timer && event->type() == QEvent::Timer)
            ++ticks;
        return false;
    }

    int ticks = 0;

private:
    QTimer *m_timer;
};

class Service : public nexaltest::DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        poll = pollTimer();
        ASSERT_NE(poll, nullptr);
    }

    // Reads the parameter through the device layer and waits for the result.
    bool readThroughDeviceLayer(ActualNexalParameter *parameter)
    {
        bool done = false;
        QObject context;
        parameter->readAsync(&context, [&](const QVariant &, const NexalRequestError &) { done = true; });
        return nexaltest::waitFor([&] { return done; });
    }

    // The device layer has nothing open: the timer rests.
    bool timerRests() { return nexaltest::waitFor([&] { return !poll->isActive(); }); }

    static std::unique_ptr<QSignalSpy> recordSpy(NexalParameter *parameter)
    {
        return std::make_unique<QSignalSpy>(
            parameter, QOverload<QVariant, QDateTime, NexalRequestError,
                                 NexalParameterRequestType>::of(&NexalParameter::valueChanged));
    }

    QTimer *poll = nullptr;
};

TEST_F(Service, RepliesAndPushesArriveWhileNoTimerRuns)
{
    ASSERT_TRUE(connectSystem());
    const char *path = "laser1:dl:cc:current-act";
    auto *parameter = find<NexalRealParameter>(QString::fromLatin1(path));
    ASSERT_NE(parameter, nullptr);
    peer->setPushMode(testpeer::PushMode::Manual);
    QObject subscriber;
    ASSERT_TRUE(parameter->subscribe(&subscriber, nullptr, 100, 0.0));
    ASSERT_TRUE(melixtest::waitForSubscription(*peer, path));
    // The subscriber's first value, read through the device layer, has come.
    ASSERT_TRUE(timerRests());

    TickCounter ticks(poll);
    const std::unique_ptr<QSignalSpy> records = recordSpy(parameter);

    // A reply to a read the device layer knows nothing of.
    peer->setValue(path, "12.25");
    ASSERT_NE(d_get_param_async(parameter->sdkObject()), nullptr);
    ASSERT_TRUE(nexaltest::waitFor([&] { return !records->isEmpty(); }));
    EXPECT_EQ(records->last().at(0), QVariant(12.25));
    EXPECT_EQ(records->last().at(3).value<NexalParameterRequestType>(), NexalParameterRequestType::GET);

    // A pushed value.
    records->clear();
    peer->setValue(path, "13.5");
    peer->push(path);
    ASSERT_TRUE(nexaltest::waitFor([&] { return !records->isEmpty(); }));
    EXPECT_EQ(records->last().at(0), QVariant(13.5));
    EXPECT_EQ(records->last().at(3).value<NexalParameterRequestType>(),
              NexalParameterRequestType::MONITOR_UPDATE);

    EXPECT_EQ(ticks.ticks, 0);
    EXPECT_FALSE(poll->isActive());
}

TEST_F(Service, AReplyQuickerThanTheCallArrivesWhileNoTimerRuns)
{
    // A read the device layer knows nothing of whose reply is on the command
    // line's socket before its call returns (here before the call, with the
    // telegram itself left unanswered, and the event loop not run between
    // them): the call leaves it there, and the socket's notifier brings it.
    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(timerRests());
    auto *parameter = find<NexalRealParameter>(QStringLiteral("laser1:dl:cc:current-act"));
    ASSERT_NE(parameter, nullptr);
    int sockets[2] = {-1, -1};
    ASSERT_EQ(d_active_socket_fds(sockets, 2), 2);
    TickCounter ticks(poll);
    const std::unique_ptr<QSignalSpy> records = recordSpy(parameter);

    peer->script(testpeer::Verb::ParamRef, "laser1:dl:cc:current-act", testpeer::Reply::silence(), 1);
    peer->sendRaw(Line::Command, "12.25\n> ");
    pollfd commandLine{sockets[0], POLLIN, 0};
    ASSERT_EQ(::poll(&commandLine, 1, testpeer::kDeadlineMs), 1);
    ASSERT_NE(d_get_param_async(parameter->sdkObject()), nullptr);
    ASSERT_TRUE(nexaltest::waitFor([&] { return !records->isEmpty(); }));
    EXPECT_EQ(records->last().at(0), QVariant(12.25));
    EXPECT_EQ(records->last().at(3).value<NexalParameterRequestType>(), NexalParameterRequestType::GET);
    EXPECT_EQ(ticks.ticks, 0);
    EXPECT_FALSE(poll->isActive());
}

TEST_F(Service, OpenRequestKeepsTheTimerUntilItCompletes)
{
    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(timerRests());
    auto *parameter = find(QStringLiteral("system-label"));
    ASSERT_NE(parameter, nullptr);
    peer->script(testpeer::Verb::ParamRef, "system-label", testpeer::Reply::normal().after(300ms));

    bool done = false;
    QObject context;
    parameter->readAsync(&context, [&](const QVariant &, const NexalRequestError &) { done = true; });
    EXPECT_TRUE(poll->isActive());
    ASSERT_TRUE(nexaltest::waitFor([&] { return done; }));
    EXPECT_TRUE(timerRests());
}

TEST_F(Service, CompletionWithoutTrafficIsServedByTheTimer)
{
    // No longer connected: the read fails from the SDK's loop, with nothing
    // arriving on any socket.
    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(disconnectSystem());
    ASSERT_TRUE(timerRests());
    auto *parameter = find(QStringLiteral("system-label"));
    ASSERT_NE(parameter, nullptr);
    NexalRequestError error;
    bool done = false;
    QObject context;
    parameter->readAsync(&context, [&](const QVariant &, const NexalRequestError &e) {
        error = e;
        done = true;
    });
    ASSERT_TRUE(nexaltest::waitFor([&] { return done; }));
    EXPECT_EQ(error.code(), -25);
    EXPECT_TRUE(timerRests());
}

TEST_F(Service, PolledSubscriptionIsServedWhenDue)
{
    // Without monitoring line the SDK polls the subscription itself, on a
    // timer of its own, while no socket has anything to say.
    QSignalSpy toggled(system.get(), &AbstractSystem::connectedToggled);
    ASSERT_TRUE(system->connectTcpAsync(QStringLiteral("127.0.0.1"), peer->commandPort(), 0));
    ASSERT_TRUE(nexaltest::waitFor([&] { return !toggled.isEmpty(); }));
    ASSERT_TRUE(system->isConnected());

    const std::string polled = "(param-ref 'laser1:dl:cc:current-act)";
    auto *parameter = find(QStringLiteral("laser1:dl:cc:current-act"));
    ASSERT_NE(parameter, nullptr);
    QObject subscriber;
    constexpr int intervalMs = 200;
    ASSERT_TRUE(parameter->subscribe(&subscriber, nullptr, intervalMs, 0.0));
    ASSERT_TRUE(nexaltest::waitFor([&] { return receivedCount(Line::Command, polled) >= 2; }));

    QElapsedTimer clock;
    for (int round = 0; round < 3; ++round) {
        const int before = receivedCount(Line::Command, polled);
        clock.start();
        // The next poll is due one interval after the last one, which has
        // been seen no earlier than now: it is served well within the
        // deadline, or not at all.
        const qint64 dueMs = intervalMs;
        ASSERT_TRUE(nexaltest::waitFor([&] { return receivedCount(Line::Command, polled) > before; },
                            int(dueMs) + 5000))
            << "round " << round;
        EXPECT_LE(clock.elapsed(), dueMs + 5000);
    }

    // Disconnected, nothing is polled: the timer rests again.
    QSignalSpy off(system.get(), &AbstractSystem::connectedToggled);
    ASSERT_TRUE(system->disconnectAsync());
    ASSERT_TRUE(nexaltest::waitFor([&] { return !off.isEmpty(); }));
    EXPECT_TRUE(timerRests());
}

TEST_F(Service, TrafficTextIsCopiedOnlyWhileSomeoneReceivesIt)
{
    ASSERT_TRUE(connectSystem());
    auto *parameter = find(QStringLiteral("system-label"));
    ASSERT_NE(parameter, nullptr);
    nexaltest::EventSpy<NexalSystemCommunicationEvent> traffic(system.get());
    int activity = 0;
    QObject::connect(system.get(), &AbstractSystem::connectionActivity, &traffic, [&] { ++activity; });

    // Nobody receives the text: the light still hears of the traffic.
    ASSERT_TRUE(readThroughDeviceLayer(parameter));
    ASSERT_TRUE(nexaltest::waitFor([&] { return activity > 0; }));
    EXPECT_TRUE(traffic.events.empty());

    // Received: every block, sent and received, as before.
    QString sent;
    QString received;
    QObject receiver;
    QObject::connect(system.get(), &NexalSystem::plainDeviceCommunicationCommandLine, &receiver,
                     [&](bool fromController, const QString &text) { (fromController ? received : sent) += text; });
    peer->setValue("system-label", "\"shown\"");
    ASSERT_TRUE(readThroughDeviceLayer(parameter));
    ASSERT_TRUE(nexaltest::waitFor([&] { return received.contains(QStringLiteral("\"shown\"\n> ")); }));
    EXPECT_TRUE(sent.contains(QStringLiteral("(param-ref 'system-label)\n")));
    EXPECT_FALSE(traffic.events.empty());

    // No longer received: no more text.
    QObject::disconnect(system.get(), &NexalSystem::plainDeviceCommunicationCommandLine, &receiver, nullptr);
    const std::size_t posted = traffic.events.size();
    ASSERT_TRUE(readThroughDeviceLayer(parameter));
    EXPECT_EQ(traffic.events.size(), posted);
}

} // namespace
