#ifndef LOCKWIZARD_PAGEINITIALLOCKCONFIGURATION_H
#define LOCKWIZARD_PAGEINITIALLOCKCONFIGURATION_H

#include "LockWizard/lockwizardpage.h"

// The lock wizard's "Initial Lock Configuration" page, first page of the
// automatic tuning path: each start writes the initial lock settings; the
// page shows the PID 2 gains and its output channel while the user closes
// the lock, and Next goes on only when the lock is enabled.
class PageInitialLockConfiguration : public LockWizardPage
{
    Q_OBJECT
public:
    explicit PageInitialLockConfiguration(LockWizardSessionData *session, QWidget *parent = nullptr);
    ~PageInitialLockConfiguration() override;

public slots:
    // writeInitialLockSettings.
    void startPage() override;
    // Reads "lock-enabled" once and answers with its first notification: a
    // read error shows an "Error" box and refuses, false shows "Laser not
    // locked" and refuses, true goes on.
    void finishPage() override;

protected:
    void setupContent(QVBoxLayout *layout) override;
};

#endif // LOCKWIZARD_PAGEINITIALLOCKCONFIGURATION_H
