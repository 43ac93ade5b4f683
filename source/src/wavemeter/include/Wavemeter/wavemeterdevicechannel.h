#ifndef WAVEMETER_WAVEMETERDEVICECHANNEL_H
#define WAVEMETER_WAVEMETERDEVICECHANNEL_H

#include "Wavemeter/wavemeterchannel.h"

#include <atomic>

class WavemeterDevice;

// A channel of the real meter. Readings arrive on the meter library's thread;
// enabling and disabling happen on the GUI thread and switch the meter's
// channels when the device is in switcher mode.
class WavemeterDeviceChannel : public WavemeterChannel
{
    Q_OBJECT
public:
    // device: the owning meter, or null for a channel of none.
    WavemeterDeviceChannel(WavemeterDevice *device, int number);
    ~WavemeterDeviceChannel() override;

public slots:
    void enable() override;
    void disable() override;
    bool isEnabled() const override;
    int number() const override;
    // 0 for a channel of no device, or when the library cannot tell.
    int periodMs() const override;

private:
    WavemeterDevice *m_device;
    int m_number;
    // Read by the notification thread.
    std::atomic<bool> m_enabled{false};
};

#endif // WAVEMETER_WAVEMETERDEVICECHANNEL_H
