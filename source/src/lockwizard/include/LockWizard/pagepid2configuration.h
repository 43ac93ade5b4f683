#ifndef LOCKWIZARD_PAGEPID2CONFIGURATION_H
#define LOCKWIZARD_PAGEPID2CONFIGURATION_H

#include "LockWizard/lockwizardpage.h"

// The lock wizard's "PID Controller Configuration (2)" page of the manual
// tuning path: the user tunes PID 1 (the fast path) by hand, its P gain and
// sign first, then all its gains.
class PagePid2Configuration : public LockWizardPage
{
    Q_OBJECT
public:
    explicit PagePid2Configuration(LockWizardSessionData *session, QWidget *parent = nullptr);
    ~PagePid2Configuration() override;

protected:
    void setupContent(QVBoxLayout *layout) override;
};

#endif // LOCKWIZARD_PAGEPID2CONFIGURATION_H
