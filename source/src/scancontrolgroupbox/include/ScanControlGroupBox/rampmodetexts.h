#ifndef SCANCONTROLGROUPBOX_RAMPMODETEXTS_H
#define SCANCONTROLGROUPBOX_RAMPMODETEXTS_H

#include <QString>

// The two modes of a frequency ramp, as offered in list boxes: the ramp runs
// by itself at a set rate, or steps at each trigger of a digital input.
extern const QString rampModeAutomaticText; // "Automatic"
extern const QString rampModeTriggerText;   // "Trigger"

#endif // SCANCONTROLGROUPBOX_RAMPMODETEXTS_H
