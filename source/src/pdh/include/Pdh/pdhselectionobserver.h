#ifndef PDH_PDHSELECTIONOBSERVER_H
#define PDH_PDHSELECTIONOBSERVER_H

#include <QObject>
#include <QPointer>

class SystemModel;

namespace melix {
class ResourcePool;
} // namespace melix

// Watches which PDH board channel the lock of each laser head of the model
// uses ("laser<n>:dl:lock:pdh-selection", subscribed at 100 ms and read once)
// and announces every value, clamped to 0..4, with the head's number. A head
// whose selection the device tree lacks is left out with a warning.
class PdhSelectionObserver : public QObject
{
    Q_OBJECT
public:
    PdhSelectionObserver(melix::ResourcePool *pool, const SystemModel &model);
    ~PdhSelectionObserver() override;

signals:
    void laserPdhSelectionChanged(int laser, int selection);

public slots:
    void laser1PdhSelectionChanged(int selection);
    void laser2PdhSelectionChanged(int selection);
    void laser3PdhSelectionChanged(int selection);
    void laser4PdhSelectionChanged(int selection);

private:
    void announce(int laser, int selection);

    QPointer<melix::ResourcePool> m_pool;
};

#endif // PDH_PDHSELECTIONOBSERVER_H
