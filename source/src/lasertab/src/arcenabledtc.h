#ifndef LASERTAB_ARCENABLEDTC_H
#define LASERTAB_ARCENABLEDTC_H

#include "arcrows.h"
#include "extenderrows.h"
#include "temperaturerows.h"

class MelixTransparentWidget;
class QGroupBox;

namespace Ui {

// Temperature control with analog remote control. Names are relative to the
// temperature controller's own path (":temp-set" below "laser1:dl:tc").
class ArcEnabledTc : public TemperatureRows, public ExtenderRows, public ArcRows
{
public:
    MelixTransparentWidget *_AnalogRemoteControlsWidget = nullptr;

    void setupUi(QGroupBox *box);
    void retranslateUi(QGroupBox *box);
};

} // namespace Ui

#endif // LASERTAB_ARCENABLEDTC_H
