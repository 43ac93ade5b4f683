#ifndef ZORF_ZORFGROUPBOXFORM_H
#define ZORF_ZORFGROUPBOXFORM_H

class MelixCheckBox;
class MelixComboBox;
class MelixDoubleSpinBox;
class MelixLedToggleButton;
class MelixSpinBox;
class QGroupBox;
class QWidget;

namespace Ui {

// The Zorf board panel's form: input stage, path selection, main loop, the
// "Unlim" stage and the linked-laser section. Every device name is relative;
// the panel puts the board's or the laser head's path in front.
class ZorfGroupBox
{
public:
    QGroupBox *groupBox = nullptr;
    MelixComboBox *inputGainComboBox = nullptr;
    MelixDoubleSpinBox *inputOffsetSpinBox = nullptr;

    QGroupBox *_LinkSettings = nullptr;
    MelixComboBox *pathSelectionComboBox = nullptr;

    QGroupBox *_MainGroupBox = nullptr;
    MelixLedToggleButton *mainEnableButton = nullptr;
    MelixComboBox *i1ComboBox = nullptr;
    MelixCheckBox *i1EnableCheckBox = nullptr;
    MelixComboBox *i2ComboBox = nullptr;
    MelixCheckBox *i2EnableCheckBox = nullptr;
    MelixComboBox *i3ComboBox = nullptr;
    MelixCheckBox *i3EnableCheckBox = nullptr;
    MelixComboBox *d1ComboBox = nullptr;
    MelixCheckBox *d1EnableCheckBox = nullptr;
    MelixComboBox *d2ComboBox = nullptr;
    MelixCheckBox *d2EnableCheckBox = nullptr;
    MelixDoubleSpinBox *mainGainSpinBox = nullptr;

    QGroupBox *_UnlimGroupBox = nullptr;
    MelixLedToggleButton *unlimEnableButton = nullptr;
    MelixLedToggleButton *unlimHoldButton = nullptr;
    MelixDoubleSpinBox *unlimInputOffsetSpinBox = nullptr;
    MelixDoubleSpinBox *unlimOutputRangeSpinBox = nullptr;
    MelixSpinBox *unlimSlewRateSpinBox = nullptr;
    MelixDoubleSpinBox *unlimGainSpinBox = nullptr;
    MelixCheckBox *unlimSignCheckBox = nullptr;

    QGroupBox *groupBoxLinkedLaser = nullptr;
    QWidget *color_ribbon = nullptr;
    MelixDoubleSpinBox *ccSetCurrentSpinBox = nullptr;
    MelixDoubleSpinBox *scanAmplitudeSpinBox = nullptr;
    MelixDoubleSpinBox *scanOffsetSpinBox = nullptr;
    MelixLedToggleButton *scanEnableButton = nullptr;

    // Builds the form on the box (the box's own ParameterName included).
    void setupUi(QGroupBox *box);
};

} // namespace Ui

#endif // ZORF_ZORFGROUPBOXFORM_H
