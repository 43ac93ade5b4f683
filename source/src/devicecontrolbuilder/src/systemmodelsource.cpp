/*
 * Keeps the current SystemModel in an object found through the resource pool; readers get a
 * default model when the pool or the object is missing.
 */
#include "DeviceControlBuilder/systemmodelsource.h"

#include <MelixMain/resourcepool.h>

SystemModelSource::SystemModelSource(QObject *parent)
    : QObject(parent)
{
}

SystemModelSource::~SystemModelSource() = default;

SystemModelSource *SystemModelSource::instance(melix::ResourcePool *pool)
{
    return pool ? qobject_cast<SystemModelSource *>(pool->getResourceAsQObject(resourceId)) : nullptr;
}

SystemModel SystemModelSource::currentSystemModel(melix::ResourcePool *pool)
{
    const SystemModelSource *source = instance(pool);
    return source ? source->currentSystemModel() : SystemModel();
}

void SystemModelSource::setCurrentSystemModel(const SystemModel &model)
{
    m_model = model;
    // Emitted for every call, even when the new model equals the old one.
    emit currentSystemModelChanged();
}
