#ifndef LASERTAB_MASTERCC_H
#define LASERTAB_MASTERCC_H

#include "currentcontrol.h"

class MelixBoxLabel;
class MelixCheckBox;
class MelixDoubleSpinBox;
class MelixLedToggleButton;
class MelixTransparentWidget;
class QComboBox;
class QGroupBox;
class QLabel;

namespace Ui {

// The master laser's current control: enable, set and actual current, the
// clip row (clip, tuning clip), and the extender with the tuning-clip switch,
// the feed forward between piezo and current, and the analog remote control.
// Names are relative to the laser head.
class MasterCc : public CurrentControl
{
public:
    MelixDoubleSpinBox *master_current_clip = nullptr;
    MelixBoxLabel *master_current_clip_tuning = nullptr;

    MelixTransparentWidget *_AdditionalCurrentControlsWidget = nullptr;
    MelixCheckBox *use_current_tuning_master = nullptr;

    MelixTransparentWidget *_FeedForwardControlsWidget = nullptr;
    MelixLedToggleButton *_PcFeedForwardEnabledButton = nullptr;
    MelixLedToggleButton *_CcFeedForwardEnabledButton = nullptr;
    QLabel *_FeedForwardSelectorLabel = nullptr;
    MelixTransparentWidget *_FeedForwardSelectorLayout = nullptr;
    QComboBox *_FeedForwardSelector = nullptr;
    MelixDoubleSpinBox *_PcFeedForwardFactorDoubleSpinBox = nullptr;
    MelixDoubleSpinBox *_CcFeedForwardFactorDoubleSpinBox = nullptr;

    void setupUi(QGroupBox *box);
    void retranslateUi(QGroupBox *box);
};

} // namespace Ui

#endif // LASERTAB_MASTERCC_H
