#ifndef DEVICECONTROLBUILDER_MODELWARNING_H
#define DEVICECONTROLBUILDER_MODELWARNING_H

#include <MelixMain/logmessage.h>

#include <QString>

// Every problem found in a system-model string is also an internal Warning
// record with the problem's text.
inline void publishModelWarning(const QString &text)
{
    melix::LogMessage(melix::LogMessage::Warning).setInternal(true).setText(text).publish();
}

#endif // DEVICECONTROLBUILDER_MODELWARNING_H
