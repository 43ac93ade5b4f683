#ifndef LASERTAB_CLIPROW_H
#define LASERTAB_CLIPROW_H

// What the clip handlers share: the texts of the "Maximum Current" row and
// the cached reads. The rule for when the tuning clip is in force is the
// device-control builder's (DeviceControlBuilder/currentcliprule.h), shared
// with the laser head configuration dialog.

#include <QString>

namespace melix {
class NexalBoolParameter;
class NexalRealParameter;
} // namespace melix

namespace cliprow {

inline QString maximumCurrentText() { return QStringLiteral("Maximum Current"); }
inline QString maxTuningCurrentText() { return QStringLiteral("Max. Tuning Current"); }
inline QString maxFreeRunCurrentText() { return QStringLiteral("Max. Free-Run Current"); }

// The update interval of the handlers' subscriptions.
constexpr unsigned subscriptionIntervalMs = 100;

// The cached value, without device traffic; NaN or false without a parameter.
double cachedReal(melix::NexalRealParameter *parameter);
bool cachedBool(melix::NexalBoolParameter *parameter);

} // namespace cliprow

#endif // LASERTAB_CLIPROW_H
