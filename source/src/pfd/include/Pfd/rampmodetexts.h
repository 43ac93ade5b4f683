#ifndef PFD_RAMPMODETEXTS_H
#define PFD_RAMPMODETEXTS_H

#include <QString>

// The two modes of the PFD board's cavity-bridge frequency ramp, as offered in
// list boxes: the ramp runs by itself at a set rate ("Automatic", external
// trigger off), or steps at each trigger of a digital input ("Trigger").
extern const QString rampModeAutomaticText; // "Automatic"
extern const QString rampModeTriggerText;   // "Trigger"

#endif // PFD_RAMPMODETEXTS_H
