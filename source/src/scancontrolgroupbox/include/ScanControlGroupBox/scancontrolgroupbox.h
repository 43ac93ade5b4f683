#ifndef SCANCONTROLGROUPBOX_SCANCONTROLGROUPBOX_H
#define SCANCONTROLGROUPBOX_SCANCONTROLGROUPBOX_H

#include <DeviceControlBuilder/channelentry.h>
#include <DeviceControlBuilder/scanshapeentry.h>

#include <QGroupBox>
#include <QList>

class LaserModel;

// The scan control panel of a laser head: title "SC - Master", tool tip
// "Master Scan Control", style-sheet role "GroupBoxNoTopPadding". The caller
// may replace the title and set the width. This version is the empty panel:
// it shows no controls yet and binds nothing.
class ScanControlGroupBox : public QGroupBox
{
    Q_OBJECT
public:
    ScanControlGroupBox(const LaserModel &laser, const QList<ChannelEntry> &outputChannels,
                        const QList<ScanShapeEntry> &scanShapes, QWidget *parent = nullptr);
};

#endif // SCANCONTROLGROUPBOX_SCANCONTROLGROUPBOX_H
