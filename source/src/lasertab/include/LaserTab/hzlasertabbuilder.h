#ifndef LASERTAB_HZLASERTABBUILDER_H
#define LASERTAB_HZLASERTABBUILDER_H

#include <DeviceControlBuilder/tabbuilderbase.h>

namespace Ui {
class HzLaser;
} // namespace Ui

// The "TZR" page of a narrow-linewidth laser head: the high-finesse cavity's
// two temperature channels (bound below the head's prefix) and, when the
// controller has a PFD module, the cavity bridge of PFD module 1 (always
// "pfd1:cavity-bridge"). The frequency-ramp list box mirrors the bridge's
// external trigger: the controller's value sets it; a choice of the user is
// written only when it differs from the cached value, and a refused write
// returns the list box to the cached value. A value from the controller is
// never written back, however old it is: the cache may already hold a newer
// one when it is shown. The list box is disabled while the ramp runs.
class HzLaserTabBuilder : public TabBuilderBase
{
    Q_OBJECT
public:
    HzLaserTabBuilder(int laserNumber, bool showBridge, QWidget *parent = nullptr);
    ~HzLaserTabBuilder() override;

private:
    // Shows the ramp box of the mode: trigger or automatic.
    void showRampMode(bool trigger);

    Ui::HzLaser *m_form;
    // Set while the list box shows a value of the controller.
    bool m_showingDeviceValue = false;
};

#endif // LASERTAB_HZLASERTABBUILDER_H
