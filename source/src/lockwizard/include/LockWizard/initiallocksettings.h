#ifndef LOCKWIZARD_INITIALLOCKSETTINGS_H
#define LOCKWIZARD_INITIALLOCKSETTINGS_H

class LockWizardPage;

// Writes the fixed start configuration of a first lock on the page's laser,
// in one sequence: the lock and both PIDs off, the scan on, PID 1 on the
// current channel with its gains at zero, PID 2 on the slow channel
// (temperature on DFB heads, piezo voltage otherwise) with only a small
// integral gain, the signs and cut-offs for the head, the output limits off.
//
// Answers with the page's pageStarted: true once every write is sent (the
// writes do not wait for the device, so this comes inside the call), false
// when a parameter is missing on the laser (after the lookup's box), in which
// case nothing is written.
void writeInitialLockSettings(LockWizardPage *page);

#endif // LOCKWIZARD_INITIALLOCKSETTINGS_H
