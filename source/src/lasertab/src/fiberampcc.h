#ifndef LASERTAB_FIBERAMPCC_H
#define LASERTAB_FIBERAMPCC_H

class MelixBoxLabel;
class MelixDoubleSpinBox;
class MelixLedToggleButton;
class MelixTransparentWidget;
class PushLabel;
class QFormLayout;
class QGroupBox;
class QLabel;

namespace Ui {

// The fiber amplifier's current control with the feed forward in the
// extender. Its fields follow the system locale. Names are relative to the
// laser head.
class FiberAmpCC
{
public:
    QFormLayout *formLayout = nullptr;
    MelixLedToggleButton *enableButton = nullptr;
    QLabel *setCurrentLabel = nullptr;
    MelixDoubleSpinBox *setCurrentSpinBox = nullptr;
    QLabel *actualCurrentLabel = nullptr;
    MelixBoxLabel *actualCurrentValue = nullptr;
    QLabel *maximumCurrentLabel = nullptr;
    MelixDoubleSpinBox *maximumCurrentSpinBox = nullptr;
    PushLabel *_ExtenderPushLabel = nullptr;
    MelixTransparentWidget *_ExtenderWidget = nullptr;
    QLabel *feedForwardLabel = nullptr;
    MelixLedToggleButton *feedForwardButton = nullptr;
    QLabel *feedForwardFactorLabel = nullptr;
    MelixDoubleSpinBox *feedForwardFactorSpinBox = nullptr;

    void setupUi(QGroupBox *box);
    void retranslateUi(QGroupBox *box);
};

} // namespace Ui

#endif // LASERTAB_FIBERAMPCC_H
