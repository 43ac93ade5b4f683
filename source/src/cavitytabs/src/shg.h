#ifndef CAVITYTABS_SHG_H
#define CAVITYTABS_SHG_H

#include "cavitylockform.h"

namespace Ui {

// The SHG cavity tab's form: the FHG tab's groups plus the cavity temperature
// controller and the analog P gain.
class Shg : public CavityLockForm
{
public:
    void setupUi(QWidget *form) { setupStage(form, {"Shg", "shg", true, true, QSize(892, 993)}); }
};

} // namespace Ui

#endif // CAVITYTABS_SHG_H
