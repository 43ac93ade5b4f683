// Who holds the other end of a connection accepted on the local host: this
// test process connects to itself, and processes above and beside it are
// asked about it.

#include <Gainlor/localpeerowner.h>
#include "testpeer/deadline.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

namespace {

TEST(LocalPeerOwner, FindsTheProcessThatHoldsTheOtherEnd)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    ASSERT_TRUE(server.waitForNewConnection(10000));
    std::unique_ptr<QTcpSocket> accepted(server.nextPendingConnection());
    ASSERT_TRUE(accepted);

    // This process holds the other end, and so counts as started by every
    // process above it.
    EXPECT_EQ(localPeerOwner(*accepted, QCoreApplication::applicationPid()), LocalPeerOwner::Process);
    EXPECT_EQ(localPeerOwner(*accepted, ::getppid()), LocalPeerOwner::Process);

    // A process this one started holds nothing of it.
    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(other.waitForStarted(testpeer::kDeadlineMs));
    EXPECT_EQ(localPeerOwner(*accepted, other.processId()), LocalPeerOwner::OtherProcess);
    other.kill();
    ASSERT_TRUE(other.waitForFinished(testpeer::kDeadlineMs));

    // Once the other end is closed nobody holds it.
    client.abort();
    EXPECT_EQ(localPeerOwner(*accepted, QCoreApplication::applicationPid()), LocalPeerOwner::OtherProcess);
}

} // namespace
