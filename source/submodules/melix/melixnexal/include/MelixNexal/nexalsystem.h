#ifndef MELIXNEXAL_NEXALSYSTEM_H
#define MELIXNEXAL_NEXALSYSTEM_H

#include "MelixNexal/abstractsystem.h"

#include <QBasicTimer>
#include <QByteArray>

namespace melix {

// One controller: owns an SDK system, builds the device object tree from the
// XML device description, keeps the connection settings, connects and
// disconnects, watches the connection and announces every change from a timer
// event, changes and reports the user level, and turns the SDK's traffic
// notifications into signals.
class NexalSystem : public AbstractSystem
{
    Q_OBJECT
public:
    // Takes the given SDK system (for example one that discovery created) or
    // creates a new one. The system owns it and deletes it with itself.
    explicit NexalSystem(d_object *sdkSystem = nullptr);
    // Clears the tree, then deletes the SDK system (which disconnects it
    // synchronously when it is connected).
    ~NexalSystem() override;

    // Empty for a root system, so that full names of the tree start below it.
    QString fullName() const override;

    // ---- the tree ----
    bool buildTreeFromXml(const QByteArray &xml);
    // Deletes every device object of the tree; other children stay.
    void clearTree();
    bool isTreeBuilt() const { return m_treeBuilt; }

    // ---- connection settings ----
    // False for a port outside 0..65535 (nothing is set then) or when the SDK
    // refuses the settings.
    bool setTcpConnection(const QString &host, int commandPort, int monitoringPort,
                          bool promptFlag);
    bool setSerialConnection(const QString &port, int baudRate, const QString &settings);
    // The port of the last successful serial setting.
    QString serialPortName() const { return m_serialPortName; }

    // ---- connecting and disconnecting ----
    // The result arrives later; the connection is announced by the signals.
    bool connectAsync() override;
    bool connectTcpAsync(const QString &host, int commandPort, int monitoringPort);
    bool connectTcpAsync(const QString &host, int commandPort, int monitoringPort,
                         bool promptFlag);
    bool connectSerialAsync(const QString &port, int baudRate, const QString &settings);
    // Blocks while the SDK connects; the change is announced afterwards from a
    // timer event.
    bool connect() override;
    bool connectTcp(const QString &host, int commandPort, int monitoringPort, bool promptFlag);
    bool connectSerial(const QString &port, int baudRate, const QString &settings);
    bool disconnectAsync() override;
    bool disconnect() override;
    bool isConnected() const override;
    bool isConnecting() const override;
    // The SDK's connection string while connected, otherwise "Disconnected".
    QString connectionString() const override;

    // ---- user level and tree adaptation ----
    // The cached level. An asynchronous connect reads it, without waiting,
    // before the connection is announced. Should the SDK hold none later
    // while connected, it is read without waiting: -1 (unknown) until it
    // arrives, then userLevelChanged and a state update of every object
    // announce it. A level that cannot be read stays unknown until the next
    // connection change or user-level change.
    int userLevel() const override;
    QString userLevelName(int level) const override;
    // -1 when the tree follows no user level.
    int autoTreeUserlevel() const { return m_autoTreeUserlevel; }
    // Synchronous adaptation of the tree's availability to the device's tree.
    bool adaptTree();
    bool adaptTreeAsync();

    // ---- controller information (copies of the SDK's texts) ----
    QString serialNumber() const;
    QString firmwareVersion() const;
    QString nexalVersion() const;
    QString systemType() const;
    QString systemModel() const;
    QString systemLabel() const;
    QString ipAddress() const;
    int commandPort() const;
    int monitoringPort() const;

    // Whether a receiver listens to the traffic of the line (the signals
    // plainDeviceCommunication...): only then are its bytes carried and read
    // as text.
    bool showsTraffic(bool monitoringLine) const;

    // Error record "Connection Error" with the code and text.
    void logRequestError(const NexalRequestError &error);

    void _handleNexalEvent(NexalEvent *event) override;

    // Traffic nobody receives the text of is announced by one activity
    // notice at a time: true when none is on its way, which the caller then
    // posts (a NexalSystemActivityEvent).
    bool takeActivityNotice();

public slots:
    // Accepts -1 (off) and 0 to 3.
    bool setAutoTreeUserlevel(int value);
    melix::NexalRequestError changeUserLevel(int level, const QString &password) override;
    // Sends nothing; returns a null request.
    d_req *sendCustomCommand(const QString &command);

signals:
    void plainDeviceCommunicationCommandLine(bool recv_not_send, QString data);
    void plainDeviceCommunicationMonitoringLine(bool recv_not_send, QString data);
    void autoTreeUserlevelChanged(bool newValue);

protected:
    void customEvent(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private slots:
    void _handleConnectionChangeInCleanContext(bool connection_state);
    // After each pass through the SDK's loop while connected: announces a
    // connection the SDK has lost.
    void _watchConnection();

private:
    void deliverConnectionChange(bool connectionState);
    // Reads the user level (when the SDK does not hold it) without waiting,
    // then completes the connect.
    void readUserLevelThenCompleteConnect();
    void completeConnect();
    // Whether the SDK can tell the user level without asking the controller
    // (also when there is no "ul" parameter to ask).
    bool sdkHoldsUserLevel() const;
    // The level as the SDK tells it, read from the controller and waited for
    // when the SDK holds none (the synchronous user-level change only).
    int readUserLevelNow() const;
    // Starts the read of "ul" unless one is under way.
    void readUserLevel() const;
    void userLevelRead(int generation, const NexalRequestError &error);
    // Clears the cached level; a read still under way no longer counts.
    void forgetUserLevel();

    bool m_treeBuilt = false;
    bool m_lastConnectionState = false;
    mutable int m_cachedUserLevel = -1;
    // The connected controller did not tell its user level: not asked again
    // until the cache is cleared.
    mutable bool m_userLevelUnreadable = false;
    // A read of "ul" is under way, for the cache of this generation.
    mutable bool m_userLevelReadPending = false;
    int m_userLevelGeneration = 0;
    // Counts connect results, so that a level read of an earlier connect
    // completes nothing; and whether the level read of the connect failed.
    int m_connectGeneration = 0;
    bool m_userLevelUnreadableAtConnect = false;
    QBasicTimer m_deliveryTimer;
    bool m_watchingConnection = false;
    bool m_activityNoticePosted = false;
    bool m_disconnectRequested = false;
    QString m_serialPortName;
    int m_autoTreeUserlevel = -1;
    bool m_adaptingAfterConnect = false;
};

} // namespace melix

#endif // MELIXNEXAL_NEXALSYSTEM_H
