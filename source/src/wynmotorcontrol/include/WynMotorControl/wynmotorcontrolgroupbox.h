#ifndef WYNMOTORCONTROL_WYNMOTORCONTROLGROUPBOX_H
#define WYNMOTORCONTROL_WYNMOTORCONTROLGROUPBOX_H

#include <DeviceControlBuilder/channelentry.h>

#include <QGroupBox>
#include <QList>

// The Wyn motor control panel; inputs are the signal inputs its analog
// remote control offers. This version is the empty panel: it shows no
// controls yet and binds nothing.
class WynMotorControlGroupBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit WynMotorControlGroupBox(QList<ChannelEntry> inputs, QWidget *parent = nullptr);
};

#endif // WYNMOTORCONTROL_WYNMOTORCONTROLGROUPBOX_H
