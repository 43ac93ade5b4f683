#ifndef SIGNALDISPLAY_LASERINDEX_H
#define SIGNALDISPLAY_LASERINDEX_H

// The laser index belongs to the model layer; this name stays for the signal
// monitor's sources that still include it here.
#include <DeviceControlBuilder/laserindex.h>

#endif // SIGNALDISPLAY_LASERINDEX_H
