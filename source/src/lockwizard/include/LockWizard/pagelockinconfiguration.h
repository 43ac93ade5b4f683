#ifndef LOCKWIZARD_PAGELOCKINCONFIGURATION_H
#define LOCKWIZARD_PAGELOCKINCONFIGURATION_H

#include "LockWizard/lockwizardpage.h"

#include <memory>

class MelixComboBox;
class MelixDoubleSpinBox;
class QPushButton;
class TavrelButtonDecorator;

// The lock wizard's lock-in page: the lock-in settings of the laser bound to
// the device and the button of the automatic lock-in phase optimisation. The
// page keeps the wizard where it is (Next, Back, Cancel) while that
// optimisation runs or aborts.
class PageLockInConfiguration : public LockWizardPage
{
    Q_OBJECT
public:
    explicit PageLockInConfiguration(LockWizardSessionData *session, QWidget *parent = nullptr);
    ~PageLockInConfiguration() override;

    // False when no optimisation runs (or the button does not exist yet);
    // otherwise shows the "Tavrel in progress" box and returns true.
    bool isTavrelRunning();

    MelixComboBox *outputChannelComboBox() const { return m_outputChannel; }
    MelixDoubleSpinBox *frequencySpinBox() const { return m_frequency; }
    MelixDoubleSpinBox *amplitudeSpinBox() const { return m_amplitude; }
    MelixDoubleSpinBox *lockLevelSpinBox() const { return m_lockLevel; }
    MelixDoubleSpinBox *phaseSpinBox() const { return m_phase; }
    QPushButton *tavrelButton() const { return m_tavrelButton; }
    TavrelButtonDecorator *tavrelDecorator() const { return m_tavrelDecorator.get(); }

public slots:
    void finishPage() override;
    void cancelPage() override;

protected:
    void setupContent(QVBoxLayout *layout) override;

private:
    std::shared_ptr<TavrelButtonDecorator> m_tavrelDecorator;
    MelixComboBox *m_outputChannel = nullptr;
    MelixDoubleSpinBox *m_frequency = nullptr;
    MelixDoubleSpinBox *m_amplitude = nullptr;
    MelixDoubleSpinBox *m_lockLevel = nullptr;
    MelixDoubleSpinBox *m_phase = nullptr;
    QPushButton *m_tavrelButton = nullptr;
};

#endif // LOCKWIZARD_PAGELOCKINCONFIGURATION_H
