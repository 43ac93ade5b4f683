#ifndef SIGNALDISPLAY_NLOQUORIXMONITORCONFIGURATION_H
#define SIGNALDISPLAY_NLOQUORIXMONITORCONFIGURATION_H

#include "SignalDisplay/quorixmonitorconfiguration.h"

#include <memory>

class LaserModel;

// What the SHG and FHG displays share: the zoom tool with the lock controls
// in every display mode, the stage's scope, scan and lock paths (stage "shg"
// or "fhg"), its lock-state objects (stageWord "Shg" or "Fhg"), the per-stage
// settings group, the axis titles, the time bases from 10 µs and the
// frequency ranges up to 5 MHz, and the lock point pickable with either tool.
std::unique_ptr<QuorixMonitorConfiguration> createNloQuorixMonitorConfiguration(const LaserModel &laser,
                                                                                const QString &stage,
                                                                                const QString &stageWord);

#endif // SIGNALDISPLAY_NLOQUORIXMONITORCONFIGURATION_H
