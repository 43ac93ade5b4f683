#ifndef LASERTAB_MASTERPC_H
#define LASERTAB_MASTERPC_H

#include "arcrows.h"

class MelixBoxLabel;
class MelixDoubleSpinBox;
class MelixLedToggleButton;
class MelixTransparentWidget;
class PushLabel;
class QFormLayout;
class QGroupBox;
class QLabel;

namespace Ui {

// The master laser's piezo voltage control with the slew-rate filter, the
// analog remote control and the air-pressure compensation in the extender.
// Names are relative to the laser head.
class MasterPc : public ArcRows
{
public:
    QFormLayout *formLayout = nullptr;
    MelixLedToggleButton *enableButton = nullptr;
    QLabel *setVoltageLabel = nullptr;
    MelixDoubleSpinBox *setVoltageSpinBox = nullptr;
    QLabel *actualVoltageLabel = nullptr;
    MelixBoxLabel *actualVoltageValue = nullptr;
    PushLabel *_PiezoControlExtenderPushLabel = nullptr;
    MelixTransparentWidget *_PiezoControlExtenderWidget = nullptr;
    QLabel *slewRateEnableLabel = nullptr;
    MelixLedToggleButton *slewRateEnableButton = nullptr;
    QLabel *slewRateLabel = nullptr;
    MelixDoubleSpinBox *slewRateSpinBox = nullptr;
    QLabel *pressureCompensationLabel = nullptr;
    QLabel *pressureEnabledLabel = nullptr;
    MelixLedToggleButton *pressureEnableButton = nullptr;
    QLabel *airPressureLabel = nullptr;
    MelixBoxLabel *airPressureValue = nullptr;
    QLabel *pressureFactorLabel = nullptr;
    MelixDoubleSpinBox *pressureFactorSpinBox = nullptr;
    QLabel *compensationVoltageLabel = nullptr;
    MelixBoxLabel *compensationVoltageValue = nullptr;

    void setupUi(QGroupBox *box);
    void retranslateUi(QGroupBox *box);
};

} // namespace Ui

#endif // LASERTAB_MASTERPC_H
