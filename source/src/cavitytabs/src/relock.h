/*
 * Holds the pointers to the widgets of the relock form, which setupUi fills and the tab builder
 * then uses to add list entries and styles.
 */
#ifndef CAVITYTABS_RELOCK_H
#define CAVITYTABS_RELOCK_H

// Forward declarations are enough here, since the class holds nothing but pointers; code that uses
// the widgets includes their headers.
class MelixCheckBox;
class MelixComboBox;
class MelixDoubleSpinBox;
class MelixLedToggleButton;
class QFormLayout;
class QGroupBox;
class QLabel;
class QWidget;

namespace Ui {

// The relock tab's form: the lock detection window and the automatic relock.
// Every device name is relative to the laser head.
class ReLock
{
public:
    // Null until setupUi has run, like the pointers below. The widgets belong to their Qt parents,
    // so destroying this object does not delete them.
    QGroupBox *groupBoxWindow = nullptr;
    QFormLayout *windowLayout = nullptr;
    MelixLedToggleButton *melix_led_toggle_button_4 = nullptr;
    QLabel *inputSignalLabel = nullptr;
    MelixComboBox *melixComboBoxReLockWindowInputChannel = nullptr;
    QLabel *levelHighLabel = nullptr;
    MelixDoubleSpinBox *melix_double_spinbox_3 = nullptr;
    QLabel *levelLowLabel = nullptr;
    MelixDoubleSpinBox *melix_double_spinbox_4 = nullptr;
    QLabel *hysteresisLabel = nullptr;
    MelixDoubleSpinBox *melix_double_spinbox_5 = nullptr;
    QLabel *delayLabel = nullptr;
    MelixDoubleSpinBox *melix_double_spinbox_8 = nullptr;
    QLabel *outOfLockActionLabel = nullptr;
    MelixCheckBox *melix_checkbox_4 = nullptr;

    QGroupBox *groupBoxReLock = nullptr;
    QFormLayout *reLockLayout = nullptr;
    MelixLedToggleButton *melix_led_toggle_button = nullptr;
    QLabel *amplitudeLabel = nullptr;
    MelixDoubleSpinBox *melixComboBoxReLockAmplitude = nullptr;
    QLabel *frequencyLabel = nullptr;
    MelixDoubleSpinBox *melixComboBoxReLockFrequency = nullptr;
    QLabel *outputChannelLabel = nullptr;
    MelixComboBox *melixComboBoxReLockOutputChannel = nullptr;

    void setupUi(QWidget *form);
    // Needs setupUi first; it can be called again to renew the texts after a language change.
    void retranslateUi(QWidget *form);
};

} // namespace Ui

#endif // CAVITYTABS_RELOCK_H
