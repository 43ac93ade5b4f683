// The system without a controller: construction and ownership of the SDK
// system, names of user levels, the automatic tree level, the connection
// settings and the refusal of passwords that Latin-1 cannot carry.

#include "nexaltestsupport.h"

#include <MelixNexal/nexalcontroller.h>
#include <MelixNexal/nexalsystem.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <nexal.h>

using namespace melix;
using nexaltest::LogCapture;

namespace {

// Compares addresses without reading through the given pointer, so a test may ask about a system
// that has already been destroyed.
bool inSystemList(d_object *system)
{
    for (d_object *s = d_first_child(nullptr); s; s = d_next_child(s)) {
        if (s == system)
            return true;
    }
    return false;
}

} // namespace

TEST(NexalSystem, OwnsTheSdkSystemItCreatesOrIsGiven)
{
    d_object *created = nullptr;
    {
        NexalSystem system;
        // The address is kept outside the inner scope because it is still needed once the wrapper
        // is gone, to look for it in the SDK list.
        created = system.sdkObject();
        ASSERT_NE(created, nullptr);
        EXPECT_TRUE(inSystemList(created));
        // The user data is an untyped pointer to the NexalObject base. Where a class has several
        // bases their addresses can differ, so the wrapper is cast to that base before the
        // comparison.
        EXPECT_EQ(d_object_user_data(created), static_cast<NexalObject *>(&system));
        EXPECT_EQ(system.parent(), nullptr);
        EXPECT_EQ(system.objectName(), QString());
    }
    EXPECT_FALSE(inSystemList(created));

    // A system passed to the constructor changes owner: deleting the wrapper also removes it from
    // the SDK list, so the caller must not destroy it a second time.
    d_object *given = d_system_new();
    auto *wrapper = new NexalSystem(given);
    EXPECT_EQ(wrapper->sdkObject(), given);
    EXPECT_EQ(d_object_user_data(given), static_cast<NexalObject *>(wrapper));
    delete wrapper;
    EXPECT_FALSE(inSystemList(given));
}

TEST(NexalSystem, FullNameIsEmptyUnlessTheSystemHangsBelowADeviceObject)
{
    NexalSystem root;
    ASSERT_TRUE(root.buildTreeFromXml("<system name=\"top\"><module>"
                                      "<param name=\"p\" type=\"integer\"/></module></system>"));
    EXPECT_EQ(root.fullName(), QString());

    NexalNode holder(nullptr, nullptr, QStringLiteral("holder"));
    // Allocated on the heap because holder becomes its parent and a QObject deletes its children.
    // A local object here would be deleted twice.
    auto *inner = new NexalSystem();
    inner->setParent(&holder);
    ASSERT_TRUE(inner->buildTreeFromXml("<system name=\"inner\"><module>"
                                        "<param name=\"p\" type=\"integer\"/></module></system>"));
    EXPECT_EQ(inner->fullName(), QStringLiteral("holder:inner"));
    auto *p = inner->findNexalObject(QStringLiteral("p"), &NexalObject::staticMetaObject);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(static_cast<NexalObject *>(p)->fullName(), QStringLiteral("holder:inner:p"));
}

TEST(NexalSystem, UserLevelNames)
{
    // The level -1 is also what userLevel() reports without a connection, so numbers on both sides
    // of 0 to 4 need a printable name.
    NexalSystem system;
    const struct {
        int level;
        const char *name;
    } cases[] = {{0, "INTERNAL"},        {1, "SERVICE"},          {2, "MAINTENANCE"},
                 {3, "USER"},            {4, "READ ONLY"},        {-1, "<NOT AVAILABLE>"},
                 {5, "<NOT AVAILABLE>"}, {100, "<NOT AVAILABLE>"}};
    for (const auto &c : cases)
        EXPECT_EQ(system.userLevelName(c.level), QString::fromLatin1(c.name)) << c.level;
}

TEST(NexalSystem, WithoutConnection)
{
    LogCapture log;
    NexalSystem system;
    EXPECT_FALSE(system.isConnected());
    EXPECT_FALSE(system.isConnecting());
    EXPECT_EQ(system.connectionString(), QStringLiteral("Disconnected"));
    EXPECT_EQ(system.userLevel(), -1);
    EXPECT_EQ(system.sendCustomCommand(QStringLiteral("(param-ref 'ul)")), nullptr);
    EXPECT_EQ(system.serialNumber(), QString());
    EXPECT_EQ(system.systemModel(), QString());
    EXPECT_EQ(system.autoTreeUserlevel(), -1);
    EXPECT_EQ(system.serialPortName(), QString());
    EXPECT_TRUE(log.records().empty());
}

TEST(NexalSystem, AutomaticTreeLevelAcceptsOffAndZeroToThree)
{
    // A new system starts at -1, which means off. A refused number leaves that value in place and
    // emits no signal.
    NexalSystem system;
    QSignalSpy changed(&system, &NexalSystem::autoTreeUserlevelChanged);
    for (int refused : {4, -2, 100}) {
        EXPECT_FALSE(system.setAutoTreeUserlevel(refused));
        EXPECT_EQ(system.autoTreeUserlevel(), -1);
    }
    EXPECT_EQ(changed.size(), 0);

    // Neighbouring entries differ, and 3 differs from the initial -1, so each step is a real
    // change and must emit exactly one signal. The signal's argument is not the level: it is false
    // for 0 and true for the others.
    const struct {
        int value;
        bool signalled;
    } cases[] = {{3, true}, {0, false}, {2, true}, {1, true}, {-1, true}};
    for (const auto &c : cases) {
        changed.clear();
        EXPECT_TRUE(system.setAutoTreeUserlevel(c.value));
        EXPECT_EQ(system.autoTreeUserlevel(), c.value);
        ASSERT_EQ(changed.size(), 1) << c.value;
        EXPECT_EQ(changed.at(0).at(0).toBool(), c.signalled) << c.value;
    }
}

TEST(NexalSystem, PortsOutsideTheirRangeAreRefusedWithoutAnySdkCall)
{
    LogCapture log;
    NexalSystem system;
    // Valid settings come first so that there is a known connection string to compare with. The
    // refused calls below name another host, which helps to show a setting that was stored in
    // spite of the refusal.
    ASSERT_TRUE(system.setTcpConnection(QStringLiteral("127.0.0.1"), 1998, 1999, false));
    const QString before = QString::fromUtf8(d_conn_str(system.sdkObject()));
    EXPECT_TRUE(before.startsWith(QStringLiteral("tcp://")));

    // One port outside 0 to 65535 is enough for a refusal, whichever of the two it is: 70000 with
    // 1999 fails on the command port, 1998 with 65536 on the monitoring port.
    const struct {
        int command;
        int monitoring;
    } cases[] = {{70000, 1999}, {-1, 1999}, {1998, 65536}, {1998, -5}, {65536, 65536}};
    for (const auto &c : cases) {
        EXPECT_FALSE(
            system.setTcpConnection(QStringLiteral("10.9.8.7"), c.command, c.monitoring, false));
        EXPECT_FALSE(system.connectTcpAsync(QStringLiteral("10.9.8.7"), c.command, c.monitoring));
        EXPECT_FALSE(system.connectTcp(QStringLiteral("10.9.8.7"), c.command, c.monitoring, true));
    }
    EXPECT_EQ(QString::fromUtf8(d_conn_str(system.sdkObject())), before);
    EXPECT_TRUE(log.records().empty());

    // The limits themselves are ports.
    EXPECT_TRUE(system.setTcpConnection(QStringLiteral("127.0.0.1"), 0, 65535, false));
    EXPECT_EQ(system.monitoringPort(), 65535);
}

TEST(NexalSystem, SerialSettingsKeepThePortName)
{
    LogCapture log;
    NexalSystem system;
    // No connect call follows, so the port name read back below comes from the stored settings and
    // not from an open port.
    ASSERT_TRUE(system.setSerialConnection(QStringLiteral("/dev/ttyNOWHERE"), 115200,
                                           QStringLiteral("8N1")));
    EXPECT_EQ(system.serialPortName(), QStringLiteral("/dev/ttyNOWHERE"));
    EXPECT_TRUE(log.records().empty());
}

TEST(NexalSystem, APasswordThatLatin1CannotCarryIsRefused)
{
    LogCapture log;
    NexalSystem system;
    QSignalSpy changing(&system, &AbstractSystem::userLevelChanging);
    QSignalSpy changed(&system, &AbstractSystem::userLevelChanged);

    ASSERT_TRUE(system.buildTreeFromXml(nexaltest::testDeviceXml()));
    // The euro sign and the Chinese character lie above U+00FF, the last Latin-1 code. The check
    // runs before the level change is announced, which is why both spies stay at zero.
    const NexalRequestError error =
        system.changeUserLevel(2, QStringLiteral("hunter\u20ac\u4e2d\u20ac"));
    EXPECT_EQ(error.code(), -10000);
    EXPECT_EQ(error.text(), QStringLiteral("The password contains characters that cannot be "
                                           "sent to the controller; only Latin-1 characters "
                                           "are allowed"));
    // The message shows no part of the password, and nothing is logged.
    EXPECT_TRUE(log.records().empty());
    EXPECT_EQ(changing.size(), 0);
    EXPECT_EQ(changed.size(), 0);

    // Latin-1 text reaches the SDK (which refuses here: not connected).
    const NexalRequestError notConnected =
        system.changeUserLevel(2, QStringLiteral("p\u00e4ss"));
    EXPECT_EQ(notConnected.code(), -25);
    EXPECT_EQ(notConnected.text(), QStringLiteral("not connected"));
    // The spies were not cleared, but the refused password added nothing. This single failed
    // attempt therefore accounts for both userLevelChanging signals and the one userLevelChanged
    // signal.
    EXPECT_EQ(changing.size(), 2);
    EXPECT_EQ(changed.size(), 1);
}

TEST(NexalSystem, ConnectionErrorsAreLoggedWithCodeAndText)
{
    LogCapture log;
    NexalSystem system;
    // The record's text is a fixed title, while the code and message of the error go into the
    // details.
    system.logRequestError(NexalRequestError(-25, QStringLiteral("Not connected")));
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].level(), melix::LogMessage::Error);
    EXPECT_EQ(log.records()[0].text(), QStringLiteral("Connection Error"));
    EXPECT_EQ(log.records()[0].details(), QStringLiteral("Nr:'-25' Message:'Not connected'"));
}
