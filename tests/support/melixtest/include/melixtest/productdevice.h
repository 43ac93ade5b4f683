#ifndef MELIXTEST_PRODUCTDEVICE_H
#define MELIXTEST_PRODUCTDEVICE_H

// A test fixture: the scripted controller serving the program's compiled-in
// device description on loopback, the controller's system built from the same
// description and registered as system 0 of a real resource pool. SetUp does
// not connect; connectToPeer does.

#include "melixtest/logcapture.h"
#include "melixtest/roundtrip.h"
#include "testpeer/deadline.h"

#include <DeviceDescription/devicedescription.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/nexalparameter.h>
#include <MelixNexal/nexalsystem.h>
#include <MelixNexal/actualnexalparameter.h>

#include "testpeer/scriptedcontroller.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <chrono>
#include <memory>
#include <string>

namespace melixtest {

class ProductDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QByteArray xml = deviceDescriptionXml();
        ASSERT_FALSE(xml.isEmpty());
        peer = std::make_unique<testpeer::ScriptedController>(testpeer::DeviceModel::fromString(xml.toStdString()),
                                                              controllerOptions());
        peer->start();
        pool = std::make_unique<melix::ResourcePool>();
        system = std::make_unique<melix::NexalSystem>();
        ASSERT_TRUE(system->buildTreeFromXml(xml));
        pool->setSystem(system.get(), 0);
    }

    // The description the controller serves and the system is built from; a
    // fixture that needs another (an object renamed or left out) overrides this.
    virtual QByteArray deviceDescriptionXml() const { return DeviceDescription::xml(); }

    // The scripted controller's options (such as the user level of its
    // connections); a fixture that needs others overrides this.
    virtual testpeer::ControllerOptions controllerOptions() const { return {}; }

    void TearDown() override
    {
        system.reset();
        pool.reset();
        if (peer)
            peer->stop();
    }

    void connectToPeer()
    {
        QSignalSpy toggled(system.get(), &melix::AbstractSystem::connectedToggled);
        ASSERT_TRUE(system->connectTcpAsync(QStringLiteral("127.0.0.1"), peer->commandPort(), peer->monitorPort()));
        ASSERT_TRUE(waitFor([&] { return !toggled.isEmpty(); }));
        ASSERT_TRUE(system->isConnected());
    }

    // Runs the event loop until the condition holds or the deadline passes.
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = testpeer::kDeadlineMs)
    {
        return QTest::qWaitFor(condition, timeoutMs);
    }

    template <typename T = melix::NexalParameter>
    T *find(const QString &path) const
    {
        return static_cast<T *>(system->findNexalObject(path, &T::staticMetaObject));
    }

    // True once the controller has received the text on its command line.
    bool commandReceived(const std::string &text, int timeoutMs = testpeer::kDeadlineMs) const
    {
        return waitFor([&] { return peer->received(testpeer::Line::Command).find(text) != std::string::npos; },
                       timeoutMs);
    }

    // Waits, with the event loop running (the device layer sends from it),
    // until the controller holds a subscription of the path, or none.
    bool subscribed(const std::string &path, int timeoutMs = testpeer::kDeadlineMs) const
    {
        return waitFor([&] { return peer->waitForSubscription(path, std::chrono::milliseconds(0)); }, timeoutMs);
    }
    bool unsubscribed(const std::string &path, int timeoutMs = testpeer::kDeadlineMs) const
    {
        return waitFor([&] { return peer->waitForNoSubscription(path, std::chrono::milliseconds(0)); }, timeoutMs);
    }

    // How often the text arrived on the command line.
    int receivedCount(const std::string &text) const
    {
        const std::string all = peer->received(testpeer::Line::Command);
        int count = 0;
        for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
            ++count;
        return count;
    }

    // One read of a probe parameter, waited for until its result has arrived.
    // Requests and replies travel in order, so every reply to a request issued
    // before has been delivered by then.
    bool probeRoundTrip()
    {
        auto *probe = find(QStringLiteral("serial-number"));
        return probe && readAnswered(probe, testpeer::kDeadlineMs);
    }

    // Waits until the command line is quiet: the replies to every request
    // issued before have been delivered, and so have those of the requests
    // that these replies caused (such as the read that follows a write).
    bool commandLineSettled() { return roundTrip(*system); }

    LogCapture log;
    std::unique_ptr<testpeer::ScriptedController> peer;
    std::unique_ptr<melix::ResourcePool> pool;
    std::unique_ptr<melix::NexalSystem> system;
};

} // namespace melixtest

#endif // MELIXTEST_PRODUCTDEVICE_H
