/*
 * Holds plain pointers to the widgets and layouts of the tab, which start null and are filled when
 * setupUi runs on the carrying widget. The class has no destructor, so destroying it deletes no
 * widget. The builder that owns it deletes the groups and rows a laser head lacks and resets the
 * matching members to null. Which members survive therefore depends on the laser model, and code
 * that runs after the pruning has to test them before use.
 */
#ifndef CAVITYTABS_OPTIMIZATIONSTABILIZATION_H
#define CAVITYTABS_OPTIMIZATIONSTABILIZATION_H

#include <QList>
#include <QPair>

// Forward declarations are enough here because the class stores only pointers; a source file that
// calls methods on these types must include their headers.
class MelixBoxLabel;
class MelixCheckBox;
class MelixComboBox;
class MelixCommandButton;
class MelixDoubleSpinBox;
class MelixGroupBox;
class MelixLabel;
class MelixLedToggleButton;
class MelixSpinBox;
class MelixTransparentWidget;
class PushLabel;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace Ui {

// The optimisation and stabilisation tab's form: six group boxes in one
// column, every device name relative to the laser head (the tab removes what
// the head lacks, fills the head-dependent names and prefixes the rest).
class OptimizationStabilization
{
public:
    // The builder takes an unwanted group box out of this layout before deleting it.
    QVBoxLayout *_MainVerticalLayout = nullptr;

    // Amplifier-module power optimisation (names set by the tab).
    QGroupBox *_QOR_PowerOptimizationGroupBox = nullptr;
    QGridLayout *gridLayout_21 = nullptr;
    MelixCommandButton *_QOR_ProbePowerOptimizationCommandButton = nullptr;
    // The value label sits inside this row layout, so removing the row deletes both, and both
    // members must be nulled together.
    QHBoxLayout *_QOR_ProbePowerOptimizationHorizontalLayout = nullptr;
    MelixBoxLabel *_QOR_ProbePowerOptimizationBoxLabel = nullptr;
    MelixCommandButton *_QOR_AmpPowerOptimizationCommandButton = nullptr;
    QHBoxLayout *_QOR_AmpPowerOptimizationHorizontalLayout = nullptr;
    MelixBoxLabel *_QOR_AmpPowerOptimizationBoxLabel = nullptr;
    MelixCommandButton *_QOR_FiberPowerOptimizationCommandButton = nullptr;
    // Kept only when the amplifier and the fiber stage are both present.
    MelixCheckBox *_QOR_AdvancedOptimizationCheckBox = nullptr;
    QHBoxLayout *_QOR_FiberPowerOptimizationHorizontalLayout = nullptr;
    MelixBoxLabel *_QOR_FiberPowerOptimizationBoxLabel = nullptr;
    // Kept only when at least two of the three stages are present.
    MelixCommandButton *_QOR_OptimizeAllCommandButton = nullptr;
    // Also receives the status LED, which the builder creates itself.
    QHBoxLayout *_QOR_StatusHorizontalLayout = nullptr;
    MelixLabel *_QOR_StatusLabel = nullptr;
    QProgressBar *_QOR_PowerOptimizationProgressBar = nullptr;
    QPushButton *_QOR_AbortOptimizationPushButton = nullptr;

    // Optimisation of the nonlinear stages.
    QGroupBox *_PowerOptimizationGroupBox = nullptr;
    QGridLayout *gridLayout_20 = nullptr;
    MelixCommandButton *_TaPowerOptimizationCommandButton = nullptr;
    QHBoxLayout *_TaPowerOptimizationHorizontalLayout = nullptr;
    MelixBoxLabel *_TaPowerOptimizationBoxLabel = nullptr;
    MelixCommandButton *_ShgPowerOptimizationCommandButton = nullptr;
    // Goes with the amplifier row, and is also removed by buildStabilization for SHG heads with a
    // fiber amplifier.
    MelixCheckBox *_ShgAdvancedOptimizationCheckBox = nullptr;
    MelixBoxLabel *melix_box_label_2 = nullptr;
    MelixCommandButton *_FhgPowerOptimizationCommandButton = nullptr;
    QHBoxLayout *_FhgPowerOptimizationHorizontalLayout = nullptr;
    MelixBoxLabel *_FhgPowerOptimizationBoxLabel = nullptr;
    MelixCommandButton *_FiberPowerOptimizationCommandButton = nullptr;
    QHBoxLayout *_FiberPowerOptimizationHBoxLayout = nullptr;
    MelixBoxLabel *_FiberPowerOptimizationBoxLabel = nullptr;
    // Removed only when the amplifier, FHG and fiber rows are all absent.
    MelixCommandButton *_OptimizeAllCommandButton = nullptr;
    QHBoxLayout *_StatusHorizontalLayout = nullptr;
    MelixLabel *melixLabel_tabcoup_StatusString_2 = nullptr;
    QProgressBar *_PowerOptimizationProgressBar = nullptr;
    QPushButton *_AbortOptimizationPushButton = nullptr;

    // Power stabilisation.
    MelixGroupBox *_PowerStabilizationGroupBox = nullptr;
    MelixLedToggleButton *_PowerStabilizationEnableButton = nullptr;
    MelixComboBox *_PowerStabilizationInputSignalComboBox = nullptr;
    // Once an input value has arrived, visible only while that value is 55, the external power.
    MelixTransparentWidget *_PowerStabilizationExtPwrControlsWidget = nullptr;
    MelixComboBox *_PowerStabilizationExtPwrChannelComboBox = nullptr;
    MelixComboBox *_PowerStabilizationOutputSignalComboBox = nullptr;
    PushLabel *_PowerStabilizationPidExtenderPushLabel = nullptr;
    MelixTransparentWidget *_PowerStabilizationPidExtenderWidget = nullptr;
    QWidget *_PowerStabilizationGainsWidget = nullptr;
    MelixDoubleSpinBox *melixDoubleSpinboxPid1Gain = nullptr;
    MelixDoubleSpinBox *melixDoubleSpinboxPid1GainP = nullptr;
    MelixDoubleSpinBox *melixDoubleSpinboxPid1GainI = nullptr;
    MelixDoubleSpinBox *melixDoubleSpinboxPid1GainD = nullptr;
    // Hidden, not deleted, without the Wyn option, so the pointer stays valid.
    QWidget *_WynFeedForwardControlsWidget = nullptr;
    QGroupBox *_LockDetectionGroupBox = nullptr;

    // UV power stabilisation.
    MelixGroupBox *_Uv266PowerStabilizationGroupBox = nullptr;
    MelixLedToggleButton *_Uv266PowerStabilizationEnableButton = nullptr;
    PushLabel *_Uv266PowerStabilizationPidExtenderPushLabel = nullptr;
    MelixTransparentWidget *_Uv266PowerStabilizationPidExtenderWidget = nullptr;
    QWidget *_PowerStabilizationGainsWidget_2 = nullptr;

    // Wyn optimisation.
    QGroupBox *_WynOptimizationGroupBox = nullptr;
    QProgressBar *_WynOptimizationProgressBar = nullptr;

    // Shifters.
    QGroupBox *_ShiftersGroupBox = nullptr;

    // Must run before anything else uses the members.
    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);

private:
    // The widgets whose text retranslateUi sets, with their source texts.
    QList<QPair<QWidget *, const char *>> m_texts;
};

} // namespace Ui

#endif // CAVITYTABS_OPTIMIZATIONSTABILIZATION_H
