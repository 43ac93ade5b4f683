#ifndef LASERTAB_MASTERCC_H
#define LASERTAB_MASTERCC_H

class MelixBoxLabel;
class MelixCheckBox;
class MelixComboBox;
class MelixDoubleSpinBox;
class MelixLedToggleButton;
class MelixTransparentWidget;
class PushLabel;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace Ui {

// The master laser's current control: enable, set and actual current, the
// clip row (clip, tuning clip), and the extender with the tuning-clip switch,
// the feed forward between piezo and current, and the analog remote control.
// Names are relative to the laser head.
class MasterCc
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
    MelixDoubleSpinBox *master_current_clip = nullptr;
    MelixBoxLabel *master_current_clip_tuning = nullptr;
    PushLabel *_ExtenderPushLabel = nullptr;
    MelixTransparentWidget *_ExtenderWidget = nullptr;

    MelixTransparentWidget *_AdditionalCurrentControlsWidget = nullptr;
    QLabel *useTuningLabel = nullptr;
    MelixCheckBox *use_current_tuning_master = nullptr;

    MelixTransparentWidget *_FeedForwardControlsWidget = nullptr;
    QLabel *feedForwardLabel = nullptr;
    MelixLedToggleButton *_PcFeedForwardEnabledButton = nullptr;
    MelixLedToggleButton *_CcFeedForwardEnabledButton = nullptr;
    QLabel *_FeedForwardSelectorLabel = nullptr;
    MelixTransparentWidget *_FeedForwardSelectorLayout = nullptr;
    QComboBox *_FeedForwardSelector = nullptr;
    QLabel *feedForwardFactorLabel = nullptr;
    MelixDoubleSpinBox *_PcFeedForwardFactorDoubleSpinBox = nullptr;
    MelixDoubleSpinBox *_CcFeedForwardFactorDoubleSpinBox = nullptr;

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

#endif // LASERTAB_MASTERCC_H
