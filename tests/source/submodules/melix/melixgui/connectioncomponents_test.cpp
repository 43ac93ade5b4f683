// The connection components against the scripted controller: the stored
// connection settings turned into connection data, the auto-connect in
// "process", and the automatic user level after each connect.

#include "frameworktestsupport.h"
#include "melixtest/controllerwaits.h"
#include "testpeer/deadline.h"

#include <MelixGui/defaultautoconnectonstartupguicomponent.h>
#include <MelixGui/defaultautosetuserlevelonconnectguicomponent.h>
#include <MelixMain/melixsettings.h>
#include <MelixMain/resourcepool.h>
#include <MelixMain/userlevelsettings.h>
#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcontroller.h>
#include <MelixNexal/nexalsystem.h>

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

namespace {

using frameworktest::SettingsSandbox;
using frameworktest::waitFor;
using melix::DefaultAutoconnectOnStartupGuiComponent;
using melix::LogMessage;
using melix::ResourcePool;
using melixguitest::LogCapture;
using testpeer::Line;
using namespace std::chrono_literals;
namespace Keys = melix::SettingsKeys;

// Runs two connection components through their jobs and judges them by what the scripted
// controller received, the system's state and the captured log. The fixture provides settings, a
// system with its tree and a pool, while a test starts the peer itself when it needs one. The
// first tests call applyConnectionSettings directly, the next use the "process" job of the
// auto-connect, and the AutosetUserLevel tests add a serial number and a password to the peer and
// use the "setup" job of the login component. Where nothing may happen, a test first completes a
// connection or round trip of its own and only then looks at counts and traffic.
const QString Localhost = QStringLiteral("127.0.0.1");

// An unreadable file gives an empty array and no failure here; it is left to SetUp's assertion on
// buildTreeFromXml to notice.
QByteArray testDescription()
{
    QFile file(QString::fromStdString(testpeer::ScriptedController::testDescriptionPath()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ConnectionComponents : public ::testing::Test
{
protected:
    // No peer is started here, so tests of stored settings alone run without one. The pool gets
    // plain pointers to the settings and the system owned by this fixture.
    void SetUp() override
    {
        melix::NexalController::instance()->initialize();
        settings = std::make_unique<melix::MelixSettings>(melix::MainSettingsGroup);
        system = std::make_unique<melix::NexalSystem>();
        ASSERT_TRUE(system->buildTreeFromXml(testDescription()));
        pool.setMainSettings(settings.get());
        pool.setSystem(system.get(), 0);
    }
    // The system is destroyed first, then the queued events are delivered while the log is still
    // capturing, and the peer stops last.
    void TearDown() override
    {
        system.reset();
        // What the system's last replies posted reaches this test's log, not the next one's.
        EXPECT_TRUE(melixtest::queuedEventsDelivered());
        // Null in the tests that never called startPeer.
        if (peer)
            peer->stop();
    }

    // The callback configures the peer before a test connects to it; the default is an empty
    // function, for tests that take the peer as it is.
    void startPeer(const std::function<void(testpeer::ScriptedController &)> &prepare = {})
    {
        peer = frameworktest::startController(testpeer::ScriptedController::testDescriptionPath(),
                                              prepare);
    }

    // The complete TCP entry for the scripted controller.
    void storeTcpSettings()
    {
        settings->setValue(Keys::ConnectionIpNotSerial, true);
        settings->setValue(Keys::ConnectionIpAddress, Localhost);
        // The ports are those of the running peer, so startPeer has to come before this; until
        // then peer is null.
        settings->setValue(Keys::ConnectionCommandPort, peer->commandPort());
        settings->setValue(Keys::ConnectionMonitoringPort, peer->monitorPort());
    }

    // Connects straight to the peer's ports, past the stored settings. The spy is created first,
    // and a refused start returns false without waiting.
    bool connectAndWait()
    {
        QSignalSpy connected(system.get(), &melix::AbstractSystem::connected);
        return system->connectTcpAsync(Localhost, peer->commandPort(), peer->monitorPort())
               && connected.wait(10000);
    }

    // Ends a check that nothing connected to the controller: it then counts
    // the test's own connection only.
    bool connectOwnAndRoundTrip()
    {
        return melixtest::ownConnectionRoundTrip(*system, peer->commandPort(), peer->monitorPort());
    }

    SettingsSandbox sandbox;
    LogCapture log;
    ResourcePool pool{nullptr};
    std::unique_ptr<melix::MelixSettings> settings;
    std::unique_ptr<melix::NexalSystem> system;
    std::unique_ptr<testpeer::ScriptedController> peer;
};

// ---- applyConnectionSettings ----

TEST_F(ConnectionComponents, IncompleteStoredSettingsApplyNothing)
{
    // Six incomplete sets: nothing at all; TCP without the flag that chooses it, without the
    // monitoring port and without the address; serial without the line settings and without the
    // port name. Apart from the first, each lacks a single entry, so each of those entries is
    // shown to be required.
    const QList<QVariantMap> incomplete = {
        {},
        {{Keys::ConnectionIpAddress, Localhost},
         {Keys::ConnectionCommandPort, 1998},
         {Keys::ConnectionMonitoringPort, 1999}},
        {{Keys::ConnectionIpNotSerial, true},
         {Keys::ConnectionIpAddress, Localhost},
         {Keys::ConnectionCommandPort, 1998}},
        {{Keys::ConnectionIpNotSerial, true},
         {Keys::ConnectionCommandPort, 1998},
         {Keys::ConnectionMonitoringPort, 1999}},
        {{Keys::ConnectionIpNotSerial, false},
         {Keys::ConnectionSerialPort, QStringLiteral("/dev/ttyS3")},
         {Keys::ConnectionSerialBaudrate, 115200u}},
        {{Keys::ConnectionIpNotSerial, false},
         {Keys::ConnectionSerialBaudrate, 115200u},
         {Keys::ConnectionSerialSettings, QStringLiteral("8N1")}},
    };
    for (const QVariantMap &entries : incomplete) {
        // Entries left from the previous set could complete the next one.
        settings->clear();
        for (auto it = entries.begin(); it != entries.end(); ++it)
            settings->setValue(it.key(), it.value());
        SCOPED_TRACE(QStringList(entries.keys()).join(QLatin1Char(',')).toStdString());
        EXPECT_FALSE(
            DefaultAutoconnectOnStartupGuiComponent::applyConnectionSettings(settings.get(),
                                                                            system.get()));
        // connect() would start with any data the call had taken over, so its refusal shows that
        // partial data is not applied either.
        EXPECT_FALSE(system->connect()) << "no connection data was set";
    }
    // A null on either side is answered with false, like an incomplete entry.
    EXPECT_FALSE(DefaultAutoconnectOnStartupGuiComponent::applyConnectionSettings(nullptr,
                                                                                 system.get()));
    EXPECT_FALSE(
        DefaultAutoconnectOnStartupGuiComponent::applyConnectionSettings(settings.get(), nullptr));
}

TEST_F(ConnectionComponents, AStoredTcpEntryConnectsToTheController)
{
    startPeer();
    storeTcpSettings();
    ASSERT_TRUE(DefaultAutoconnectOnStartupGuiComponent::applyConnectionSettings(settings.get(),
                                                                                system.get()));
    EXPECT_EQ(peer->connectionCount(Line::Command), 0) << "applying never connects";
    ASSERT_TRUE(system->connect());
    // Waiting for the monitoring line shows that the stored monitoring port was used as well as
    // the command port.
    EXPECT_TRUE(melixtest::waitForConnections(*peer, Line::Monitor, 1));
}

TEST_F(ConnectionComponents, ThePromptFlagIsFalseUnlessStored)
{
    // A controller that never sends its prompt: only a connection that does
    // not wait for it completes.
    startPeer([](testpeer::ScriptedController &peer) {
        testpeer::Greeting greeting;
        greeting.prompt = false;
        peer.setGreeting(greeting);
    });
    storeTcpSettings();
    QSignalSpy connected(system.get(), &melix::AbstractSystem::connected);

    // The flag is not stored yet, so this connect has to wait for a prompt that never comes.
    ASSERT_TRUE(DefaultAutoconnectOnStartupGuiComponent::applyConnectionSettings(settings.get(),
                                                                                system.get()));
    ASSERT_TRUE(system->connectAsync());
    // The peer has accepted the line, so from here the connect is held up by the missing prompt
    // and not by the network.
    ASSERT_TRUE(melixtest::waitForConnections(*peer, Line::Command, 1));
    // End the waiting connect: it fails, so it never took the connection
    // without the prompt.
    QSignalSpy failed(system.get(), &melix::AbstractSystem::connectingError);
    peer->drop(Line::Command);
    // Looks at the spy's list instead of calling its wait(), so a signal that has already arrived
    // counts too.
    ASSERT_TRUE(waitFor([&] { return !failed.isEmpty(); }));
    EXPECT_FALSE(system->isConnecting());
    EXPECT_FALSE(system->isConnected());
    EXPECT_TRUE(connected.isEmpty()) << "waits for the prompt";

    settings->setValue(Keys::ConnectionNoConnectionPrompt, true);
    // Applied again, because storing the flag alone does not change the connection data the system
    // already holds.
    ASSERT_TRUE(DefaultAutoconnectOnStartupGuiComponent::applyConnectionSettings(settings.get(),
                                                                                system.get()));
    ASSERT_TRUE(system->connectAsync());
    EXPECT_TRUE(waitFor([&] { return system->isConnected(); }));
}

// Nothing is opened, so the port need not exist; only the name handed to the system is read back.
TEST_F(ConnectionComponents, AStoredSerialEntrySetsThePort)
{
    settings->setValue(Keys::ConnectionIpNotSerial, false);
    settings->setValue(Keys::ConnectionSerialPort, QStringLiteral("/dev/ttyUSB7"));
    settings->setValue(Keys::ConnectionSerialBaudrate, 57600u);
    settings->setValue(Keys::ConnectionSerialSettings, QStringLiteral("8N1"));
    ASSERT_TRUE(DefaultAutoconnectOnStartupGuiComponent::applyConnectionSettings(settings.get(),
                                                                                system.get()));
    EXPECT_EQ(system->serialPortName(), QStringLiteral("/dev/ttyUSB7"));
}

// ---- auto-connect (id 16) ----

TEST_F(ConnectionComponents, AutoConnectConnectsWhenAskedTo)
{
    startPeer();
    storeTcpSettings();
    settings->setValue(Keys::ConnectionAutoConnect, true);
    DefaultAutoconnectOnStartupGuiComponent component(&pool, nullptr);
    EXPECT_FALSE(component.execute(melix::jobSetup)) << "it handles \"process\" only";
    // Created before the job runs, so that the signal is caught by the wait that follows.
    QSignalSpy connected(system.get(), &melix::AbstractSystem::connected);
    ASSERT_TRUE(component.execute(melix::jobProcess));
    ASSERT_TRUE(connected.wait(testpeer::kDeadlineMs));
    EXPECT_TRUE(log.records().empty());
}

TEST_F(ConnectionComponents, AutoConnectOffDoesNothingAndSaysNothing)
{
    startPeer();
    storeTcpSettings();
    // Two passes: the invalid QVariant stands for a flag that was never stored, the second pass
    // stores false. Both must leave the connection alone.
    for (const QVariant &autoConnect : {QVariant(), QVariant(false)}) {
        if (autoConnect.isValid())
            settings->setValue(Keys::ConnectionAutoConnect, autoConnect);
        DefaultAutoconnectOnStartupGuiComponent component(&pool, nullptr);
        ASSERT_TRUE(component.execute(melix::jobProcess));
    }
    ASSERT_TRUE(connectOwnAndRoundTrip());
    // The test's own connection is the one counted; an auto-connect in either pass would have made
    // it more.
    EXPECT_EQ(peer->connectionCount(Line::Command), 1);
    EXPECT_TRUE(log.records().empty());
}

TEST_F(ConnectionComponents, AutoConnectWithIncompleteSettingsSaysSo)
{
    startPeer();
    storeTcpSettings();
    // One entry taken out of a complete set, so the message is about the gap and not about a
    // missing configuration.
    settings->remove(Keys::ConnectionMonitoringPort);
    settings->setValue(Keys::ConnectionAutoConnect, true);
    DefaultAutoconnectOnStartupGuiComponent component(&pool, nullptr);
    // Incomplete settings do not fail the job. They are reported in the log, and execute still
    // returns true.
    ASSERT_TRUE(component.execute(melix::jobProcess));
    const auto records =
        log.withText(QStringLiteral("Could not apply connection settings to auto-connect"));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level(), LogMessage::Error);
    EXPECT_FALSE(records[0].isInternal());
    ASSERT_TRUE(connectOwnAndRoundTrip());
    EXPECT_EQ(peer->connectionCount(Line::Command), 1);
}

TEST_F(ConnectionComponents, AutoConnectSkipsASystemWithoutTree)
{
    startPeer();
    storeTcpSettings();
    settings->setValue(Keys::ConnectionAutoConnect, true);
    // Takes the fixture's place as system 0. It has no tree, while the settings are complete and
    // ask for a connection, so the missing tree alone must stop it.
    melix::NexalSystem bare;
    pool.setSystem(&bare, 0);
    DefaultAutoconnectOnStartupGuiComponent component(&pool, nullptr);
    ASSERT_TRUE(component.execute(melix::jobProcess));
    const auto records = log.withText(QStringLiteral(
        "Skipping autoconnect, because NexalSystem is not ready (Tree is not build)"));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].isInternal());
    // This runs on the fixture's own system, which has a tree, although the pool still points to
    // the bare one.
    ASSERT_TRUE(connectOwnAndRoundTrip());
    EXPECT_EQ(peer->connectionCount(Line::Command), 1);
    // The bare system ends with this test, so the pool gets the fixture's system back before that.
    pool.setSystem(system.get(), 0);
}

TEST_F(ConnectionComponents, AutoConnectChecksSettingsAndSystem)
{
    ResourcePool empty(nullptr);
    DefaultAutoconnectOnStartupGuiComponent component(&empty, nullptr);
    EXPECT_FALSE(component.execute(melix::jobProcess));
    // Both missing resources are logged; the check does not stop at the first.
    EXPECT_EQ(log.withText(QStringLiteral("Resource not available")).size(), 2u)
        << "main settings and system 0 are both checked";
    // Without a pool nothing can be looked up, so there is one message about the pointer and none
    // about single resources.
    DefaultAutoconnectOnStartupGuiComponent poolless(nullptr, nullptr);
    EXPECT_FALSE(poolless.execute(melix::jobProcess));
    EXPECT_EQ(log.withText(QStringLiteral("Resource pointer invalid")).size(), 1u);
}

// ---- automatic user level (id 17) ----

class AutosetUserLevel : public ConnectionComponents
{
protected:
    static constexpr const char *Serial = "SN-AUL-1";
    static constexpr const char *Password = "maint secret";

    // The base class comes first, as it initialises the controller and builds the tree. The peer
    // then starts with a known serial number and a password for level 2, the level these tests log
    // in to.
    void SetUp() override
    {
        ConnectionComponents::SetUp();
        startPeer([](testpeer::ScriptedController &peer) {
            peer.setValue("serial-number", frameworktest::quoted(Serial));
            peer.setPassword(2, Password);
        });
    }

    // Leaves one password for this serial number and switches its automatic login on. The old
    // passwords are removed first, since removing them later would take the new one along. An
    // empty serial number stands for the device-independent entry.
    static void store(const QString &serial, int level, const QString &password)
    {
        melix::UserLevelSettings store;
        store.removePasswords(serial);
        store.storePassword(serial, level, password);
        store.setAutosetUserLevel(serial, level, true);
    }

    // No record names the password.
    void expectPasswordNeverLogged() const
    {
        // Covers the records captured so far, so tests call it at their end.
        for (const LogMessage &record : log.records()) {
            EXPECT_FALSE(record.text().contains(QLatin1String(Password)));
            EXPECT_FALSE(record.details().contains(QLatin1String(Password)));
        }
    }
};

TEST_F(AutosetUserLevel, TheDevicesOwnEntryIsAppliedAfterEveryConnect)
{
    store(QString::fromLatin1(Serial), 2, QString::fromLatin1(Password));
    melix::DefaultAutosetUserlevelOnConnectGuiComponent component(&pool, nullptr);
    // Set up while disconnected, so nothing is read yet and the login has to follow from the
    // connect.
    ASSERT_TRUE(component.execute(melix::jobSetup));

    ASSERT_TRUE(connectAndWait());
    ASSERT_TRUE(waitFor([&] { return system->userLevel() == 2; }));
    // The line above asks the system for its level, this one asks the peer, so both sides have to
    // agree on the login.
    EXPECT_EQ(peer->commandUserLevel(), 2);
    const auto done = log.withText(QStringLiteral("Userlevel successfully autoset to 'MAINTENANCE'"));
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].level(), LogMessage::Info);

    // A reconnection logs in again.
    ASSERT_TRUE(system->disconnect());
    // The second connect may start only once the first connection is really gone.
    ASSERT_TRUE(waitFor([&] { return !system->isConnected(); }));
    ASSERT_TRUE(connectAndWait());
    // Counts the log records, because a level of 2 alone would not tell a new login from the first
    // one. Two records mean one login for each connect.
    ASSERT_TRUE(waitFor([&] {
        return log.withText(QStringLiteral("Userlevel successfully autoset to 'MAINTENANCE'")).size()
               == 2;
    }));
    EXPECT_EQ(system->userLevel(), 2);
    expectPasswordNeverLogged();
}

// A store written by an earlier version holds the entry under the serial
// number as the controller reports it ("/" nesting groups). The automatic
// login still finds it, and the entry then stands under the sanitised group.
TEST_F(AutosetUserLevel, AnEntryStoredUnderTheRawSerialNumberStillLogsIn)
{
    const QString serial = QStringLiteral("SN/AUL 2");
    // Replaces the serial number set in SetUp by one with a slash and a space, the characters the
    // group name has to do without.
    peer->setValue("serial-number", frameworktest::quoted(serial.toStdString()));
    QString storeFile;
    {
        melix::UserLevelSettings encoder;
        storeFile = encoder.fileName();
        // Stored under a throwaway group only to obtain the password in its stored form. The block
        // ends the encoder before the same file is opened as plain settings.
        ASSERT_TRUE(encoder.storePassword(QStringLiteral("tmp"), 2, QString::fromLatin1(Password)));
    }
    {
        QSettings plain(storeFile, QSettings::IniFormat);
        // Moves the stored value unchanged to the raw serial number. QSettings takes "/" as a
        // group separator, so the key lies in group "SN", subgroup "AUL 2". The end of the block
        // writes the file before the component reads it.
        const QVariant stored = plain.value(QStringLiteral("tmp/ul2"));
        plain.remove(QStringLiteral("tmp"));
        plain.setValue(serial + QStringLiteral("/ul2"), stored);
        plain.setValue(serial + QStringLiteral("/autoset-ul"), 2);
    }

    melix::DefaultAutosetUserlevelOnConnectGuiComponent component(&pool, nullptr);
    ASSERT_TRUE(component.execute(melix::jobSetup));
    ASSERT_TRUE(connectAndWait());
    ASSERT_TRUE(waitFor([&] { return system->userLevel() == 2; }));
    EXPECT_EQ(peer->commandUserLevel(), 2);

    QSettings plain(storeFile, QSettings::IniFormat);
    // Slash and space have each become an underscore: "SN/AUL 2" gives "SN_AUL_2". As it is the
    // only top group, the old "SN" has to be gone.
    EXPECT_EQ(plain.childGroups(), QStringList{QStringLiteral("SN_AUL_2")});
    EXPECT_EQ(plain.value(QStringLiteral("SN_AUL_2/autoset-ul")).toInt(), 2);
    EXPECT_TRUE(plain.contains(QStringLiteral("SN_AUL_2/ul2")));
    expectPasswordNeverLogged();
}

TEST_F(AutosetUserLevel, SetupWhileConnectedActsAtOnce)
{
    store(QString::fromLatin1(Serial), 2, QString::fromLatin1(Password));
    // Already connected before the component exists, so it gets no connected signal and setup
    // itself has to start the read.
    ASSERT_TRUE(connectAndWait());
    melix::DefaultAutosetUserlevelOnConnectGuiComponent component(&pool, nullptr);
    ASSERT_TRUE(component.execute(melix::jobSetup));
    // The serial number is read without waiting; the login follows its answer.
    EXPECT_TRUE(waitFor([&] { return system->userLevel() == 2; }));
}

// The serial number read leaves the event loop running while the controller
// takes its time; the login follows the answer.
TEST_F(AutosetUserLevel, TheSerialNumberReadLeavesTheEventLoopRunning)
{
    store(QString::fromLatin1(Serial), 2, QString::fromLatin1(Password));
    melix::DefaultAutosetUserlevelOnConnectGuiComponent component(&pool, nullptr);
    ASSERT_TRUE(component.execute(melix::jobSetup));
    // Holds the answer back for 3000 ms, which is the time in which the event loop has to be seen
    // running.
    peer->script(testpeer::Verb::ParamRef, "serial-number", testpeer::Reply::normal().after(3000ms), 1);
    ASSERT_TRUE(connectAndWait());
    // From here the read is on its way, so the timer passes below fall into the wait for its
    // answer.
    ASSERT_TRUE(waitFor([&] { return peer->received(Line::Command).find("'serial-number)") != std::string::npos; }));
    int passes = 0;
    QTimer ticker;
    // An interval of 0 fires whenever the event loop has nothing else to do, so ten timeouts mean
    // that the loop kept turning.
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++passes; });
    ticker.start();
    ASSERT_TRUE(waitFor([&] { return passes >= 10; }));
    // Level 3 is what the system has before any login. Seeing it after ten passes shows that they
    // happened before the answer, not after it.
    EXPECT_EQ(system->userLevel(), 3);
    EXPECT_TRUE(waitFor([&] { return system->userLevel() == 2; }, testpeer::kDeadlineMs));
}

// A serial number read that fails logs nobody in. The read of another
// parameter, answered after it, shows that its answer has been handled.
TEST_F(AutosetUserLevel, AFailedSerialNumberReadLogsNobodyIn)
{
    store(QString::fromLatin1(Serial), 2, QString::fromLatin1(Password));
    melix::DefaultAutosetUserlevelOnConnectGuiComponent component(&pool, nullptr);
    ASSERT_TRUE(component.execute(melix::jobSetup));
    peer->script(testpeer::Verb::ParamRef, "serial-number",
                 testpeer::Reply::error(testpeer::errors::kNotReadable, "parameter not readable"), 1);
    ASSERT_TRUE(connectAndWait());
    // The failing read has to reach the peer before the label is queried, otherwise the order of
    // the two answers would prove nothing.
    ASSERT_TRUE(waitFor([&] { return peer->received(Line::Command).find("'serial-number)") != std::string::npos; }));
    auto *label = qobject_cast<melix::NexalStringParameter *>(
        system->findNexalObject(QStringLiteral("system-label"), &melix::NexalStringParameter::staticMetaObject));
    ASSERT_NE(label, nullptr);
    // valueChanged is overloaded, so the spy has to be told which signal is meant.
    QSignalSpy answered(label, qOverload<QString>(&melix::NexalStringParameter::valueChanged));
    ASSERT_TRUE(label->query());
    ASSERT_TRUE(waitFor([&] { return !answered.isEmpty(); }));
    EXPECT_EQ(peer->received(Line::Command).find("change-ul"), std::string::npos);
    EXPECT_EQ(system->userLevel(), 3);
    EXPECT_TRUE(log.withText(QStringLiteral("Userlevel successfully autoset to 'MAINTENANCE'")).empty());
}

// Only the reported serial number's own entry logs a device in; stored
// entries of other devices and the device-independent entry are left alone.
TEST_F(AutosetUserLevel, NoOtherEntryIsUsedForTheDevice)
{
    // One way in which a password is stored that must not be used for the connected device.
    struct Case
    {
        const char *name;
        QString storedFor; // serial number of the stored entry; empty: device-independent
        bool serialUnreadable;
    };
    const QList<Case> cases = {
        {"device-independent entry only", QString(), false},
        {"entry of another device", QStringLiteral("SN-OTHER"), false},
        {"own entry, but the serial number cannot be read", QString::fromLatin1(Serial), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store(c.storedFor, 2, QString::fromLatin1(Password));
        // Adds the device-independent entry to the cases that do not already store it, so each
        // case has it on offer and must leave it alone.
        if (c.storedFor != QString())
            store(QString(), 2, QString::fromLatin1(Password));
        // Stays in force for this case until clearScripts below.
        if (c.serialUnreadable)
            peer->script(testpeer::Verb::ParamRef, "serial-number",
                         testpeer::Reply::error(testpeer::errors::kNotReadable,
                                                "parameter not readable"));
        // The cases share one peer and one log, so both are emptied before the absence of login
        // traffic is checked.
        log.clear();
        peer->clearTraffic();
        melix::DefaultAutosetUserlevelOnConnectGuiComponent component(&pool, nullptr);
        ASSERT_TRUE(component.execute(melix::jobSetup));
        ASSERT_TRUE(connectAndWait());
        // The read is sent from the event loop.
        ASSERT_TRUE(waitFor([&] { return peer->received(Line::Command).find("serial-number") != std::string::npos; }));
        // The component reads the serial number: the round trip reads another
        // parameter.
        ASSERT_TRUE(melixtest::roundTrip(*system, QStringLiteral("system-label")));
        // Both lines are searched, since a login is sent on the command line and on the monitoring
        // line.
        EXPECT_EQ(peer->received(Line::Command).find("change-ul"), std::string::npos);
        EXPECT_EQ(peer->received(Line::Monitor).find("change-ul"), std::string::npos);
        EXPECT_EQ(system->userLevel(), 3);
        EXPECT_TRUE(log.withText(QStringLiteral("Userlevel successfully autoset to 'MAINTENANCE'"))
                        .empty());
        ASSERT_TRUE(system->disconnect());
        ASSERT_TRUE(waitFor([&] { return !system->isConnected(); }));
        peer->clearScripts();
        // Switches the automatic login of this case off again, so an entry left behind cannot
        // influence the next one. In the first case both calls mean the same entry.
        melix::UserLevelSettings().setAutosetUserLevel(c.storedFor, 2, false);
        melix::UserLevelSettings().setAutosetUserLevel(QString(), 2, false);
    }
}

TEST_F(AutosetUserLevel, ARefusedPasswordIsLoggedWithoutThePassword)
{
    // Differs from the password the peer was given in SetUp, so the login is tried and refused.
    store(QString::fromLatin1(Serial), 2, QStringLiteral("not the password"));
    melix::DefaultAutosetUserlevelOnConnectGuiComponent component(&pool, nullptr);
    ASSERT_TRUE(component.execute(melix::jobSetup));
    ASSERT_TRUE(connectAndWait());
    ASSERT_TRUE(waitFor([&] {
        return !log.withText(QStringLiteral("Failed to autoset userlevel 'MAINTENANCE'")).empty();
    }));
    const LogMessage failed =
        log.withText(QStringLiteral("Failed to autoset userlevel 'MAINTENANCE'")).front();
    EXPECT_EQ(failed.level(), LogMessage::Error);
    // The details open with the error number, which is negative for a refusal.
    EXPECT_TRUE(failed.details().startsWith(QStringLiteral("Nr:'-")))
        << failed.details().toStdString();
    EXPECT_FALSE(failed.details().contains(QStringLiteral("not the password")));
    EXPECT_EQ(system->userLevel(), 3);
    // The monitoring line refuses it too; that record does not name it either.
    ASSERT_TRUE(waitFor([&] { return !log.texts().filter(QStringLiteral("wrong password")).isEmpty(); }));
    // expectPasswordNeverLogged looks for the peer's real password. The one at risk here is the
    // wrong one that was stored, so it is searched for separately.
    for (const LogMessage &record : log.records()) {
        EXPECT_FALSE(record.text().contains(QStringLiteral("not the password")));
        EXPECT_FALSE(record.details().contains(QStringLiteral("not the password")));
    }
}

TEST_F(AutosetUserLevel, AnEntrySwitchedOffLogsNothingIn)
{
    store(QString::fromLatin1(Serial), 2, QString::fromLatin1(Password));
    // store() switches the automatic login on, so this comes after it. The password stays stored
    // and only the switch is off.
    melix::UserLevelSettings().setAutosetUserLevel(QString::fromLatin1(Serial), 2, false);
    melix::DefaultAutosetUserlevelOnConnectGuiComponent component(&pool, nullptr);
    ASSERT_TRUE(component.execute(melix::jobSetup));
    ASSERT_TRUE(connectAndWait());
    // The read is sent from the event loop.
    ASSERT_TRUE(waitFor([&] { return peer->received(Line::Command).find("serial-number") != std::string::npos; }));
    // The component reads the serial number: the round trip reads another
    // parameter.
    ASSERT_TRUE(melixtest::roundTrip(*system, QStringLiteral("system-label")));
    EXPECT_EQ(peer->received(Line::Command).find("change-ul"), std::string::npos);
    // An entry that is switched off is a normal state, so neither a success nor a failure may be
    // logged.
    EXPECT_TRUE(log.records().empty()) << log.texts().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(AutosetUserLevel, NeedsSystemZero)
{
    ResourcePool empty(nullptr);
    melix::DefaultAutosetUserlevelOnConnectGuiComponent component(&empty, nullptr);
    EXPECT_FALSE(component.execute(melix::jobSetup));
    // One message for system 0, against two for the auto-connect, which needs the main settings as
    // well.
    EXPECT_EQ(log.withText(QStringLiteral("Resource not available")).size(), 1u);
}

} // namespace
