#ifndef MELIXNEXALMODEL_NEXALMODELINDEXUPDATER_H
#define MELIXNEXALMODEL_NEXALMODELINDEXUPDATER_H

#include <QModelIndex>
#include <QMultiMap>
#include <QObject>
#include <QPersistentModelIndex>
#include <QVariant>

namespace melix {

class NexalParameter;

// Keeps the values of visible rows fresh: a parameter is subscribed (with this
// object as subscriber and no identifier) while at least one row showing it is
// reported shown, and every value it delivers asks for a repaint of the Data
// cells of its shown rows.
class NexalModelIndexUpdater : public QObject
{
    Q_OBJECT
public:
    explicit NexalModelIndexUpdater(QObject *parent = nullptr);
    ~NexalModelIndexUpdater() override;

    int monitoringInterval() const { return m_monitoringInterval; }
    // The Data-cell indexes of shown rows, by parameter (one entry per
    // report, so a row shown by two views is listed twice).
    QMultiMap<NexalParameter *, QPersistentModelIndex> shownParameters() const
    {
        return m_shownParameters;
    }

public slots:
    void rowShownChanged(QModelIndex index, bool shown);
    void parameterValueChanged(QVariant value);
    // Re-subscribes every shown parameter when the interval changes.
    void setMonitoringInterval(int interval);
    // Forgets the entries whose rows no longer exist (after a model reset)
    // and ends the monitoring of their parameters.
    void dropInvalidIndexes();

signals:
    void updateIndex(QModelIndex index);

private slots:
    void _parameterDestroyed(QObject *object);

private:
    void startMonitoring(NexalParameter *parameter);
    void stopMonitoring(NexalParameter *parameter);

    int m_monitoringInterval = 300;
    QMultiMap<NexalParameter *, QPersistentModelIndex> m_shownParameters;
};

} // namespace melix

#endif // MELIXNEXALMODEL_NEXALMODELINDEXUPDATER_H
