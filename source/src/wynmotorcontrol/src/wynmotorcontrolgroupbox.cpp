#include "WynMotorControl/wynmotorcontrolgroupbox.h"

WynMotorControlGroupBox::WynMotorControlGroupBox(QList<ChannelEntry> inputs, QWidget *parent)
    : QGroupBox(parent)
{
    Q_UNUSED(inputs)
}
