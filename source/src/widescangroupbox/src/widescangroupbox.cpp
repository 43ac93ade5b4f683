#include "WideScanGroupBox/widescangroupbox.h"

#include <DeviceControlBuilder/lasermodel.h>

WideScanGroupBox::WideScanGroupBox(const LaserModel &laser, const QList<ChannelEntry> &channels,
                                   QWidget *parent)
    : QGroupBox(parent)
{
    Q_UNUSED(laser)
    Q_UNUSED(channels)
}
