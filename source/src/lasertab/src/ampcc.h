#ifndef LASERTAB_AMPCC_H
#define LASERTAB_AMPCC_H

#include "currentcontrol.h"

class MelixBoxLabel;
class MelixCheckBox;
class MelixDoubleSpinBox;
class MelixLedToggleButton;
class MelixTransparentWidget;
class QGroupBox;

namespace Ui {

// The amplifier's current control: enable, set and actual current, the clip
// row (clip, tuning clip, free-run clip stacked), and the extender with the
// tuning-clip switch, the feed forward and the analog remote control. Names
// are relative to the laser head.
class AmpCc : public CurrentControl
{
public:
    MelixDoubleSpinBox *ta_current_clip = nullptr;
    MelixBoxLabel *ta_current_clip_tuning = nullptr;
    MelixBoxLabel *ta_current_clip_free_run = nullptr;
    MelixTransparentWidget *transparent_widget = nullptr;
    MelixCheckBox *ta_use_current_clip_tuning = nullptr;
    MelixTransparentWidget *transparent_widget_2 = nullptr;
    MelixLedToggleButton *feedForwardButton = nullptr;
    MelixDoubleSpinBox *_FeedForwardFactorDoubleSpinBox = nullptr;

    void setupUi(QGroupBox *box);
    void retranslateUi(QGroupBox *box);
};

} // namespace Ui

#endif // LASERTAB_AMPCC_H
