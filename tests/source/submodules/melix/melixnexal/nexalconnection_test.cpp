// The system and the controller against the scripted controller over
// loopback: connecting and disconnecting with their announcements, loss of
// the line, the user level, the automatic tree level, traffic signals and the
// results of requests as the controller posts them.

#include "nexaltestsupport.h"
#include "testpeer/deadline.h"

#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalcommand.h>
#include <MelixNexal/nexalcomplexparameternode.h>
#include <MelixNexal/nexalcontroller.h>
#include <MelixNexal/nexalevent.h>
#include <MelixNexal/nexalsystem.h>
#include <MelixNexal/systemidentity.h>

#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>

#include <nexal.h>

#include "melixtest/controllerwaits.h"
#include "melixtest/subscriptions.h"
#include "testpeer/scriptedcontroller.h"

using namespace melix;
using namespace std::chrono_literals;
using nexaltest::EventSpy;
using nexaltest::LogCapture;
using testpeer::Line;
using testpeer::Reply;
using testpeer::ScriptedController;
using testpeer::Verb;

namespace {

// The announcements of a system (and the state of one parameter) in order.
class SystemSignalLog : public QObject
{
public:
    // Each connection passes this as context, so it ends when the log is destroyed. System signals
    // and the probe's state changes land in one list, which lets a test compare their order with a
    // single expected QStringList. Booleans are written as 1 or 0, so connectedToggled(true)
    // becomes "toggled 1".
    SystemSignalLog(NexalSystem *system, NexalParameter *probe)
    {
        // Captured by value in each slot below: add is a local of this constructor and holds just
        // the this pointer, so copies stay valid after it returns, where a reference would dangle.
        auto add = [this](const QString &entry) { events << entry; };
        QObject::connect(system, &AbstractSystem::connected, this,
                         [add] { add(QStringLiteral("connected")); });
        QObject::connect(system, &AbstractSystem::disconnecting, this,
                         [add] { add(QStringLiteral("disconnecting")); });
        QObject::connect(system, &AbstractSystem::disconnected, this,
                         [add] { add(QStringLiteral("disconnected")); });
        QObject::connect(system, &AbstractSystem::connectedToggled, this,
                         [add](bool on) { add(QStringLiteral("toggled %1").arg(on)); });
        QObject::connect(system, &AbstractSystem::connectionChanged, this,
                         [add](bool on, const NexalRequestError &error) {
                             // The flag is the direction that was asked for, not the outcome: a
                             // successful connect gives "changed 1 0", a failed one "changed 1
                             // -25" or another negative code, a refused disconnect "changed 0
                             // -25".
                             add(QStringLiteral("changed %1 %2").arg(on).arg(error.code()));
                         });
        QObject::connect(system, &AbstractSystem::connectingError, this,
                         [add](const NexalRequestError &error) {
                             add(QStringLiteral("connectingError %1").arg(error.code()));
                         });
        QObject::connect(system, &AbstractSystem::disconnectingError, this,
                         [add](const NexalRequestError &error) {
                             add(QStringLiteral("disconnectingError %1").arg(error.code()));
                         });
        QObject::connect(system, &AbstractSystem::connectionLost, this,
                         [add] { add(QStringLiteral("lost")); });
        // The pointer lets a receiver forbid the disconnect. It is left untouched here, so
        // recording the signal does not influence the system.
        QObject::connect(system, &AbstractSystem::aboutToDisconnect, this,
                         [add](bool *) { add(QStringLiteral("about")); });
        QObject::connect(system, &AbstractSystem::userLevelChanged, this,
                         [add](int level) { add(QStringLiteral("level %1").arg(level)); });
        QObject::connect(system, &AbstractSystem::userLevelChanging, this,
                         [add](bool begin) { add(QStringLiteral("changing %1").arg(begin)); });
        // Without a probe no "state" entries appear, so such a log cannot be compared with
        // kConnectedAnnouncement and its relatives, which contain them.
        if (probe) {
            QObject::connect(probe, &NexalParameter::stateChanged, this,
                             [add](MelixObjectParameterStates::State state) {
                                 add(QStringLiteral("state %1").arg(int(state)));
                             });
        }
    }

    // Looks through the whole list, so an entry left over from an earlier step satisfies the wait
    // at once. Clear events before waiting for a repeated entry, or compare counts as
    // connectAgainAndRoundTrip does.
    bool waitFor(const QString &entry, int timeoutMs = testpeer::kDeadlineMs)
    {
        return nexaltest::waitFor([&] { return events.contains(entry); }, timeoutMs);
    }

    // Read and cleared directly by the tests; clearing marks the start of the next step to be
    // checked.
    QStringList events;
};

// Gives each test a running scripted controller and a system whose tree is built but which is not
// connected. Tests drive both ends: they call the system, steer the peer, and compare the recorded
// announcements with what the peer received.
class Connection : public ::testing::Test
{
protected:
    void SetUp() override { startPeer(testpeer::ControllerOptions()); }

    // SetUp calls this with default options; a test that needs others calls it again before
    // connecting. The previous system, peer, log and probe are replaced, so pointers found earlier
    // no longer hold.
    void startPeer(const testpeer::ControllerOptions &options)
    {
        // The old system goes before its controller, so it never runs against a controller that is
        // already destroyed.
        system.reset();
        peer.reset();
        peer = std::make_unique<ScriptedController>(
            testpeer::DeviceModel::fromFile(ScriptedController::testDescriptionPath()), options);
        peer->start();
        system = std::make_unique<NexalSystem>();
        // The tree comes from the XML description and not from the controller, so find works
        // before any connection exists.
        ASSERT_TRUE(system->buildTreeFromXml(nexaltest::testDeviceXml()));
        probe = find<NexalParameter>("emission");
        ASSERT_NE(probe, nullptr);
        // Made last because it needs the finished system and the probe. From here on the list is
        // empty until a test acts.
        announced = std::make_unique<SystemSignalLog>(system.get(), probe);
    }

    // The order matters: the log goes first, so signals from the system's destruction are not
    // recorded, then the system while its controller still runs, and the controller last.
    void TearDown() override
    {
        announced.reset();
        system.reset();
        if (peer)
            peer->stop();
    }

    template <typename T>
    T *find(const char *path) const
    {
        // static_cast checks nothing at run time; that the object really is a T rests on handing
        // T's meta object to the lookup. The result can be null, so tests check it before first
        // use where a failure should be readable.
        return static_cast<T *>(
            system->findNexalObject(QString::fromLatin1(path), &T::staticMetaObject));
    }

    // Returns false at once if the connect is refused, otherwise after the connected announcement
    // or the deadline. The list must not hold an old "toggled 1" on entry, or the wait ends before
    // the new connection is announced.
    bool connectAndWait()
    {
        if (!system->connectTcpAsync(QStringLiteral("127.0.0.1"), peer->commandPort(),
                                     peer->monitorPort()))
            return false;
        // "toggled 1" is the last entry of a connected announcement, so once it is there the
        // others have been recorded too.
        const bool done = announced->waitFor(QStringLiteral("toggled 1"));
        // Cleared whether or not the wait succeeded, so a test's expected lists begin after the
        // connect.
        announced->events.clear();
        return done;
    }

    // Ends a check that a link which is gone (closed, failed or never made)
    // announces nothing more: the SDK reports everything of an earlier link
    // before the results of a later one, so connect again (the events then
    // end with the connection's announcement) and read once.
    bool connectAgainAndRoundTrip()
    {
        // Some tests make the controller close incoming command connections; without this the new
        // attempt would fail as well.
        peer->setAcceptMode(Line::Command, testpeer::AcceptMode::Serve);
        // Earlier entries are kept for the caller to compare, so the new announcement is
        // recognised by a higher count and not by mere presence.
        const int before = announced->events.count(QStringLiteral("toggled 1"));
        // The steps depend on each other and && stops at the first failure: start the connect,
        // wait for one more "toggled 1" than before, then read over the new line.
        return system->connectTcpAsync(QStringLiteral("127.0.0.1"), peer->commandPort(), peer->monitorPort())
               && nexaltest::waitFor(
                   [&] { return announced->events.count(QStringLiteral("toggled 1")) > before; })
               && melixtest::roundTrip(*system);
    }

    // The controller goes away: both lines close (an idle command line alone
    // is noticed only by the next request).
    void dropLines()
    {
        peer->drop(Line::Monitor);
        peer->drop(Line::Command);
    }

    d_object *handleOf(const char *path) const
    {
        // Looked up as the general NexalObject, so parameters, commands and nodes can be named
        // alike. An unknown path yields null instead of a crash.
        auto *object = find<NexalObject>(path);
        return object ? object->sdkObject() : nullptr;
    }

    // Declared first and therefore destroyed last: messages logged while the peer and the system
    // are taken down still find the capture in place.
    LogCapture log;
    std::unique_ptr<ScriptedController> peer;
    std::unique_ptr<NexalSystem> system;
    std::unique_ptr<SystemSignalLog> announced;
    // Not owned: it points into the system's tree and is invalid once system is reset. startPeer
    // looks it up anew for each system.
    NexalParameter *probe = nullptr;
};

// A request started straight at the SDK, noted with the controller as the
// device layer notes its own: its completion is served even when it comes
// from the SDK's loop rather than from a socket.
d_req *noted(d_req *request)
{
    // The request is passed back unchanged, so the helper can wrap the SDK call directly and the
    // test keeps the pointer for its null check, its id or a cancel.
    NexalController::instance()->noteRequestStarted(request);
    return request;
}

// For a successful connect: flag 1 with error code 0, the plain signal, the probe's new state as
// an integer, and the toggle. Tests wait for the toggle because it closes the sequence, then
// compare the whole list.
const QStringList kConnectedAnnouncement{"changed 1 0", "connected", "state 3", "toggled 1"};
// Same shape for a disconnect that was asked for. "about" and "disconnecting" are not included
// because they come from the call itself; tests prepend them.
const QStringList kDisconnectedAnnouncement{"changed 0 0", "disconnected", "state 1",
                                            "toggled 0"};
// Differs from the requested disconnect by "lost" alone, placed after "disconnected" and before
// the state change.
const QStringList kLostAnnouncement{"changed 0 0", "disconnected", "lost", "state 1",
                                    "toggled 0"};

} // namespace

TEST_F(Connection, AsynchronousConnectAndDisconnectAreAnnouncedInOrder)
{
    ASSERT_TRUE(system->connectTcpAsync(QStringLiteral("127.0.0.1"), peer->commandPort(),
                                        peer->monitorPort()));
    // No event loop has run since the call, so an entry here would mean that a signal was sent
    // from inside connectTcpAsync.
    EXPECT_TRUE(announced->events.isEmpty());
    ASSERT_TRUE(announced->waitFor(QStringLiteral("toggled 1")));
    EXPECT_EQ(announced->events, kConnectedAnnouncement);
    EXPECT_TRUE(system->isConnected());
    EXPECT_FALSE(system->isConnecting());
    EXPECT_TRUE(system->connectionString().startsWith(QStringLiteral("tcp://")));
    EXPECT_EQ(system->ipAddress(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(system->commandPort(), peer->commandPort());
    EXPECT_EQ(system->monitoringPort(), peer->monitorPort());

    announced->events.clear();
    ASSERT_TRUE(system->disconnectAsync());
    // These two are sent before disconnectAsync returns, so no waiting is needed: first the
    // question whether the disconnect may go ahead, then the notice that it does.
    EXPECT_EQ(announced->events, (QStringList{"about", "disconnecting"}));
    ASSERT_TRUE(announced->waitFor(QStringLiteral("toggled 0")));
    EXPECT_EQ(announced->events, (QStringList{"about", "disconnecting"} + kDisconnectedAnnouncement));
    EXPECT_FALSE(system->isConnected());
    EXPECT_EQ(system->connectionString(), QStringLiteral("Disconnected"));
    // The peer notices the closed socket in its own time, so this waits instead of checking once.
    EXPECT_TRUE(melixtest::waitForClosed(*peer, Line::Command));
    ASSERT_TRUE(connectAgainAndRoundTrip());
    // One list covers the disconnect and the next connect. A late or doubled report of the first
    // link would show up between the two parts.
    EXPECT_EQ(announced->events, (QStringList{"about", "disconnecting"} + kDisconnectedAnnouncement
                                  + kConnectedAnnouncement));
    EXPECT_EQ(log.handler->countAtLeast(melix::LogMessage::Warning), 0);
}

TEST_F(Connection, SynchronousCallsAnnounceOnlyFromATimerEvent)
{
    ASSERT_TRUE(system->connectTcp(QStringLiteral("127.0.0.1"), peer->commandPort(),
                                   peer->monitorPort(), false));
    // The state has changed when the call returns, while the signals still wait for the event
    // loop. Code that reacts to the signals therefore runs later than code after the call.
    EXPECT_TRUE(system->isConnected());
    EXPECT_TRUE(announced->events.isEmpty());
    ASSERT_TRUE(announced->waitFor(QStringLiteral("toggled 1")));
    EXPECT_EQ(announced->events, kConnectedAnnouncement);

    announced->events.clear();
    ASSERT_TRUE(system->disconnect());
    EXPECT_FALSE(system->isConnected());
    // Only the two entries sent from within the call are there. isConnected already says false,
    // but "disconnected" and the rest follow when the loop runs.
    EXPECT_EQ(announced->events, (QStringList{"about", "disconnecting"}));
    ASSERT_TRUE(announced->waitFor(QStringLiteral("toggled 0")));
    EXPECT_EQ(announced->events, (QStringList{"about", "disconnecting"} + kDisconnectedAnnouncement));
}

TEST_F(Connection, ConnectingWhileConnectedDoesNothing)
{
    ASSERT_TRUE(connectAndWait());
    ASSERT_EQ(peer->connectionCount(Line::Command), 1);
    // A refused connect returns false and leaves no trace: no log record, no signal and no second
    // connection. The three calls cover both asynchronous argument forms and the synchronous one.
    EXPECT_FALSE(system->connectTcpAsync(QStringLiteral("127.0.0.1"), peer->commandPort(),
                                         peer->monitorPort()));
    EXPECT_FALSE(system->connectTcpAsync(QStringLiteral("127.0.0.1"), peer->commandPort(),
                                         peer->monitorPort(), true));
    EXPECT_FALSE(system->connectTcp(QStringLiteral("127.0.0.1"), peer->commandPort(),
                                    peer->monitorPort(), false));
    // An answered read shows that the existing link still works and gives a wrongly started second
    // connection time to show before it is counted.
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_EQ(peer->connectionCount(Line::Command), 1);
    EXPECT_TRUE(announced->events.isEmpty());
    EXPECT_TRUE(log.records().empty());
}

TEST_F(Connection, SettingsAreRefusedWhileTheLinkIsInUse)
{
    ASSERT_TRUE(connectAndWait());
    // Kept for comparison after the refused calls, to show that neither of them altered the
    // settings in part.
    const QString connection = system->connectionString();
    EXPECT_FALSE(system->setTcpConnection(QStringLiteral("127.0.0.1"), 1, 2, false));
    EXPECT_FALSE(system->setSerialConnection(QStringLiteral("/dev/ttyS9"), 9600, QString()));
    EXPECT_EQ(system->serialPortName(), QString());
    EXPECT_EQ(system->connectionString(), connection);
    EXPECT_TRUE(system->isConnected());

    // One error per refused call, in call order. Unlike a connect on a live link, which fails
    // silently, a refused settings change is logged.
    ASSERT_EQ(log.records().size(), 2u);
    EXPECT_EQ(log.records()[0].level(), melix::LogMessage::Error);
    EXPECT_EQ(log.records()[0].text(),
              QStringLiteral("Cannot set TCP connection information - Error-Code:'-18' "
                             "Error-Message:'device busy'"));
    EXPECT_EQ(log.records()[1].text(),
              QStringLiteral("Cannot set serial connection information - Error-Code:'-18' "
                             "Error-Message:'device busy'"));
}

TEST_F(Connection, WhileConnectingTheSystemIsNotConnected)
{
    testpeer::Greeting greeting;
    // Holding the greeting back for half a second keeps the attempt pending, so the checks right
    // after the call meet the connecting state and not a finished connect.
    greeting.delay = 500ms;
    peer->setGreeting(greeting);
    ASSERT_TRUE(system->connectTcpAsync(QStringLiteral("127.0.0.1"), peer->commandPort(),
                                        peer->monitorPort()));
    EXPECT_TRUE(system->isConnecting());
    EXPECT_FALSE(system->isConnected());
    // The string describes an established link, so a pending attempt still reads as disconnected.
    EXPECT_EQ(system->connectionString(), QStringLiteral("Disconnected"));
    ASSERT_TRUE(announced->waitFor(QStringLiteral("toggled 1")));
    EXPECT_FALSE(system->isConnecting());
}

TEST_F(Connection, ALineReestablishedWithinOneWatchPeriodIsNotAnnounced)
{
    ASSERT_TRUE(connectAndWait());
    // Both calls run the SDK's loop only; the system's timers cannot see the gap.
    ASSERT_EQ(d_disconnect(system->sdkObject()), 0);
    ASSERT_EQ(d_connect(system->sdkObject()), 0);
    // The count includes the first connection made by connectAndWait, so 2 means that the SDK
    // really opened a new line.
    ASSERT_TRUE(melixtest::waitForConnections(*peer, Line::Command, 2));
    // The connection is looked at after every pass of the SDK's loop: once
    // reads on the new line have been answered, a change would have been seen
    // and its announcement delivered.
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_TRUE(announced->events.isEmpty()) << announced->events.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(system->isConnected());
}

TEST_F(Connection, OverASerialPortAsynchronouslyAndSynchronously)
{
    testpeer::ControllerOptions options;
    options.serial = true;
    // Replaces the TCP controller that SetUp started; system, probe and announced belong to the
    // new one afterwards.
    startPeer(options);
    const QString port = QString::fromStdString(peer->serialPath());
    ASSERT_FALSE(port.isEmpty());

    ASSERT_TRUE(system->connectSerialAsync(port, 9600, QStringLiteral("8N1")));
    ASSERT_TRUE(announced->waitFor(QStringLiteral("toggled 1")));
    EXPECT_EQ(announced->events, kConnectedAnnouncement);
    EXPECT_EQ(system->serialPortName(), port);
    EXPECT_TRUE(system->connectionString().startsWith(QStringLiteral("serial://")))
        << system->connectionString().toStdString();
    // The rule for TCP holds here too: a second connect on a live link is refused.
    EXPECT_FALSE(system->connectSerialAsync(port, 9600, QStringLiteral("8N1")));

    // No monitoring line: the level changes on the command line alone.
    announced->events.clear();
    // An empty password is enough because this peer was given none for the level.
    ASSERT_EQ(system->changeUserLevel(2, QString()).code(), 0);
    EXPECT_EQ(system->userLevel(), 2);
    EXPECT_EQ(peer->commandUserLevel(), 2);

    ASSERT_TRUE(system->disconnect());
    ASSERT_TRUE(announced->waitFor(QStringLiteral("toggled 0")));
    // The list was not cleared after the level change, so just the absence of "lost" is checked
    // and not the full sequence.
    EXPECT_FALSE(announced->events.contains(QStringLiteral("lost")));

    // The synchronous form connects with the settings given.
    announced->events.clear();
    ASSERT_TRUE(system->connectSerial(port, 19200, QStringLiteral("8N1")));
    EXPECT_TRUE(system->isConnected());
    ASSERT_TRUE(announced->waitFor(QStringLiteral("toggled 1")));
    EXPECT_EQ(announced->events, kConnectedAnnouncement);
    EXPECT_EQ(log.handler->countAtLeast(melix::LogMessage::Warning), 0);
}

TEST_F(Connection, AReceiverCanVetoADisconnect)
{
    ASSERT_TRUE(connectAndWait());
    // Added beside the log's own receiver, which leaves the flag alone. With announced as context
    // the veto ends when TearDown resets the log, before the system is destroyed.
    QObject::connect(system.get(), &AbstractSystem::aboutToDisconnect, announced.get(),
                     [](bool *prevent) { *prevent = true; });
    EXPECT_FALSE(system->disconnectAsync());
    EXPECT_FALSE(system->disconnect());
    // A completed read shows that the link still carries requests after both refusals, and lets a
    // stray announcement arrive before the list is compared.
    ASSERT_TRUE(melixtest::roundTrip(*system));
    // One question per attempt and nothing after it: a vetoed disconnect does not even announce
    // "disconnecting".
    EXPECT_EQ(announced->events, (QStringList{"about", "about"}));
    EXPECT_TRUE(system->isConnected());
    EXPECT_EQ(peer->openConnections(Line::Command), 1);
}

TEST_F(Connection, ALostLineIsAnnouncedAsLost)
{
    ASSERT_TRUE(connectAndWait());
    dropLines();
    ASSERT_TRUE(announced->waitFor(QStringLiteral("toggled 0")));
    // Neither "about" nor "disconnecting" occurs, since nobody asked for this; receivers learn of
    // a loss only after the fact.
    EXPECT_EQ(announced->events, kLostAnnouncement);
    EXPECT_FALSE(system->isConnected());
}

TEST_F(Connection, AFailedDisconnectDoesNotHideALaterLoss)
{
    // Stores the settings without connecting, which is possible while no link is in use. The
    // connect() without arguments further down takes its target from here.
    ASSERT_TRUE(system->setTcpConnection(QStringLiteral("127.0.0.1"), peer->commandPort(),
                                         peer->monitorPort(), false));
    // Not connected: the SDK refuses the disconnect.
    EXPECT_FALSE(system->disconnect());
    // Both entries are sent before the SDK is asked, so they appear although the disconnect then
    // fails. Nothing follows them because the connection state did not change.
    EXPECT_EQ(announced->events, (QStringList{"about", "disconnecting"}));
    EXPECT_EQ(log.handler
                  ->withText(QStringLiteral("Error while disconnecting - Nexal-Error-Code: -25"),
                             melix::LogMessage::Error)
                  .size(),
              1u);

    announced->events.clear();
    // Synchronous, so its announcement is still outstanding here and has to be waited for and
    // cleared before the line is dropped.
    ASSERT_TRUE(system->connect());
    ASSERT_TRUE(announced->waitFor(QStringLiteral("toggled 1")));
    announced->events.clear();
    dropLines();
    ASSERT_TRUE(announced->waitFor(QStringLiteral("toggled 0")));
    // The earlier failed request must not linger as a pending wish to disconnect: if it did, this
    // loss would be taken for the requested end and "lost" would be missing.
    EXPECT_EQ(announced->events, kLostAnnouncement);
}

TEST_F(Connection, AFailedAsynchronousDisconnectIsReportedAndDoesNotHideALaterLoss)
{
    ASSERT_TRUE(system->setTcpConnection(QStringLiteral("127.0.0.1"), peer->commandPort(),
                                         peer->monitorPort(), false));
    // True means that the request was started. That the SDK refuses it is learnt from its result,
    // which arrives through the event loop.
    ASSERT_TRUE(system->disconnectAsync());
    ASSERT_TRUE(announced->waitFor(QStringLiteral("disconnectingError -25")));
    // The error comes twice, in connectionChanged and in disconnectingError. "disconnected",
    // "state" and "toggled" are absent because the system was not connected before and is not now.
    EXPECT_EQ(announced->events,
              (QStringList{"about", "disconnecting", "changed 0 -25", "disconnectingError -25"}));
    const auto records = log.handler->withText(QStringLiteral("Connection Error"));
    ASSERT_EQ(records.size(), 1u);
    // The record's text is just the heading; number and message are in its details.
    EXPECT_TRUE(records[0].details().startsWith(QStringLiteral("Nr:'-25' Message:'")));

    ASSERT_TRUE(connectAndWait());
    dropLines();
    ASSERT_TRUE(announced->waitFor(QStringLiteral("toggled 0")));
    EXPECT_EQ(announced->events, kLostAnnouncement);
}

TEST_F(Connection, AFailedAsynchronousConnectIsReportedWithoutAnnouncement)
{
    peer->setAcceptMode(Line::Command, testpeer::AcceptMode::Close);
    ASSERT_TRUE(system->connectTcpAsync(QStringLiteral("127.0.0.1"), peer->commandPort(),
                                        peer->monitorPort()));
    // Waits for the number of entries and not for a text, because the error code at the end of
    // both entries is not fixed by this test.
    ASSERT_TRUE(nexaltest::waitFor([&] { return announced->events.size() >= 2; }));
    EXPECT_FALSE(system->isConnected());
    ASSERT_TRUE(connectAgainAndRoundTrip());
    ASSERT_EQ(announced->events.size(), 2 + kConnectedAnnouncement.size())
        << announced->events.join(", ").toStdString();
    // Flag 1 with a negative code: a connect was tried and failed. The prefix with the minus sign
    // is enough to rule out code 0.
    EXPECT_TRUE(announced->events[0].startsWith(QStringLiteral("changed 1 -")));
    EXPECT_TRUE(announced->events[1].startsWith(QStringLiteral("connectingError -")));
    // Right after the two error entries comes the announcement of the second attempt, so the
    // failure caused neither a "toggled" nor a "state" entry.
    EXPECT_EQ(announced->events.mid(2), kConnectedAnnouncement);
    EXPECT_EQ(log.handler->withText(QStringLiteral("Connection Error")).size(), 1u);
}

TEST_F(Connection, AFailedSynchronousConnectIsLoggedAndNotAnnounced)
{
    peer->setAcceptMode(Line::Command, testpeer::AcceptMode::Close);
    // The failure is reported through the return value and the log. The caller already knows the
    // result, so no signal repeats it.
    EXPECT_FALSE(system->connectTcp(QStringLiteral("127.0.0.1"), peer->commandPort(),
                                    peer->monitorPort(), false));
    const auto records = log.handler->startingWith(QStringLiteral("Error while connecting - "));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].text().startsWith(
        QStringLiteral("Error while connecting - Error-Code:'-25' Error-Message:'not connected'")));
    ASSERT_TRUE(connectAgainAndRoundTrip());
    // The whole list is the announcement of the second connect; an entry from the failed attempt
    // would stand before it.
    EXPECT_EQ(announced->events, kConnectedAnnouncement);
}

TEST_F(Connection, TheUserLevelIsCachedUntilTheNextAnnouncementOrChange)
{
    // -1 stands for an unknown level, here because there is no connection yet.
    EXPECT_EQ(system->userLevel(), -1);
    ASSERT_TRUE(connectAndWait());
    EXPECT_EQ(system->userLevel(), 3);

    // Changed behind the system's back: the cached level stays.
    ASSERT_EQ(d_change_user_level(system->sdkObject(), 2, ""), 0);
    // The value comes from the cache although the controller is at 2 now. Level changes have to go
    // through changeUserLevel for the system to notice them.
    EXPECT_EQ(system->userLevel(), 3);

    // A delivered connection change clears the cache.
    ASSERT_TRUE(system->disconnect());
    ASSERT_TRUE(announced->waitFor(QStringLiteral("toggled 0")));
    // The cached 3 is gone. Had it survived the disconnect, the system would go on claiming a
    // level it can no longer know.
    EXPECT_EQ(system->userLevel(), -1);
}

// A controller that does not tell its user level is asked once, not once per
// object whose state is worked out: each question blocks the GUI thread for a
// round trip.
TEST_F(Connection, AUserLevelThatCannotBeReadIsNotAskedForAgainAndAgain)
{
    // The text of a level read as it goes over the command line; counting it in the received
    // traffic counts the questions.
    const std::string read = "(param-ref 'ul)";
    const auto reads = [&] {
        const std::string all = peer->received(Line::Command);
        int count = 0;
        // Starting again one character behind each hit finds the following ones and ends at npos.
        // The traffic is not cleared in this test, so the count covers both connections.
        for (std::size_t at = all.find(read); at != std::string::npos; at = all.find(read, at + 1))
            ++count;
        return count;
    };
    // The final 1 limits the refusal to one reply, so the read after the second connect is
    // answered normally and yields 3.
    peer->script(Verb::ParamRef, "ul", Reply::error(-3, "no such parameter"), 1);
    ASSERT_TRUE(connectAndWait());
    EXPECT_EQ(reads(), 1);
    // A failed read gives -1, the same value as without a connection. It has to be remembered as
    // already asked, otherwise the lines below would raise the count.
    EXPECT_EQ(system->userLevel(), -1);
    // Working out every object's state and the filtered child list asks for
    // the level over and over.
    system->updateObjectStates(2);
    EXPECT_FALSE(system->nexalChildren(true).isEmpty());
    EXPECT_EQ(reads(), 1);

    // The next announced change asks again.
    ASSERT_TRUE(system->disconnect());
    ASSERT_TRUE(announced->waitFor(QStringLiteral("toggled 0")));
    ASSERT_TRUE(connectAndWait());
    EXPECT_EQ(system->userLevel(), 3);
    // One read per connection: the failed one from the first and one successful one from the
    // second.
    EXPECT_EQ(reads(), 2);
}

TEST_F(Connection, ChangingTheUserLevelUpdatesObjectsAndTheBothLines)
{
    ASSERT_TRUE(connectAndWait());
    auto *cc = find<NexalObject>("laser1:dl:cc");
    ASSERT_NE(cc, nullptr);
    // The argument true counts only the children listed at the current level, which is 3 here; the
    // count is taken again after the change.
    EXPECT_EQ(cc->childCount(true), 4);
    // Forgets the traffic of the connect, so what is found below was sent because of the level
    // change.
    peer->clearTraffic();

    const NexalRequestError result = system->changeUserLevel(1, QString());
    EXPECT_EQ(result.code(), 0);
    EXPECT_EQ(result.text(), QString());
    // The pair "changing 1" and "changing 0" brackets the change; the new level is announced after
    // it, then the probe's state. The state is sent again although its value 3 is the same as
    // after connecting.
    EXPECT_EQ(announced->events,
              (QStringList{"changing 1", "changing 0", "level 1", "state 3"}));
    EXPECT_EQ(system->userLevel(), 1);
    EXPECT_EQ(cc->childCount(true), 5); // voltage-clip, read level 1, is listed now
    EXPECT_TRUE(melixtest::waitForReceived(*peer, Line::Monitor, "(change-ul 1 \"\")\n"));
    // The monitoring line is handled apart from the synchronous call, so its level is waited for,
    // while the command line's level is settled when the call returns and is checked directly.
    EXPECT_TRUE(nexaltest::waitFor([&] { return peer->monitorUserLevel() == 1; }));
    EXPECT_EQ(peer->commandUserLevel(), 1);
}

TEST_F(Connection, AWrongPasswordIsReportedAndChangesNothing)
{
    ASSERT_TRUE(connectAndWait());
    peer->setPassword(0, "secret");
    // The refusal is fixed by the script for one reply, so the code and text checked below are
    // known exactly.
    peer->script(Verb::Exec, "change-ul", Reply::error(-2, "wrong password"), 1);

    const NexalRequestError result = system->changeUserLevel(0, QStringLiteral("guess"));
    EXPECT_EQ(result.code(), -2);
    // The system reports its own wording for code -2 and not the "wrong password" that the
    // controller sent.
    EXPECT_EQ(result.text(), QStringLiteral("Invalid Password"));
    // The announcements come all the same, the object states are left alone.
    EXPECT_EQ(announced->events, (QStringList{"changing 1", "changing 0", "level 3"}));
    EXPECT_EQ(system->userLevel(), 3);
}

TEST_F(Connection, PasswordsTravelAsLatin1)
{
    ASSERT_TRUE(connectAndWait());
    // In Latin-1 the letter is the single byte E4, in UTF-8 it would be the two bytes C3 A4. The
    // peer compares against the single byte, so the change succeeds only with the right encoding.
    peer->setPassword(2, "p\xe4ss");
    const NexalRequestError result = system->changeUserLevel(2, QStringLiteral("p\u00e4ss"));
    EXPECT_EQ(result.code(), 0) << result.text().toStdString();
    EXPECT_EQ(system->userLevel(), 2);
    EXPECT_EQ(peer->commandUserLevel(), 2);

    peer->clearTraffic();
    // The euro sign, U+20AC, has no place in Latin-1. The change is refused before sending,
    // because a replacement character would turn it into a different password.
    const NexalRequestError refused = system->changeUserLevel(1, QStringLiteral("p\u20acss"));
    EXPECT_EQ(refused.code(), -10000);
    // Had a command been sent, it would have reached the peer before this read was answered, so
    // the search afterwards is conclusive.
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_EQ(peer->received(Line::Command).find("change-ul"), std::string::npos);
    EXPECT_EQ(system->userLevel(), 2);
}

TEST_F(Connection, AnAsynchronousConnectAdaptsTheTreeBeforeItIsAnnounced)
{
    peer->setPresent("laser1:dl:lock", false);
    // Equals the level that the controller starts with by default, so the automatic adaptation
    // applies to this connect.
    ASSERT_TRUE(system->setAutoTreeUserlevel(3));
    auto *lockEnabled = find<NexalParameter>("laser1:dl:lock:lock-enabled");
    auto *scanEnabled = find<NexalParameter>("laser1:scan:enabled");
    ASSERT_TRUE(lockEnabled && scanEnabled);
    // Starts as true, so the check below fails if the slot does not run at all.
    bool lockAvailableAtConnect = true;
    // Takes the availability at the moment of the signal. Checking after the wait would also pass
    // if the tree were adapted too late.
    QObject::connect(system.get(), &AbstractSystem::connected, announced.get(),
                     [&] { lockAvailableAtConnect = lockEnabled->isAvailable(); });

    ASSERT_TRUE(connectAndWait());
    EXPECT_FALSE(lockAvailableAtConnect);
    EXPECT_TRUE(scanEnabled->isAvailable());
    EXPECT_TRUE(lockEnabled->isInaccessible());
    // An unavailable complex node is restricted at every level.
    auto *lock = find<NexalComplexParameterNode>("laser1:dl:lock");
    ASSERT_NE(lock, nullptr);
    // Covers the levels 0 to 4 and the unknown level -1, so no level gets around the missing node.
    for (int level : {0, 1, 2, 3, 4, -1})
        EXPECT_TRUE(lock->isRestricted(level)) << level;
    EXPECT_FALSE(find<NexalComplexParameterNode>("laser1:dl:cc")->isRestricted(3));
    EXPECT_NE(peer->received(Line::Command).find("(tree)\n"), std::string::npos);
}

TEST_F(Connection, AnAsynchronousConnectAdaptsAtAnyUserLevel)
{
    testpeer::ControllerOptions options;
    // Differs from the automatic level 3 set below. An asynchronous connect fetches the tree all
    // the same, whereas the synchronous one further down does so only at the automatic level.
    options.initialUserLevel = 0;
    startPeer(options);
    peer->setPresent("laser1:dl:lock", false);
    ASSERT_TRUE(system->setAutoTreeUserlevel(3));
    ASSERT_TRUE(connectAndWait());
    EXPECT_EQ(system->userLevel(), 0);
    EXPECT_NE(peer->received(Line::Command).find("(tree)\n"), std::string::npos);
    EXPECT_FALSE(find<NexalParameter>("laser1:dl:lock:lock-enabled")->isAvailable());
}

TEST_F(Connection, AFailedAdaptationStillCompletesTheConnect)
{
    peer->setPresent("laser1:dl:lock", false);
    // The single scripted error hits the tree request made during the connect.
    peer->script(Verb::Tree, "", Reply::error(-5, "unknown function"), 1);
    ASSERT_TRUE(system->setAutoTreeUserlevel(3));
    ASSERT_TRUE(system->connectTcpAsync(QStringLiteral("127.0.0.1"), peer->commandPort(),
                                        peer->monitorPort()));
    ASSERT_TRUE(announced->waitFor(QStringLiteral("toggled 1")));
    EXPECT_EQ(announced->events, kConnectedAnnouncement);
    // Without a listing nothing is known to be missing, so the tree keeps the objects available
    // even though the peer lacks this node.
    EXPECT_TRUE(find<NexalParameter>("laser1:dl:lock:lock-enabled")->isAvailable());
}

TEST_F(Connection, ASynchronousConnectAboveTheAutomaticLevelResetsAvailability)
{
    testpeer::ControllerOptions options;
    options.initialUserLevel = 1;
    startPeer(options);
    peer->setPresent("laser1:dl:lock", false);
    ASSERT_TRUE(system->setAutoTreeUserlevel(3));
    ASSERT_TRUE(system->connectTcp(QStringLiteral("127.0.0.1"), peer->commandPort(),
                                   peer->monitorPort(), false));
    // The controller is at level 1 and the automatic level is 3, so the synchronous connect does
    // not ask for the tree. A lower number is the higher level here.
    EXPECT_EQ(peer->received(Line::Command).find("(tree)"), std::string::npos);
    EXPECT_TRUE(find<NexalParameter>("laser1:dl:lock:lock-enabled")->isAvailable());
    EXPECT_EQ(system->userLevel(), 1);

    // Down to the automatic level: now the device's tree counts.
    ASSERT_EQ(system->changeUserLevel(3, QString()).code(), 0);
    // The synchronous change returns after the tree was fetched and applied, so both checks follow
    // without waiting.
    EXPECT_NE(peer->received(Line::Command).find("(tree)"), std::string::npos);
    EXPECT_FALSE(find<NexalParameter>("laser1:dl:lock:lock-enabled")->isAvailable());

    // Back up: everything is available again.
    ASSERT_EQ(system->changeUserLevel(2, QString()).code(), 0);
    EXPECT_TRUE(find<NexalParameter>("laser1:dl:lock:lock-enabled")->isAvailable());
}

TEST_F(Connection, AnAsynchronousAdaptationUpdatesTheObjectsAndDropsItsListing)
{
    ASSERT_TRUE(connectAndWait());
    // Removed only after the connect, so the system still takes the node for available and the
    // adaptation has something to change.
    peer->setPresent("laser1:dl:lock", false);
    auto *lockEnabled = find<NexalParameter>("laser1:dl:lock:lock-enabled");
    ASSERT_NE(lockEnabled, nullptr);
    // Made before the request starts, so the state change cannot be missed.
    QSignalSpy states(lockEnabled, &NexalParameter::stateChanged);

    d_req *request = noted(d_adapt_tree_async(system->sdkObject()));
    ASSERT_NE(request, nullptr);
    // Read before the event loop runs and the request can finish; afterwards just this number is
    // needed to ask for its buffer.
    const unsigned int id = static_cast<unsigned int>(d_request_id(request));
    ASSERT_TRUE(states.wait(testpeer::kDeadlineMs));
    EXPECT_EQ(states.at(0).at(0).value<MelixObjectParameterStates::State>(),
              MelixObjectParameterStates::NoAccess);
    EXPECT_FALSE(lockEnabled->isAvailable());
    // The listing came as output of the request; nobody takes it, so it is gone.
    EXPECT_FALSE(NexalController::instance()->hasOutputBuffer(id));

    // The same through the system's own call. wait() returns true only for a signal sent while it
    // waits, so the first change does not count again.
    EXPECT_TRUE(system->adaptTreeAsync());
    ASSERT_TRUE(states.wait(testpeer::kDeadlineMs));
}

TEST_F(Connection, ACommandsOutputIsDeliveredWithItsResult)
{
    ASSERT_TRUE(connectAndWait());
    peer->setCommandOutput("error-log", {"first line", "second line"});
    auto *command = find<NexalCommand>("error-log");
    ASSERT_NE(command, nullptr);
    // Collects the events posted to the command and keeps them, so they can be examined after the
    // wait.
    EventSpy<NexalEvent> results(command);

    d_value *none = d_value_new();
    d_req *request = noted(d_exec_command_async(command->sdkObject(), none));
    // The argument is released right after the start; it belongs to the test and the pending
    // request does not rely on it.
    d_value_delete(none);
    ASSERT_NE(request, nullptr);
    const int id = d_request_id(request);
    ASSERT_TRUE(nexaltest::waitFor([&] { return !results.events.empty(); }));

    const NexalEvent &event = *results.events.front();
    EXPECT_EQ(event.target(), command);
    EXPECT_EQ(event.requestType(), NexalRequestType::CMD_EXEC);
    EXPECT_EQ(event.requestId(), id);
    EXPECT_EQ(event.error().code(), 0);
    const QByteArray output = event.output();
    // Only presence and order of the two lines are checked, because the output may carry other
    // text around them.
    const int first = output.indexOf("first line");
    const int second = output.indexOf("second line");
    EXPECT_GE(first, 0) << output.toStdString();
    EXPECT_GT(second, first) << output.toStdString();
    // The event has taken the output with it. A buffer still held under this id would pile up with
    // each command.
    EXPECT_FALSE(NexalController::instance()->hasOutputBuffer(static_cast<unsigned int>(id)));
}

TEST_F(Connection, ReadResultsCarryValueTimeStampAndError)
{
    ASSERT_TRUE(connectAndWait());
    auto *uptime = find<NexalIntParameter>("uptime");
    ASSERT_NE(uptime, nullptr);
    EventSpy<NexalEvent> results(uptime);

    peer->setValue("uptime", "42");
    // The three reads run one after another, each waiting for its event, so results.events[0], [1]
    // and [2] belong to them in this order.
    d_req *good = noted(d_get_param_async(uptime->sdkObject()));
    ASSERT_NE(good, nullptr);
    const int goodId = d_request_id(good);
    ASSERT_TRUE(nexaltest::waitFor([&] { return results.events.size() >= 1; }));
    peer->script(Verb::ParamRef, "uptime", Reply::error(-10, "parameter not readable"), 1);
    noted(d_get_param_async(uptime->sdkObject()));
    ASSERT_TRUE(nexaltest::waitFor([&] { return results.events.size() >= 2; }));
    // A device integer beyond the Qt side's range is not wrapped.
    peer->setValue("uptime", "4294967338");
    // 4294967338 is 2^32 + 42. Cut to 32 bits it would read as 42, the same as the first value,
    // and pass for a real reading.
    noted(d_get_param_async(uptime->sdkObject()));
    ASSERT_TRUE(nexaltest::waitFor([&] { return results.events.size() >= 3; }));

    const NexalEvent &value = *results.events[0];
    EXPECT_EQ(value.requestId(), goodId);
    EXPECT_EQ(value.requestType(), NexalRequestType::GET);
    EXPECT_EQ(value.error().code(), 0);
    EXPECT_EQ(value.result(), QVariant(42));
    // A read reply has no time stamp of its own.
    EXPECT_TRUE(value.timestamp().isNull());
    EXPECT_TRUE(value.output().isEmpty());

    const NexalEvent &failed = *results.events[1];
    EXPECT_EQ(failed.error().code(), -10);
    EXPECT_EQ(failed.error().text(), QStringLiteral("parameter not readable"));
    // A failed read carries an invalid QVariant, so the earlier 42 is not passed off as its
    // result.
    EXPECT_FALSE(failed.result().isValid());
    EXPECT_TRUE(failed.timestamp().isNull());

    const NexalEvent &unconvertible = *results.events[2];
    // The read itself succeeded, so the error code is 0 and only the invalid result tells that the
    // value did not fit. Receivers have to check both.
    EXPECT_EQ(unconvertible.error().code(), 0);
    EXPECT_FALSE(unconvertible.result().isValid());
    EXPECT_TRUE(unconvertible.timestamp().isNull());
}

TEST_F(Connection, MonitoringUpdatesCarryTheTelegramsTimeStampInLocalTime)
{
    // A local time zone 5:30 hours east of UTC for this test.
    const QByteArray savedZone = qgetenv("TZ");
    // qgetenv returns an empty array both for an unset and for an empty variable; this flag keeps
    // the two apart for restoring.
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    // POSIX counts the offset westwards, so -5:30 means east of UTC: local time is UTC plus 19800
    // seconds.
    qputenv("TZ", "XYZ-5:30");
    // Makes the C library take up the changed variable.
    tzset();
    // Restoring in a destructor covers the early returns of the ASSERT macros too; otherwise a
    // failure here would change the zone for later tests.
    struct RestoreZone
    {
        QByteArray zone;
        bool had;
        ~RestoreZone()
        {
            if (had)
                qputenv("TZ", zone);
            else
                qunsetenv("TZ");
            tzset();
        }
    } restoreZone{savedZone, hadZone};

    ASSERT_TRUE(connectAndWait());
    auto *uptime = find<NexalIntParameter>("uptime");
    ASSERT_NE(uptime, nullptr);
    EventSpy<NexalEvent> results(uptime);
    // Without a subscription a pushed value brings just a warning and no event for the parameter.
    ASSERT_NE(d_subscribe_param(uptime->sdkObject(), 100000, 0.0), 0);
    ASSERT_TRUE(melixtest::waitForSubscription(*peer, "uptime"));

    // The controller reads the local offset at most once a second, so values
    // pushed right after the zone changed may still carry the old one.
    const QDateTime instant(QDate(2024, 5, 6), QTime(7, 8, 9, 250), Qt::UTC);
    int pushedValue = 0;
    // Picks the first update that is one of the pushed values, 1000 or more, and already carries
    // the offset 19800. Other updates of uptime and those with the old zone are passed over.
    auto inNewZone = [&]() -> const NexalEvent * {
        for (const auto &event : results.events) {
            if (event->requestType() == NexalRequestType::MONITOR_UPDATE
                && event->result().toInt() >= 1000 && event->timestamp().offsetFromUtc() == 19800)
                return event.get();
        }
        return nullptr;
    };
    ASSERT_TRUE(nexaltest::waitFor([&] {
        if (inNewZone())
            return true;
        // Pushed again on each turn of the wait, as 1000, 1001 and so on, until one arrives with
        // the new offset.
        peer->sendRaw(Line::Monitor, ScriptedController::valueTelegram(
                                         "2024-05-06T07:08:09.250Z", "uptime",
                                         std::to_string(1000 + pushedValue++)));
        return false;
    }));
    const NexalEvent &event = *inNewZone();
    EXPECT_EQ(event.error().code(), 0);
    // QDateTime compares points in time, so the UTC instant equals the local stamp; the clock time
    // is checked separately below.
    EXPECT_EQ(event.timestamp(), instant);
    // 07:08:09.250 UTC plus 5:30 hours is 12:38:09.250, still on the same day.
    EXPECT_EQ(event.timestamp().time(), QTime(12, 38, 9, 250));
    EXPECT_EQ(event.timestamp().date(), QDate(2024, 5, 6));
    d_unsubscribe_param(uptime->sdkObject());
}

// Central European time with summer time: from the time-zone database, and as a
// bare rule that only the C library reads.
class DaylightSaving : public Connection, public ::testing::WithParamInterface<const char *>
{
};

// The rule reads: standard time one hour east, summer time from the last Sunday in March to the
// last Sunday in October, ending at 3 o'clock. Both parameters give the same offsets for the two
// dates tested.
INSTANTIATE_TEST_SUITE_P(Zones, DaylightSaving,
                         ::testing::Values("Europe/Berlin", "CET-1CEST,M3.5.0,M10.5.0/3"));

TEST_P(DaylightSaving, MonitoringTimeStampsTakeTheOffsetOfTheirOwnPeriod)
{
    const QByteArray savedZone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    // Set before connecting; the guard below puts the old value back however the test ends.
    qputenv("TZ", GetParam());
    tzset();
    struct RestoreZone
    {
        QByteArray zone;
        bool had;
        ~RestoreZone()
        {
            if (had)
                qputenv("TZ", zone);
            else
                qunsetenv("TZ");
            tzset();
        }
    } restoreZone{savedZone, hadZone};

    ASSERT_TRUE(connectAndWait());
    auto *uptime = find<NexalIntParameter>("uptime");
    ASSERT_NE(uptime, nullptr);
    EventSpy<NexalEvent> results(uptime);
    ASSERT_NE(d_subscribe_param(uptime->sdkObject(), 100000, 0.0), 0);
    ASSERT_TRUE(melixtest::waitForSubscription(*peer, "uptime"));

    // Whenever the test runs, one of the two stamps lies in the other period
    // than "now"; both must show the local clock time of their own instant.
    struct Case
    {
        const char *telegramStamp;
        int value;
        QDateTime instant;
        QTime localTime;
        int offsetSeconds;
    };
    // June lies in summer time: 12:00 UTC is 14:00, offset 7200 seconds. January lies in standard
    // time: 12:00 UTC is 13:00, offset 3600. One offset used for both stamps would get one case
    // wrong.
    const Case cases[] = {
        {"2021-06-01T12:00:00.500Z", 2000, QDateTime(QDate(2021, 6, 1), QTime(12, 0, 0, 500), Qt::UTC),
         QTime(14, 0, 0, 500), 7200},
        {"2021-01-15T12:00:00.000Z", 3000, QDateTime(QDate(2021, 1, 15), QTime(12, 0), Qt::UTC),
         QTime(13, 0), 3600},
    };
    // The controller reads the zone at most once a second, so values pushed right
    // after the zone changed may still carry the old rule.
    auto arrived = [&](const Case &c) -> const NexalEvent * {
        for (const auto &event : results.events) {
            // The value tells which case an update belongs to: 2000 to 2999 for June, 3000 to 3999
            // for January. The offset condition skips updates still stamped under the old rule.
            if (event->requestType() == NexalRequestType::MONITOR_UPDATE
                && event->result().toInt() >= c.value && event->result().toInt() < c.value + 1000
                && event->timestamp().offsetFromUtc() == c.offsetSeconds)
                return event.get();
        }
        return nullptr;
    };
    int pushed = 0;
    ASSERT_TRUE(nexaltest::waitFor([&] {
        // Ends only when both cases have arrived with their offset; until then both are pushed
        // once more.
        if (arrived(cases[0]) && arrived(cases[1]))
            return true;
        for (const Case &c : cases)
            peer->sendRaw(Line::Monitor, ScriptedController::valueTelegram(
                                             c.telegramStamp, "uptime", std::to_string(c.value + pushed)));
        ++pushed;
        return false;
    }));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.telegramStamp);
        // Not null here, because the wait above ended with both cases found and the events are
        // kept in results.
        const NexalEvent &event = *arrived(c);
        EXPECT_EQ(event.timestamp(), c.instant);
        EXPECT_EQ(event.timestamp().time(), c.localTime);
    }
    d_unsubscribe_param(uptime->sdkObject());
}

TEST_F(Connection, CanceledRequestsReachOnlyCommands)
{
    ASSERT_TRUE(connectAndWait());
    auto *uptime = find<NexalParameter>("uptime");
    auto *emission = find<NexalParameter>("emission");
    auto *summary = find<NexalCommand>("system-summary");
    ASSERT_TRUE(uptime && emission && summary);
    EventSpy<NexalEvent> emissionResults(emission);
    EventSpy<NexalEvent> summaryResults(summary);

    // The first request keeps the line busy while the next two wait and are canceled.
    peer->script(Verb::ParamRef, "uptime", Reply::normal().after(300ms), 1);
    // Started first, so it occupies the command line for the scripted 300 ms and the following two
    // are still queued when they are canceled.
    ASSERT_NE(noted(d_get_param_async(uptime->sdkObject())), nullptr);
    d_req *read = noted(d_get_param_async(emission->sdkObject()));
    d_value *none = d_value_new();
    d_req *exec = noted(d_exec_command_async(summary->sdkObject(), none));
    d_value_delete(none);
    ASSERT_TRUE(read && exec);
    // The results do not come from these calls directly but through the event loop, hence the
    // waits below.
    d_request_cancel(read);
    d_request_cancel(exec);

    ASSERT_TRUE(nexaltest::waitFor([&] { return !summaryResults.events.empty(); }));
    // A canceled command still posts a result with an error code, so whoever started it learns
    // that it has ended. A canceled read is merely logged.
    EXPECT_EQ(summaryResults.events.front()->error().code(), -26);
    EXPECT_EQ(summaryResults.events.front()->requestType(), NexalRequestType::CMD_EXEC);
    ASSERT_TRUE(nexaltest::waitFor([&] {
        return !log.handler->withText(QStringLiteral("Request of type '0' for 'emission' canceled"))
                    .empty();
    }));
    // Once a later read has been answered, a result for the canceled one would have been
    // delivered, so the empty list below means something.
    ASSERT_TRUE(melixtest::roundTrip(*system));
    EXPECT_TRUE(emissionResults.events.empty());
    EXPECT_EQ(log.handler->withText(QStringLiteral("Request of type '0' for 'emission' canceled"))
                  .front()
                  .level(),
              melix::LogMessage::Debug);
}

TEST_F(Connection, TrafficAndSdkLogLinesArriveAsSignalsOnTheGuiThread)
{
    struct Block
    {
        bool monitoring;
        bool received;
        QString text;
        QThread *thread;
    };
    // Records both lines in order of arrival, each with line, direction and the thread that the
    // slot ran on.
    QList<Block> blocks;
    // Counts connectionActivity, to be compared with the number of blocks at the end.
    int activity = 0;
    QObject::connect(system.get(), &NexalSystem::plainDeviceCommunicationCommandLine,
                     announced.get(), [&](bool received, const QString &text) {
                         blocks.append({false, received, text, QThread::currentThread()});
                     });
    QObject::connect(system.get(), &NexalSystem::plainDeviceCommunicationMonitoringLine,
                     announced.get(), [&](bool received, const QString &text) {
                         blocks.append({true, received, text, QThread::currentThread()});
                     });
    QObject::connect(system.get(), &AbstractSystem::connectionActivity, announced.get(),
                     [&] { ++activity; });

    ASSERT_TRUE(connectAndWait());
    // A string with a byte above 127: the traffic is read as Latin-1.
    peer->setValue("system-label", "\"caf\xe9\"");
    // Started without waiting for its result; the test looks at the traffic that it causes.
    ASSERT_NE(noted(d_get_param_async(handleOf("system-label"))), nullptr);
    // A value pushed for a parameter nobody subscribed: traffic on the
    // monitoring line, and a warning of the SDK.
    const std::string telegram =
        ScriptedController::valueTelegram("2024-05-06T07:08:09.000Z", "uptime", "5");
    peer->sendRaw(Line::Monitor, telegram);

    // Joins the blocks of one line and direction before searching, because a message may be spread
    // over several blocks and no single one need contain it.
    auto has = [&](bool monitoring, bool received, const QString &part) {
        QString all;
        for (const Block &block : blocks) {
            if (block.monitoring == monitoring && block.received == received)
                all += block.text;
        }
        return all.contains(part);
    };
    ASSERT_TRUE(nexaltest::waitFor([&] {
        return has(false, false, QStringLiteral("(param-ref 'system-label)\n"))
            && has(false, true, QStringLiteral("\"caf\u00e9\"\n> "))
            && has(true, true, QString::fromStdString(telegram));
    }));
    // Each block of traffic, on either line and in either direction, comes with one activity
    // signal.
    EXPECT_EQ(activity, blocks.size());
    for (const Block &block : blocks)
        EXPECT_EQ(block.thread, QCoreApplication::instance()->thread());

    // The SDK's warning about the telegram arrives as a log record.
    ASSERT_TRUE(nexaltest::waitFor([&] {
        // Not compared with the full text: a warning with the prefix of SDK lines is enough here,
        // the exact wording is checked in the sequence at the end.
        for (const melix::LogMessage &record : log.records()) {
            if (record.text().startsWith(QStringLiteral("(SDK-Log) "))
                && record.level() == melix::LogMessage::Warning)
                return true;
        }
        return false;
    }));
}

TEST_F(Connection, IdentityIsReadFromTheTopOrBelowGeneral)
{
    ASSERT_TRUE(connectAndWait());
    peer->setValue("serial-number", "\"TOP-1\"");
    peer->setValue("general:serial-number", "\"GEN-2\"");
    auto *top = find<NexalParameter>("serial-number");
    auto *general = find<NexalParameter>("general:serial-number");
    ASSERT_TRUE(top && general);

    // Both places have a value and the top one wins. The second member names the parameter that
    // delivered it.
    auto read = readSystemIdentityValue(QStringLiteral("serial-number"), system.get(),
                                        SynchronousGetDeviceValue);
    EXPECT_EQ(read.first, QVariant(QStringLiteral("TOP-1")));
    EXPECT_EQ(read.second, top);

    // One refused read of the top parameter makes the lookup go on to the one below general.
    peer->script(Verb::ParamRef, "serial-number", Reply::error(-10, "parameter not readable"), 1);
    read = readSystemIdentityValue(QStringLiteral("serial-number"), system.get(),
                                   SynchronousGetDeviceValue);
    EXPECT_EQ(read.first, QVariant(QStringLiteral("GEN-2")));
    EXPECT_EQ(read.second, general);

    // The cached values need no traffic.
    peer->clearTraffic();
    // TOP-1 was read earlier, but the last read of the top parameter failed, so the cached lookup
    // is expected to answer from below general as well.
    EXPECT_EQ(systemIdentityString(2, system.get(), SynchronousGetCachedValue),
              QStringLiteral("GEN-2"));
    EXPECT_TRUE(peer->received(Line::Command).empty());
    peer->setValue("system-model", "\"1:DL*\"");
    EXPECT_EQ(systemIdentityString(3, system.get(), SynchronousGetDeviceValue),
              QStringLiteral("1:DL*"));
}

TEST_F(Connection, DeletingAConnectedSystemDisconnectsIt)
{
    ASSERT_TRUE(connectAndWait());
    // Goes first, so that the signals of the dying system are not recorded; the probe becomes
    // invalid with the system too.
    announced.reset();
    system.reset();
    EXPECT_TRUE(melixtest::waitForClosed(*peer, Line::Command));
    // Whatever the SDK still had to report of the deleted system's link comes
    // before the results of another system's link.
    system = std::make_unique<NexalSystem>();
    ASSERT_TRUE(system->buildTreeFromXml(nexaltest::testDeviceXml()));
    // No probe, because only "toggled 1" is needed for connecting again.
    announced = std::make_unique<SystemSignalLog>(system.get(), nullptr);
    ASSERT_TRUE(connectAgainAndRoundTrip());
    EXPECT_EQ(log.handler->countAtLeast(melix::LogMessage::Error), 0);
}

// The whole road in one sequence, as the program takes it: a system connects
// to the controller, its traffic and the SDK's log lines reach Qt receivers
// on the GUI thread, the user level changes, and the system disconnects.
TEST(EndToEnd, ConnectShowTrafficAndLogLinesChangeUserLevelDisconnect)
{
    // Declared before the peer and the system, so it outlives both and also captures what they log
    // while they are destroyed.
    LogCapture log;
    auto *relay = new nexaltest::LogLineRelay();
    log.dispatcher->addHandler(relay);

    ScriptedController peer(
        testpeer::DeviceModel::fromFile(ScriptedController::testDescriptionPath()),
        testpeer::ControllerOptions());
    peer.setPassword(1, "s\xe9rvice");
    peer.start();

    NexalSystem system;
    ASSERT_TRUE(system.buildTreeFromXml(nexaltest::testDeviceXml()));

    // Context of the connections below. It is declared after system and destroyed before it, so
    // the destruction of the system no longer reaches the lambdas and the locals they refer to.
    QObject display;
    QThread *const guiThread = QCoreApplication::instance()->thread();
    QStringList shown;
    QString commandSent, commandReceived, monitorSent, monitorReceived;
    QStringList logLines;
    // Counts slot calls on a foreign thread. The slots only add to it, and a single check at the
    // end covers the whole sequence.
    int offThread = 0;
    auto note = [&](const QString &entry) {
        offThread += QThread::currentThread() != guiThread ? 1 : 0;
        shown << entry;
    };
    QObject::connect(&system, &AbstractSystem::connectionChanged, &display,
                     [&](bool on, const NexalRequestError &error) {
                         note(QStringLiteral("changed %1 %2").arg(on).arg(error.code()));
                     });
    QObject::connect(&system, &AbstractSystem::connected, &display,
                     [&] { note(QStringLiteral("connected")); });
    QObject::connect(&system, &AbstractSystem::disconnecting, &display,
                     [&] { note(QStringLiteral("disconnecting")); });
    QObject::connect(&system, &AbstractSystem::disconnected, &display,
                     [&] { note(QStringLiteral("disconnected")); });
    QObject::connect(&system, &AbstractSystem::connectionLost, &display,
                     [&] { note(QStringLiteral("lost")); });
    QObject::connect(&system, &AbstractSystem::connectedToggled, &display,
                     [&](bool on) { note(QStringLiteral("toggled %1").arg(on)); });
    QObject::connect(&system, &AbstractSystem::userLevelChanging, &display,
                     [&](bool begin) { note(QStringLiteral("changing %1").arg(begin)); });
    QObject::connect(&system, &AbstractSystem::userLevelChanged, &display,
                     [&](int level) { note(QStringLiteral("level %1").arg(level)); });
    QObject::connect(&system, &NexalSystem::plainDeviceCommunicationCommandLine, &display,
                     [&](bool received, const QString &text) {
                         offThread += QThread::currentThread() != guiThread ? 1 : 0;
                         (received ? commandReceived : commandSent) += text;
                     });
    QObject::connect(&system, &NexalSystem::plainDeviceCommunicationMonitoringLine, &display,
                     [&](bool received, const QString &text) {
                         offThread += QThread::currentThread() != guiThread ? 1 : 0;
                         (received ? monitorReceived : monitorSent) += text;
                     });
    QObject::connect(relay, &nexaltest::LogLineRelay::logLine, &display,
                     [&](int level, const QString &text) {
                         offThread += QThread::currentThread() != guiThread ? 1 : 0;
                         // Level and text form one string, so a test can look for both at once, as
                         // with "2 (SDK-Log) ..." below.
                         logLines << QStringLiteral("%1 %2").arg(level).arg(text);
                     });

    // 1. Connect.
    ASSERT_TRUE(system.connectTcpAsync(QStringLiteral("127.0.0.1"), peer.commandPort(),
                                       peer.monitorPort()));
    ASSERT_TRUE(nexaltest::waitFor([&] { return shown.contains(QStringLiteral("toggled 1")); }));
    // No "state" entry here, as this sequence watches no parameter.
    EXPECT_EQ(shown, (QStringList{"changed 1 0", "connected", "toggled 1"}));
    EXPECT_EQ(system.userLevel(), 3);
    // The controller's greeting ends with its prompt.
    EXPECT_TRUE(commandReceived.endsWith(QStringLiteral("\n> ")))
        << commandReceived.toStdString();

    // 2. The controller pushes a value nobody asked for: traffic on the
    // monitoring line and a warning line of the SDK.
    const std::string telegram =
        ScriptedController::valueTelegram("2024-05-06T07:08:09.000Z", "uptime", "5");
    peer.sendRaw(Line::Monitor, telegram);
    // The leading 2 is the level the relay passed on, followed by the marker for lines of the SDK.
    const QString warning = QStringLiteral("2 (SDK-Log) Parameter 'uptime' is not subscribed");
    ASSERT_TRUE(nexaltest::waitFor([&] { return logLines.contains(warning); }));
    EXPECT_TRUE(monitorReceived.contains(QString::fromStdString(telegram)));

    // 3. Change the user level (synchronous; the password travels as Latin-1).
    shown.clear();
    const NexalRequestError changed = system.changeUserLevel(1, QStringLiteral("s\u00e9rvice"));
    EXPECT_EQ(changed.code(), 0) << changed.text().toStdString();
    EXPECT_EQ(changed.text(), QString());
    EXPECT_EQ(shown, (QStringList{"changing 1", "changing 0", "level 1"}));
    EXPECT_EQ(system.userLevel(), 1);
    EXPECT_EQ(system.userLevelName(system.userLevel()), QStringLiteral("SERVICE"));
    EXPECT_EQ(peer.commandUserLevel(), 1);
    // The command travels on the command line and is shown; the monitoring
    // line's telegram, which carries the password, reaches the controller but
    // is never shown.
    // (The SDK writes the password as an escaped string literal.)
    EXPECT_TRUE(melixtest::waitForReceived(peer, Line::Monitor, "(change-ul 1 \"s\\xE9rvice\")\n"))
        << peer.received(Line::Monitor);
    // Waited for, because the shown traffic arrives by signal and may lag behind the synchronous
    // change.
    ASSERT_TRUE(nexaltest::waitFor(
        [&] { return commandSent.contains(QStringLiteral("(exec 'change-ul 1 ")); }))
        << commandSent.toStdString();
    // Lets outstanding traffic signals arrive first, so that the following check for absence is
    // not made too early.
    ASSERT_TRUE(melixtest::roundTrip(system));
    EXPECT_FALSE(monitorSent.contains(QStringLiteral("change-ul"))) << monitorSent.toStdString();

    // 4. Disconnect: announced as asked for, not as a loss.
    shown.clear();
    ASSERT_TRUE(system.disconnectAsync());
    ASSERT_TRUE(nexaltest::waitFor([&] { return shown.contains(QStringLiteral("toggled 0")); }));
    EXPECT_FALSE(system.isConnected());
    EXPECT_TRUE(melixtest::waitForClosed(peer, Line::Command));
    // Whatever the SDK still had to report of that link comes before the
    // results of the next one: connect again and read once.
    ASSERT_TRUE(system.connectTcpAsync(QStringLiteral("127.0.0.1"), peer.commandPort(),
                                       peer.monitorPort()));
    // The list was cleared before the disconnect, so exactly one "toggled 1" means that the second
    // connection has been announced.
    ASSERT_TRUE(nexaltest::waitFor([&] { return shown.count(QStringLiteral("toggled 1")) == 1; }));
    ASSERT_TRUE(melixtest::roundTrip(system));
    // Disconnect and reconnect in one list: no "lost", and nothing of the old link between or
    // after the two announcements.
    EXPECT_EQ(shown, (QStringList{"disconnecting", "changed 0 0", "disconnected", "toggled 0",
                                  "changed 1 0", "connected", "toggled 1"}));

    // Covers the announcements, the traffic of both lines and the log lines from the first connect
    // to here.
    EXPECT_EQ(offThread, 0);
    EXPECT_EQ(log.handler->countAtLeast(melix::LogMessage::Error), 0);
    peer.stop();
}
