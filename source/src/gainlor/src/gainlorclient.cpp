/*
 * Launches the tuning program as a child process, lets it connect back to a loopback server, and
 * turns the frames it sends into signals. The server must listen before the launch because its
 * port is a launch argument; the accepted connection then replaces the placeholder socket and gets
 * the init message. Incoming bytes gather in m_buffer, are cut into frames there and dispatched by
 * kind. A non-null m_process marks a program that done() has not yet cleared, even one that has
 * ended by itself, while m_socket is never null, so its state can be tested directly.
 */
#include "Gainlor/gainlorclient.h"

#include "Gainlor/localpeerowner.h"

#include <MelixMain/logmessage.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/nexalsystem.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// Both limits block the calling thread. done() can use the end limit twice, about 4 s in total:
// once for a voluntary exit and once after the kill.
const int startTimeoutMs = 30000;
const int endTimeoutMs = 2000;
const char initMessage[] = "{\"jsonrpc\": \"2.0\", \"method\": \"init\"}";
const char startMessage[] = "{\"jsonrpc\": \"2.0\", \"method\": \"start\"}";
const char abortMessage[] = "{\"jsonrpc\": \"2.0\", \"method\": \"abort\"}";
const char doneMessage[] = "{\"jsonrpc\": \"2.0\", \"method\": \"done\"}";

void logStartFailure(const QString &details)
{
    melix::LogMessage(melix::LogMessage::Warning)
        .setText(QStringLiteral("The tuning program is not available"))
        .setDetails(details)
        .publish();
}

} // namespace

GainlorClient::GainlorClient(int laser, QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
    , m_socket(new QTcpSocket(this))
    , m_laser(laser)
{
    // m_socket starts as an unconnected placeholder, so the state checks need no null test before
    // the first connection.
    connect(m_server, &QTcpServer::newConnection, this, &GainlorClient::onNewConnection);
}

// The owner calls done() first. Without it the program gets no "done"; it is
// ended so that neither it nor its QProcess object outlives the client.
GainlorClient::~GainlorClient()
{
    m_server->close();
    if (m_process) {
        m_process->kill();
        // This wait can emit finished and so run the lambda from startProcess(). It still finds
        // m_socket and m_server, since child objects are deleted only later, by the QObject
        // destructor.
        m_process->waitForFinished(endTimeoutMs);
        delete m_process;
    }
}

QString GainlorClient::programPath()
{
#ifdef Q_OS_WIN
    const QString suffix = QStringLiteral(".exe");
#else
    const QString suffix;
#endif
    return QCoreApplication::applicationDirPath() + QStringLiteral("/gainlor/Gainlor") + suffix;
}

bool GainlorClient::startProcess()
{
    // While m_process is set nothing is launched, and the answer is whether the program is
    // connected: false for one that is still on its way or has already ended. Only done() makes a
    // new launch possible.
    if (m_process)
        return isAvailable();

    QStringList arguments{QStringLiteral("--laser"), QString::number(m_laser)};

    melix::ResourcePool *pool = melix::ResourcePool::instance();
    melix::AbstractSystem *system = pool ? pool->systemOrFail(0) : nullptr;
    // A null system makes the cast give null, so without a pool or a matching system the option is
    // simply left out.
    if (auto *nexalSystem = dynamic_cast<melix::NexalSystem *>(system))
        arguments << QStringLiteral("--kyrpro") << nexalSystem->ipAddress();

    // Port 0 lets the operating system choose a free port, which is known only once the server
    // listens.
    if (!m_server->isListening() && !m_server->listen(QHostAddress(QHostAddress::LocalHost), 0)) {
        logStartFailure(QStringLiteral("Cannot listen on the local host: %1").arg(m_server->errorString()));
        return false;
    }
    arguments << QStringLiteral("--port") << QString::number(m_server->serverPort());

    // It has no parent, so done(), the destructor and the failure path below each delete it
    // themselves.
    m_process = new QProcess;
    // A program that ends before it connected has not started after all:
    // nobody may connect in its place.
    connect(m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this, [this] {
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            m_server->close();
    });
    m_process->start(programPath(), arguments, QIODevice::ReadWrite);
    // This waits for the launch, not for the connection. The connection arrives later through the
    // event loop and is announced by serverReady().
    if (!m_process->waitForStarted(startTimeoutMs)) {
        logStartFailure(QStringLiteral("Cannot start '%1': %2").arg(programPath(), m_process->errorString()));
        // A launch that timed out may still be under way, hence the kill before the delete. The
        // null pointer lets a later call try again.
        m_process->kill();
        delete m_process;
        m_process = nullptr;
        m_server->close();
        return false;
    }
    return true;
}

bool GainlorClient::isAvailable() const
{
    // Both tests are needed: the program runs for a while before it connects, and the socket may
    // still count as connected just after the program has ended.
    return m_process && m_process->state() == QProcess::Running
           && m_socket->state() == QAbstractSocket::ConnectedState;
}

void GainlorClient::start()
{
    send(QString::fromLatin1(startMessage));
}

bool GainlorClient::abort()
{
    return send(QString::fromLatin1(abortMessage));
}

void GainlorClient::done()
{
    if (!m_process)
        return;
    // send() flushes, so the program can get the message before the wait begins to block.
    send(QString::fromLatin1(doneMessage));
    m_process->waitForFinished(endTimeoutMs);
    m_process->kill();
    // A kill of a running program is reaped here, so no zombie outlives the
    // QProcess object.
    m_process->waitForFinished(endTimeoutMs);
    delete m_process;
    m_process = nullptr;
    // A program that never connected cannot any more; nobody else may.
    m_server->close();
}

bool GainlorClient::send(const QString &json)
{
    // Without the program's connection the message has nobody to reach.
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    m_socket->write(frameMessage(json));
    // True means that some bytes went to the operating system, not that the program has read them.
    return m_socket->flush();
}

bool GainlorClient::isStartedProgram(const QTcpSocket &connection) const
{
    // Without a running process there is no valid process id to compare the connection with.
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return false;
    switch (localPeerOwner(connection, m_process->processId())) {
    case LocalPeerOwner::Process:
        return true;
    case LocalPeerOwner::OtherProcess:
        return false;
    case LocalPeerOwner::Unknown:
        break;
    }
    // The platform cannot tell: the first connection is taken.
    return true;
}

void GainlorClient::refuse(QTcpSocket *connection)
{
    // The record comes before abort(), which resets the peer address and port quoted here.
    melix::LogMessage(melix::LogMessage::Warning)
        .setText(QStringLiteral("Refused a connection that is not the tuning program's"))
        .setDetails(QStringLiteral("The connection from %1 port %2 belongs to no process of the tuning "
                                   "program started for laser %3; it is closed.")
                        .arg(connection->peerAddress().toString())
                        .arg(connection->peerPort())
                        .arg(m_laser))
        .publish();
    connection->abort();
    connection->deleteLater();
}

void GainlorClient::onNewConnection()
{
    QTcpSocket *connection = nullptr;
    // Several connections may be queued behind one signal. With a stranger first and the program
    // second, the first is refused and the second adopted. If none fits, the return leaves the
    // server listening.
    for (;;) {
        connection = m_server->nextPendingConnection();
        if (!connection)
            return;
        if (isStartedProgram(*connection))
            break;
        refuse(connection);
    }
    // The tuning program's connection; nobody else gets in.
    m_server->close();

    QTcpSocket *previous = m_socket;
    // Cutting the old socket's signals first keeps its late data out of the buffer of the new
    // connection.
    disconnect(previous, nullptr, this, nullptr);
    previous->deleteLater();
    m_socket = connection;
    // A pending connection is a child of the server; the new parent ties its lifetime to the
    // client instead.
    m_socket->setParent(this);
    // A partial frame left by the previous connection would garble the first frame of this one.
    m_buffer.clear();
    connect(m_socket, &QIODevice::readyRead, this, &GainlorClient::onReadyRead);

    // init goes out before the signal, so a slot that calls start() directly cannot overtake it.
    send(QString::fromLatin1(initMessage));
    emit serverReady();
}

void GainlorClient::onReadyRead()
{
    // One read may hold a piece of a frame or several frames. From "5:abcde\n3:x" the loop hands
    // over "abcde" and leaves "3:x" for the next read; dropped bytes do not stop it.
    m_buffer.append(m_socket->readAll());
    QByteArray payload;
    for (FrameStatus status = takeFrame(m_buffer, &payload); status != FrameStatus::Incomplete;
         status = takeFrame(m_buffer, &payload)) {
        if (status == FrameStatus::Oversized) {
            melix::LogMessage(melix::LogMessage::Error)
                .setText(QStringLiteral("The tuning program sent a message longer than %1 MiB")
                             .arg(gainlorMaxFrameBytes / (1024 * 1024)))
                .setDetails(QStringLiteral("The connection to the tuning program is closed."))
                .publish();
            // An oversized frame stays in the buffer, so it is cleared here. The server is already
            // closed, so a new connection needs done() and then startProcess().
            m_buffer.clear();
            m_socket->abort();
            return;
        }
        if (status == FrameStatus::Payload)
            handleMessage(payload);
    }
}

void GainlorClient::handleMessage(const QByteArray &payload)
{
    using Kind = GainlorNotification::Kind;
    const GainlorNotification message = readGainlorNotification(payload);
    // Slots connected directly run inside the loop of onReadyRead(), before the next frame is
    // taken.
    switch (message.kind) {
    case Kind::AnalysisProgress:
        emit analysisProgress(message.progressPercent, message.status, message.message);
        break;
    case Kind::OptimizationProgress:
        emit optimizationProgress(message.progressPercent, message.status, message.message);
        break;
    case Kind::OptimizationResult:
        emit optimizationResult(message.index, message.gain, message.p, message.i, message.d,
                                message.signPositive);
        break;
    case Kind::RejectedResult:
        melix::LogMessage(melix::LogMessage::Warning)
            .setText(QStringLiteral("A result of the tuning program was dropped"))
            .setDetails(QStringLiteral("PID index %1, gain %2, P %3, I %4, D %5: the index must be 1 or 2 "
                                       "and every number finite.")
                            .arg(message.index)
                            .arg(message.gain)
                            .arg(message.p)
                            .arg(message.i)
                            .arg(message.d))
            .publish();
        break;
    case Kind::DisturbanceSuppression:
        emit disturbanceSuppression(message.frequency, message.magnitude);
        break;
    case Kind::Ignored:
        break;
    }
}
