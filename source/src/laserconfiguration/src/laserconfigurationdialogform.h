#ifndef LASERCONFIGURATION_LASERCONFIGURATIONDIALOGFORM_H
#define LASERCONFIGURATION_LASERCONFIGURATIONDIALOGFORM_H

class MelixCheckBox;
class MelixDoubleSpinBox;
class QDialog;
class QDialogButtonBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QSpacerItem;
class QVBoxLayout;
class QWidget;

namespace Ui {

// The laser head configuration form: the header, then one section per stage
// of the head (master, amplifier, fiber amplifier, SHG crystal and cavity,
// FHG crystal and cavity), each a container with a form layout, separated by
// 10-pixel spacers, and a button box without buttons below. Parameter names
// are relative to the laser head.
class LaserConfigurationDialog
{
public:
    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QVBoxLayout *_MainLayout = nullptr;
    QSpacerItem *horizontalSpacer = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    QLabel *labelHeader = nullptr;

    // Master: "CC - Master", then "TC - Master".
    QWidget *_MasterConfigWidget = nullptr;
    QFormLayout *masterFormLayout = nullptr;
    QLabel *dl_cc_title_label = nullptr;
    QLabel *dl_current_clip_label = nullptr;
    QWidget *dl_current_clip_container = nullptr;
    MelixDoubleSpinBox *dl_current_clip_spinbox = nullptr;
    MelixDoubleSpinBox *dl_current_clip_tuning_spinbox = nullptr;
    QLabel *dl_use_current_clip_tuning_label = nullptr;
    MelixCheckBox *dl_use_current_clip_tuning_checkbox = nullptr;
    QLabel *dl_current_set_label = nullptr;
    MelixDoubleSpinBox *dl_current_set_spinbox = nullptr;
    QLabel *dl_voltage_clip_label = nullptr;
    MelixDoubleSpinBox *dl_voltage_clip_spinbox = nullptr;
    QLabel *dl_polarity_label = nullptr;
    MelixCheckBox *dl_positive_polarity_checkbox = nullptr;
    QSpacerItem *dl_tc_spacer = nullptr;
    QLabel *dl_tc_title_label = nullptr;
    QLabel *dl_temp_set_label = nullptr;
    MelixDoubleSpinBox *dl_temp_set_spinbox = nullptr;

    // Amplifier: "CC - Amplifier", then "TC - Amplifier".
    QWidget *_AmplifierConfigWidget = nullptr;
    QFormLayout *amplifierFormLayout = nullptr;
    QLabel *amp_cc_title_label = nullptr;
    QLabel *amp_current_clip_label = nullptr;
    QWidget *amp_current_clip_container = nullptr;
    MelixDoubleSpinBox *amp_current_clip_spinbox = nullptr;
    MelixDoubleSpinBox *amp_current_clip_tuning_spinbox = nullptr;
    QLabel *amp_use_current_clip_tuning_label = nullptr;
    MelixCheckBox *amp_use_current_clip_tuning_checkbox = nullptr;
    QLabel *amp_current_set_label = nullptr;
    MelixDoubleSpinBox *amp_current_set_spinbox = nullptr;
    QLabel *amp_voltage_clip_label = nullptr;
    MelixDoubleSpinBox *amp_voltage_clip_spinbox = nullptr;
    QSpacerItem *amp_tc_spacer = nullptr;
    QLabel *amp_tc_title_label = nullptr;
    QLabel *amp_temp_set_label = nullptr;
    MelixDoubleSpinBox *amp_temp_set_spinbox = nullptr;

    // Fiber amplifier: "CC - Fiber Amplifier".
    QWidget *_FiberAmplifierConfigWidget = nullptr;
    QFormLayout *fiberAmplifierFormLayout = nullptr;
    QLabel *fa_cc_title_label = nullptr;
    QLabel *fa_current_clip_label = nullptr;
    MelixDoubleSpinBox *fa_current_clip_spinbox = nullptr;
    QLabel *fa_current_set_label = nullptr;
    MelixDoubleSpinBox *fa_current_set_spinbox = nullptr;

    // "TC - SHG Crystal", "TC - SHG Cavity", "TC - FHG Crystal", "TC - FHG Cavity".
    QWidget *_ShgConfigWidget = nullptr;
    QFormLayout *shgFormLayout = nullptr;
    QLabel *shg_tc_title_label = nullptr;
    QLabel *shg_temp_set_label = nullptr;
    MelixDoubleSpinBox *shg_temp_set_spinbox = nullptr;

    QWidget *_ShgCavityConfigWidget = nullptr;
    QFormLayout *shgCavityFormLayout = nullptr;
    QLabel *shg_cavity_tc_title_label = nullptr;
    QLabel *shg_cavity_temp_set_label = nullptr;
    MelixDoubleSpinBox *shg_cavity_temp_set_spinbox = nullptr;

    QWidget *_FhgConfigWidget = nullptr;
    QFormLayout *fhgFormLayout = nullptr;
    QLabel *fhg_tc_title_label = nullptr;
    QLabel *fhg_temp_set_label = nullptr;
    MelixDoubleSpinBox *fhg_temp_set_spinbox = nullptr;

    QWidget *_FhgCavityConfigWidget = nullptr;
    QFormLayout *fhgCavityFormLayout = nullptr;
    QLabel *fhg_cavity_tc_title_label = nullptr;
    QLabel *fhg_cavity_temp_set_label = nullptr;
    MelixDoubleSpinBox *fhg_cavity_temp_set_spinbox = nullptr;

    // The spacers between the groups of _MainLayout, and the last one, which
    // takes the remaining height.
    QSpacerItem *spacerAfterMaster = nullptr;
    QSpacerItem *spacerAfterFiberAmplifier = nullptr;
    QSpacerItem *spacerAfterShg = nullptr;
    QSpacerItem *spacerAfterShgCavity = nullptr;
    QSpacerItem *spacerAfterFhg = nullptr;
    QSpacerItem *verticalSpacerEnd = nullptr;

    void setupUi(QDialog *dialog);
};

} // namespace Ui

#endif // LASERCONFIGURATION_LASERCONFIGURATIONDIALOGFORM_H
