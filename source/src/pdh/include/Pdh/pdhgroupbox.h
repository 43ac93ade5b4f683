#ifndef PDH_PDHGROUPBOX_H
#define PDH_PDHGROUPBOX_H

#include <MelixWidgets/melixgroupbox.h>

#include <QList>

class PdhChannelGroupBox;
class TavrelbuttonManager;

// The panel of one PDH board (device names below "pdh<unit>"): the board's
// serial number in the title and its two channels side by side. It links each
// channel to the laser head whose PDH selection names that channel.
//
// Selections: 0 none, 1 board 1 channel 1, 2 board 1 channel 2, 3 board 2
// channel 1, 4 board 2 channel 2.
class PdhGroupBox : public MelixGroupBox
{
    Q_OBJECT
public:
    explicit PdhGroupBox(int unit, QWidget *parent = nullptr);
    ~PdhGroupBox() override;

    int unit() const { return m_unit; }
    // Channel 1 or 2; null for any other number.
    PdhChannelGroupBox *channelBox(int channel) const;

public slots:
    // A laser head's PDH selection: the addressed channel of this board shows
    // the laser (the other channel no longer does); a selection elsewhere or
    // none unlinks this laser from both channels.
    void laserPdhSelectionChanged(int laser, int selection);

private:
    int m_unit;
    PdhChannelGroupBox *m_channel1 = nullptr;
    PdhChannelGroupBox *m_channel2 = nullptr;
    QList<TavrelbuttonManager *> m_managers;
};

#endif // PDH_PDHGROUPBOX_H
