#ifndef PFD_PFDGROUPBOXFORM_H
#define PFD_PFDGROUPBOXFORM_H

class MelixBistateLED;
class MelixCheckBox;
class MelixComboBox;
class MelixDoubleSpinBox;
class MelixLedToggleButton;
class MelixSpinBox;
class MelixTransparentWidget;
class QGroupBox;

namespace Ui {

// The PFD board panel's form: input configuration, the LF (or LF-TF) path,
// the HF path and the frequency plan. Each row of the three inner boxes sits
// in its own container, which the panel shows and hides as a whole. Every
// device name is relative; the panel puts the board's path in front.
class PfdGroupBox
{
public:
    QGroupBox *_InputGroupBox = nullptr;
    MelixComboBox *pfd_rf_path = nullptr;
    MelixComboBox *pfd_reference_path = nullptr;
    MelixComboBox *melix_combobox_5 = nullptr;
    MelixBistateLED *melix_bistate_led = nullptr;

    QGroupBox *_LFGroupBox = nullptr;
    MelixTransparentWidget *pfd_automatic_gain_entry = nullptr;
    MelixLedToggleButton *pfd_automatic_gain = nullptr;
    MelixTransparentWidget *pfd_manual_gain_entry = nullptr;
    MelixDoubleSpinBox *pfd_manual_gain = nullptr;
    MelixTransparentWidget *pfd_rf_level_entry = nullptr;
    MelixDoubleSpinBox *pfd_rf_level = nullptr;
    MelixTransparentWidget *pfd_rf_divider_entry = nullptr;
    MelixSpinBox *pfd_rf_divider = nullptr;
    MelixTransparentWidget *pfd_ref_divider_entry = nullptr;
    MelixSpinBox *pfd_ref_divider = nullptr;

    QGroupBox *_HFGroupBox = nullptr;
    MelixTransparentWidget *pfd_frequency_divider_entry = nullptr;
    MelixCheckBox *pfd_frequency_divider = nullptr;
    MelixTransparentWidget *pfd_rf_divider_entry_2 = nullptr;
    MelixSpinBox *pfd_rf_divider_2 = nullptr;
    MelixTransparentWidget *pfd_ref_divider_entry_2 = nullptr;
    MelixSpinBox *pfd_ref_divider_2 = nullptr;

    QGroupBox *_FPGroupBox = nullptr;
    MelixTransparentWidget *pfd_mode_entry = nullptr;
    MelixComboBox *pfd_mode = nullptr;
    MelixTransparentWidget *pfd_center_frequency_entry1 = nullptr;
    MelixDoubleSpinBox *pfd_center_frequency1 = nullptr;
    MelixTransparentWidget *pfd_scan_frequency_entry = nullptr;
    MelixSpinBox *pfd_scan_frequency = nullptr;
    MelixTransparentWidget *pfd_frequency_slope_entry = nullptr;
    MelixDoubleSpinBox *pfd_frequency_slope = nullptr;
    MelixTransparentWidget *pfd_frequency_amplitude_entry = nullptr;
    MelixDoubleSpinBox *pfd_frequency_amplitude = nullptr;
    MelixTransparentWidget *pfd_frequency1_entry = nullptr;
    MelixDoubleSpinBox *pfd_frequency1 = nullptr;
    MelixTransparentWidget *pfd_frequency2_entry = nullptr;
    MelixDoubleSpinBox *pfd_frequency2 = nullptr;
    MelixTransparentWidget *pfd_frequency3_entry = nullptr;
    MelixDoubleSpinBox *pfd_frequency3 = nullptr;
    MelixTransparentWidget *pfd_frequency4_entry = nullptr;
    MelixDoubleSpinBox *pfd_frequency4 = nullptr;
    MelixTransparentWidget *pfd_feed_forward_offset_entry = nullptr;
    MelixDoubleSpinBox *pfd_feed_forward_offset = nullptr;
    MelixTransparentWidget *pfd_feed_forward_factor_entry = nullptr;
    MelixDoubleSpinBox *pfd_feed_forward_factor = nullptr;

    void setupUi(QGroupBox *box);
};

} // namespace Ui

#endif // PFD_PFDGROUPBOXFORM_H
