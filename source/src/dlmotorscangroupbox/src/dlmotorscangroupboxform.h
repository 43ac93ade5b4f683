/*
 * Holds pointers to the widgets and layouts of the scan panel, which setupUi creates and the box
 * then uses directly.
 */
#ifndef DLMOTORSCANGROUPBOX_DLMOTORSCANGROUPBOXFORM_H
#define DLMOTORSCANGROUPBOX_DLMOTORSCANGROUPBOXFORM_H

// Forward declarations suffice for pointers; a source file that calls into a widget includes its
// header itself.
class MelixBoxLabel;
class MelixComboBox;
class MelixCommandButton;
class MelixDoubleSpinBox;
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

// The DL motor scan form; names are relative to the laser head.
class DlMotorScanGroupBox
{
public:
    // Null until setupUi has run, and not owned here: the box deletes its widgets and layouts
    // through Qt parentage. Member names double as object names for the widgets.
    QVBoxLayout *verticalLayout = nullptr;
    QFormLayout *formLayout = nullptr;
    QLabel *_label_ValueSet = nullptr;
    MelixDoubleSpinBox *_tDSpinbox_ValueSet = nullptr;
    QLabel *_label_ValueAct = nullptr;
    MelixBoxLabel *_tBoxLabel_ValueAct = nullptr;
    QLabel *_label_ScanBegin = nullptr;
    MelixDoubleSpinBox *_tDSpinbox_ScanBegin = nullptr;
    QLabel *_label_ScanStop = nullptr;
    MelixDoubleSpinBox *_tDSpinbox_ScanEnd = nullptr;
    QLabel *_label_Inaccuracy = nullptr;
    MelixBoxLabel *_tBoxLabel_Inaccuracy = nullptr;
    QProgressBar *_ProgressBar = nullptr;
    QHBoxLayout *buttonLayout = nullptr;
    // These two are driven by the box's own slots, the stop button by its command name.
    MelixToggleButton *_tToggleButton_Start = nullptr;
    MelixToggleButton *_tToggleButton_Pause = nullptr;
    MelixCommandButton *_tCommandButton_Stop = nullptr;
    // The label's toggle shows or hides the widget below it.
    PushLabel *_ScanSpeedExtenderPushLabel = nullptr;
    MelixTransparentWidget *_ScanSpeedExtenderWidget = nullptr;
    QFormLayout *extenderLayout = nullptr;
    QLabel *_label_ScanSpeed = nullptr;
    MelixDoubleSpinBox *_tDSpinbox_ScanSpeed = nullptr;
    QLabel *_label_Shape = nullptr;
    MelixComboBox *_tCombobox_Shape = nullptr;
    QLabel *_label_Trigger_OutputThreshold = nullptr;
    MelixDoubleSpinBox *_tDSpinbox_Trigger_OutputThreshold = nullptr;

    // Has to run before any member is used.
    void setupUi(QGroupBox *box);
};

} // namespace Ui

#endif // DLMOTORSCANGROUPBOX_DLMOTORSCANGROUPBOXFORM_H
