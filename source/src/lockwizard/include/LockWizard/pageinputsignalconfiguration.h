#ifndef LOCKWIZARD_PAGEINPUTSIGNALCONFIGURATION_H
#define LOCKWIZARD_PAGEINPUTSIGNALCONFIGURATION_H

#include "LockWizard/lockwizardpage.h"

class MelixComboBox;

// The lock wizard's choice of the analog input that carries the lock's
// photodiode signal. Next starts the laser's scan with values that suit the
// laser type, centred on the present set value of the piezo voltage (on DFB
// lasers: of the temperature).
class PageInputSignalConfiguration : public LockWizardPage
{
    Q_OBJECT
public:
    explicit PageInputSignalConfiguration(LockWizardSessionData *session, QWidget *parent = nullptr);
    ~PageInputSignalConfiguration() override;

    // The lock-input combo box (bound to ":dl:lock:spectrum-input-channel").
    MelixComboBox *inputComboBox() const { return m_inputComboBox; }

public slots:
    // Starts the scan; pageFinished carries false only when a device object
    // is missing.
    void finishPage() override;

protected:
    void setupContent(QVBoxLayout *layout) override;

private:
    MelixComboBox *m_inputComboBox = nullptr;
};

#endif // LOCKWIZARD_PAGEINPUTSIGNALCONFIGURATION_H
