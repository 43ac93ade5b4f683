/*
 * Lets a test drive the real device classes against a scripted peer in the same process. SetUp
 * prepares both ends but leaves them unconnected, so the tree can be searched at once, while a
 * test that expects values or traffic must call connectToPeer first. From then on commands go out
 * through the system and show up in the peer's record, which commandReceived polls while events
 * keep running.
 */
#ifndef DEVICECONTROLBUILDER_TESTS_PRODUCTDEVICE_H
#define DEVICECONTROLBUILDER_TESTS_PRODUCTDEVICE_H

// The controller's system built from the compiled-in product description and
// registered as system 0 of a real resource pool, with the scripted controller
// serving the same description on loopback.

#include "logcapture.h"

#include <DeviceDescription/devicedescription.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/nexalparameter.h>
#include <MelixNexal/nexalsystem.h>

#include "testpeer/scriptedcontroller.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace builderstest {

class ProductDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The peer and the system are built from the same text, so their trees cannot differ.
        const QByteArray xml = DeviceDescription::xml();
        ASSERT_FALSE(xml.isEmpty());
        peer = std::make_unique<testpeer::ScriptedController>(
            testpeer::DeviceModel::fromString(xml.toStdString()));
        peer->start();
        pool = std::make_unique<melix::ResourcePool>();
        system = std::make_unique<melix::NexalSystem>();
        ASSERT_TRUE(system->buildTreeFromXml(xml));
        pool->setSystem(system.get(), 0);
    }

    // Runs even when an assertion in SetUp has failed, hence the check for a peer. The system goes
    // first, so its connection ends before the peer stops.
    void TearDown() override
    {
        system.reset();
        pool.reset();
        if (peer)
            peer->stop();
    }

    void connectToPeer()
    {
        // The spy must exist before the connection starts, or an early signal would be missed. The
        // signal reports changes in both directions, so the state is checked afterwards.
        QSignalSpy toggled(system.get(), &melix::AbstractSystem::connectedToggled);
        ASSERT_TRUE(system->connectTcpAsync(QStringLiteral("127.0.0.1"), peer->commandPort(),
                                            peer->monitorPort()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !toggled.isEmpty(); }, 10000));
        ASSERT_TRUE(system->isConnected());
    }

    template <typename T = melix::NexalParameter>
    T *find(const QString &path) const
    {
        // The cast checks nothing itself; the meta object passed to the lookup is what ties the
        // result to T.
        return static_cast<T *>(system->findNexalObject(path, &T::staticMetaObject));
    }

    // True once the controller has received the text on its command line.
    bool commandReceived(const std::string &text, int timeoutMs = 10000) const
    {
        return QTest::qWaitFor(
            [&] { return peer->received(testpeer::Line::Command).find(text) != std::string::npos; },
            timeoutMs);
    }

    LogCapture log;
    std::unique_ptr<testpeer::ScriptedController> peer;
    std::unique_ptr<melix::ResourcePool> pool;
    std::unique_ptr<melix::NexalSystem> system;
};

} // namespace builderstest

#endif // DEVICECONTROLBUILDER_TESTS_PRODUCTDEVICE_H
