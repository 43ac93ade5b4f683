#ifndef SCANCONTROLGROUPBOX_SCANCONTROLGROUPBOXFORM_H
#define SCANCONTROLGROUPBOX_SCANCONTROLGROUPBOXFORM_H

class MelixComboBox;
class MelixDoubleSpinBox;
class MelixLedToggleButton;
class MelixTransparentWidget;
class PushLabel;
class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;

namespace Ui {

// The scan control form: the toggle, amplitude and offset rows, the
// expander and the extension with output, frequency and shape. Names are
// relative to the laser head.
class ScanControlGroupBox
{
public:
    QHBoxLayout *horizontalLayout = nullptr;
    QFormLayout *formLayout = nullptr;
    MelixLedToggleButton *_tLedToggleButton_ScanEnabled = nullptr;
    QLabel *label_ScanAmplitude = nullptr;
    MelixDoubleSpinBox *_tDSpinBox_ScanAmplitude = nullptr;
    QLabel *label_ScanOffset = nullptr;
    MelixDoubleSpinBox *_tDSpinBox_ScanOffset = nullptr;
    PushLabel *_ExtenderPushLabel = nullptr;
    MelixTransparentWidget *widgetScExtender = nullptr;
    QFormLayout *extenderLayout = nullptr;
    QLabel *label_ScanOutput = nullptr;
    MelixComboBox *_tComboBox_ScanOutput = nullptr;
    QLabel *label_ScanFrequency = nullptr;
    MelixDoubleSpinBox *_tDSpinBox_ScanFrequency = nullptr;
    QLabel *label_ScanShape = nullptr;
    MelixComboBox *_tComboBox_ScanShape = nullptr;

    void setupUi(QGroupBox *box);
};

} // namespace Ui

#endif // SCANCONTROLGROUPBOX_SCANCONTROLGROUPBOXFORM_H
