#ifndef MELIXNEXAL_ABSTRACTSYSTEM_H
#define MELIXNEXAL_ABSTRACTSYSTEM_H

#include "MelixNexal/nexalnode.h"
#include "MelixNexal/nexalrequesterror.h"

namespace melix {

// The interface every system offers: the root of a device object tree and the
// program's handle on one controller.
class AbstractSystem : public NexalNode
{
    Q_OBJECT
public:
    AbstractSystem(QObject *parent, const QString &name);
    ~AbstractSystem() override;

    // "System"
    QString typeName() const override;
    int objectKind() const override;
    bool isRestricted(int userLevel) const override;
    void updateState(int reason) override;

    virtual bool connectAsync() = 0;
    virtual bool connect() = 0;
    virtual bool disconnectAsync() = 0;
    virtual bool disconnect() = 0;
    virtual bool isConnected() const = 0;
    virtual bool isConnecting() const = 0;
    virtual QString connectionString() const = 0;
    // 0 "INTERNAL" (most privileged) .. 4 "READ ONLY"; -1 unknown.
    virtual int userLevel() const = 0;
    virtual QString userLevelName(int level) const = 0;

    // Calls updateState(reason) on every device object below the system, in
    // QObject child order, parents before their children; not on the system.
    void updateObjectStates(int reason);

public slots:
    virtual melix::NexalRequestError changeUserLevel(int level, const QString &password) = 0;

signals:
    void connected();
    void disconnecting();
    void disconnected();
    void connectedToggled(bool);
    void connectionChanged(bool connected_not_disconnected, melix::NexalRequestError error);
    void connectingError(melix::NexalRequestError error);
    void disconnectingError(melix::NexalRequestError error);
    void connectionLost();
    // Receivers connected directly may set *prevent_disconnecting to stop a
    // disconnect before it starts.
    void aboutToDisconnect(bool *prevent_disconnecting);
    void connectionActivity();
    void userLevelChanged(int userlevel);
    void userLevelChanging(bool begin_not_end);
    void treeChangeProcess(bool begin_not_end);

protected:
    // For systems that wrap an SDK system.
    AbstractSystem(QObject *parent, d_object *sdkSystem, const QString &name);
};

} // namespace melix

#endif // MELIXNEXAL_ABSTRACTSYSTEM_H
