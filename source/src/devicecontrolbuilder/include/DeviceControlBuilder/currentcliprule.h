#ifndef DEVICECONTROLBUILDER_CURRENTCLIPRULE_H
#define DEVICECONTROLBUILDER_CURRENTCLIPRULE_H

// Which clip limits a laser head's current, as the "Maximum Current" rows of
// the laser tab and of the laser head configuration dialog show it. One rule
// for both: the row shows the read-only tuning clip as "Max. Tuning Current"
// only when the tuning clip is offered at all (connected, the use-tuning
// switch available, a tuning clip other than 0), switched on and lower than
// the clip. A tuning clip of 0 is no tuning clip: the switch's row is hidden
// then, and the row keeps the editable clip, which could otherwise not be
// reached (hidden behind a read-only 0 with no switch to turn it off).

namespace melix {
class NexalObject;
} // namespace melix

namespace currentclip {

// The clip parameter's system reports connected and the use-tuning parameter
// is available on the device; false when either parameter is missing.
bool usable(melix::NexalObject *clipParameter, melix::NexalObject *useTuningParameter);

// The tuning clip is offered: usable and not 0 (NaN counts as not 0). The
// "Use Tuning Clip" row is shown exactly then.
bool tuningClipOffered(bool usable, double tuningClip);

// The tuning clip limits the current: offered, switched on and lower than
// the clip (false when either is NaN).
bool tuningClipInForce(bool usable, bool useTuning, double clip, double tuningClip);

} // namespace currentclip

#endif // DEVICECONTROLBUILDER_CURRENTCLIPRULE_H
