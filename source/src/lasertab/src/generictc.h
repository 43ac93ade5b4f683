#ifndef LASERTAB_GENERICTC_H
#define LASERTAB_GENERICTC_H

#include "temperaturerows.h"

class QGroupBox;

namespace Ui {

// Temperature control without remote control (UV, OPO and amplifier
// stages). Names are relative to the temperature controller's own path.
class GenericTc : public TemperatureRows
{
public:
    void setupUi(QGroupBox *box);
    void retranslateUi(QGroupBox *box);
};

} // namespace Ui

#endif // LASERTAB_GENERICTC_H
