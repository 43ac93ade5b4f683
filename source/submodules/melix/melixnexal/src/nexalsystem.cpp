#include "MelixNexal/nexalsystem.h"

#include "MelixNexal/actualnexalparameter.h"
#include "MelixNexal/nexalcontroller.h"
#include "MelixNexal/nexalevent.h"
#include "MelixNexal/nexalimplhelper.h"

#include <MelixMain/logmessage.h>

#include <QMetaMethod>
#include <QPointer>
#include <QTimerEvent>

#include <utility>

namespace melix {

namespace {


d_object *takeOrCreateSdkSystem(d_object *given)
{
    if (given)
        return given;
    d_object *created = d_system_new();
    if (!created) {
        LogMessage(LogMessage::FatalError)
            .setText(QStringLiteral("Out of memory"))
            .setDetails(QStringLiteral("Cannot create a new nexal system object"))
            .publish();
    }
    return created;
}

QString sdkText(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

bool isPort(int port)
{
    return static_cast<unsigned>(port) <= 65535u;
}

// Whether Latin-1 can carry every character of the text.
bool fitsLatin1(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xff)
            return false;
    }
    return true;
}

} // namespace

NexalSystem::NexalSystem(d_object *sdkSystem)
    : AbstractSystem(nullptr, takeOrCreateSdkSystem(sdkSystem), QString())
{
    QObject::connect(NexalController::instance(), &NexalController::serviced, this,
                     &NexalSystem::_watchConnection);
}

NexalSystem::~NexalSystem()
{
    clearTree();
    if (d_object *handle = sdkObject()) {
        // The SDK may still report traffic and completions for this system
        // while it disconnects; they are posted here and dropped with it.
        d_system_delete(handle);
        forgetSdkObject();
        NexalController::instance()->noteSynchronousCall();
    }
    m_deliveryTimer.stop();
    m_watchingConnection = false;
}

QString NexalSystem::fullName() const
{
    if (qobject_cast<NexalObject *>(parent()))
        return AbstractSystem::fullName();
    return QString();
}

// ---- the tree ----

bool NexalSystem::buildTreeFromXml(const QByteArray &xml)
{
    clearTree();
    const int code = d_build_model_from_str(sdkObject(), xml.constData());
    if (code != 0) {
        LogMessage(LogMessage::Error)
            .setText(QStringLiteral("Cannot interpret device XML specification"))
            .setDetails(QStringLiteral("Error Code:%1").arg(code))
            .publish();
        emit treeChangeProcess(false);
        return false;
    }
    _buildObjectSubtree();
    setObjectName(NexalImplHelper::sdkObjectName(sdkObject()));
    m_treeBuilt = true;
    emit treeChangeProcess(false);
    return true;
}

void NexalSystem::clearTree()
{
    emit treeChangeProcess(true);
    const QObjectList snapshot = children();
    for (QObject *child : snapshot) {
        if (child->inherits("melix::NexalObject")) {
            delete child;
        } else {
            LogMessage(LogMessage::Warning)
                .setInternal(true)
                .setText(QStringLiteral("Non-Nexal object in NexalObject tree"))
                .setDetails(QStringLiteral("ObjectName='%1' ObjectType='%2'")
                                .arg(child->objectName(),
                                     QString::fromLatin1(child->metaObject()->className())))
                .publish();
        }
    }
}

// ---- connection settings ----

bool NexalSystem::setTcpConnection(const QString &host, int commandPort, int monitoringPort,
                                   bool promptFlag)
{
    if (!isPort(commandPort) || !isPort(monitoringPort))
        return false;
    const QByteArray hostBytes = host.toLatin1();
    const int code = d_tcp_conn(sdkObject(), hostBytes.constData(), commandPort, monitoringPort);
    d_tcp_conn_prompt(sdkObject(), promptFlag ? 1 : 0);
    if (code != 0) {
        LogMessage(LogMessage::Error)
            .setText(QStringLiteral("Cannot set TCP connection information - %1")
                         .arg(nexalErrorText(code)))
            .publish();
        return false;
    }
    return true;
}

bool NexalSystem::setSerialConnection(const QString &port, int baudRate, const QString &settings)
{
    const QByteArray portBytes = port.toLatin1();
    const QByteArray settingsBytes = settings.toLatin1();
    const int code =
        d_serial_conn(sdkObject(), portBytes.constData(), baudRate, settingsBytes.constData());
    if (code != 0) {
        LogMessage(LogMessage::Error)
            .setText(QStringLiteral("Cannot set serial connection information - %1")
                         .arg(nexalErrorText(code)))
            .publish();
        return false;
    }
    m_serialPortName = port;
    return true;
}

// ---- connecting and disconnecting ----

bool NexalSystem::connectAsync()
{
    const d_req *request = d_connect_async(sdkObject());
    NexalController::instance()->noteRequestStarted(request);
    return request != nullptr;
}

bool NexalSystem::connectTcpAsync(const QString &host, int commandPort, int monitoringPort)
{
    return connectTcpAsync(host, commandPort, monitoringPort, false);
}

bool NexalSystem::connectTcpAsync(const QString &host, int commandPort, int monitoringPort,
                                  bool promptFlag)
{
    if (isConnected())
        return false;
    if (!setTcpConnection(host, commandPort, monitoringPort, promptFlag))
        return false;
    return connectAsync();
}

bool NexalSystem::connectSerialAsync(const QString &port, int baudRate, const QString &settings)
{
    if (isConnected())
        return false;
    if (!setSerialConnection(port, baudRate, settings))
        return false;
    return connectAsync();
}

bool NexalSystem::connect()
{
    const int code = d_connect(sdkObject());
    NexalController::instance()->noteSynchronousCall();
    if (code != 0) {
        LogMessage(LogMessage::Error)
            .setText(QStringLiteral("Error while connecting - %1").arg(nexalErrorText(code)))
            .publish();
        return false;
    }
    // The connect waits for the controller anyway: the user level is read
    // with it, so that the announcement finds it.
    const int level = d_user_level(sdkObject());
    if (m_autoTreeUserlevel != -1) {
        if (level < m_autoTreeUserlevel)
            d_reset_availability(sdkObject());
        else
            adaptTree();
    }
    m_lastConnectionState = true;
    m_deliveryTimer.start(0, this);
    m_watchingConnection = true;
    return true;
}

bool NexalSystem::connectTcp(const QString &host, int commandPort, int monitoringPort,
                             bool promptFlag)
{
    if (isConnected())
        return false;
    if (!setTcpConnection(host, commandPort, monitoringPort, promptFlag))
        return false;
    return connect();
}

bool NexalSystem::connectSerial(const QString &port, int baudRate, const QString &settings)
{
    if (!setSerialConnection(port, baudRate, settings))
        return false;
    return connect();
}

bool NexalSystem::disconnectAsync()
{
    bool prevent = false;
    emit aboutToDisconnect(&prevent);
    if (prevent)
        return false;
    emit disconnecting();
    m_disconnectRequested = true;
    if (const d_req *request = d_disconnect_async(sdkObject())) {
        NexalController::instance()->noteRequestStarted(request);
        return true;
    }
    // No disconnect is under way, so a later loss must still count as lost.
    m_disconnectRequested = false;
    return false;
}

bool NexalSystem::disconnect()
{
    bool prevent = false;
    emit aboutToDisconnect(&prevent);
    if (prevent)
        return false;
    emit disconnecting();
    m_disconnectRequested = true;
    const int code = d_disconnect(sdkObject());
    NexalController::instance()->noteSynchronousCall();
    if (code != 0) {
        // The line stays as it was; a later loss of it was not asked for.
        m_disconnectRequested = false;
        LogMessage(LogMessage::Error)
            .setText(QStringLiteral("Error while disconnecting - Nexal-Error-Code: %1").arg(code))
            .publish();
        return false;
    }
    m_lastConnectionState = false;
    m_deliveryTimer.start(0, this);
    m_watchingConnection = false;
    return true;
}

bool NexalSystem::isConnected() const
{
    return d_is_connected(sdkObject()) == 2;
}

bool NexalSystem::isConnecting() const
{
    return d_is_connected(sdkObject()) == 1;
}

QString NexalSystem::connectionString() const
{
    if (isConnected())
        return sdkText(d_conn_str(sdkObject()));
    return QStringLiteral("Disconnected");
}

// ---- user level and tree adaptation ----

int NexalSystem::userLevel() const
{
    if (m_cachedUserLevel != -1 || m_userLevelUnreadable)
        return m_cachedUserLevel;
    // While connected the SDK asks the controller for the level when it holds
    // none, and would wait for the answer here: the level is read without
    // waiting instead and stays unknown until it arrives.
    if (isConnected() && !sdkHoldsUserLevel()) {
        readUserLevel();
        return -1;
    }
    return readUserLevelNow();
}

int NexalSystem::readUserLevelNow() const
{
    if (m_cachedUserLevel != -1 || m_userLevelUnreadable)
        return m_cachedUserLevel;
    m_cachedUserLevel = d_user_level(sdkObject());
    // A level the connected controller did not tell stays unknown until the
    // cache is cleared; it is not asked for again for every object whose
    // state or visibility is worked out.
    if (m_cachedUserLevel == -1 && isConnected())
        m_userLevelUnreadable = true;
    return m_cachedUserLevel;
}

bool NexalSystem::sdkHoldsUserLevel() const
{
    d_object *level = d_find_object(sdkObject(), "ul");
    if (!level || d_object_type(level) != 0 || d_param_type(level) != D_VALUE_INT)
        return true;
    const d_value *cached = d_get_param_cached(level);
    return cached && d_value_type(cached) == D_VALUE_INT;
}

void NexalSystem::readUserLevel() const
{
    if (m_userLevelReadPending)
        return;
    auto *parameter = qobject_cast<NexalIntParameter *>(
        findNexalObject(QStringLiteral("ul"), &NexalIntParameter::staticMetaObject));
    auto *self = const_cast<NexalSystem *>(this);
    if (!parameter) {
        m_userLevelUnreadable = true;
        return;
    }
    m_userLevelReadPending = true;
    const int generation = m_userLevelGeneration;
    parameter->readAsync(self, [self, generation](const QVariant &, const NexalRequestError &error) {
        self->userLevelRead(generation, error);
    });
}

void NexalSystem::userLevelRead(int generation, const NexalRequestError &error)
{
    // A read from before the cache was last cleared tells nothing any more.
    if (generation != m_userLevelGeneration)
        return;
    m_userLevelReadPending = false;
    if (error.code() < 0 || !isConnected() || !sdkHoldsUserLevel()) {
        m_userLevelUnreadable = true;
        return;
    }
    const int level = userLevel();
    if (level == -1)
        return;
    // The level arrived after the objects took their states without it.
    const QPointer<NexalSystem> self(this);
    emit userLevelChanged(level);
    if (self)
        updateObjectStates(NexalUpdateUserLevelOrTree);
}

void NexalSystem::forgetUserLevel()
{
    m_cachedUserLevel = -1;
    m_userLevelUnreadable = false;
    m_userLevelReadPending = false;
    ++m_userLevelGeneration;
}

QString NexalSystem::userLevelName(int level) const
{
    switch (level) {
    case 0:
        return QStringLiteral("INTERNAL");
    case 1:
        return QStringLiteral("SERVICE");
    case 2:
        return QStringLiteral("MAINTENANCE");
    case 3:
        return QStringLiteral("USER");
    case 4:
        return QStringLiteral("READ ONLY");
    default:
        return QStringLiteral("<NOT AVAILABLE>");
    }
}

bool NexalSystem::setAutoTreeUserlevel(int value)
{
    if (value < -1 || value > 3)
        return false;
    m_autoTreeUserlevel = value;
    if (value == -1)
        d_reset_availability(sdkObject());
    emit autoTreeUserlevelChanged(value != 0);
    return true;
}

bool NexalSystem::adaptTree()
{
    const int code = d_adapt_tree(sdkObject());
    NexalController::instance()->noteSynchronousCall();
    if (code != 0) {
        LogMessage(LogMessage::Error)
            .setText(QStringLiteral("Error while adapting to tree - %1").arg(nexalErrorText(code)))
            .publish();
    }
    return code == 0;
}

bool NexalSystem::adaptTreeAsync()
{
    const d_req *request = d_adapt_tree_async(sdkObject());
    NexalController::instance()->noteRequestStarted(request);
    return request != nullptr;
}

NexalRequestError NexalSystem::changeUserLevel(int level, const QString &password)
{
    // Passwords travel as Latin-1 everywhere (the controller, the stored
    // automatic logins); one that Latin-1 cannot carry would reach the
    // controller as a different password. The message names none of the
    // password's characters.
    if (!fitsLatin1(password)) {
        return NexalRequestError(
            -10000, QStringLiteral("The password contains characters that cannot be sent to the "
                                   "controller; only Latin-1 characters are allowed"));
    }

    // The change itself waits for the controller; so do the reads of the
    // level around it.
    emit userLevelChanging(true);
    const int before = readUserLevelNow();
    forgetUserLevel();

    const QByteArray passwordBytes = password.toLatin1();
    const int code =
        d_change_user_level(sdkObject(), static_cast<unsigned>(level), passwordBytes.constData());
    NexalController::instance()->noteSynchronousCall();

    const int after = readUserLevelNow();
    if (m_autoTreeUserlevel != -1 && code == 0 && after != before) {
        if (after < m_autoTreeUserlevel)
            d_reset_availability(sdkObject());
        else
            adaptTree();
    }

    const QPointer<NexalSystem> self(this);
    emit userLevelChanging(false);
    if (!self)
        return NexalRequestError(code, userLevelChangeMessage(code));
    emit userLevelChanged(readUserLevelNow());
    if (self && code == 0)
        updateObjectStates(NexalUpdateUserLevelOrTree);
    return NexalRequestError(code, userLevelChangeMessage(code));
}

d_req *NexalSystem::sendCustomCommand(const QString &command)
{
    Q_UNUSED(command)
    return nullptr;
}

// ---- controller information ----

QString NexalSystem::serialNumber() const
{
    return sdkText(d_system_serial_number(sdkObject()));
}

QString NexalSystem::firmwareVersion() const
{
    return sdkText(d_system_firmware_version(sdkObject()));
}

QString NexalSystem::nexalVersion() const
{
    return sdkText(d_system_nexal_version(sdkObject()));
}

QString NexalSystem::systemType() const
{
    return sdkText(d_system_type(sdkObject()));
}

QString NexalSystem::systemModel() const
{
    return sdkText(d_system_model(sdkObject()));
}

QString NexalSystem::systemLabel() const
{
    return sdkText(d_system_label(sdkObject()));
}

QString NexalSystem::ipAddress() const
{
    return sdkText(d_system_ip_addr(sdkObject()));
}

int NexalSystem::commandPort() const
{
    return d_system_cmd_port(sdkObject());
}

int NexalSystem::monitoringPort() const
{
    return d_system_mon_port(sdkObject());
}

// ---- results, traffic and the connection watch ----

void NexalSystem::logRequestError(const NexalRequestError &error)
{
    LogMessage(LogMessage::Error)
        .setText(QStringLiteral("Connection Error"))
        .setDetails(QStringLiteral("Nr:'%1' Message:'%2'").arg(error.code()).arg(error.text()))
        .publish();
}

void NexalSystem::_handleNexalEvent(NexalEvent *event)
{
    const NexalRequestError error = event->error();
    const NexalRequestType type = event->requestType();

    // Receivers may run event loops in which the system is deleted.
    const QPointer<NexalSystem> self(this);
    if (error.code() < 0) {
        switch (type) {
        case NexalRequestType::CONNECT:
            emit connectionChanged(true, error);
            if (self)
                emit connectingError(error);
            logRequestError(error);
            return;
        case NexalRequestType::DISCONNECT:
            // The line stays as it was; a later loss of it was not asked for.
            m_disconnectRequested = false;
            emit connectionChanged(false, error);
            if (self)
                emit disconnectingError(error);
            logRequestError(error);
            return;
        case NexalRequestType::ADAPT_TREE:
            // A failed adaptation does not hold up the connect it belongs to.
            if (m_adaptingAfterConnect)
                readUserLevelThenCompleteConnect();
            return;
        default:
            logRequestError(error);
            return;
        }
    }

    switch (type) {
    case NexalRequestType::CONNECT:
        ++m_connectGeneration;
        if (m_autoTreeUserlevel != -1) {
            m_adaptingAfterConnect = true;
            const d_req *request = d_adapt_tree_async(sdkObject());
            NexalController::instance()->noteRequestStarted(request);
            if (!request)
                readUserLevelThenCompleteConnect();
            return;
        }
        readUserLevelThenCompleteConnect();
        return;
    case NexalRequestType::ADAPT_TREE:
        if (m_adaptingAfterConnect)
            readUserLevelThenCompleteConnect();
        else
            updateObjectStates(NexalUpdateUserLevelOrTree);
        return;
    case NexalRequestType::DISCONNECT:
        m_lastConnectionState = false;
        m_deliveryTimer.start(0, this);
        m_watchingConnection = false;
        return;
    default:
        LogMessage(LogMessage::FatalError)
            .setInternal(true)
            .setText(QStringLiteral("NexalSystem cannot handle request type '%1'")
                         .arg(static_cast<int>(type)))
            .setSource(__LINE__, QString::fromUtf8(Q_FUNC_INFO), QStringLiteral(__FILE__))
            .publish();
        return;
    }
}

void NexalSystem::readUserLevelThenCompleteConnect()
{
    // The objects take their states from the user level when the connect is
    // announced: the level is read first, without waiting for it. A level
    // that cannot be read does not hold up the connect; it stays unknown.
    m_adaptingAfterConnect = false;
    auto *parameter = qobject_cast<NexalIntParameter *>(
        findNexalObject(QStringLiteral("ul"), &NexalIntParameter::staticMetaObject));
    if (!parameter || sdkHoldsUserLevel()) {
        completeConnect();
        return;
    }
    const int generation = m_connectGeneration;
    parameter->readAsync(this, [this, generation](const QVariant &, const NexalRequestError &error) {
        if (generation != m_connectGeneration)
            return;
        completeConnect();
        m_userLevelUnreadableAtConnect = error.code() < 0;
    });
}

void NexalSystem::completeConnect()
{
    m_adaptingAfterConnect = false;
    m_userLevelUnreadableAtConnect = false;
    m_lastConnectionState = true;
    m_deliveryTimer.start(0, this);
    m_watchingConnection = true;
}

bool NexalSystem::takeActivityNotice()
{
    return !std::exchange(m_activityNoticePosted, true);
}

bool NexalSystem::showsTraffic(bool monitoringLine) const
{
    static const QMetaMethod monitoring =
        QMetaMethod::fromSignal(&NexalSystem::plainDeviceCommunicationMonitoringLine);
    static const QMetaMethod command =
        QMetaMethod::fromSignal(&NexalSystem::plainDeviceCommunicationCommandLine);
    return isSignalConnected(monitoringLine ? monitoring : command);
}

void NexalSystem::customEvent(QEvent *event)
{
    if (event->type() == NexalSystemActivityEvent::Type) {
        m_activityNoticePosted = false;
        emit connectionActivity();
        return;
    }
    if (event->type() == NexalSystemCommunicationEvent::Type) {
        const auto *traffic = static_cast<NexalSystemCommunicationEvent *>(event);
        const QPointer<NexalSystem> self(this);
        emit connectionActivity();
        if (!self)
            return;
        // A block posted while nobody listened to its line carries nothing.
        if (traffic->bytes().isEmpty() || !showsTraffic(traffic->isMonitoringLine()))
            return;
        if (traffic->isMonitoringLine())
            emit plainDeviceCommunicationMonitoringLine(traffic->isReceived(), traffic->text());
        else
            emit plainDeviceCommunicationCommandLine(traffic->isReceived(), traffic->text());
        return;
    }
    if (event->type() == NexalEvent::Type)
        _handleNexalEvent(static_cast<NexalEvent *>(event));
}

void NexalSystem::_watchConnection()
{
    // The connection changes only while the SDK is served: checked after each
    // pass, not on a timer of its own.
    if (!m_watchingConnection || !sdkObject())
        return;
    const bool state = isConnected();
    if (state == m_lastConnectionState)
        return;
    m_lastConnectionState = state;
    m_deliveryTimer.start(0, this);
    m_watchingConnection = state;
}

void NexalSystem::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_deliveryTimer.timerId()) {
        m_deliveryTimer.stop();
        deliverConnectionChange(isConnected());
    }
}

void NexalSystem::_handleConnectionChangeInCleanContext(bool connection_state)
{
    deliverConnectionChange(connection_state);
}

void NexalSystem::deliverConnectionChange(bool connectionState)
{
    // A line without monitoring line has its subscriptions polled by the SDK
    // on a timer of its own, which needs the SDK served steadily.
    NexalController::instance()->setSteadyService(
        this, connectionState && isConnected() && d_system_mon_port(sdkObject()) == 0);
    forgetUserLevel();
    // A level the connect could not read is not asked for again for every
    // object whose state is worked out now.
    if (connectionState && m_userLevelUnreadableAtConnect && isConnected())
        m_userLevelUnreadable = true;
    m_userLevelUnreadableAtConnect = false;
    // Receivers may run event loops in which the system is deleted; nothing
    // of it is touched afterwards.
    const QPointer<NexalSystem> self(this);
    if (connectionState) {
        emit connectionChanged(true, NexalRequestError(0, QString()));
        if (!self)
            return;
        emit connected();
        if (!self)
            return;
        updateObjectStates(NexalUpdateConnected);
        if (!self)
            return;
        emit connectedToggled(true);
        return;
    }
    emit connectionChanged(false, NexalRequestError(0, QString()));
    if (!self)
        return;
    emit disconnected();
    if (!self)
        return;
    if (m_disconnectRequested) {
        m_disconnectRequested = false;
    } else {
        emit connectionLost();
        if (!self)
            return;
    }
    updateObjectStates(NexalUpdateDisconnected);
    if (!self)
        return;
    emit connectedToggled(false);
}

} // namespace melix
