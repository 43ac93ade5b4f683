#ifndef DEVICECONTROLBUILDER_LASERPATHFUNCTIONS_H
#define DEVICECONTROLBUILDER_LASERPATHFUNCTIONS_H

// Small helpers for device paths of a laser head.

#include <QPair>
#include <QString>

namespace melix {
class NexalIntParameter;
class ResourcePool;
} // namespace melix

// The laser index of a device path of a laser head ("laser3:dl:lock" gives 3)
// and whether the path has that form (it must contain ":" and "laser", both
// case-sensitive). The number is the first run of decimal digits before the
// first ":"; 0 stays 0, 1 to 4 stay, any other number gives 1; no digits, or
// a number too large for an int, give 0. When the second member is false the
// first means nothing.
QPair<int, bool> laserIndexOfParameterName(const QString &path);

// The integer parameter at the ':'-separated path (compared without regard to
// letter case) in the pool's device system of that index; null when there is
// no pool, no live system, no object at the path, or one of another kind.
// Nothing is logged.
melix::NexalIntParameter *findNexalIntParameter(melix::ResourcePool *pool, const QString &path,
                                                int index);

#endif // DEVICECONTROLBUILDER_LASERPATHFUNCTIONS_H
