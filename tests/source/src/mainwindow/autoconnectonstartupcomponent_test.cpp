/*
 * Checks which controller a program start connects to: the one named on the command line, else the
 * one in the saved settings, else none. SetUp runs both as scripted controllers and puts the
 * system, the settings and the options record into a resource pool, which is what the component
 * under test works from. A test first fills the settings or parses arguments, then calls
 * execute("process") and waits for the connection. Where a controller must have been left alone,
 * the test makes one connection of its own to it and then expects a count of one.
 */
#include <MainWindow/autoconnectonstartupcomponent.h>
#include <MainWindow/commandlineoptions.h>

#include <DeviceDescription/devicedescription.h>
#include <MelixMain/logmessagedispatcher.h>
#include <MelixMain/melixsettings.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/nexalsystem.h>

#include "melixtest/controllerwaits.h"
#include "melixtest/roundtrip.h"
#include "testpeer/deadline.h"
#include "testpeer/scriptedcontroller.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Two controllers: one the command line names, one the saved settings name.
class AutoconnectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settingsDir.isValid());
        // Destroying before creating gives each test a fresh dispatcher, whatever ran earlier in
        // the same process.
        melix::LogMessageDispatcher::destroy();
        melix::LogMessageDispatcher::create();
        melix::LogMessageDispatcher::instance()->setFatalErrorPolicy(
            melix::LogMessageDispatcher::FatalErrorIgnore);
        const QByteArray xml = DeviceDescription::xml();
        ASSERT_FALSE(xml.isEmpty());
        // Both controllers and the system below are built from the same description, so either
        // controller can serve the system and only the connection counts tell them apart.
        commandLinePeer = std::make_unique<testpeer::ScriptedController>(
            testpeer::DeviceModel::fromString(xml.toStdString()));
        savedPeer = std::make_unique<testpeer::ScriptedController>(
            testpeer::DeviceModel::fromString(xml.toStdString()));
        commandLinePeer->start();
        savedPeer->start();
        system = std::make_unique<melix::NexalSystem>();
        ASSERT_TRUE(system->buildTreeFromXml(xml));
        pool = std::make_unique<melix::ResourcePool>();
        pool->setSystem(system.get(), 0);
        settings = std::make_unique<QSettings>(settingsDir.filePath(QStringLiteral("melix.ini")),
                                               QSettings::IniFormat);
        pool->setMainSettings(settings.get());
        // The pool is given the address of options, which is still unparsed here; the tests parse
        // into that same object before they call execute().
        pool->addPointerResource(&options, 11);
        component = std::make_unique<AutoconnectOnStartupComponent>(pool.get(), nullptr);
    }

    void TearDown() override
    {
        // The component goes before the system and the pool it was built on, and the controllers
        // stop only once the system, their client, is gone.
        component.reset();
        system.reset();
        pool.reset();
        commandLinePeer->stop();
        savedPeer->stop();
        melix::LogMessageDispatcher::destroy();
    }

    // Only the flag varies: the address and ports name savedPeer even when it is false, so a test
    // with false shows that the flag alone holds the connection back.
    void saveAutoConnect(bool autoConnect)
    {
        settings->setValue(melix::SettingsKeys::ConnectionAutoConnect, autoConnect);
        settings->setValue(melix::SettingsKeys::ConnectionIpNotSerial, true);
        settings->setValue(melix::SettingsKeys::ConnectionIpAddress, QStringLiteral("127.0.0.1"));
        settings->setValue(melix::SettingsKeys::ConnectionCommandPort, savedPeer->commandPort());
        settings->setValue(melix::SettingsKeys::ConnectionMonitoringPort, savedPeer->monitorPort());
    }

    // The ports come from the peer but the host does not, so a peer listening on another address,
    // such as ::1, needs the matching host passed in.
    QStringList commandLineTo(const testpeer::ScriptedController &peer, const char *host = "127.0.0.1")
    {
        return {QStringLiteral("melix-kyrpro"), QStringLiteral("--host"), QString::fromLatin1(host),
                QStringLiteral("--cmd-port"), QString::number(peer.commandPort()),
                QStringLiteral("--mon-port"), QString::number(peer.monitorPort())};
    }

    // The wait runs the event loop, which lets the connection started by execute() proceed. It
    // ends as soon as the system is connected and gives false at the deadline.
    bool waitConnected() const
    {
        return QTest::qWaitFor([&] { return system->isConnected(); }, testpeer::kDeadlineMs);
    }

    // Ends a check that the component connected nowhere: a system of the
    // test's own connects to the controller and reads once; any connection
    // opened before has been accepted by then.
    bool ownConnectionRoundTrip(const testpeer::ScriptedController &peer) const
    {
        // The probe is destroyed on return, yet the callers still expect to find its connection in
        // the count, so they rely on a count of connections accepted so far, not of those still
        // open.
        melix::NexalSystem probe;
        return probe.buildTreeFromXml(DeviceDescription::xml())
               && melixtest::ownConnectionRoundTrip(probe, peer.commandPort(), peer.monitorPort());
    }

    // Declared before settings and so destroyed after it: QSettings writes its pending changes to
    // melix.ini when it is destroyed, and the directory has to exist until then.
    QTemporaryDir settingsDir;
    CommandLineOptions options;
    std::unique_ptr<testpeer::ScriptedController> commandLinePeer;
    std::unique_ptr<testpeer::ScriptedController> savedPeer;
    std::unique_ptr<melix::NexalSystem> system;
    std::unique_ptr<melix::ResourcePool> pool;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<AutoconnectOnStartupComponent> component;
};

TEST_F(AutoconnectTest, TheCommandLineHostConnectsBothLinesAndWinsOverTheSavedSettings)
{
    // Both sources are usable and name different controllers, so the connection counts show which
    // of them won.
    saveAutoConnect(true);
    ASSERT_EQ(options.parseArguments(commandLineTo(*commandLinePeer)), CommandLineOptions::Ready);
    ASSERT_TRUE(component->execute("process"));
    ASSERT_TRUE(waitConnected());
    EXPECT_TRUE(melixtest::waitForConnections(*commandLinePeer, testpeer::Line::Command, 1));
    EXPECT_TRUE(melixtest::waitForConnections(*commandLinePeer, testpeer::Line::Monitor, 1));
    // The saved settings were not consulted.
    ASSERT_TRUE(ownConnectionRoundTrip(*savedPeer));
    EXPECT_EQ(savedPeer->connectionCount(testpeer::Line::Command), 1) << "only the test's own";
}

TEST_F(AutoconnectTest, AnIpv6LoopbackHostIsGivenInItsTextForm)
{
    testpeer::ControllerOptions peerOptions;
    peerOptions.host = "::1";
    testpeer::ScriptedController v6(testpeer::DeviceModel::fromString(DeviceDescription::xml().toStdString()),
                                    peerOptions);
    try {
        v6.start();
    } catch (const std::exception &) {
        GTEST_SKIP() << "no IPv6 loopback on this machine";
    }
    ASSERT_EQ(options.parseArguments(commandLineTo(v6, "::1")), CommandLineOptions::Ready);
    ASSERT_TRUE(component->execute("process"));
    ASSERT_TRUE(waitConnected());
    EXPECT_EQ(v6.connectionCount(testpeer::Line::Command), 1);
    // TearDown stops only the fixture's two controllers, so this one is stopped here.
    v6.stop();
}

TEST_F(AutoconnectTest, WithoutAHostTheSavedSettingsDecide)
{
    saveAutoConnect(true);
    // With the program name alone the host stays null while the ports still take their defaults,
    // 1998 and 1999. A connection on savedPeer shows that these defaults do not displace the saved
    // ports.
    ASSERT_EQ(options.parseArguments({QStringLiteral("melix-kyrpro")}), CommandLineOptions::Ready);
    ASSERT_TRUE(component->execute("process"));
    ASSERT_TRUE(waitConnected());
    EXPECT_EQ(savedPeer->connectionCount(testpeer::Line::Command), 1);
    ASSERT_TRUE(ownConnectionRoundTrip(*commandLinePeer));
    EXPECT_EQ(commandLinePeer->connectionCount(testpeer::Line::Command), 1) << "only the test's own";
}

TEST_F(AutoconnectTest, NeitherHostNorSavedAutoConnectStartsNoConnection)
{
    saveAutoConnect(false);
    ASSERT_EQ(options.parseArguments({QStringLiteral("melix-kyrpro")}), CommandLineOptions::Ready);
    // Having nothing to connect to is no failure: execute() returns true here as well.
    ASSERT_TRUE(component->execute("process"));
    // A connect would have been started inside the job: nothing is under way.
    EXPECT_FALSE(system->isConnected());
    EXPECT_FALSE(system->isConnecting());
    ASSERT_TRUE(ownConnectionRoundTrip(*savedPeer));
    EXPECT_EQ(savedPeer->connectionCount(testpeer::Line::Command), 1) << "only the test's own";
}

TEST_F(AutoconnectTest, AnAlreadyConnectedSystemIsLeftAlone)
{
    // The system is connected to savedPeer while the options name the other controller. A
    // component that connected regardless would leave a count of 2 on commandLinePeer instead of
    // 1.
    ASSERT_TRUE(system->connectTcpAsync(QStringLiteral("127.0.0.1"), savedPeer->commandPort(),
                                        savedPeer->monitorPort()));
    ASSERT_TRUE(waitConnected());
    ASSERT_EQ(options.parseArguments(commandLineTo(*commandLinePeer)), CommandLineOptions::Ready);
    ASSERT_TRUE(component->execute("process"));
    ASSERT_TRUE(ownConnectionRoundTrip(*commandLinePeer));
    EXPECT_EQ(commandLinePeer->connectionCount(testpeer::Line::Command), 1) << "only the test's own";
    EXPECT_TRUE(system->isConnected());
}

TEST_F(AutoconnectTest, ANullOptionsRecordFallsBackToTheSavedSettings)
{
    saveAutoConnect(true);
    // This is the key under which SetUp registered the options record. With null there, execute()
    // must still succeed and take the host and ports from the settings.
    pool->addPointerResource(nullptr, 11);
    ASSERT_TRUE(component->execute("process"));
    ASSERT_TRUE(waitConnected());
    EXPECT_EQ(savedPeer->connectionCount(testpeer::Line::Command), 1);
}

} // namespace
