#ifndef SCANCONTROLGROUPBOX_SCANCONTROLGROUPBOX_H
#define SCANCONTROLGROUPBOX_SCANCONTROLGROUPBOX_H

#include <DeviceControlBuilder/channelentry.h>
#include <DeviceControlBuilder/scanshapeentry.h>

#include <QGroupBox>
#include <QList>

#include <memory>

class LaserModel;

namespace Ui {
class ScanControlGroupBox;
} // namespace Ui

// The scan control panel of a laser head ("SC - Master"): scan on/off,
// amplitude and offset, and behind the expander the scan output, frequency
// and shape. Every name is bound under the head's prefix; amplitude and
// offset show the unit of the selected output. The caller may replace the
// title and set the width; binding happens when the caller integrates its tab.
class ScanControlGroupBox : public QGroupBox
{
    Q_OBJECT
public:
    ScanControlGroupBox(const LaserModel &laser, const QList<ChannelEntry> &outputChannels,
                        const QList<ScanShapeEntry> &scanShapes, QWidget *parent = nullptr);
    ~ScanControlGroupBox() override;

private:
    std::unique_ptr<Ui::ScanControlGroupBox> m_form;
};

#endif // SCANCONTROLGROUPBOX_SCANCONTROLGROUPBOX_H
