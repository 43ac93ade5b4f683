#ifndef LOCKWIZARD_PAGEINTRODUCTION_H
#define LOCKWIZARD_PAGEINTRODUCTION_H

#include "LockWizard/lockwizardpage.h"

// The first page of the lock wizard: what the wizard does and which steps
// follow. Leaving it is always allowed.
class PageIntroduction : public LockWizardPage
{
    Q_OBJECT
public:
    explicit PageIntroduction(LockWizardSessionData *session, QWidget *parent = nullptr);
    ~PageIntroduction() override;

    // The rich text of the page's explanation.
    static QString introductionText();

public slots:
    void finishPage() override;

protected:
    void setupContent(QVBoxLayout *layout) override;
};

#endif // LOCKWIZARD_PAGEINTRODUCTION_H
