#ifndef MELIXWIDGETS_TESTS_BOUNDFORMTEST_H
#define MELIXWIDGETS_TESTS_BOUNDFORMTEST_H

// A test fixture with a device system built from the test device description,
// a resource pool holding it as system 0, an integration handler registered in
// the pool, and a scripted controller to connect the system to.

#include "testpeer/deadline.h"
#include "widgettestsupport.h"

#include <MelixMain/resourcepool.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalsystem.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>

#include "testpeer/scriptedcontroller.h"

#include <QSignalSpy>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace widgettest {

class BoundFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        peer = std::make_unique<testpeer::ScriptedController>(
            testpeer::DeviceModel::fromFile(testpeer::ScriptedController::testDescriptionPath()));
        peer->start();
        system = std::make_unique<melix::NexalSystem>();
        ASSERT_TRUE(system->buildTreeFromXml(testDeviceXml()));
        pool = std::make_unique<melix::ResourcePool>();
        pool->setSystem(system.get(), 0);
        handler = new melix::MelixObjectIntegrationHandler(pool.get());
        pool->setIntegrationHandler(handler);
    }

    void TearDown() override
    {
        // A handler created by an integration belongs to the test as well.
        if (melix::MelixObjectIntegrationHandler *registered = pool->integrationHandler())
            if (registered != handler)
                delete registered;
        delete handler;
        pool.reset();
        system.reset();
        if (peer)
            peer->stop();
    }

    // Connects over TCP and waits for the connection to be announced.
    bool connectSystem()
    {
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

    // Waits for the controller to have received text on the line while the
    // event loop, and with it the SDK's poll timer, runs.
    bool receivedOn(testpeer::Line line, const std::string &text, int timeoutMs = testpeer::kDeadlineMs) const
    {
        return waitFor([&] { return peer->received(line).find(text) != std::string::npos; },
                       timeoutMs);
    }

    int receivedCount(testpeer::Line line, const std::string &text) const
    {
        const std::string all = peer->received(line);
        int count = 0;
        for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
            ++count;
        return count;
    }

    template <typename T = melix::ActualNexalParameter>
    T *find(const QString &path) const
    {
        return static_cast<T *>(system->findNexalObject(path, &T::staticMetaObject));
    }

    LogCapture log;
    std::unique_ptr<testpeer::ScriptedController> peer;
    std::unique_ptr<melix::NexalSystem> system;
    std::unique_ptr<melix::ResourcePool> pool;
    melix::MelixObjectIntegrationHandler *handler = nullptr;
};

} // namespace widgettest

#endif // MELIXWIDGETS_TESTS_BOUNDFORMTEST_H
