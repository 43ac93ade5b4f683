#ifndef WIDESCANGROUPBOX_WIDESCANGROUPBOX_H
#define WIDESCANGROUPBOX_WIDESCANGROUPBOX_H

#include <DeviceControlBuilder/channelentry.h>

#include <QGroupBox>
#include <QList>

class LaserModel;

// The wide-scan panel of a laser head (the head's wide-scan subtree). This
// version is the empty panel: it shows no controls yet and binds nothing.
class WideScanGroupBox : public QGroupBox
{
    Q_OBJECT
public:
    WideScanGroupBox(const LaserModel &laser, const QList<ChannelEntry> &channels,
                     QWidget *parent = nullptr);
};

#endif // WIDESCANGROUPBOX_WIDESCANGROUPBOX_H
