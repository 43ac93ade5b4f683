// The tuning client against the stand-in tuning program, which runs as its
// own process, checks its arguments and the init bytes, records what it
// receives and sends what a test scripts.

#include <Gainlor/gainlorclient.h>

#include <MelixMain/resourcepool.h>
#include <MelixNexal/abstractsystem.h>

#include "melixtest/productdevice.h"
#include "testpeer/deadline.h"
#include "testpeer/gainlorstandin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using testpeer::GainlorStandIn;

const QByteArray initBytes = "36:{\"jsonrpc\": \"2.0\", \"method\": \"init\"}\n";
const QByteArray startBytes = "37:{\"jsonrpc\": \"2.0\", \"method\": \"start\"}\n";
const QByteArray abortBytes = "37:{\"jsonrpc\": \"2.0\", \"method\": \"abort\"}\n";
const QByteArray doneBytes = "36:{\"jsonrpc\": \"2.0\", \"method\": \"done\"}\n";

QByteArray message(const QByteArray &method, const QByteArray &params)
{
    return GainlorStandIn::frame("{\"jsonrpc\": \"2.0\", \"method\": \"" + method + "\", \"params\": " + params + "}");
}

// Every signal of the client as one line of text, in order.
class Recorder : public QObject
{
public:
    explicit Recorder(GainlorClient *client)
    {
        connect(client, &GainlorClient::analysisProgress, this, [this](int percent, int status, QString text) {
            lines << QStringLiteral("analysis %1 %2 %3").arg(percent).arg(status).arg(text);
        });
        connect(client, &GainlorClient::optimizationProgress, this, [this](int percent, int status, QString text) {
            lines << QStringLiteral("optimization %1 %2 %3").arg(percent).arg(status).arg(text);
        });
        connect(client, &GainlorClient::optimizationResult, this,
                [this](int index, double gain, double p, double i, double d, bool sign) {
                    lines << QStringLiteral("result %1 %2 %3 %4 %5 %6")
                                 .arg(index)
                                 .arg(gain)
                                 .arg(p)
                                 .arg(i)
                                 .arg(d)
                                 .arg(sign ? "true" : "false");
                });
        connect(client, &GainlorClient::disturbanceSuppression, this,
                [this](QVector<double> frequency, QVector<double> magnitude) {
                    QStringList f, m;
                    for (double x : frequency)
                        f << QString::number(x);
                    for (double x : magnitude)
                        m << QString::number(x);
                    lines << QStringLiteral("disturbance [%1] [%2]").arg(f.join(','), m.join(','));
                });
    }
    QStringList lines;
};

// Whether a connection to the local port is refused: nobody listens there.
bool refusedAt(quint16 port)
{
    QTcpSocket late;
    QSignalSpy failed(&late, &QAbstractSocket::errorOccurred);
    late.connectToHost(QHostAddress::LocalHost, port);
    return QTest::qWaitFor([&] { return !failed.isEmpty(); }, testpeer::kDeadlineMs)
           && late.error() == QAbstractSocket::ConnectionRefusedError;
}

// A connected controller as system 0, a client for laser 2 and the stand-in.
class GainlorClientTest : public melixtest::ProductDevice
{
protected:
    void SetUp() override
    {
        ProductDevice::SetUp();
        connectToPeer();
    }
    void TearDown() override
    {
        if (client)
            client->done();
        client.reset();
        ProductDevice::TearDown();
    }

    // Starts the program and waits until it is connected and has checked init.
    void startAndConnect()
    {
        client = std::make_unique<GainlorClient>(2);
        QSignalSpy ready(client.get(), &GainlorClient::serverReady);
        ASSERT_TRUE(client->startProcess());
        ASSERT_TRUE(ready.wait(testpeer::kDeadlineMs) || !ready.isEmpty());
        ASSERT_TRUE(client->isAvailable());
        ASSERT_TRUE(standIn.waitForMessages(1));
        ASSERT_EQ(standIn.error(), QString());
    }

    GainlorStandIn standIn;
    std::unique_ptr<GainlorClient> client;
};

TEST(GainlorFrame, OutgoingFramesCountUtf8Bytes)
{
    EXPECT_EQ(GainlorClient::frameMessage(QStringLiteral("{\"jsonrpc\": \"2.0\", \"method\": \"init\"}")), initBytes);
    EXPECT_EQ(initBytes.size(), 40);
    // Two characters of two bytes each.
    EXPECT_EQ(GainlorClient::frameMessage(QStringLiteral("\"\u00b5\u03a9\"")), QByteArray("6:\"\xc2\xb5\xce\xa9\"\n"));
}

TEST(GainlorFrame, TakeFrameTable)
{
    using S = GainlorClient::FrameStatus;
    struct Row
    {
        const char *name;
        QByteArray buffer;
        S status;
        QByteArray payload;
        QByteArray rest;
    };
    const Row rows[] = {
        {"empty buffer", "", S::Incomplete, "", ""},
        {"header not complete", "12", S::Incomplete, "", "12"},
        {"payload not complete", "5:abc", S::Incomplete, "", "5:abc"},
        {"line feed not arrived", "5:abcde", S::Incomplete, "", "5:abcde"},
        {"complete frame", "5:abcde\n7:", S::Payload, "abcde", "7:"},
        {"letters before a frame", "abc:5:abcde\n", S::Dropped, "", "5:abcde\n"},
        {"line feed not where the length puts it", "3:abcde\n", S::Dropped, "", "de\n"},
        {"empty frame", "0:\n5:abcde\n", S::Dropped, "", "5:abcde\n"},
        {"negative length", "-5:abcde\n", S::Dropped, "", "abcde\n"},
        {"length with a plus sign", "+5:abcde\n", S::Dropped, "", "abcde\n"},
        {"length with a blank", " 5:abcde\n", S::Dropped, "", "abcde\n"},
        {"no length", ":abcde\n", S::Dropped, "", "abcde\n"},
        // 16 MiB at most: a longer length stops the stream where it stands.
        {"16 MiB, not complete", "16777216:abc", S::Incomplete, "", "16777216:abc"},
        {"one byte beyond 16 MiB", "16777217:abc", S::Oversized, "", "16777217:abc"},
        {"nine digits", "100000000:x\n", S::Oversized, "", "100000000:x\n"},
        {"length past any position", "99999999999999999999:x\n", S::Oversized, "", "99999999999999999999:x\n"},
        {"leading zeros do not count", "0000000000005:abcde\n", S::Payload, "abcde", ""},
        {"leading zeros before too long a length", "000016777217:", S::Oversized, "", "000016777217:"},
        {"letters before a frame are dropped", "abcdefghijklmnopqrstuvwxyz:5:abcde\n", S::Dropped, "",
         "5:abcde\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QByteArray buffer = row.buffer;
        QByteArray payload = "stale";
        EXPECT_EQ(GainlorClient::takeFrame(buffer, &payload), row.status);
        EXPECT_EQ(payload, row.payload);
        EXPECT_EQ(buffer, row.rest);
    }
}

// What arrives over the connection, sent by the stand-in in the given pieces,
// and the signals it gives. Each row ends with a sentinel frame, so the
// client must have read through the row's bytes and be in step again.
TEST_F(GainlorClientTest, ReceivedFramesTable)
{
    startAndConnect();
    Recorder recorder(client.get());

    const QByteArray progress = message("analysis-progress",
                                        "{\"progress-percent\": 10, \"status\": 1, \"message\": \"a\"}");
    const QByteArray optimization = message("optimization-progress",
                                            "{\"progress-percent\": 20, \"status\": 2, \"message\": \"b\"}");
    struct Row
    {
        const char *name;
        QList<QByteArray> pieces;
        QStringList signalLines;
    };
    const QList<Row> rows = {
        {"two frames in one send", {progress + optimization}, {"analysis 10 1 a", "optimization 20 2 b"}},
        {"a frame split across sends", {progress.left(9), progress.mid(9, 20), progress.mid(29)}, {"analysis 10 1 a"}},
        {"letters and a colon before a frame", {"abc:" + progress}, {"analysis 10 1 a"}},
        {"an empty frame before a frame", {"0:\n" + progress}, {"analysis 10 1 a"}},
        {"a negative length before a frame", {"-5:" + progress}, {"analysis 10 1 a"}},
        {"length counts UTF-8 bytes",
         {message("optimization-progress", "{\"progress-percent\": 5, \"status\": 1, \"message\": \"\xce\xa9\xc2\xb5\"}")},
         {QString::fromUtf8("optimization 5 1 \xce\xa9\xc2\xb5")}},
        {"12.5 as percent gives 0",
         {message("analysis-progress", "{\"progress-percent\": 12.5, \"status\": 3, \"message\": \"x\"}")},
         {"analysis 0 3 x"}},
        {"missing members give their defaults", {message("optimization-progress", "{}")}, {"optimization 0 0 "}},
        {"results of PID 1 and PID 2",
         {message("optimization-result",
                  "{\"index\": 1, \"gain\": 2.5, \"p\": 0.25, \"i\": 3, \"d\": -1, \"sign-postive\": true}"),
          message("optimization-result", "{\"index\": 2, \"gain\": 0, \"p\": 1e-3, \"i\": 0, \"d\": 0}")},
         {"result 1 2.5 0.25 3 -1 true", "result 2 0 0.001 0 0 false"}},
        {"only sign-postive is the sign",
         {message("optimization-result", "{\"index\": 2, \"gain\": 1, \"p\": 2, \"i\": 3, \"d\": 4, \"sign-positive\": true}")},
         {"result 2 1 2 3 4 false"}},
        {"three frequencies without magnitudes",
         {message("disturbance-suppression", "{\"frequency\": [1, 20.5, 300]}")},
         {"disturbance [1,20.5,300] []"}},
        {"a gain beyond any double writes nothing",
         {message("optimization-result", "{\"index\": 1, \"gain\": 1e999, \"p\": 1, \"i\": 1, \"d\": 1, \"sign-postive\": true}")},
         {}},
        {"array elements that are no numbers give 0",
         {message("disturbance-suppression", "{\"frequency\": [1, \"2\"], \"magnitude\": [null, -3]}")},
         {"disturbance [1,0] [0,-3]"}},
        {"not JSON, not an object, unknown method",
         {GainlorStandIn::frame("{\"method\": "), GainlorStandIn::frame("[1, 2]"),
          GainlorStandIn::frame("{\"method\": \"shutdown\", \"params\": {}}")},
         {}},
    };
    const QByteArray sentinel = message("analysis-progress",
                                        "{\"progress-percent\": 100, \"status\": 0, \"message\": \"sentinel\"}");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        recorder.lines.clear();
        for (const QByteArray &piece : row.pieces)
            ASSERT_TRUE(standIn.send(piece));
        // A frame behind bad bytes is handled in the pass that removed them.
        if (!row.signalLines.isEmpty()) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.lines.size() >= row.signalLines.size(); }, testpeer::kDeadlineMs));
        }
        ASSERT_TRUE(standIn.send(sentinel));
        ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.lines.contains("analysis 100 0 sentinel"); }, testpeer::kDeadlineMs));
        QStringList lines = recorder.lines;
        lines.removeAll("analysis 100 0 sentinel");
        EXPECT_EQ(lines, row.signalLines);
    }
}

// A result goes into the controller's PID settings: one for another PID than
// the laser's two is dropped with a Warning record and emits nothing. (A
// number beyond the double range makes the whole text no JSON for Qt's
// reader: see the received-frames table.)
TEST_F(GainlorClientTest, UnusableResultsAreDroppedWithAWarning)
{
    startAndConnect();
    Recorder recorder(client.get());
    const struct
    {
        const char *name;
        QByteArray params;
        QString details;
    } rows[] = {
        {"PID 3", "{\"index\": 3, \"gain\": 1, \"p\": 2, \"i\": 3, \"d\": 4, \"sign-postive\": true}",
         "PID index 3, gain 1, P 2, I 3, D 4"},
        {"PID 0", "{\"index\": 0, \"gain\": 1, \"p\": 2, \"i\": 3, \"d\": 4}", "PID index 0, gain 1, P 2, I 3, D 4"},
        {"no index", "{\"gain\": 1, \"p\": 2, \"i\": 3, \"d\": 4}", "PID index 0, gain 1, P 2, I 3, D 4"},
        {"an index given as text", "{\"index\": \"1\", \"gain\": 1, \"p\": 2, \"i\": 3, \"d\": 4}",
         "PID index 0, gain 1, P 2, I 3, D 4"},
        {"PID -1", "{\"index\": -1, \"gain\": 1, \"p\": 2, \"i\": 3, \"d\": 4}",
         "PID index -1, gain 1, P 2, I 3, D 4"},
    };
    const QByteArray sentinel = message("analysis-progress",
                                        "{\"progress-percent\": 100, \"status\": 0, \"message\": \"sentinel\"}");
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        recorder.lines.clear();
        log.clear();
        ASSERT_TRUE(standIn.send(message("optimization-result", row.params) + sentinel));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.lines.isEmpty(); }, testpeer::kDeadlineMs));
        EXPECT_EQ(recorder.lines, QStringList{"analysis 100 0 sentinel"});
        const auto dropped = log.withText(QStringLiteral("A result of the tuning program was dropped"));
        ASSERT_EQ(dropped.size(), 1u);
        EXPECT_EQ(dropped[0].level(), melix::LogMessage::Warning);
        EXPECT_TRUE(dropped[0].details().startsWith(row.details)) << dropped[0].details().toStdString();
    }
}

// A length header beyond 16 MiB would have the client hold everything that
// follows: the connection is closed with an Error record instead.
TEST_F(GainlorClientTest, AFrameBeyondSixteenMiBClosesTheConnection)
{
    startAndConnect();
    Recorder recorder(client.get());
    ASSERT_TRUE(standIn.send(message("analysis-progress", "{\"progress-percent\": 1, \"status\": 1, \"message\": \"m\"}")
                             + "16777217:{\"jsonrpc\": \"2.0\""));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client->isAvailable(); }, testpeer::kDeadlineMs));
    EXPECT_EQ(recorder.lines, QStringList{"analysis 1 1 m"});
    const auto closed = log.withText(QStringLiteral("The tuning program sent a message longer than 16 MiB"));
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].level(), melix::LogMessage::Error);
    // Nothing reaches the program any more.
    EXPECT_FALSE(client->abort());
}

// A local process that connects before the tuning program is not taken for
// it: its connection is closed with a Warning record and gets nothing; the
// program's own connection is accepted after it.
TEST_F(GainlorClientTest, AForeignConnectionIsClosedAndTheProgramsAccepted)
{
    standIn.holdConnection();
    client = std::make_unique<GainlorClient>(2);
    QSignalSpy ready(client.get(), &GainlorClient::serverReady);
    ASSERT_TRUE(client->startProcess());
    ASSERT_TRUE(standIn.started());
    const quint16 port = quint16(standIn.arguments().value(5).toUInt());
    ASSERT_GT(port, 0);

    QTcpSocket foreign;
    QSignalSpy foreignClosed(&foreign, &QAbstractSocket::disconnected);
    foreign.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(foreign.waitForConnected(testpeer::kDeadlineMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !foreignClosed.isEmpty(); }, testpeer::kDeadlineMs));
    EXPECT_EQ(foreign.readAll(), QByteArray());
    EXPECT_TRUE(ready.isEmpty());
    EXPECT_FALSE(client->isAvailable());
    const auto refused = log.withText(QStringLiteral("Refused a connection that is not the tuning program's"));
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].level(), melix::LogMessage::Warning);
    EXPECT_TRUE(refused[0].details().contains(QString::number(foreign.localPort())))
        << refused[0].details().toStdString();

    ASSERT_TRUE(standIn.release());
    ASSERT_TRUE(ready.wait(testpeer::kDeadlineMs) || !ready.isEmpty());
    ASSERT_TRUE(client->isAvailable());
    ASSERT_TRUE(standIn.waitForMessages(1));
    EXPECT_EQ(standIn.received(), initBytes);
    EXPECT_EQ(standIn.error(), QString());
    EXPECT_EQ(log.withText(QStringLiteral("Refused a connection that is not the tuning program's")).size(), 1u);
}

// The program may leave the talking to a process it starts.
TEST_F(GainlorClientTest, AConnectionOfAProcessTheProgramStartedIsAccepted)
{
    standIn.talkFromAChild();
    startAndConnect();
    Recorder recorder(client.get());
    ASSERT_TRUE(standIn.send(message("optimization-progress", "{\"progress-percent\": 7, \"status\": 1, \"message\": \"c\"}")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.lines == QStringList{"optimization 7 1 c"}; }, testpeer::kDeadlineMs));
    EXPECT_TRUE(log.withText(QStringLiteral("Refused a connection that is not the tuning program's")).empty());
}

// While the program has not connected, the client listens; done() and the
// client's end stop that, so nobody can connect in its place later.
TEST_F(GainlorClientTest, NobodyCanConnectAfterDoneOrTheClientsEnd)
{
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "client destroyed" : "done");
        GainlorStandIn held;
        held.holdConnection();
        client = std::make_unique<GainlorClient>(2);
        ASSERT_TRUE(client->startProcess());
        ASSERT_TRUE(held.started());
        const quint16 port = quint16(held.arguments().value(5).toUInt());
        ASSERT_GT(port, 0);
        if (destroy)
            client.reset();
        else
            client->done();
        EXPECT_TRUE(refusedAt(port));
        client.reset();
    }
}

// A program that ends before it connects has failed to start: the client
// stops listening, so nobody can connect in its place.
TEST_F(GainlorClientTest, AProgramEndingBeforeItConnectsClosesTheServer)
{
    standIn.refuseToRun();
    client = std::make_unique<GainlorClient>(2);
    ASSERT_TRUE(client->startProcess());
    ASSERT_TRUE(standIn.started());
    const quint16 port = quint16(standIn.arguments().value(5).toUInt());
    ASSERT_GT(port, 0);
    const QTcpServer *server = client->findChild<QTcpServer *>();
    ASSERT_NE(server, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !server->isListening(); }, testpeer::kDeadlineMs));
    EXPECT_TRUE(refusedAt(port));
    EXPECT_FALSE(client->isAvailable());
}

TEST_F(GainlorClientTest, StartAbortAndDoneGoOutByteForByte)
{
    startAndConnect();
    EXPECT_EQ(standIn.arguments(),
              QStringList({"--laser", "2", "--kyrpro", "127.0.0.1", "--port", standIn.arguments().value(5)}));
    EXPECT_GT(standIn.arguments().value(5).toInt(), 0);

    client->start();
    EXPECT_TRUE(client->abort());
    ASSERT_TRUE(standIn.waitForMessages(3));
    client->done();
    EXPECT_FALSE(client->isAvailable());
    // The stand-in ends when it has recorded "done"; done() waited for that.
    EXPECT_EQ(standIn.received(), initBytes + startBytes + abortBytes + doneBytes);
    EXPECT_EQ(standIn.methods(), QStringList({"init", "start", "abort", "done"}));
    EXPECT_EQ(standIn.error(), QString());

    // The second done() has no program to tell.
    client->done();
    EXPECT_EQ(standIn.received(), initBytes + startBytes + abortBytes + doneBytes);
}

TEST_F(GainlorClientTest, OnlyTheFirstConnectionIsAccepted)
{
    startAndConnect();
    const quint16 port = quint16(standIn.arguments().value(5).toUInt());
    ASSERT_GT(port, 0);

    QTcpSocket intruder;
    QSignalSpy failed(&intruder, &QAbstractSocket::errorOccurred);
    QSignalSpy connected(&intruder, &QAbstractSocket::connected);
    intruder.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !failed.isEmpty(); }, testpeer::kDeadlineMs));
    EXPECT_TRUE(connected.isEmpty());
    EXPECT_EQ(intruder.error(), QAbstractSocket::ConnectionRefusedError);

    // The tuning program's connection still carries the conversation.
    Recorder recorder(client.get());
    ASSERT_TRUE(standIn.send(message("analysis-progress", "{\"progress-percent\": 1, \"status\": 1, \"message\": \"m\"}")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.lines == QStringList{"analysis 1 1 m"}; }, testpeer::kDeadlineMs));
    client->done();
}

// A system 0 that is not reached through the SDK.
class OtherSystem : public melix::AbstractSystem
{
public:
    OtherSystem()
        : AbstractSystem(nullptr, QStringLiteral("other"))
    {
    }
    bool connectAsync() override { return false; }
    bool connect() override { return false; }
    bool disconnectAsync() override { return false; }
    bool disconnect() override { return false; }
    bool isConnected() const override { return false; }
    bool isConnecting() const override { return false; }
    QString connectionString() const override { return QStringLiteral("Disconnected"); }
    int userLevel() const override { return 3; }
    QString userLevelName(int) const override { return QString(); }
    melix::NexalRequestError changeUserLevel(int, const QString &) override { return {}; }
};

TEST(GainlorClientArguments, NoControllerAddressForAnotherKindOfSystem)
{
    melix::ResourcePool pool;
    OtherSystem system;
    pool.setSystem(&system, 0);
    GainlorStandIn standIn;

    GainlorClient client(4);
    QSignalSpy ready(&client, &GainlorClient::serverReady);
    ASSERT_TRUE(client.startProcess());
    ASSERT_TRUE(ready.wait(testpeer::kDeadlineMs) || !ready.isEmpty());
    ASSERT_TRUE(standIn.waitForMessages(1));
    EXPECT_EQ(standIn.error(), QString());
    EXPECT_EQ(standIn.arguments(), QStringList({"--laser", "4", "--port", standIn.arguments().value(3)}));
    client.done();
    EXPECT_EQ(standIn.methods(), QStringList({"init", "done"}));
}

// Runs only as the child of the test below, from a folder without the
// tuning program.
TEST(GainlorClientMissingProgram, DISABLED_Child)
{
    melix::ResourcePool pool;
    OtherSystem system;
    pool.setSystem(&system, 0);
    ASSERT_FALSE(QFile::exists(GainlorClient::programPath()));

    GainlorClient client(1);
    EXPECT_FALSE(client.startProcess());
    EXPECT_FALSE(client.isAvailable());
    // Nobody can connect in the missing program's place.
    const QTcpServer *server = client.findChild<QTcpServer *>();
    ASSERT_NE(server, nullptr);
    EXPECT_FALSE(server->isListening());
    // Nothing is left running or listening; done() has nothing to end.
    client.done();
    client.start();
    EXPECT_FALSE(client.abort());
}

TEST(GainlorClientMissingProgram, StartFailsWithoutTheProgram)
{
    // The test program, linked into a folder of its own (a hard link keeps
    // the folder the program was started from), without gainlor/ beside it.
    QTemporaryDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/no-tuning-program-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    const QString program = folder.filePath(QStringLiteral("tests"));
    if (::link(QFile::encodeName(QCoreApplication::applicationFilePath()).constData(),
               QFile::encodeName(program).constData())
        != 0) {
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), program));
    }

    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(program, {QStringLiteral("--gtest_also_run_disabled_tests"),
                          QStringLiteral("--gtest_filter=GainlorClientMissingProgram.DISABLED_Child")});
    ASSERT_TRUE(child.waitForStarted(testpeer::kDeadlineMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, testpeer::kDeadlineMs));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.constData();
    EXPECT_EQ(child.exitCode(), 0) << output.constData();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
}

} // namespace
