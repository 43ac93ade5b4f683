#ifndef WINDOWCOMPONENTS_BUILDERLASERHEADIDENTIFIER_H
#define WINDOWCOMPONENTS_BUILDERLASERHEADIDENTIFIER_H

#include <QString>

namespace melix {
class ResourcePool;
}

// The identifier of laser head n as the window-name updater registered in
// the pool (the device-control builder's) knows it; empty without a pool or
// updater.
QString builderLaserHeadIdentifier(melix::ResourcePool *pool, int laser);

#endif // WINDOWCOMPONENTS_BUILDERLASERHEADIDENTIFIER_H
