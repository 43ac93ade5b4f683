#ifndef LOCKWIZARD_TAVRELPROCEDURE_H
#define LOCKWIZARD_TAVRELPROCEDURE_H

#include <MelixNexal/nexalrequesterror.h>

#include <QString>

class QAbstractButton;

namespace melix {
class NexalIntParameter;
}

// What the automatic lock-in phase button shows of the device's procedure,
// shared by the button's decorator and its manager.
namespace tavrel {

enum State { Idle = 0, Running = 1, Aborting = 2 };

// Whether the device's state value is one the button knows.
bool isKnownState(int state);

// Caption, enabled and checked of the button for a known state: idle shows
// the caption unchecked, running checked, aborting "Aborting <caption> ..."
// checked and disabled.
void showState(QAbstractButton *button, const QString &caption, int state);

// The answer of a start that failed: a device that refuses the procedure for
// now unchecks the button; any other failure asks for the state again.
// Answers without error change nothing.
void handleStartAnswer(QAbstractButton *button, melix::NexalIntParameter *stateParameter,
                       const melix::NexalRequestError &error);

} // namespace tavrel

#endif // LOCKWIZARD_TAVRELPROCEDURE_H
