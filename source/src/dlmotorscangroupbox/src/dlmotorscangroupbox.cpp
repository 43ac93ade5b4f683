#include "DlMotorScanGroupBox/dlmotorscangroupbox.h"

#include <DeviceControlBuilder/lasermodel.h>

DlMotorScanGroupBox::DlMotorScanGroupBox(const LaserModel &laser, QWidget *parent)
    : QGroupBox(parent)
{
    Q_UNUSED(laser)
}
