#ifndef ZORF_WATCHZORFSELECTION_H
#define ZORF_WATCHZORFSELECTION_H

class QObject;

// Feeds the Zorf selection of a laser head ("laser<n>:dl:lock:zorf-selection")
// to a slot of the box: connects the parameter's valueChanged(int) to the slot
// (a SLOT() signature) and subscribes it for the box (100 ms, threshold 0) for
// as long as the box lives. Without device system 0 in the process-wide pool
// or without the parameter nothing happens; the result tells whether the watch
// was set up.
bool watchZorfSelection(int laser, QObject *box, const char *slotSignature);

#endif // ZORF_WATCHZORFSELECTION_H
