#ifndef LASERTAB_AMPCC_H
#define LASERTAB_AMPCC_H

class MelixBoxLabel;
class MelixCheckBox;
class MelixComboBox;
class MelixDoubleSpinBox;
class MelixLedToggleButton;
class MelixTransparentWidget;
class PushLabel;
class QFormLayout;
class QGroupBox;
class QLabel;
class QVBoxLayout;

namespace Ui {

// The amplifier's current control: enable, set and actual current, the clip
// row (clip, tuning clip, free-run clip stacked), and the extender with the
// tuning-clip switch, the feed forward and the analog remote control. Names
// are relative to the laser head.
class AmpCc
{
public:
    QFormLayout *formLayout = nullptr;
    MelixLedToggleButton *enableButton = nullptr;
    QLabel *setCurrentLabel = nullptr;
    MelixDoubleSpinBox *setCurrentSpinBox = nullptr;
    QLabel *actualCurrentLabel = nullptr;
    MelixBoxLabel *actualCurrentValue = nullptr;
    QLabel *current_clip_label = nullptr;
    QVBoxLayout *clipLayout = nullptr;
    MelixDoubleSpinBox *ta_current_clip = nullptr;
    MelixBoxLabel *ta_current_clip_tuning = nullptr;
    MelixBoxLabel *ta_current_clip_free_run = nullptr;
    PushLabel *_ExtenderPushLabel = nullptr;
    MelixTransparentWidget *_ExtenderWidget = nullptr;
    MelixTransparentWidget *transparent_widget = nullptr;
    QLabel *useTuningLabel = nullptr;
    MelixCheckBox *ta_use_current_clip_tuning = nullptr;
    MelixTransparentWidget *transparent_widget_2 = nullptr;
    QLabel *feedForwardLabel = nullptr;
    MelixLedToggleButton *feedForwardButton = nullptr;
    QLabel *feedForwardFactorLabel = nullptr;
    MelixDoubleSpinBox *_FeedForwardFactorDoubleSpinBox = nullptr;
    MelixTransparentWidget *_AnalogRemoteControlsWidget = nullptr;
    QLabel *arcLabel = nullptr;
    MelixLedToggleButton *arcEnableButton = nullptr;
    QLabel *arcSignalInputLabel = nullptr;
    MelixComboBox *_ArcSignalInputComboBox = nullptr;
    QLabel *arcFactorLabel = nullptr;
    MelixDoubleSpinBox *arcFactorSpinBox = nullptr;

    void setupUi(QGroupBox *box);
    void retranslateUi(QGroupBox *box);
};

} // namespace Ui

#endif // LASERTAB_AMPCC_H
