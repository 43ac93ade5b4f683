#ifndef SIGNALDISPLAY_SIGNALCATALOGUE_H
#define SIGNALDISPLAY_SIGNALCATALOGUE_H

// The signal catalogue belongs to the model layer; this name stays for the
// signal monitor's sources that still include it here.
#include <DeviceControlBuilder/signalcatalogue.h>

#endif // SIGNALDISPLAY_SIGNALCATALOGUE_H
