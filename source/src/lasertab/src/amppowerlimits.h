#ifndef LASERTAB_AMPPOWERLIMITS_H
#define LASERTAB_AMPPOWERLIMITS_H

class MelixBoxLabel;
class MelixDoubleSpinBox;
class MelixTransparentWidget;
class PushLabel;
class QFormLayout;
class QGroupBox;
class QLabel;

namespace Ui {

// The amplifier's seed and output power with their limits in the extender.
// Names are relative to the laser head.
class AmpPowerLimits
{
public:
    QFormLayout *formLayout = nullptr;
    QLabel *seedPowerLabel = nullptr;
    MelixBoxLabel *seedPowerValue = nullptr;
    QLabel *_AmpActualOutputPowerLabel = nullptr;
    MelixBoxLabel *outputPowerValue = nullptr;
    PushLabel *_ExtenderPushLabel = nullptr;
    MelixTransparentWidget *_ExtenderWidget = nullptr;
    QLabel *minSeedPowerLabel = nullptr;
    MelixDoubleSpinBox *minSeedPowerSpinBox = nullptr;
    QLabel *maxSeedPowerLabel = nullptr;
    MelixDoubleSpinBox *maxSeedPowerSpinBox = nullptr;
    QLabel *_AmpMinOutputPowerLabel = nullptr;
    MelixDoubleSpinBox *minOutputPowerSpinBox = nullptr;
    QLabel *_AmpMaxOutputPowerLabel = nullptr;
    MelixDoubleSpinBox *maxOutputPowerSpinBox = nullptr;

    void setupUi(QGroupBox *box);
    void retranslateUi(QGroupBox *box);
};

} // namespace Ui

#endif // LASERTAB_AMPPOWERLIMITS_H
