// Discovery through the controller against the scripted controller's UDP
// responder. The responder listens on a loopback address of the test
// process's own on the discovery port, and the query goes to that address
// only.

#include "nexaltestsupport.h"
#include "testpeer/deadline.h"

#include <MelixNexal/nexalcontroller.h>
#include <MelixNexal/nexalsystem.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "testpeer/loopbackaddress.h"
#include "testpeer/scriptedcontroller.h"

using namespace melix;
using nexaltest::LogCapture;

namespace {

const std::string responderAddress = testpeer::processLoopbackAddress();
const char *const kResponderAddress = responderAddress.c_str();
const QString kCanceled = QStringLiteral("Browse request error: ErrorNr.: -26 - ErrorMsg.: Request canceled");

class Discovery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testpeer::ControllerOptions options;
        options.discovery = true;
        options.discoveryPort = testpeer::kDiscoveryPort;
        options.discoveryAddress = kResponderAddress;
        peer = std::make_unique<testpeer::ScriptedController>(
            testpeer::DeviceModel::fromFile(testpeer::ScriptedController::testDescriptionPath()),
            options);
        testpeer::DiscoveryIdentity identity;
        identity.serialNumber = "SN-DISCO-7";
        identity.systemLabel = "bench left";
        identity.systemModel = "2:DL*SHG";
        peer->setDiscoveryIdentity(identity);
        peer->start();
    }
    // A search goes on until it is canceled, and the one way the program ends
    // it is the controller's deinitialize() (at its close). The test's search
    // ends here, and its last completion, the cancellation, is delivered
    // before the next test, which would otherwise receive its record.
    void TearDown() override
    {
        for (NexalSystem *system : found)
            delete system;
        NexalController *controller = NexalController::instance();
        const size_t cancellations = log.handler->withText(kCanceled).size();
        controller->deinitialize();
        controller->initialize();
        EXPECT_TRUE(nexaltest::waitFor([&] { return log.handler->withText(kCanceled).size() > cancellations; }))
            << "the search was not canceled";
        peer->stop();
    }

    // Systems emitted with the id, each once.
    QList<NexalSystem *> collect(const QSignalSpy &spy, uint searchId)
    {
        QList<NexalSystem *> systems;
        for (const QList<QVariant> &arguments : spy) {
            auto *system = arguments.at(1).value<NexalSystem *>();
            if (arguments.at(0).toUInt() == searchId && !systems.contains(system))
                systems.append(system);
            if (!found.contains(system))
                found.append(system);
        }
        return systems;
    }

    LogCapture log;
    std::unique_ptr<testpeer::ScriptedController> peer;
    QList<NexalSystem *> found;
};

} // namespace

TEST_F(Discovery, FindsTheControllerAndConnectsToIt)
{
    NexalController *controller = NexalController::instance();
    QSignalSpy discovered(controller, &NexalController::systemDiscovered);
    const uint searchId = controller->browseAsync(kResponderAddress, false);

    ASSERT_TRUE(nexaltest::waitFor([&] { return !collect(discovered, searchId).isEmpty(); }));
    const QList<NexalSystem *> systems = collect(discovered, searchId);
    ASSERT_EQ(systems.size(), 1);
    NexalSystem *system = systems.at(0);
    EXPECT_EQ(system->parent(), nullptr);
    EXPECT_EQ(system->serialNumber(), QStringLiteral("SN-DISCO-7"));
    EXPECT_EQ(system->systemLabel(), QStringLiteral("bench left"));
    EXPECT_EQ(system->systemModel(), QStringLiteral("2:DL*SHG"));
    EXPECT_EQ(system->systemType(), QStringLiteral("KYR pro"));
    EXPECT_EQ(system->firmwareVersion(), QStringLiteral("1.0.0"));
    EXPECT_EQ(system->nexalVersion(), QStringLiteral("1.0"));
    EXPECT_EQ(system->ipAddress(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(system->commandPort(), peer->commandPort());
    EXPECT_EQ(system->monitoringPort(), peer->monitorPort());
    EXPECT_GE(peer->discoveryQueries(), 1);

    // The discovered system is ready to connect.
    QSignalSpy connected(system, &AbstractSystem::connected);
    ASSERT_TRUE(system->connectAsync());
    ASSERT_TRUE(connected.wait(testpeer::kDeadlineMs));
    EXPECT_TRUE(system->isConnected());
    EXPECT_EQ(peer->connectionCount(testpeer::Line::Command), 1);
}

TEST_F(Discovery, ANewSearchCancelsTheRunningOne)
{
    NexalController *controller = NexalController::instance();
    QSignalSpy discovered(controller, &NexalController::systemDiscovered);
    const uint first = controller->browseAsync(kResponderAddress, false);
    const uint second = controller->browseAsync(kResponderAddress, true);
    EXPECT_EQ(second, first + 1);

    ASSERT_TRUE(nexaltest::waitFor([&] {
        return !log.handler->withText(kCanceled).empty() && !collect(discovered, second).isEmpty();
    }));
    EXPECT_EQ(log.handler->withText(kCanceled).front().level(), melix::LogMessage::Debug);
    EXPECT_EQ(collect(discovered, second).at(0)->serialNumber(), QStringLiteral("SN-DISCO-7"));
}

TEST_F(Discovery, AnUnusableTargetIsOnlyADebugRecord)
{
    NexalController *controller = NexalController::instance();
    QSignalSpy discovered(controller, &NexalController::systemDiscovered);
    const uint unusable = controller->browseAsync("not an address", false);
    const QString prefix = QStringLiteral("Browse request error: ErrorNr.: -20 - ErrorMsg.: ");
    ASSERT_TRUE(
        nexaltest::waitFor([&] { return !log.handler->startingWith(prefix).empty(); }));
    EXPECT_EQ(log.handler->startingWith(prefix).front().level(), melix::LogMessage::Debug);
    // A search that the responder answers ends the check: the first one's
    // results, had there been any, would have come before.
    const uint answered = controller->browseAsync(kResponderAddress, false);
    ASSERT_TRUE(nexaltest::waitFor([&] { return !collect(discovered, answered).isEmpty(); }));
    EXPECT_TRUE(collect(discovered, unusable).isEmpty());
}
