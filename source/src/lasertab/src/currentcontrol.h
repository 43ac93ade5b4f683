#ifndef LASERTAB_CURRENTCONTROL_H
#define LASERTAB_CURRENTCONTROL_H

#include "arcrows.h"
#include "extenderrows.h"

#include <initializer_list>

class MelixBoxLabel;
class MelixDoubleSpinBox;
class MelixLedToggleButton;
class MelixTransparentWidget;
class QFormLayout;
class QGroupBox;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace Ui {

// What the master's and the amplifier's current controls share: the switch,
// the set and the actual current, the clip row, the extender with the
// tuning-clip switch, the feed forward and, last, the analog remote control.
// Names are relative to the laser head; each control's own path ("dl:cc",
// "amp:cc") is given to the setup steps.
class CurrentControl : public ExtenderRows, public ArcRows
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
    QLabel *useTuningLabel = nullptr;
    QLabel *feedForwardLabel = nullptr;
    QLabel *feedForwardFactorLabel = nullptr;
    MelixTransparentWidget *_AnalogRemoteControlsWidget = nullptr;

protected:
    // Rows 0 to 2 and the clip row's label, the values in English (United
    // States) but the actual current only when actualEnUs; the entry fields
    // and the actual current get a fixed width when width > 0.
    void setupCurrentRows(QGroupBox *box, const char *path, bool actualEnUs, int width);
    // The clip row (row 3) with the clip fields stacked, then the extender;
    // returns the extender's stack of sections.
    QVBoxLayout *setupClipRowAndExtender(QGroupBox *box, std::initializer_list<QWidget *> clipFields);
    // A section of the extender: a container with a margin-free form of the
    // given name, appended to the sections.
    QFormLayout *addSection(QVBoxLayout *sections, MelixTransparentWidget *&section, const char *objectName,
                            const char *layoutName);
    // The texts of the shared rows in the form's translation context.
    void retranslateCurrentRows(const char *context);
};

} // namespace Ui

#endif // LASERTAB_CURRENTCONTROL_H
