#ifndef DEVICECONTROLBUILDER_SYSTEMMODELSOURCE_H
#define DEVICECONTROLBUILDER_SYSTEMMODELSOURCE_H

#include "DeviceControlBuilder/systemmodel.h"

#include <QObject>

namespace melix {
class ResourcePool;
}

// Holds the program's current system model: the latest interpretation of the
// controller's "system-model" string, which the device-control builder sets
// with every build. Windows, menus and tabs that only read the model (and
// want to hear of a new one) find it in the resource pool under resourceId,
// without knowing the builder.
class SystemModelSource : public QObject
{
    Q_OBJECT
public:
    static constexpr int resourceId = 29;

    explicit SystemModelSource(QObject *parent = nullptr);
    ~SystemModelSource() override;

    // The source registered in the pool; null without a pool or source.
    static SystemModelSource *instance(melix::ResourcePool *pool);
    // The current model of the pool's source; the empty model without one.
    static SystemModel currentSystemModel(melix::ResourcePool *pool);

    // Empty until the first model is set.
    const SystemModel &currentSystemModel() const { return m_model; }
    void setCurrentSystemModel(const SystemModel &model);

signals:
    // A new interpretation is current (also one equal to the one before).
    void currentSystemModelChanged();

private:
    SystemModel m_model;
};

#endif // DEVICECONTROLBUILDER_SYSTEMMODELSOURCE_H
