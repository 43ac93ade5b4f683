/*
 * Keeps the enabled flag of one meter channel and has the device pass changes on to the hardware.
 */
#include "Wavemeter/wavemeterdevicechannel.h"

#include "Wavemeter/wavemeterdevice.h"
#include "wavemeterlibrary.h"

#include <exception>

WavemeterDeviceChannel::WavemeterDeviceChannel(WavemeterDevice *device, int number)
    : m_device(device)
    , m_number(number)
{
    // The Lb signals come at most about five times a second.
    m_rateLimitIntervalMs = 200;
}

WavemeterDeviceChannel::~WavemeterDeviceChannel() = default;

void WavemeterDeviceChannel::enable()
{
    // Stored first, because _switchChannels() reads the flags back through isEnabled().
    m_enabled.store(true);
    if (m_device)
        m_device->_switchChannels();
}

void WavemeterDeviceChannel::disable()
{
    m_enabled.store(false);
    if (m_device)
        m_device->_switchChannels();
}

bool WavemeterDeviceChannel::isEnabled() const
{
    return m_enabled.load();
}

int WavemeterDeviceChannel::number() const
{
    return m_number;
}

int WavemeterDeviceChannel::periodMs() const
{
    // A channel without a device answers 0 without touching the library, which the call below
    // could otherwise load.
    if (!m_device)
        return 0;
    try {
        return WavemeterLibrary::channelPeriod(m_number, 1, 0);
    } catch (const std::exception &) {
        // The binding failure has written its debug line.
        return 0;
    }
}
