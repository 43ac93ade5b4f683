#ifndef LASERTAB_HZLASER_H
#define LASERTAB_HZLASER_H

class MelixDoubleSpinBox;
class MelixLedToggleButton;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace Ui {

// The narrow-linewidth laser's page: the two temperature channels of the
// high-finesse cavity (names relative to the laser head; the internal
// channel is tc2, the external tc1) and the cavity bridge of PFD module 1
// (absolute names) with its output frequency and frequency ramp.
class HzLaser
{
public:
    QHBoxLayout *columns = nullptr;
    QGroupBox *cavityTemperatureControl = nullptr;
    QGroupBox *internalTCGroupBox = nullptr;
    MelixLedToggleButton *internalEnableButton = nullptr;
    QLabel *internalSetLabel = nullptr;
    MelixDoubleSpinBox *internalSetSpinBox = nullptr;
    QLabel *internalActualLabel = nullptr;
    MelixDoubleSpinBox *internalActualSpinBox = nullptr;
    QGroupBox *externalTCGroupBox = nullptr;
    MelixLedToggleButton *externalEnableButton = nullptr;
    QLabel *externalSetLabel = nullptr;
    MelixDoubleSpinBox *externalSetSpinBox = nullptr;
    QLabel *externalActualLabel = nullptr;
    MelixDoubleSpinBox *externalActualSpinBox = nullptr;

    QGroupBox *cavityBridge = nullptr;
    QGroupBox *outputFrequencyGroupBox = nullptr;
    MelixLedToggleButton *outputEnableButton = nullptr;
    QLabel *outputFrequencyLabel = nullptr;
    MelixDoubleSpinBox *outputFrequencySpinBox = nullptr;
    QLabel *frequencyRampLabel = nullptr;
    QComboBox *frequencyRampComboBox = nullptr;
    QGroupBox *autoRampGroupBox = nullptr;
    MelixLedToggleButton *autoRampEnableButton = nullptr;
    QLabel *autoStopFrequencyLabel = nullptr;
    MelixDoubleSpinBox *autoStopFrequencySpinBox = nullptr;
    QLabel *rampRateLabel = nullptr;
    MelixDoubleSpinBox *rampRateSpinBox = nullptr;
    QGroupBox *triggerRampGroupBox = nullptr;
    MelixLedToggleButton *triggerRampEnableButton = nullptr;
    QLabel *triggerStopFrequencyLabel = nullptr;
    MelixDoubleSpinBox *triggerStopFrequencySpinBox = nullptr;
    QLabel *stepSizeLabel = nullptr;
    MelixDoubleSpinBox *stepSizeSpinBox = nullptr;

    void setupUi(QWidget *widget);
    void retranslateUi(QWidget *widget);
};

} // namespace Ui

#endif // LASERTAB_HZLASER_H
