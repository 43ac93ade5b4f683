/*
 * Gives sampling and trace tests a fresh log dispatcher, a scripted controller and a device system
 * for each test. Controller and system are built from the same description file, so a parameter
 * path means the same on both ends. SetUp leaves the system unconnected; a test calls
 * connectSystem() first when it needs the device. The waits then compare what the controller
 * reports with what the test expects while events keep running.
 */
#ifndef MELIXPLOT_TESTS_TRACETESTSUPPORT_H
#define MELIXPLOT_TESTS_TRACETESTSUPPORT_H

// A device system built from the scripted controller's test description, the
// controller itself, and the waits the sampling and trace tests share.

#include <MelixMain/logmessage.h>
#include <MelixMain/logmessagedispatcher.h>
#include <MelixMain/logmessagehandler.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalsystem.h>

#include "testpeer/deadline.h"
#include "testpeer/scriptedcontroller.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace tracetest {

// Processes events between checks, so the condition may depend on timers and sockets of this
// thread. Returns false on timeout.
inline bool waitFor(const std::function<bool()> &condition, int timeoutMs = testpeer::kDeadlineMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

class RecordingHandler : public melix::LogMessageHandler
{
public:
    void handle(melix::LogMessage &record) override { records.push_back(record); }
    std::vector<melix::LogMessage> records;
};

class DeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starts from a new dispatcher, so no handler of an earlier test remains.
        melix::LogMessageDispatcher::destroy();
        melix::LogMessageDispatcher::create();
        melix::LogMessageDispatcher::instance()->setFatalErrorPolicy(
            melix::LogMessageDispatcher::FatalErrorIgnore);
        log = new RecordingHandler;
        melix::LogMessageDispatcher::instance()->addHandler(log);

        peer = std::make_unique<testpeer::ScriptedController>(
            testpeer::DeviceModel::fromFile(testpeer::ScriptedController::testDescriptionPath()));
        peer->start();
        system = std::make_unique<melix::NexalSystem>();
        QFile file(QString::fromStdString(testpeer::ScriptedController::testDescriptionPath()));
        // A failed assertion here skips the test body, but TearDown still runs.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_TRUE(system->buildTreeFromXml(file.readAll()));
    }

    void TearDown() override
    {
        // The system goes first, while the controller it may be connected to and the dispatcher it
        // may log to both still exist.
        system.reset();
        if (peer)
            peer->stop();
        melix::LogMessageDispatcher::instance()->clearHandlers();
        melix::LogMessageDispatcher::destroy();
    }

    bool connectSystem()
    {
        // The spy is set up before connecting, so a signal that comes early is not missed. It
        // shows only that the state toggled; isConnected() confirms the direction.
        QSignalSpy toggled(system.get(), &melix::AbstractSystem::connectedToggled);
        if (!system->connectTcpAsync(QStringLiteral("127.0.0.1"), peer->commandPort(),
                                     peer->monitorPort()))
            return false;
        return waitFor([&] { return !toggled.isEmpty(); }) && system->isConnected();
    }

    bool disconnectSystem()
    {
        QSignalSpy toggled(system.get(), &melix::AbstractSystem::connectedToggled);
        return system->disconnect() && waitFor([&] { return !toggled.isEmpty(); });
    }

    melix::ActualNexalParameter *find(const QString &path) const
    {
        // The cast is unchecked and relies on the meta object passed to the lookup; a null result
        // stays null.
        return static_cast<melix::ActualNexalParameter *>(
            system->findNexalObject(path, &melix::ActualNexalParameter::staticMetaObject));
    }

    // The interval of the device subscription of path, -1 without one.
    int subscriptionInterval(const std::string &path) const
    {
        int interval = -1;
        // With several subscriptions of one path the last one wins: intervals 100 and then 50 give
        // 50.
        for (const testpeer::Subscription &s : peer->subscriptions()) {
            if (s.path == path)
                interval = s.intervalMs;
        }
        return interval;
    }

    bool waitForSubscriptionInterval(const std::string &path, int intervalMs)
    {
        return waitFor([&] { return subscriptionInterval(path) == intervalMs; });
    }

    // The device layer needs the event loop to send what is pending (for
    // example subscriptions waiting for the user level): these waits run it.
    bool waitForSubscription(const std::string &path)
    {
        // An interval of 0 counts as subscribed; only -1 means none.
        return waitFor([&] { return subscriptionInterval(path) >= 0; });
    }

    bool waitForNoSubscription(const std::string &path)
    {
        return waitFor([&] { return subscriptionInterval(path) < 0; });
    }

    // Set anew by SetUp; do not use it once TearDown has cleared the handlers.
    RecordingHandler *log = nullptr;
    std::unique_ptr<testpeer::ScriptedController> peer;
    std::unique_ptr<melix::NexalSystem> system;
};

} // namespace tracetest

#endif // MELIXPLOT_TESTS_TRACETESTSUPPORT_H
