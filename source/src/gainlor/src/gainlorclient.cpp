#include "Gainlor/gainlorclient.h"

#include <MelixMain/logmessage.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/abstractsystem.h>
#include <MelixNexal/nexalsystem.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <cmath>

namespace {

const int startTimeoutMs = 30000;
const int endTimeoutMs = 2000;
// More digits than any frame this side could hold; also keeps the length
// far from overflowing.
const int maxLengthDigits = 12;

const char initMessage[] = "{\"jsonrpc\": \"2.0\", \"method\": \"init\"}";
const char startMessage[] = "{\"jsonrpc\": \"2.0\", \"method\": \"start\"}";
const char abortMessage[] = "{\"jsonrpc\": \"2.0\", \"method\": \"abort\"}";
const char doneMessage[] = "{\"jsonrpc\": \"2.0\", \"method\": \"done\"}";

QVector<double> readNumbers(const QJsonValue &value)
{
    const QJsonArray array = value.toArray();
    QVector<double> numbers;
    numbers.reserve(array.size());
    for (const QJsonValue &element : array)
        numbers.append(element.toDouble());
    return numbers;
}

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
    connect(m_server, &QTcpServer::newConnection, this, &GainlorClient::onNewConnection);
}

// The owner calls done() first. Without it the program gets no "done"; it is
// ended so that neither it nor its QProcess object outlives the client.
GainlorClient::~GainlorClient()
{
    if (m_process) {
        m_process->kill();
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
    if (m_process)
        return isAvailable();

    QStringList arguments{QStringLiteral("--laser"), QString::number(m_laser)};

    melix::ResourcePool *pool = melix::ResourcePool::instance();
    melix::AbstractSystem *system = pool ? pool->systemOrFail(0) : nullptr;
    if (auto *nexalSystem = dynamic_cast<melix::NexalSystem *>(system))
        arguments << QStringLiteral("--kyrpro") << nexalSystem->ipAddress();

    // A server left listening by an earlier start (whose program never
    // connected) keeps its port.
    if (!m_server->isListening() && !m_server->listen(QHostAddress(QHostAddress::LocalHost), 0)) {
        logStartFailure(QStringLiteral("Cannot listen on the local host: %1").arg(m_server->errorString()));
        return false;
    }
    arguments << QStringLiteral("--port") << QString::number(m_server->serverPort());

    m_process = new QProcess;
    m_process->start(programPath(), arguments, QIODevice::ReadWrite);
    if (!m_process->waitForStarted(startTimeoutMs)) {
        logStartFailure(QStringLiteral("Cannot start '%1': %2").arg(programPath(), m_process->errorString()));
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
    send(QString::fromLatin1(doneMessage));
    m_process->waitForFinished(endTimeoutMs);
    m_process->kill();
    // A kill of a running program is reaped here, so no zombie outlives the
    // QProcess object.
    m_process->waitForFinished(endTimeoutMs);
    delete m_process;
    m_process = nullptr;
}

QByteArray GainlorClient::frameMessage(const QString &json)
{
    const QByteArray payload = json.toUtf8();
    return QString::number(payload.size()).toUtf8() + ':' + payload + '\n';
}

bool GainlorClient::send(const QString &json)
{
    // Without the program's connection the message has nobody to reach.
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    m_socket->write(frameMessage(json));
    return m_socket->flush();
}

void GainlorClient::onNewConnection()
{
    QTcpSocket *connection = m_server->nextPendingConnection();
    if (!connection)
        return;
    // The first connection is the tuning program's; nobody else gets in.
    m_server->close();

    QTcpSocket *previous = m_socket;
    disconnect(previous, nullptr, this, nullptr);
    previous->deleteLater();
    m_socket = connection;
    m_socket->setParent(this);
    m_buffer.clear();
    connect(m_socket, &QIODevice::readyRead, this, &GainlorClient::onReadyRead);

    send(QString::fromLatin1(initMessage));
    emit serverReady();
}

GainlorClient::FrameStatus GainlorClient::takeFrame(QByteArray &buffer, QByteArray *payload)
{
    if (payload)
        payload->clear();
    const int colon = buffer.indexOf(':');
    if (colon < 0)
        return FrameStatus::Incomplete;

    const QByteArray header = buffer.left(colon);
    bool digitsOnly = !header.isEmpty() && header.size() <= maxLengthDigits;
    for (const char c : header)
        digitsOnly = digitsOnly && c >= '0' && c <= '9';
    if (!digitsOnly) {
        buffer.remove(0, colon + 1);
        return FrameStatus::Dropped;
    }

    const qint64 length = header.toLongLong();
    const qint64 end = colon + 1 + length;
    if (buffer.size() <= end)
        return FrameStatus::Incomplete;

    if (buffer.at(int(end)) != '\n') {
        buffer.remove(0, int(end));
        return FrameStatus::Dropped;
    }
    if (payload)
        *payload = buffer.mid(colon + 1, int(length));
    buffer.remove(0, int(end) + 1);
    return length > 0 ? FrameStatus::Payload : FrameStatus::Dropped;
}

void GainlorClient::onReadyRead()
{
    m_buffer.append(m_socket->readAll());
    QByteArray payload;
    for (FrameStatus status = takeFrame(m_buffer, &payload); status != FrameStatus::Incomplete;
         status = takeFrame(m_buffer, &payload)) {
        if (status == FrameStatus::Payload)
            handleMessage(payload);
    }
}

void GainlorClient::handleMessage(const QByteArray &payload)
{
    const QJsonObject message = QJsonDocument::fromJson(payload).object();
    const QString method = message.value(QStringLiteral("method")).toString();
    const QJsonObject params = message.value(QStringLiteral("params")).toObject();

    if (method == QLatin1String("analysis-progress")) {
        emit analysisProgress(params.value(QStringLiteral("progress-percent")).toInt(),
                              params.value(QStringLiteral("status")).toInt(),
                              params.value(QStringLiteral("message")).toString());
    } else if (method == QLatin1String("optimization-progress")) {
        emit optimizationProgress(params.value(QStringLiteral("progress-percent")).toInt(),
                                  params.value(QStringLiteral("status")).toInt(),
                                  params.value(QStringLiteral("message")).toString());
    } else if (method == QLatin1String("optimization-result")) {
        const double gain = params.value(QStringLiteral("gain")).toDouble();
        const double p = params.value(QStringLiteral("p")).toDouble();
        const double i = params.value(QStringLiteral("i")).toDouble();
        const double d = params.value(QStringLiteral("d")).toDouble();
        // These go straight into the controller's PID settings.
        if (!std::isfinite(gain) || !std::isfinite(p) || !std::isfinite(i) || !std::isfinite(d))
            return;
        emit optimizationResult(params.value(QStringLiteral("index")).toInt(), gain, p, i, d,
                                params.value(QStringLiteral("sign-postive")).toBool());
    } else if (method == QLatin1String("disturbance-suppression")) {
        emit disturbanceSuppression(readNumbers(params.value(QStringLiteral("frequency"))),
                                    readNumbers(params.value(QStringLiteral("magnitude"))));
    }
}
