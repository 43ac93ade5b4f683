#ifndef PDH_PDHCHANNELFORM_H
#define PDH_PDHCHANNELFORM_H

class MelixComboBox;
class MelixCommandButton;
class MelixDoubleSpinBox;
class MelixLedToggleButton;
class MelixTransparentWidget;
class PushLabel;
class QGroupBox;
class QLabel;
class QWidget;

namespace Ui {

// The form of one PDH channel: modulation always shown, the rest of the
// channel behind the push label, and the linked-laser section. Every device
// name is relative; the channel box puts the channel's or the laser head's
// path in front.
class PdhChannel
{
public:
    MelixTransparentWidget *main_content = nullptr;
    MelixLedToggleButton *modulationEnableButton = nullptr;
    MelixComboBox *frequencyComboBox = nullptr;
    MelixDoubleSpinBox *amplitudeSpinBox = nullptr;

    PushLabel *_ChannelExtenderPushLabel = nullptr;
    MelixTransparentWidget *_ChannelExtenderWidget = nullptr;
    MelixComboBox *inputLevelComboBox = nullptr;
    MelixTransparentWidget *lock_level_entry = nullptr;
    QLabel *lockLevelLabel = nullptr;
    MelixDoubleSpinBox *lockLevelSpinBox = nullptr;
    MelixDoubleSpinBox *phaseSpinBox = nullptr;
    MelixTransparentWidget *_dozuZODtransparentWidget = nullptr;
    MelixCommandButton *dozuZodButton = nullptr;
    MelixLedToggleButton *loOutputButton = nullptr;
    MelixDoubleSpinBox *loAmplitudeSpinBox = nullptr;

    QGroupBox *groupBoxLinkedLaser = nullptr;
    QWidget *color_ribbon = nullptr;
    MelixDoubleSpinBox *ccSetCurrentSpinBox = nullptr;
    MelixDoubleSpinBox *scanAmplitudeSpinBox = nullptr;
    MelixDoubleSpinBox *scanOffsetSpinBox = nullptr;
    MelixLedToggleButton *scanEnableButton = nullptr;

    void setupUi(QGroupBox *box);
};

} // namespace Ui

#endif // PDH_PDHCHANNELFORM_H
