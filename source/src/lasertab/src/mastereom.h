#ifndef LASERTAB_MASTEREOM_H
#define LASERTAB_MASTEREOM_H

#include "arcrows.h"

class MelixBoxLabel;
class MelixDoubleSpinBox;
class MelixLedToggleButton;
class MelixTransparentWidget;
class PushLabel;
class QFormLayout;
class QGroupBox;
class QLabel;

namespace Ui {

// The master laser's electro-optic modulator voltage control with analog
// remote control in the extender. Names are relative to the laser head.
class MasterEom : public ArcRows
{
public:
    QFormLayout *formLayout = nullptr;
    MelixLedToggleButton *enableButton = nullptr;
    QLabel *setVoltageLabel = nullptr;
    MelixDoubleSpinBox *setVoltageSpinBox = nullptr;
    QLabel *actualVoltageLabel = nullptr;
    MelixBoxLabel *actualVoltageValue = nullptr;
    PushLabel *_EomControlExtenderPushLabel = nullptr;
    MelixTransparentWidget *_EomControlExtenderWidget = nullptr;

    void setupUi(QGroupBox *box);
    void retranslateUi(QGroupBox *box);
};

} // namespace Ui

#endif // LASERTAB_MASTEREOM_H
