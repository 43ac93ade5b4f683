#ifndef WINDOWCOMPONENTS_BUILDERLASERHEADIDENTIFIER_H
#define WINDOWCOMPONENTS_BUILDERLASERHEADIDENTIFIER_H

#include <QString>

namespace melix {
class ResourcePool;
}

// The identifier of laser head n as the device-control builder registered in
// the pool knows it; empty without a pool or builder.
QString builderLaserHeadIdentifier(melix::ResourcePool *pool, int laser);

#endif // WINDOWCOMPONENTS_BUILDERLASERHEADIDENTIFIER_H
