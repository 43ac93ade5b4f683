/*
 * Shared fixture for the tests of the item model and the tree view. Setup parses one XML text
 * twice, into the scripted peer and into the object tree of the system, so a path means the same
 * on both sides. The system stays unconnected until a test calls connectSystem(); from then on the
 * helpers look at what the peer has received while the event loop runs. Teardown removes the
 * handler and the pool before the system they work with, and stops the peer last.
 */
#ifndef MELIXNEXALMODEL_TESTS_MODELTESTSUPPORT_H
#define MELIXNEXALMODEL_TESTS_MODELTESTSUPPORT_H

// A device system built from a description, registered as system 0 of a real
// resource pool, with the scripted controller serving the same description on
// loopback; a log capture; waits with a deadline.

#include "melixtest/eventloop.h"
#include "melixtest/logcapture.h"
#include "melixtest/roundtrip.h"
#include "testpeer/deadline.h"

#include <MelixMain/resourcepool.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalsystem.h>
#include <MelixWidgets/melixobjectintegrationhandler.h>

#include "testpeer/scriptedcontroller.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Readable QStrings in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace modeltest {

inline bool waitFor(const std::function<bool()> &condition, int timeoutMs = testpeer::kDeadlineMs)
{
    // Events are processed between the checks, so the condition runs repeatedly and should have no
    // side effects. The result is false once the time is up.
    return QTest::qWaitFor(condition, timeoutMs);
}

inline QByteArray testDeviceXml()
{
    QFile file(QString::fromStdString(testpeer::ScriptedController::testDescriptionPath()));
    // An unreadable description gives an empty array, which setUpWith() turns into a fatal
    // failure.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

class DeviceTest : public ::testing::Test
{
protected:
    void SetUp() override { setUpWith(testDeviceXml()); }

    void setUpWith(const QByteArray &xml)
    {
        ASSERT_FALSE(xml.isEmpty());
        peer = std::make_unique<testpeer::ScriptedController>(
            testpeer::DeviceModel::fromString(xml.toStdString()));
        peer->start();
        system = std::make_unique<melix::NexalSystem>();
        ASSERT_TRUE(system->buildTreeFromXml(xml));
        pool = std::make_unique<melix::ResourcePool>();
        pool->setSystem(system.get(), 0);
        handler = new melix::MelixObjectIntegrationHandler(pool.get());
        pool->setIntegrationHandler(handler);
    }

    void TearDown() override
    {
        if (pool) {
            // The registered handler may no longer be the one made in setup. A different one is
            // deleted here, and the comparison keeps the fixture's own from being deleted twice.
            if (melix::MelixObjectIntegrationHandler *registered = pool->integrationHandler())
                if (registered != handler)
                    delete registered;
        }
        delete handler;
        handler = nullptr;
        pool.reset();
        system.reset();
        if (peer)
            peer->stop();
    }

    bool connectSystem()
    {
        // Created before the connection attempt, so a toggle during the call is not missed. The
        // signal tells only of a change, hence the isConnected() check at the end.
        QSignalSpy toggled(system.get(), &melix::AbstractSystem::connectedToggled);
        if (!system->connectTcpAsync(QStringLiteral("127.0.0.1"), peer->commandPort(),
                                     peer->monitorPort()))
            return false;
        return waitFor([&] { return !toggled.isEmpty(); }) && system->isConnected();
    }

    // Waits, with the event loop (and the SDK's poll) running, for text on a line.
    bool receivedOn(testpeer::Line line, const std::string &text, int timeoutMs = testpeer::kDeadlineMs) const
    {
        // Searches everything received on the line so far, so an earlier match also counts. Use
        // receivedCount() to tell repeated messages apart.
        return waitFor([&] { return peer->received(line).find(text) != std::string::npos; },
                       timeoutMs);
    }

    int receivedCount(testpeer::Line line, const std::string &text) const
    {
        const std::string all = peer->received(line);
        int count = 0;
        // Moves on by one character after a match, so overlapping matches count: "aa" is found
        // twice in "aaa".
        for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
            ++count;
        return count;
    }

    // Whether the controller holds a subscription of the path now.
    bool subscribed(const std::string &path) const
    {
        for (const testpeer::Subscription &subscription : peer->subscriptions()) {
            if (subscription.path == path)
                return true;
        }
        return false;
    }

    template <typename T = melix::NexalObject>
    T *find(const QString &path) const
    {
        // The cast checks nothing itself; it relies on the lookup being given the meta-object of
        // T.
        return static_cast<T *>(system->findNexalObject(path, &T::staticMetaObject));
    }

    // Fatal Error records do not end the run.
    melixtest::LogCapture log;
    std::unique_ptr<testpeer::ScriptedController> peer;
    std::unique_ptr<melix::NexalSystem> system;
    std::unique_ptr<melix::ResourcePool> pool;
    melix::MelixObjectIntegrationHandler *handler = nullptr;
};

} // namespace modeltest

#endif // MELIXNEXALMODEL_TESTS_MODELTESTSUPPORT_H
