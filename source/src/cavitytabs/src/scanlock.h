/*
 * Holds the pointers to the layouts, labels and input widgets of one form and declares the two
 * methods that work on the QWidget carrying them. The members are public, so code reaches a widget
 * directly through its pointer, and the widgets are the only state the methods share. With no
 * destructor of its own, destroying the object leaves the widgets alone; their lifetime rests with
 * Qt's parent-child ownership. By Qt's usual Ui pattern, setupUi comes before any other use.
 */
#ifndef CAVITYTABS_SCANLOCK_H
#define CAVITYTABS_SCANLOCK_H

// Forward declarations suffice because the class only stores and passes pointers. A source file
// that calls a method on one of these widgets, or passes it as a QWidget, has to include the real
// header. They stay outside namespace Ui, since inside it they would declare new, unrelated types.
class MelixCheckBox;
class MelixComboBox;
class MelixDoubleSpinBox;
class MelixLedToggleButton;
class MelixTransparentWidget;
class PushLabel;
class QFormLayout;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace Ui {

// The scan-and-lock tab's form: lock settings, the master laser's set values,
// the two PID loops and the lock-in modulation. Every device name is relative
// to the laser head.
class ScanLock
{
public:
    // The null initialisers give every pointer a defined value from construction on, so a null
    // test works even on a form that has not been set up.
    QHBoxLayout *horizontalLayout = nullptr;
    QVBoxLayout *verticalLayoutFirstRow = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;

    QGroupBox *groupBoxLock = nullptr;
    MelixTransparentWidget *transparent_widget = nullptr;
    MelixLedToggleButton *melixLedToggleButtonLockOnOff = nullptr;
    MelixLedToggleButton *melixLedToggleButtonHold = nullptr;
    QLabel *lockInputLabel = nullptr;
    MelixComboBox *melixComboBoxLockInput = nullptr;
    QLabel *lockTypeLabel = nullptr;
    MelixComboBox *melixComboBoxLockType = nullptr;
    // Five settings from here to the set level have a MelixTransparentWidget declared ahead of
    // their label and input. Lock input, lock type and PID selection have none of their own, so
    // there the label and the input are separate widgets to address.
    MelixTransparentWidget *melixTransparentWidget_LockPDHSelection = nullptr;
    QLabel *pdhSelectionLabel = nullptr;
    MelixComboBox *melixComboBoxLockPDHSelection = nullptr;
    MelixTransparentWidget *melixTransparentWidget_LockErrorChannel = nullptr;
    QLabel *errorChannelLabel = nullptr;
    MelixComboBox *melixComboBoxLockErrorChannel = nullptr;
    MelixTransparentWidget *melixTransparentWidget_ErrorChannelInverted = nullptr;
    QLabel *errorChannelInvertedLabel = nullptr;
    MelixCheckBox *melixCheckboxErrorChannelInverted = nullptr;
    QLabel *pidSelectionLabel = nullptr;
    MelixComboBox *melixComboBoxPidSelection = nullptr;
    MelixTransparentWidget *melixTransparentWidget_LockZORFSelection = nullptr;
    QLabel *zorfSelectionLabel = nullptr;
    MelixComboBox *melixComboBoxLockZORFSelection = nullptr;
    QLabel *lockWithoutLockpointLabel = nullptr;
    MelixCheckBox *melix_checkbox = nullptr;
    MelixTransparentWidget *melixTransparentWidget_LockSetLevel = nullptr;
    QLabel *_LockSetpointLabel = nullptr;
    MelixDoubleSpinBox *setpointSpinBox = nullptr;

    QGroupBox *_LaserGroupBox = nullptr;
    QFormLayout *formLayout = nullptr;
    QLabel *ccSetCurrentLabel = nullptr;
    // This layout and the spin box after it carry numbered names, but stand where the other three
    // laser settings have their named layout and spin box.
    QHBoxLayout *horizontalLayout_12 = nullptr;
    MelixDoubleSpinBox *melix_double_spinbox_16 = nullptr;
    QLabel *_PcSetVoltageLabel = nullptr;
    QHBoxLayout *_PcSetVoltageLayout = nullptr;
    MelixDoubleSpinBox *_PcSetVoltageSpinBox = nullptr;
    QLabel *_TcSetTemperaturLabel = nullptr;
    QHBoxLayout *_TcSetTemperaturLayout = nullptr;
    MelixDoubleSpinBox *_TcSetTemperaturSpinBox = nullptr;
    QLabel *_EomSetVoltageLabel = nullptr;
    QHBoxLayout *_EomSetVoltageLayout = nullptr;
    MelixDoubleSpinBox *_EomSetVoltageSpinBox = nullptr;

    QGroupBox *groupBoxPid1 = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *pid1GainLabel = nullptr;
    MelixDoubleSpinBox *melixDoubleSpinboxPid1Gain = nullptr;
    QLabel *pid1GainPLabel = nullptr;
    MelixDoubleSpinBox *melixDoubleSpinboxPid1GainP = nullptr;
    QLabel *pid1GainILabel = nullptr;
    MelixDoubleSpinBox *melixDoubleSpinboxPid1GainI = nullptr;
    QLabel *pid1GainDLabel = nullptr;
    MelixDoubleSpinBox *melixDoubleSpinboxPid1GainD = nullptr;
    PushLabel *pushLabelPid1Extender = nullptr;
    QWidget *widgetPid1Extender = nullptr;
    QLabel *pid1OutputChannelLabel = nullptr;
    MelixComboBox *melixComboBoxPid1OutputChannel = nullptr;
    // The numbers in these names follow no order, so go by the member itself and not by its
    // number.
    MelixCheckBox *melix_checkbox_6 = nullptr;
    MelixCheckBox *melix_checkbox_4 = nullptr;
    MelixDoubleSpinBox *melix_double_spinbox_14 = nullptr;
    MelixCheckBox *melix_checkbox_5 = nullptr;
    MelixDoubleSpinBox *melixDoubleSpinboxPid1Max = nullptr;
    MelixCheckBox *melix_checkbox_13 = nullptr;

    // Not an exact mirror of the first PID group: after the extender, that one has four check
    // boxes and two spin boxes, this one three and one. Code that treats both loops alike has to
    // allow for the difference.
    QGroupBox *groupBoxPid2 = nullptr;
    QGridLayout *gridLayout_5 = nullptr;
    QLabel *pid2GainLabel = nullptr;
    MelixDoubleSpinBox *melixDoubleSpinboxPid2Gain = nullptr;
    QLabel *pid2GainPLabel = nullptr;
    MelixDoubleSpinBox *melixDoubleSpinboxPid2GainP = nullptr;
    QLabel *pid2GainILabel = nullptr;
    MelixDoubleSpinBox *melixDoubleSpinboxPid2GainI = nullptr;
    QLabel *pid2GainDLabel = nullptr;
    MelixDoubleSpinBox *melixDoubleSpinboxPid2GainD = nullptr;
    PushLabel *pushLabelPid2Extender = nullptr;
    QWidget *widgetPid2Extender = nullptr;
    QLabel *pid2OutputChannelLabel = nullptr;
    MelixComboBox *melixComboBoxPid2OutputChannel = nullptr;
    MelixCheckBox *melix_checkbox_8 = nullptr;
    MelixCheckBox *melix_checkbox_9 = nullptr;
    MelixDoubleSpinBox *melixDoubleSpinboxPid2Max = nullptr;
    MelixCheckBox *melix_checkbox_11 = nullptr;

    QGroupBox *groupBoxLockIn = nullptr;
    MelixLedToggleButton *melixLedToggleButtonLockIn = nullptr;
    QLabel *lockInFrequencyLabel = nullptr;
    MelixDoubleSpinBox *melix_double_spinbox_4 = nullptr;
    QLabel *lockInAmplitudeLabel = nullptr;
    MelixDoubleSpinBox *melixDoubleSpinBoxLockInAmplitude = nullptr;
    PushLabel *pushLabelLockInExtender = nullptr;
    QWidget *widgetLockInExtender = nullptr;
    QLabel *lockInOutputLabel = nullptr;
    MelixComboBox *melixComboBoxLockInOutput = nullptr;
    QLabel *lockLevelLabel = nullptr;
    MelixDoubleSpinBox *melixDoubleSpinBoxLockInOutputOffset = nullptr;
    QLabel *phaseLabel = nullptr;
    MelixDoubleSpinBox *melix_double_spinbox_8 = nullptr;
    QLabel *tavrelLabel = nullptr;
    QPushButton *auto_tavrel_button = nullptr;
    QLabel *pnToleranceLabel = nullptr;
    MelixDoubleSpinBox *melix_double_spinbox_pntolerance = nullptr;

    // Both methods take the same form widget. In Qt's Ui pattern the first creates the widgets and
    // the second only sets their texts, so the second relies on pointers that are already filled.
    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);
};

} // namespace Ui

#endif // CAVITYTABS_SCANLOCK_H
