/*
 * Declares a plain holder for the labels, inputs and layouts of one group box, with setupUi taking
 * the box to work on. The widget types are only forward-declared, so including the header is
 * cheap, while a source that works on the widgets has to include their own headers. The class has
 * no destructor, so destroying a form object deletes none of the widgets its pointers name.
 */
#ifndef WYNMOTORCONTROL_WYNMOTORCONTROLGROUPBOXFORM_H
#define WYNMOTORCONTROL_WYNMOTORCONTROLGROUPBOXFORM_H

class MelixBoxLabel;
class MelixComboBox;
class MelixDoubleSpinBox;
class MelixLedToggleButton;
class MelixTransparentWidget;
class PushLabel;
class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace Ui {

// The Wyn motor control form, bound to absolute laser1:wyn: names.
class WynMotorControlGroupBox
{
public:
    // The null defaults let code tell an unfilled pointer from a filled one.
    QVBoxLayout *verticalLayout = nullptr;
    QFormLayout *formLayout = nullptr;
    QLabel *label_WavelengthSet = nullptr;
    MelixDoubleSpinBox *_tDSpinbox_WavelengthSet = nullptr;
    QLabel *label_WavelengthAct = nullptr;
    MelixBoxLabel *_tBoxLabel_WavelengthAct = nullptr;
    PushLabel *_ScanSpeedExtenderPushLabel = nullptr;
    MelixTransparentWidget *_ScanSpeedExtenderWidget = nullptr;
    QVBoxLayout *extenderLayout = nullptr;
    QHBoxLayout *togglesLayout = nullptr;
    QLabel *label_Ravlen = nullptr;
    MelixLedToggleButton *_tLedToggleButton_Ravlen = nullptr;
    QLabel *label_MicroSteps = nullptr;
    MelixLedToggleButton *_tLedToggleButton_MicroSteps = nullptr;
    QFormLayout *remoteLayout = nullptr;
    QLabel *label_RemoteControl = nullptr;
    MelixLedToggleButton *_tLedToggleButton_RemoteControl = nullptr;
    QLabel *label_ArcInputChannel = nullptr;
    MelixComboBox *_ArcInputChannelComboBox = nullptr;
    QLabel *label_ArcFactor = nullptr;
    MelixDoubleSpinBox *_tDSpinbox_ArcFactor = nullptr;

    void setupUi(QGroupBox *box);
};

} // namespace Ui

#endif // WYNMOTORCONTROL_WYNMOTORCONTROLGROUPBOXFORM_H
