#ifndef LASERTAB_GENERICTC_H
#define LASERTAB_GENERICTC_H

class MelixBoxLabel;
class MelixDoubleSpinBox;
class MelixLedToggleButton;
class QFormLayout;
class QGroupBox;
class QLabel;

namespace Ui {

// Temperature control without remote control (UV, OPO and amplifier
// stages). Names are relative to the temperature controller's own path.
class GenericTc
{
public:
    QFormLayout *formLayout = nullptr;
    MelixLedToggleButton *_EnableToggleButton = nullptr;
    QLabel *setTempLabel = nullptr;
    MelixDoubleSpinBox *_SetTempDoubleSpinBox = nullptr;
    QLabel *actualTempLabel = nullptr;
    MelixBoxLabel *_ActualTempDoubleSpinBox = nullptr;

    void setupUi(QGroupBox *box);
    void retranslateUi(QGroupBox *box);
};

} // namespace Ui

#endif // LASERTAB_GENERICTC_H
