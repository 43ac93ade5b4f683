#ifndef WYNMOTORCONTROL_WYNMOTORCONTROLGROUPBOX_H
#define WYNMOTORCONTROL_WYNMOTORCONTROLGROUPBOX_H

#include <DeviceControlBuilder/channelentry.h>

#include <QGroupBox>
#include <QList>

#include <memory>

namespace Ui {
class WynMotorControlGroupBox;
} // namespace Ui

// The Wyn motor control panel ("Motor Control") of the first laser head: set
// and actual wavelength, and behind the expander the mode-control loop, the
// motor's micro-steps and the analog remote control, whose signal input
// offers "None" and the given inputs by their signal ids. Its names are the
// absolute laser1:wyn: names; the laser tab does not prefix them.
class WynMotorControlGroupBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit WynMotorControlGroupBox(QList<ChannelEntry> inputs, QWidget *parent = nullptr);
    ~WynMotorControlGroupBox() override;

private:
    std::unique_ptr<Ui::WynMotorControlGroupBox> m_form;
};

#endif // WYNMOTORCONTROL_WYNMOTORCONTROLGROUPBOX_H
