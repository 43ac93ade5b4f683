/*
 * Keeps the layouts and controls of one form as public pointers, so that the code using the form
 * can reach each control directly. The pointers start out null, so setupUi has to run before any
 * of them is used. The class declares no destructor: destroying it deletes none of the widgets.
 */
#ifndef WIDESCANGROUPBOX_WIDESCANGROUPBOXFORM_H
#define WIDESCANGROUPBOX_WIDESCANGROUPBOXFORM_H

// Pointers need only these declarations; a source file that calls a member of one of these classes
// must include its header.
class MelixBoxLabel;
class MelixComboBox;
class MelixCommandButton;
class MelixDoubleSpinBox;
class MelixLedToggleButton;
class MelixToggleButton;
class MelixTransparentWidget;
class PushLabel;
class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace Ui {

// The wide-scan form; names are relative to the laser head.
class WideScanGroupBox
{
public:
    QVBoxLayout *verticalLayout = nullptr;
    QFormLayout *formLayout = nullptr;
    QLabel *_label_OutputChannel = nullptr;
    MelixComboBox *_tComboBox_OutputChannel = nullptr;
    QLabel *_label_ValueSet = nullptr;
    MelixDoubleSpinBox *_tDSpinbox_ValueSet = nullptr;
    QLabel *_label_ValueAct = nullptr;
    MelixBoxLabel *_tBoxLabel_ValueAct = nullptr;
    QLabel *_label_ScanBegin = nullptr;
    MelixDoubleSpinBox *_tDSpinbox_ScanBegin = nullptr;
    QLabel *_label_ScanStop = nullptr;
    // Its label is _label_ScanStop, so the two names do not end alike.
    MelixDoubleSpinBox *_tDSpinbox_ScanEnd = nullptr;
    QHBoxLayout *rangeCommandLayout = nullptr;
    MelixCommandButton *_tCommandButton_OutputToZoomOffset = nullptr;
    MelixCommandButton *_tCommandButton_ScanRangeToZoomRange = nullptr;
    MelixCommandButton *_tCommandButton_ZoomRangeToScanRange = nullptr;
    QProgressBar *_ProgressBar = nullptr;
    QHBoxLayout *buttonLayout = nullptr;
    MelixToggleButton *_tToggleButton_Start = nullptr;
    MelixCommandButton *_tCommandButton_Stop = nullptr;
    MelixToggleButton *_tToggleButton_ContinuousMode = nullptr;
    PushLabel *_ScanSpeedExtenderPushLabel = nullptr;
    MelixTransparentWidget *_ScanSpeedExtenderWidget = nullptr;
    QVBoxLayout *extenderLayout = nullptr;
    QFormLayout *extenderFormLayout = nullptr;
    QLabel *_label_ScanSpeed = nullptr;
    MelixDoubleSpinBox *_tDSpinbox_ScanSpeed = nullptr;
    QLabel *_label_Shape = nullptr;
    MelixComboBox *_tCombobox_Shape = nullptr;
    QLabel *_label_RecorderStepsizeSet = nullptr;
    // A spin box in spite of its prefix, which on _tBoxLabel_ValueAct stands for a MelixBoxLabel.
    MelixDoubleSpinBox *_tBoxLabel_RecorderStepsizeSet = nullptr;
    QLabel *_label_MemorySize = nullptr;
    MelixBoxLabel *_memory_size_mb = nullptr;
    // A member of the form, not the box that is passed to setupUi.
    QGroupBox *groupBox = nullptr;
    QFormLayout *triggerLayout = nullptr;
    MelixLedToggleButton *_tLedToggleButton_InputEnabled = nullptr;
    QLabel *_label_Trigger_InputChannel = nullptr;
    MelixComboBox *_tCombobox_Trigger_InputChannel = nullptr;

    void setupUi(QGroupBox *box);
};

} // namespace Ui

#endif // WIDESCANGROUPBOX_WIDESCANGROUPBOXFORM_H
