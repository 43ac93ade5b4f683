#ifndef SIGNALDISPLAY_SCOPEENGINESCONTROL_H
#define SIGNALDISPLAY_SCOPEENGINESCONTROL_H

#include "SignalDisplay/scopeenginelaserentry.h"

#include <DeviceControlBuilder/laserindex.h>
#include <QDialog>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class SystemModel;

namespace Ui {
class ScopeEnginesControl;
}

namespace melix {
class ResourcePool;
class SubscriptionHandlingNexalParameter;
} // namespace melix

// Shares the controller's two scope engines among the laser heads. A head
// holds an engine while its "laser<n>:daq-connected" is true; while its
// "laser<n>:busy" is true its assignment must not change. Every view that
// needs a head's scope data obtains and releases an engine through these
// services; only ensureScopeEngineForLaser asks the user, with this dialog
// ("Scope Control"), to free one of the two engines when both are in use.
//
// One object exists per program run, registered in the resource pool as
// resource 25. Everything runs on the GUI thread.
class ScopeEnginesControl : public QDialog
{
    Q_OBJECT
public:
    // The resource id under which the main window registers the dialog.
    static constexpr int ResourceId = 25;
    // The controller runs its scope engines for at most this many heads.
    static constexpr int ScopeEngineCount = 2;

    explicit ScopeEnginesControl(melix::ResourcePool *pool, QWidget *parent = nullptr);
    ~ScopeEnginesControl() override;

    // Resource 25 of the pool; null for a null pool. A resource 25 that is
    // missing or of another class is a failed mandatory lookup (fatal).
    static ScopeEnginesControl *instance(melix::ResourcePool *pool);

    // Gives the laser an engine, asking the user to free one when both are
    // in use; false when none could be had (or there is no pool).
    static bool ensureScopeEngineForLaser(LaserIndex laser);
    // Releases the laser's engine; true when it holds none (or there is no
    // pool).
    static bool releaseScopeEngineForLaser(LaserIndex laser);

    // Rebuilds the entries for the model's laser heads and binds each head's
    // label, daq-connected and busy parameters in device system 0.
    void setupLaserHeads(const SystemModel &model);

    // True when there are no entries or fewer than two heads hold an engine.
    bool isScopeEngineAvailable() const;
    bool hasScopeEngine(LaserIndex laser) const;
    // Writes the laser's assignment to the controller unless the head is busy
    // (then a message box tells so); true when the write was issued.
    bool setScopeEngineAssigned(LaserIndex laser, bool assign);
    // True when the laser holds an engine, or one is available and the write
    // was issued. Never shows the dialog.
    bool tryAssignScopeEngine(LaserIndex laser);
    // True when the laser holds no engine, or the release was issued.
    bool releaseScopeEngine(LaserIndex laser);

    // The entries by head, ascending.
    QMap<LaserIndex, ScopeEngineLaserEntry> entries() const { return m_entries; }

public slots:
    // 0 at once, without showing anything, while an engine is available;
    // else shows the two heads that hold the engines and runs modally. The
    // result is 1 when an engine is available when the dialog closes.
    int exec() override;
    // Closes with 1 when an engine is available, else 0.
    void reject() override;
    void onLaserHeadLabelChange(LaserIndex index, QString label);
    void onLaserControllerIdentifierChange(QString identifier);
    void handleClosingRequest();

private:
    // "Disable" of row 1 or 2.
    void _disableRow(int row);
    // The close delay after a "Disable" has passed: the dialog closes unless
    // the controller has not yet answered the release.
    void _closeAfterDisable();
    // The released head's parameter reported the outcome of the release.
    void _releaseAnswered();
    void _showBusyBox(LaserIndex laser);
    void _bindLaserHead(uint number, QList<QPointer<melix::SubscriptionHandlingNexalParameter>> &bound);
    void _subscribe(melix::SubscriptionHandlingNexalParameter *parameter,
                    QList<QPointer<melix::SubscriptionHandlingNexalParameter>> &bound);

    std::unique_ptr<Ui::ScopeEnginesControl> m_ui;
    QString m_storedTitle;
    QPointer<melix::ResourcePool> m_pool;
    QMap<LaserIndex, ScopeEngineLaserEntry> m_entries;
    // The heads shown in rows 1 and 2 while the dialog runs.
    std::optional<LaserIndex> m_row1Head;
    std::optional<LaserIndex> m_row2Head;
    // Closes the dialog 300 ms after a "Disable", or once the controller has
    // answered the release when that takes longer.
    QTimer m_closeTimer;
    bool m_releasePending = false;
    QMetaObject::Connection m_releaseConnection;
    // The value connections and subscriptions of the bound parameters.
    QList<QMetaObject::Connection> m_parameterConnections;
    QList<QPointer<melix::SubscriptionHandlingNexalParameter>> m_subscribedParameters;
};

#endif // SIGNALDISPLAY_SCOPEENGINESCONTROL_H
