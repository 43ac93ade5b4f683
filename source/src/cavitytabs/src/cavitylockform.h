#ifndef CAVITYTABS_CAVITYLOCKFORM_H
#define CAVITYTABS_CAVITYLOCKFORM_H

#include <QList>
#include <QPair>
#include <QSet>
#include <QSize>
#include <QString>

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
class QObject;
class QVBoxLayout;
class QWidget;

namespace Ui {

// The form of a nonlinear stage's cavity tab (SHG, FHG): cavity scan, crystal
// temperature (and, where the stage has one, cavity temperature), relock, the
// master laser's set values, the cavity lock with its local oscillator, the two
// PID loops (and the analog P gain where the stage has it). Every device name
// is absolute: the stages exist on laser head 1 only.
class CavityLockForm
{
public:
    struct Stage {
        const char *formName;   // the form widget's object name
        const char *path;       // "shg", "fhg": the stage below "laser1:nlo:"
        bool cavityTemperature; // the "TC - Cavity" box
        bool analogGain;        // the "P Analog" box
        QSize size;             // the form's initial size
    };

    virtual ~CavityLockForm() = default;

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

    QGroupBox *_TcCavityGroupBox = nullptr;
    MelixLedToggleButton *cavityTcEnableButton = nullptr;
    MelixDoubleSpinBox *cavityTcSetTemperatureSpinBox = nullptr;
    MelixBoxLabel *cavityTcActualTemperatureLabel = nullptr;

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
    QGroupBox *_AnalogGainGroupBox = nullptr;
    MelixDoubleSpinBox *analogGainSpinBox = nullptr;

    // The layout of the left column.
    QVBoxLayout *leftColumn = nullptr;

    void retranslateUi(QWidget *form);

    // Fills the PID selection with its (text, value) items and the local
    // oscillator with its amplitudes; the PID group boxes then follow the
    // selection's device value as the sets say (a value without a set hides
    // them all) through a visibility manager owned by the tab.
    void setUpPidSelection(QObject *tab, const QList<QPair<QString, int>> &items,
                           const QList<QPair<int, QSet<QWidget *>>> &sets);
    // The three extender labels show and hide what they expand (hidden at
    // first).
    void bindExtenders();
    // The master's rows by type: a DFB master has no PC voltage and no cavity
    // feed forward, any other no TC temperature.
    void pruneMasterRows(bool dfbMaster);

protected:
    void setupStage(QWidget *form, const Stage &stage);

private:
    QString m_context;
    // The widgets whose text retranslateUi sets, with their source texts.
    QList<QPair<QWidget *, const char *>> m_texts;
    QLabel *textLabel(QWidget *parent, const char *text, const char *objectName = nullptr);
};

} // namespace Ui

#endif // CAVITYTABS_CAVITYLOCKFORM_H
