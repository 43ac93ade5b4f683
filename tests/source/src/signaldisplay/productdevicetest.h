#ifndef SIGNALDISPLAY_TESTS_PRODUCTDEVICETEST_H
#define SIGNALDISPLAY_TESTS_PRODUCTDEVICETEST_H

// A test fixture with the scripted controller serving the program's compiled-in
// device description, a device system connected to it, and a resource pool
// that holds the system as system 0.

#include <DeviceDescription/devicedescription.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalsystem.h>

#include "testpeer/deadline.h"
#include "testpeer/scriptedcontroller.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace signaldisplaytest {

class ProductDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QByteArray xml = DeviceDescription::xml();
        ASSERT_FALSE(xml.isEmpty());
        peer = std::make_unique<testpeer::ScriptedController>(testpeer::DeviceModel::fromString(xml.toStdString()));
        peer->start();
        system = std::make_unique<melix::NexalSystem>();
        ASSERT_TRUE(system->buildTreeFromXml(xml));
        QSignalSpy toggled(system.get(), &melix::AbstractSystem::connectedToggled);
        ASSERT_TRUE(system->connectTcpAsync(QStringLiteral("127.0.0.1"), peer->commandPort(), peer->monitorPort()));
        ASSERT_TRUE(waitFor([&] { return !toggled.isEmpty(); }));
        ASSERT_TRUE(system->isConnected());
        pool = std::make_unique<melix::ResourcePool>();
        pool->setSystem(system.get(), 0);
    }

    void TearDown() override
    {
        pool.reset();
        system.reset();
        if (peer)
            peer->stop();
    }

    // Runs the event loop until the condition holds or the deadline passes.
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = testpeer::kDeadlineMs)
    {
        return QTest::qWaitFor(condition, timeoutMs);
    }

    template <typename T = melix::ActualNexalParameter>
    T *find(const QString &path) const
    {
        return static_cast<T *>(system->findNexalObject(path, &T::staticMetaObject));
    }

    int receivedCount(const std::string &text) const
    {
        const std::string all = peer->received(testpeer::Line::Command);
        int count = 0;
        for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
            ++count;
        return count;
    }

    // One read of a probe parameter, waited for until its value has arrived
    // here. Requests and replies travel in order, so every reply to a request
    // issued before has been delivered by then.
    bool probeRoundTrip()
    {
        auto *probe = find<melix::NexalStringParameter>(QStringLiteral("serial-number"));
        if (!probe)
            return false;
        QSignalSpy arrived(probe, qOverload<QString>(&melix::NexalStringParameter::valueChanged));
        return probe->query() && waitFor([&] { return !arrived.isEmpty(); });
    }

    // Waits until the command line is quiet: the replies to every request
    // issued before have been delivered, and so have those of the requests
    // that these replies caused (such as the read that follows a write).
    bool commandLineSettled() { return probeRoundTrip() && probeRoundTrip(); }

    std::unique_ptr<testpeer::ScriptedController> peer;
    std::unique_ptr<melix::NexalSystem> system;
    std::unique_ptr<melix::ResourcePool> pool;
};

} // namespace signaldisplaytest

#endif // SIGNALDISPLAY_TESTS_PRODUCTDEVICETEST_H
