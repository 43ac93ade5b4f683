#ifndef CAVITYTABS_FHG_H
#define CAVITYTABS_FHG_H

#include "cavitylockform.h"

namespace Ui {

// The FHG cavity tab's form.
class Fhg : public CavityLockForm
{
public:
    void setupUi(QWidget *form) { setupStage(form, {"Fhg", "fhg", false, false, QSize()}); }
};

} // namespace Ui

#endif // CAVITYTABS_FHG_H
