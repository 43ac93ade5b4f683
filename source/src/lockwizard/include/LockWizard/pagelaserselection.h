#ifndef LOCKWIZARD_PAGELASERSELECTION_H
#define LOCKWIZARD_PAGELASERSELECTION_H

#include "LockWizard/lockwizardpage.h"

#include <QPointer>

class AsyncSequencer;
class QComboBox;

// The lock wizard's laser step. The page is never shown: the wizard starts
// it and asks it to finish as soon as the user leaves the introduction.
//
// Finishing makes sure the chosen laser's lock is open (asking first when it
// is closed), takes the backup of the laser's device configuration and
// follows its busy flag on the first pass for a laser, and writes the lock
// features into the wizard's starting state. While the laser is busy the page
// lets the wizard move on at once and writes the starting state when the
// laser becomes idle, without answering a second time.
class PageLaserSelection : public LockWizardPage
{
    Q_OBJECT
public:
    explicit PageLaserSelection(LockWizardSessionData *session, QWidget *parent = nullptr);
    ~PageLaserSelection() override;

    QComboBox *laserComboBox() const { return laserCombo; }
    // The last value of the laser's busy flag.
    bool isLaserBusy() const { return laserBusy; }
    // The starting state waits for the laser to become idle.
    bool isSwitchOffDeferred() const { return switchOffDeferred; }

public slots:
    void finishPage() override;

protected:
    void setupContent(QVBoxLayout *layout) override;

private slots:
    void _finishPage2(bool successful);
    void _finishPage3(bool successful);
    void _laser_busy(bool toggle);

private:
    // The answer of the one-shot lock-enabled read, taken once the delivery
    // of the value is over.
    void lockEnabledAnswered(bool value, const melix::NexalRequestError &error);
    // Writes the starting state of the lock features; answers the finish
    // with the outcome when asked to (not when deferred until the laser was
    // idle: the page has answered then already).
    void runSwitchOffSequence(bool answersFinish);

    QComboBox *laserCombo = nullptr;
    int selectedLaser = 0;
    bool laserBusy = false;
    bool switchOffDeferred = false;
    // The laser whose configuration this page has backed up; 0 before.
    int backedUpLaser = 0;
    // Set while the session's backup runs for this page.
    bool backupRunning = false;
};

#endif // LOCKWIZARD_PAGELASERSELECTION_H
