#ifndef SIGNALDISPLAY_SCOPEENGINELASERENTRY_H
#define SIGNALDISPLAY_SCOPEENGINELASERENTRY_H

#include <DeviceControlBuilder/laserindex.h>

#include <QString>

// What the scope-engine assignment knows of one laser head: a mirror of its
// controller parameters "laser<n>:busy" and "laser<n>:daq-connected".
struct ScopeEngineLaserEntry
{
    LaserIndex laserIndex;
    // Empty until the head's label parameter reports; then the label, or
    // "Laser <n>" for an empty one.
    QString label;
    // Last reported "laser<n>:busy": a procedure uses the head, and its
    // assignment must not change.
    bool busy = false;
    // Last reported "laser<n>:daq-connected", or the value written last.
    bool scopeAssigned = false;
    // "laser<n>:daq-connected".
    QString daqConnectedParameterName;
};

#endif // SIGNALDISPLAY_SCOPEENGINELASERENTRY_H
