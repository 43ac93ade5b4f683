#ifndef SIGNALDISPLAY_APPLYLOCKBUTTONSTATE_H
#define SIGNALDISPLAY_APPLYLOCKBUTTONSTATE_H

#include <QPointer>

class QAbstractButton;

// Applies a lock button's new checked state to the lock object of the laser.
//
// A boolean parameter is set asynchronously; 500 ms later the button shows
// the parameter's cached value, so a lock the controller did not take shows
// as off again. A lock switched by two commands is set synchronously (the GUI
// thread waits for the controller's reply): a lock refused with -1031 (no
// scope engine) is tried once more after the laser obtained an engine, which
// may ask the user; without an engine the button is unchecked. Any other
// refusal unchecks the button and shows the controller's error text in a
// "Lock failure" warning. Other objects, and none, are left alone.
void applyLockButtonState(QAbstractButton *button, QPointer<QObject> target, int laserIndex, bool checked);

#endif // SIGNALDISPLAY_APPLYLOCKBUTTONSTATE_H
