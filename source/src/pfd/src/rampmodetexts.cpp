/*
 * Holds the single definition of both ramp mode texts.
 */
#include "Pfd/rampmodetexts.h"

const QString rampModeAutomaticText = QStringLiteral("Automatic");
const QString rampModeTriggerText = QStringLiteral("Trigger");
