#ifndef DEVICECONTROLBUILDER_SIGNALCATALOGUE_H
#define DEVICECONTROLBUILDER_SIGNALCATALOGUE_H

// The fixed vocabulary of the signals that the controller can route to its
// scope channels, analog outputs and lock inputs: per signal id a kind, a unit
// text and a display name. Compiled in, read-only, used on the GUI thread.
//
// The id -3 stands for no signal ("None"); every other id is the controller's
// signal number.

#include <QList>
#include <QMap>

class ControllerModel;
class LaserModel;

// One row of the catalogue. The texts are string constants of the program.
struct SignalCatalogueEntry
{
    // 1: actuator and set-value signals; 2: "None" and the lock and servo
    // signals; 0: every other (measured) signal.
    int kind;
    // Unit of the signal's values; "*" where it depends on the signal routed
    // through; empty for "None".
    const char *unit;
    const char *name;
};

// The catalogue by signal id, filled on the first call (60 entries).
const QMap<int, SignalCatalogueEntry> &signalCatalogue();

// The display name of the id, or null when the catalogue has no such id.
const char *signalName(int id);
// The unit text of the id, or null when the catalogue has no such id.
const char *signalUnit(int id);

// The signal ids a signal monitor of this laser head offers, in display order.
QList<int> availableSignals(const LaserModel &laser, const ControllerModel &controller);

// Signal id -> display name of every catalogue entry, complete before main()
// runs; the signal monitors fall back to it for the names of their channels.
extern QMap<int, const char *> signalNameMap;

// Fills signalNameMap from the catalogue (run once by a static initialiser).
void buildSignalCatalogueMap();

#endif // DEVICECONTROLBUILDER_SIGNALCATALOGUE_H
