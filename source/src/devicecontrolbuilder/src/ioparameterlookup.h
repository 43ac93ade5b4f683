#ifndef DEVICECONTROLBUILDER_IOPARAMETERLOOKUP_H
#define DEVICECONTROLBUILDER_IOPARAMETERLOOKUP_H

#include <MelixMain/nexalobjectlookup.h>
#include <MelixMain/resourcepool.h>
#include <MelixNexal/abstractsystem.h>

#include <QString>

namespace iotab {

// A parameter of system 0 that the controller's model guarantees: a missing
// one is a fatal internal error (published by the lookup), and null returns.
template <typename T>
T *requiredParameter(const QString &path)
{
    melix::ResourcePool *pool = melix::ResourcePool::instance();
    QObject *root = pool ? pool->system<melix::AbstractSystem>(0) : nullptr;
    return melix::findNexalObjectOrFail<T>(root, path);
}

// The process-wide pool, which the tab's own rebinding uses.
inline melix::ResourcePool *pool()
{
    return melix::ResourcePool::instance();
}

} // namespace iotab

#endif // DEVICECONTROLBUILDER_IOPARAMETERLOOKUP_H
