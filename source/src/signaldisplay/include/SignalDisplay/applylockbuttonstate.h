#ifndef SIGNALDISPLAY_APPLYLOCKBUTTONSTATE_H
#define SIGNALDISPLAY_APPLYLOCKBUTTONSTATE_H

#include <QPointer>

class QAbstractButton;

// Applies a lock button's new state to the lock object of the laser. This
// version does not switch the lock yet: it changes nothing and records that
// switching the lock from this button is not available.
void applyLockButtonState(QAbstractButton *button, QPointer<QObject> target, int laserIndex, bool checked);

#endif // SIGNALDISPLAY_APPLYLOCKBUTTONSTATE_H
