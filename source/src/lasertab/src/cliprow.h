#ifndef LASERTAB_CLIPROW_H
#define LASERTAB_CLIPROW_H

// What the clip handlers share: the texts of the "Maximum Current" row, the
// cached reads and the rule for when the tuning clip is in force.

#include <QString>

namespace melix {
class NexalBoolParameter;
class NexalObject;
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

// The system of the object reports connected and the use-tuning parameter is
// available on the device.
bool usable(melix::NexalObject *clipParameter, melix::NexalObject *useTuningParameter);

// The tuning clip is offered at all: usable and not 0 (NaN counts as not 0).
bool tuningClipOffered(bool usable, double tuningClip);

// The tuning clip limits the current: offered, switched on and lower than the
// clip (false when either is NaN).
bool tuningClipInForce(bool usable, bool useTuning, double clip, double tuningClip);

} // namespace cliprow

#endif // LASERTAB_CLIPROW_H
