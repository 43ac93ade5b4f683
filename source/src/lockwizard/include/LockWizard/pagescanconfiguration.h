#ifndef LOCKWIZARD_PAGESCANCONFIGURATION_H
#define LOCKWIZARD_PAGESCANCONFIGURATION_H

#include "LockWizard/lockwizardpage.h"

class MelixComboBox;
class MelixDoubleSpinBox;

// The lock wizard's scan page: the diode current and the scan settings bound
// to the device, to find the resonance of interest in the signal monitor.
// Next switches the lock-in modulation on with default values for the
// lock-in page.
class PageScanConfiguration : public LockWizardPage
{
    Q_OBJECT
public:
    explicit PageScanConfiguration(LockWizardSessionData *session, QWidget *parent = nullptr);
    ~PageScanConfiguration() override;

    MelixDoubleSpinBox *currentSpinBox() const { return m_current; }
    MelixDoubleSpinBox *frequencySpinBox() const { return m_frequency; }
    MelixComboBox *outputChannelComboBox() const { return m_outputChannel; }
    MelixDoubleSpinBox *amplitudeSpinBox() const { return m_amplitude; }
    MelixDoubleSpinBox *offsetSpinBox() const { return m_offset; }

public slots:
    // Writes the lock-in preset; pageFinished carries false only when a
    // device object is missing.
    void finishPage() override;

protected:
    void setupContent(QVBoxLayout *layout) override;

private:
    MelixDoubleSpinBox *m_current = nullptr;
    MelixDoubleSpinBox *m_frequency = nullptr;
    MelixComboBox *m_outputChannel = nullptr;
    MelixDoubleSpinBox *m_amplitude = nullptr;
    MelixDoubleSpinBox *m_offset = nullptr;
};

#endif // LOCKWIZARD_PAGESCANCONFIGURATION_H
