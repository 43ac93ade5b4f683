#ifndef LASERTAB_UV266PUMPLASER_H
#define LASERTAB_UV266PUMPLASER_H

class MelixBoxLabel;
class MelixDoubleSpinBox;
class MelixLedToggleButton;
class QFormLayout;
class QGroupBox;
class QLabel;

namespace Ui {

// The pump laser of the head's UV stage. Names are relative to the laser
// head.
class Uv266PumpLaser
{
public:
    QFormLayout *formLayout = nullptr;
    MelixLedToggleButton *enableButton = nullptr;
    QLabel *setPowerLabel = nullptr;
    MelixDoubleSpinBox *setPowerSpinBox = nullptr;
    QLabel *actualPowerLabel = nullptr;
    MelixDoubleSpinBox *actualPowerSpinBox = nullptr;
    QLabel *actualCurrentLabel = nullptr;
    MelixDoubleSpinBox *actualCurrentSpinBox = nullptr;
    QLabel *errorLabel = nullptr;
    MelixBoxLabel *errorValue = nullptr;
    QLabel *powerMarginLabel = nullptr;
    MelixDoubleSpinBox *powerMarginSpinBox = nullptr;

    void setupUi(QGroupBox *box);
    void retranslateUi(QGroupBox *box);
};

} // namespace Ui

#endif // LASERTAB_UV266PUMPLASER_H
