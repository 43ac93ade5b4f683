#ifndef LOCKWIZARD_PAGELOCKPOINTSELECTION_H
#define LOCKWIZARD_PAGELOCKPOINTSELECTION_H

#include "LockWizard/lockwizardpage.h"

// The lock wizard's "Lockpoint Selection" page: the user picks a lock point
// among the candidates the signal monitor marks and tunes the candidate
// filter. Next goes on only when the controller reports a lock point type
// other than "none".
class PageLockPointSelection : public LockWizardPage
{
    Q_OBJECT
public:
    explicit PageLockPointSelection(LockWizardSessionData *session, QWidget *parent = nullptr);
    ~PageLockPointSelection() override;

public slots:
    // Reads the laser's lock point type once and answers with its first
    // notification: a read error or the type "none" shows a box and refuses.
    void finishPage() override;

protected:
    void setupContent(QVBoxLayout *layout) override;
};

#endif // LOCKWIZARD_PAGELOCKPOINTSELECTION_H
