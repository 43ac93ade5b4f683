#include "ScanControlGroupBox/scancontrolgroupbox.h"

#include <DeviceControlBuilder/lasermodel.h>
#include <MelixMain/stylesheet.h>

ScanControlGroupBox::ScanControlGroupBox(const LaserModel &laser,
                                         const QList<ChannelEntry> &outputChannels,
                                         const QList<ScanShapeEntry> &scanShapes, QWidget *parent)
    : QGroupBox(parent)
{
    Q_UNUSED(laser)
    Q_UNUSED(outputChannels)
    Q_UNUSED(scanShapes)
    setTitle(tr("SC - Master"));
    setToolTip(tr("Master Scan Control"));
    melix::setStyleSheetRole(this, melix::StyleSheetRole::GroupBoxNoTopPadding);
}
