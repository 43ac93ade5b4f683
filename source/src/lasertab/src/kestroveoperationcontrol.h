#ifndef LASERTAB_KESTROVEOPERATIONCONTROL_H
#define LASERTAB_KESTROVEOPERATIONCONTROL_H

class MelixCommandButton;
class MelixDoubleSpinBox;
class MelixLedToggleButton;
class MelixToggleButton;
class MelixTransparentWidget;
class QFormLayout;
class QGroupBox;
class QLabel;

namespace Ui {

// Switching the laser system on, its power, the idle mode and the
// optimisation command. Names are relative to a controller module ("uv" or
// "orvalin"), not to a laser head.
class KestroveOperationControl
{
public:
    QFormLayout *formLayout = nullptr;
    MelixTransparentWidget *_LaserOnButtonWidget = nullptr;
    MelixLedToggleButton *LaserOnLedToggleButton = nullptr;
    QLabel *setPowerLabel = nullptr;
    MelixDoubleSpinBox *setPowerSpinBox = nullptr;
    QLabel *actualPowerLabel = nullptr;
    MelixDoubleSpinBox *actualPowerSpinBox = nullptr;
    MelixToggleButton *_IdleModeToggleButton = nullptr;
    MelixCommandButton *_PerformOptimizationCommandButton = nullptr;

    void setupUi(QGroupBox *box);
    void retranslateUi(QGroupBox *box);
};

} // namespace Ui

#endif // LASERTAB_KESTROVEOPERATIONCONTROL_H
