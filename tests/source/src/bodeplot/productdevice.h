#ifndef BODEPLOT_TESTS_PRODUCTDEVICE_H
#define BODEPLOT_TESTS_PRODUCTDEVICE_H

// The controller's system built from the compiled-in product description and
// registered as system 0 of a real resource pool, with the scripted controller
// serving the same description on loopback. Values are pushed only when a
// test says so, so that a test decides the order in which inputs arrive.

#include <DeviceDescription/devicedescription.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/nexalparameter.h>
#include <MelixNexal/nexalsystem.h>

#include "testpeer/deadline.h"
#include "testpeer/scriptedcontroller.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

namespace bodeplottest {

class ProductDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QByteArray xml = DeviceDescription::xml();
        ASSERT_FALSE(xml.isEmpty());
        peer = std::make_unique<testpeer::ScriptedController>(
            testpeer::DeviceModel::fromString(xml.toStdString()));
        peer->setPushMode(testpeer::PushMode::Manual);
        peer->start();
        pool = std::make_unique<melix::ResourcePool>();
        system = std::make_unique<melix::NexalSystem>();
        ASSERT_TRUE(system->buildTreeFromXml(xml));
        pool->setSystem(system.get(), 0);
    }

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
        ASSERT_TRUE(system->connectTcpAsync(QStringLiteral("127.0.0.1"), peer->commandPort(),
                                            peer->monitorPort()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !toggled.isEmpty(); }, testpeer::kDeadlineMs));
        ASSERT_TRUE(system->isConnected());
    }

    melix::NexalParameter *find(const QString &path) const
    {
        return static_cast<melix::NexalParameter *>(
            system->findNexalObject(path, &melix::NexalParameter::staticMetaObject));
    }

    bool subscribed(const std::string &path) const
    {
        const auto all = peer->subscriptions();
        return std::any_of(all.begin(), all.end(),
                           [&](const testpeer::Subscription &s) { return s.path == path; });
    }

    // Waits, running the event loop, until the controller holds (or no longer
    // holds) a subscription of the path.
    bool waitSubscribed(const std::string &path, bool wanted = true) const
    {
        return QTest::qWaitFor([&] { return subscribed(path) == wanted; }, testpeer::kDeadlineMs);
    }

    // Sets the controller's value and pushes it on the monitoring line.
    void pushValue(const std::string &path, const std::string &literal)
    {
        peer->setValue(path, literal);
        peer->push(path);
    }

    std::unique_ptr<testpeer::ScriptedController> peer;
    std::unique_ptr<melix::ResourcePool> pool;
    std::unique_ptr<melix::NexalSystem> system;
};

} // namespace bodeplottest

#endif // BODEPLOT_TESTS_PRODUCTDEVICE_H
