#include "Smc/smcgroupbox.h"

#include <DeviceControlBuilder/lasermodel.h>
#include <MelixMain/stylesheet.h>

SmcGroupBox::SmcGroupBox(const LaserModel &laser, QWidget *parent)
    : QGroupBox(parent)
{
    Q_UNUSED(laser)
    melix::setStyleSheetRole(this, melix::StyleSheetRole::GroupBoxNoTopPadding);
}
