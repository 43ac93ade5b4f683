#ifndef LOCKWIZARD_PAGEPID1CONFIGURATION_H
#define LOCKWIZARD_PAGEPID1CONFIGURATION_H

#include "LockWizard/lockwizardpage.h"

// The lock wizard's "PID Controller Configuration (1)" page, first page of
// the manual tuning path: each start writes the initial lock settings, and
// the user tunes PID 2 (the slow path) by hand through its bound gains.
class PagePid1Configuration : public LockWizardPage
{
    Q_OBJECT
public:
    explicit PagePid1Configuration(LockWizardSessionData *session, QWidget *parent = nullptr);
    ~PagePid1Configuration() override;

public slots:
    // writeInitialLockSettings.
    void startPage() override;

protected:
    void setupContent(QVBoxLayout *layout) override;
};

#endif // LOCKWIZARD_PAGEPID1CONFIGURATION_H
