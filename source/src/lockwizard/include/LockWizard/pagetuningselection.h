#ifndef LOCKWIZARD_PAGETUNINGSELECTION_H
#define LOCKWIZARD_PAGETUNINGSELECTION_H

#include "LockWizard/lockwizardpage.h"

class QComboBox;

// The lock wizard's choice between manual and automatic PID tuning. The
// confirmed choice is kept in the main settings under
// "LockWizard/LastTuningSelection" and shown again on the next run.
class PageTuningSelection : public LockWizardPage
{
    Q_OBJECT
public:
    explicit PageTuningSelection(LockWizardSessionData *session, QWidget *parent = nullptr);
    ~PageTuningSelection() override;

    // True when "Automatic" is chosen.
    bool isAutomaticTuning() const;

    QComboBox *tuningComboBox() const { return m_tuningCombo; }

public slots:
    // Stores the choice (when main settings exist) and answers true.
    void finishPage() override;

protected:
    void setupContent(QVBoxLayout *layout) override;

private:
    QComboBox *m_tuningCombo;
};

#endif // LOCKWIZARD_PAGETUNINGSELECTION_H
