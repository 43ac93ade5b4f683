#ifndef DEVICECONTROLBUILDER_SYSTEMMODELFITTINGSOBSERVER_H
#define DEVICECONTROLBUILDER_SYSTEMMODELFITTINGSOBSERVER_H

#include <MelixNexal/nexalrequesterror.h>

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QPointer>

class VirtualValueParameter;

namespace melix {
class NexalBoolParameter;
class ResourcePool;
} // namespace melix

// Keeps the software fittings that change the device-control area besides the
// system-model string. Fitting 0 is on while the controller's Orvalin
// automatic mode ("orvalin:automatic-mode") is on, unless an internal user
// (level 0) keeps the full view with "VirtualBool.OrvalinDebugView". The
// fitting is stored in the main settings under
// "DeviceControlBuild/SoftwareFittingsOrvalin", so that the next start builds
// the same view before it connects, and every change is announced once with
// fittingsChanged().
class SystemModelFittingsObserver : public QObject
{
    Q_OBJECT
public:
    // The key of the Orvalin automatic-mode fitting, the only one in use.
    static constexpr int OrvalinFitting = 0;
    static const char *const settingsKey;

    // Watches system 0 of the given pool (null: nothing is watched, nothing
    // is stored).
    SystemModelFittingsObserver(melix::ResourcePool *pool, QObject *parent);
    ~SystemModelFittingsObserver() override;

    // The fitting of the key; false when there is none.
    bool fitting(int key) const { return m_fittings.value(key, false); }
    // Every fitting by key, as the system-model interpreter takes them.
    const QMap<int, bool> &fittings() const { return m_fittings; }

    // Fitting 0 from the settings (default false); an empty map when there
    // are no main settings.
    QMap<int, bool> loadFittings() const;
    // Sets the fitting; fitting 0 is also written to the main settings when
    // they exist.
    void storeFitting(int key, bool value);

signals:
    // Fitting 0 changed.
    void fittingsChanged();

private slots:
    void _orvalinEnabledChanged(bool value, QDateTime time, melix::NexalRequestError error);
    void _orvalinDebugViewChanged();
    void _userLevelChanged(int level);
    void _systemConnectionChanged(bool connected, melix::NexalRequestError error);

private:
    void watch();
    void queryAutomaticMode();
    void adaptTreeWhenWanted();

    QPointer<melix::ResourcePool> m_pool;
    QMap<int, bool> m_fittings;
    QPointer<melix::NexalBoolParameter> m_automaticMode;
    QPointer<VirtualValueParameter> m_debugView;
    int m_userLevel = 4;
    bool m_lastAutomaticMode = false;
};

#endif // DEVICECONTROLBUILDER_SYSTEMMODELFITTINGSOBSERVER_H
