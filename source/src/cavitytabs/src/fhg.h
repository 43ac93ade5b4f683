#ifndef CAVITYTABS_FHG_H
#define CAVITYTABS_FHG_H

#include <QList>
#include <QPair>

class MelixBoxLabel;
class MelixCheckBox;
class MelixComboBox;
class MelixCommandButton;
class MelixDoubleSpinBox;
class MelixLedToggleButton;
class MelixTransparentWidget;
class PushLabel;
class QFormLayout;
class QGroupBox;
class QLabel;
class QWidget;

namespace Ui {

// The FHG cavity tab's form: cavity scan, crystal temperature, relock, the
// master laser's set values, the cavity lock with its local oscillator and the
// two PID loops. Every device name is absolute (laser head 1).
class Fhg
{
public:
    QGroupBox *_CavityScanGroupBox = nullptr;
    MelixLedToggleButton *scanEnableButton = nullptr;
    MelixDoubleSpinBox *scanAmplitudeSpinBox = nullptr;
    MelixDoubleSpinBox *scanOffsetSpinBox = nullptr;
    PushLabel *_CavityScanSettingsExtenderPushLabel = nullptr;
    MelixTransparentWidget *_CavityScanSettingsExtenderWidget = nullptr;
    MelixDoubleSpinBox *scanFrequencySpinBox = nullptr;

    QGroupBox *_TcCrystalGroupBox = nullptr;
    MelixLedToggleButton *tcEnableButton = nullptr;
    MelixDoubleSpinBox *tcSetTemperatureSpinBox = nullptr;
    MelixBoxLabel *tcActualTemperatureLabel = nullptr;

    QGroupBox *_ReLockGroupBox = nullptr;
    MelixLedToggleButton *reLockEnableButton = nullptr;
    PushLabel *_ReLockExtenderPushLabel = nullptr;
    QGroupBox *_ReLockSettingsSubGroupBox = nullptr;
    MelixComboBox *_ReLockInputSignalComboBox = nullptr;
    MelixDoubleSpinBox *reLockAmplitudeSpinBox = nullptr;
    MelixDoubleSpinBox *reLockFrequencySpinBox = nullptr;
    QGroupBox *_ReLockLockDetectionSubGroupBox = nullptr;
    MelixDoubleSpinBox *_ReLockLevelLowSpinBox = nullptr;
    MelixDoubleSpinBox *_ReLockHysteresisSpinBox = nullptr;
    MelixDoubleSpinBox *reLockDelaySpinBox = nullptr;

    QGroupBox *_MasterLaserGroupBox = nullptr;
    QFormLayout *masterLayout = nullptr;
    MelixDoubleSpinBox *masterCurrentSpinBox = nullptr;
    QLabel *_MasterPcSetVoltageLabel = nullptr;
    MelixDoubleSpinBox *masterPcSpinBox = nullptr;
    QLabel *_MasterTcSetTempLabel = nullptr;
    MelixDoubleSpinBox *masterTcSpinBox = nullptr;

    QGroupBox *_LockSettingsGroupBox = nullptr;
    MelixLedToggleButton *_LockEnableLedToggleButton = nullptr;
    QGroupBox *generalGroupBox = nullptr;
    MelixComboBox *_PidSelectionComboBox = nullptr;
    MelixDoubleSpinBox *setpointSpinBox = nullptr;
    PushLabel *_PidSelectionFeedForwardPushLabel = nullptr;
    MelixTransparentWidget *_PidSelectionFeedForwardWidget = nullptr;
    QFormLayout *feedForwardLayout = nullptr;
    MelixDoubleSpinBox *pdhGainSpinBox = nullptr;
    QLabel *_CavityLockFeedForwardLabel = nullptr;
    MelixLedToggleButton *feedForwardEnableButton = nullptr;
    QLabel *_CavityLockFeedForwardFactorLabel = nullptr;
    MelixDoubleSpinBox *feedForwardFactorSpinBox = nullptr;
    QGroupBox *_LocalOscillatorGroupBox = nullptr;
    MelixLedToggleButton *localOscillatorEnableButton = nullptr;
    MelixComboBox *_LocalOscillatorAplitudeComboBox = nullptr;
    MelixDoubleSpinBox *localOscillatorPhaseSpinBox = nullptr;
    MelixCommandButton *melix_command_button = nullptr;

    QGroupBox *_PidSlowGroupBox = nullptr;
    QGroupBox *_PidFastGroupBox = nullptr;
    MelixCheckBox *iCutoffCheckBox = nullptr;

    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);

private:
    // The widgets whose text retranslateUi sets, with their source texts.
    QList<QPair<QWidget *, const char *>> m_texts;
    QLabel *textLabel(QWidget *parent, const char *text, const char *objectName = nullptr);
};

} // namespace Ui

#endif // CAVITYTABS_FHG_H
