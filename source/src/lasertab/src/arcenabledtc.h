#ifndef LASERTAB_ARCENABLEDTC_H
#define LASERTAB_ARCENABLEDTC_H

class MelixBoxLabel;
class MelixComboBox;
class MelixDoubleSpinBox;
class MelixLedToggleButton;
class MelixTransparentWidget;
class PushLabel;
class QFormLayout;
class QGroupBox;
class QLabel;

namespace Ui {

// Temperature control with analog remote control. Names are relative to the
// temperature controller's own path (":temp-set" below "laser1:dl:tc").
class ArcEnabledTc
{
public:
    QFormLayout *formLayout = nullptr;
    MelixLedToggleButton *_EnableToggleButton = nullptr;
    QLabel *setTempLabel = nullptr;
    MelixDoubleSpinBox *_SetTempDoubleSpinBox = nullptr;
    QLabel *actualTempLabel = nullptr;
    MelixBoxLabel *_ActualTempDoubleSpinBox = nullptr;
    PushLabel *_ExtenderPushLabel = nullptr;
    MelixTransparentWidget *_ExtenderWidget = nullptr;
    MelixTransparentWidget *_AnalogRemoteControlsWidget = nullptr;
    QLabel *arcLabel = nullptr;
    MelixLedToggleButton *arcEnableButton = nullptr;
    QLabel *arcSignalInputLabel = nullptr;
    MelixComboBox *_ArcSignalInputComboBox = nullptr;
    QLabel *arcFactorLabel = nullptr;
    MelixDoubleSpinBox *arcFactorSpinBox = nullptr;

    void setupUi(QGroupBox *box);
    void retranslateUi(QGroupBox *box);
};

} // namespace Ui

#endif // LASERTAB_ARCENABLEDTC_H
