/*
 * Drives the real meter through WavemeterLibrary and turns the library's notifications into
 * channel readings. connectMeter() finds or starts a server, stops the measurement, configures it,
 * starts it again and only then registers notificationFunction(). From there events run on the
 * library's thread through the shared NotificationTarget into _handleNotification(), which picks
 * the channel, fetches its reading and calls setValues(). disconnectMeter() gives up the target
 * before it makes its library calls. Locks are taken in the order target mutex, then the mutex
 * inside WavemeterLibrary, because handlers make library calls.
 */
#include "Wavemeter/wavemeterdevice.h"

#include "Wavemeter/wavemeterexceptions.h"
#include "wavemeterlibrary.h"

#include <QByteArray>
#include <QDebug>

#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>

namespace {

// The one device that receives the library's notifications. Delivery holds
// the mutex, so a device that gives up the target (disconnect, destructor)
// waits for a notification in progress instead of being destroyed under it.
struct NotificationTarget
{
    std::mutex mutex;
    const WavemeterDevice *owner = nullptr;
    std::function<void(int)> handler;
};

NotificationTarget &notificationTarget()
{
    static NotificationTarget target;
    return target;
}

// Replaces whatever device held the target before, so the last one to connect receives the events.
// The mutex is not recursive: code running inside a handler must not set or clear the target, or
// it would wait for itself.
void setNotificationTarget(const WavemeterDevice *owner, std::function<void(int)> handler)
{
    NotificationTarget &target = notificationTarget();
    std::lock_guard<std::mutex> lock(target.mutex);
    target.owner = owner;
    target.handler = std::move(handler);
}

// Only the device that holds the target gives it up.
void clearNotificationTarget(const WavemeterDevice *owner)
{
    NotificationTarget &target = notificationTarget();
    std::lock_guard<std::mutex> lock(target.mutex);
    // If device A connects and then device B, a later disconnect of A finds B as owner and leaves
    // B's handler in place.
    if (target.owner != owner)
        return;
    target.owner = nullptr;
    target.handler = nullptr;
}

// Called by the library on its own thread; only the event code is used.
// Nothing may propagate into the library.
void notificationFunction(std::int32_t, std::int32_t code, std::int32_t, std::int32_t,
                          std::int32_t, std::int32_t)
{
    try {
        NotificationTarget &target = notificationTarget();
        std::lock_guard<std::mutex> lock(target.mutex);
        if (target.handler)
            target.handler(code);
    } catch (...) {
    }
}

// -1000, -1005 and -1006 stand for "no value".
bool isMeasuredValue(double value)
{
    // Exact comparison works here because these whole numbers are represented exactly in a double.
    return value != -1000.0 && value != -1006.0 && value != -1005.0;
}

} // namespace

// Each channel gets its index plus 1 as its number, which channel() and _channelForEvent() rely
// on. An empty data file becomes "." here, so connectMeter() has a path to quote.
WavemeterDevice::WavemeterDevice(const QString &serverProgram, const QString &dataFile,
                                 bool backgroundMeasurementAllowed, QObject *parent)
    : Wavemeter(parent)
    , m_channels{{this, 1}, {this, 2}, {this, 3}, {this, 4},
                 {this, 5}, {this, 6}, {this, 7}, {this, 8}}
    , m_serverProgram(serverProgram)
    , m_dataFile(dataFile.isEmpty() ? QStringLiteral(".") : dataFile)
    , m_backgroundMeasurementAllowed(backgroundMeasurementAllowed)
{
}

WavemeterDevice::~WavemeterDevice()
{
    WavemeterDevice::disconnectMeter();
}

int WavemeterDevice::softwareState()
{
    // Loading is tried first, so a missing library gives 0 without going through an exception.
    if (!WavemeterLibrary::load()) {
        qDebug().noquote() << "Wavemeter DLL not found";
        return 0;
    }
    try {
        return WavemeterLibrary::serverCount(0) > 0 ? 2 : 1;
    } catch (const std::exception &) {
        // A library without the server count cannot be used; the binding
        // failure has written its debug line.
        return 0;
    }
}

WavemeterChannel *WavemeterDevice::channel(int number)
{
    if (number < 1 || number > kChannelCount)
        return nullptr;
    // The channel is a member of the device, so callers must not delete it or use it after the
    // device is gone.
    return &m_channels[number - 1];
}

int WavemeterDevice::channelCount() const
{
    return kChannelCount;
}

// The order matters: settings are made while the measurement is stopped, and the callback comes
// last. A throw on the way undoes nothing; disconnectMeter() or the destructor cleans up.
void WavemeterDevice::connectMeter()
{
    qDebug().noquote() << "Searching for WLM server...";
    if (WavemeterLibrary::instance(-1, 0, nullptr, 0) == 0) {
        if (m_serverProgram.isEmpty())
            throw WavelengthSoftwareNotRunning();
        const QByteArray program = m_serverProgram.toUtf8();
        const QByteArray data = m_dataFile.toUtf8();
        QByteArray command;
        // Both paths are quoted so that spaces in them do not split the arguments. With the data
        // file ".", the part after the program reads: StartByFileDataOnError -p"." CloseToFileData
        // -p".".
        command.append('"').append(program).append('"');
        command.append(" StartByFileDataOnError -p");
        command.append('"').append(data).append('"');
        command.append(" CloseToFileData -p");
        command.append('"').append(data).append('"');
        qDebug().noquote() << "Starting new instance of WLM server...";
        // The call is given a timeout of 60000 ms. A result of 65 is 0x41 and passes as 1, while
        // 66 leaves 2 and raises.
        const std::int32_t result =
            WavemeterLibrary::serverControl(82, command.constData(), 0, 60000, 1);
        // 1, also with the flag 0x40 set.
        if ((result & ~0x40) != 1) {
            qDebug().noquote().nospace() << "ControlWLMEx returned error code " << result;
            throw WavelengthSoftwareNotStartable();
        }
        // Set before the remaining steps, so a server started here is still ended by
        // disconnectMeter() when one of them raises.
        m_serverStarted = true;
    }

    if (WavemeterLibrary::meterInfo(0) == -5) {
        qDebug().noquote() << "There is no corresponding Wavelength Meter server instance active."
                           << "init";
        throw WavelengthDeviceError();
    }

    // These values are only logged, yet a library that lacks one of the functions still fails the
    // connect, since binding it raises.
    qDebug().noquote().nospace() << "       Type: " << WavemeterLibrary::meterInfo(0);
    qDebug().noquote().nospace() << "   Channels: " << WavemeterLibrary::channelCount(0);
    qDebug().noquote().nospace() << "    Version: " << WavemeterLibrary::meterInfo(1);
    qDebug().noquote().nospace() << "   Software: " << WavemeterLibrary::meterInfo(2);
    qDebug().noquote().nospace() << "Compilation: " << WavemeterLibrary::meterInfo(3);
    qDebug().noquote().nospace() << "    Servers: " << WavemeterLibrary::serverCount(0);

    const double temperature = WavemeterLibrary::temperature(0.0);
    if (isMeasuredValue(temperature)) {
        qDebug().noquote().nospace() << "Current temperature within optical unit: " << temperature
                                     << QStringLiteral(" °C");
    }
    const double pressure = WavemeterLibrary::pressure(0.0);
    if (isMeasuredValue(pressure)) {
        qDebug().noquote().nospace() << "Current inner air pressure within optical unit: "
                                     << pressure << " mbar";
    }

    // A meter that will not stop would never take the settings below, and
    // would deliver no readings: that is a failed connect, not a quiet one.
    const std::int32_t stopped = WavemeterLibrary::operation(0);
    if (stopped != 0) {
        qDebug().noquote().nospace() << "Unable to stop measurement: result = " << stopped;
        throw WavelengthDeviceError();
    }

    // Connecting resets the selection to channel 1 alone; a caller that wants other channels must
    // enable them after this call.
    m_channels[0].enable();
    for (int index = 1; index < kChannelCount; ++index)
        m_channels[index].disable();

    m_switcherMode = true;
    const std::int32_t switcher = WavemeterLibrary::switcherMode(1);
    // A refusal does not fail the connect. With the flag false, _switchChannels() returns at once,
    // and enable() and disable() change only the channels' own flags.
    if (switcher != 0) {
        qDebug().noquote().nospace() << "Unable set switcher mode: result = " << switcher;
        m_switcherMode = false;
    }

    if (WavemeterLibrary::backgroundStored(0) == 1) {
        qDebug().noquote() << "Using existing blackbody + ccd characteristics";
    } else if (m_backgroundMeasurementAllowed) {
        qDebug().noquote() << "Evaluating blackbody + ccd characteristics...";
        const std::int32_t measured = WavemeterLibrary::measureBackground(1);
        if (measured != 0) {
            qDebug().noquote().nospace() << "Unable to measure background: result = " << measured;
            throw WavelengthDeviceError();
        }
    } else {
        qDebug().noquote() << "Measuring blackbody + ccd characteristics is disabled and no "
                              "previous calibration was found";
    }

    const std::int32_t started = WavemeterLibrary::operation(2);
    if (started != 0) {
        qDebug().noquote().nospace() << "Unable to start measurement: result = " << started;
        throw WavelengthDeviceError();
    }

    // Installed before the callback is registered, so an event that arrives during registration
    // already finds its handler.
    setNotificationTarget(this, [this](int code) { _handleNotification(code); });
    if (WavemeterLibrary::instance(1, 4, &notificationFunction, 0) != 0) {
        qDebug().noquote() << "HighFiness Wavelength Meter application software is running";
        return;
    }
    qDebug().noquote() << "Unable to register the callback function." << "init";
    throw WavelengthDeviceError();
}

void WavemeterDevice::disconnectMeter()
{
    // Comes first: once it returns, no delivery to this device is running and none will start, so
    // the channels can be destroyed safely after the destructor's call.
    clearNotificationTarget(this);
    // Without a loaded library nothing was installed or started.
    if (!WavemeterLibrary::isLoaded())
        return;
    try {
        WavemeterLibrary::instance(1, 1, nullptr, 0);
        if (m_serverStarted) {
            // Cleared before the calls, so a second disconnect does not try to end the server
            // again, even if one of them raises.
            m_serverStarted = false;
            WavemeterLibrary::operation(0);
            WavemeterLibrary::serverControl(19, nullptr, 0, -1, 1);
        }
    } catch (const std::exception &) {
        // The binding failure has written its debug line.
    }
}

// Sends the state of all eight channels, not just the changed one. Enabled channels are switched
// on in the first pass and the others off in the second, so within a call nothing is switched off
// before the wanted channels are on.
void WavemeterDevice::_switchChannels()
{
    if (!m_switcherMode)
        return;
    try {
        for (WavemeterDeviceChannel &channel : m_channels) {
            if (channel.isEnabled())
                WavemeterLibrary::switchChannel(channel.number(), 1, 0);
        }
        for (WavemeterDeviceChannel &channel : m_channels) {
            if (!channel.isEnabled())
                WavemeterLibrary::switchChannel(channel.number(), 0, 0);
        }
    } catch (const std::exception &) {
        // The binding failure has written its debug line.
    }
}

// Codes 42 and 43 belong to channels 1 and 2, and 90 to 95 to channels 3 to 8. Code 93 gives index
// 93 - 90 + 2 = 5, which is channel 6.
WavemeterDeviceChannel *WavemeterDevice::_channelForEvent(int code)
{
    switch (code) {
    case 42:
        return &m_channels[0];
    case 43:
        return &m_channels[1];
    case 90:
    case 91:
    case 92:
    case 93:
    case 94:
    case 95:
        return &m_channels[code - 90 + 2];
    default:
        return nullptr;
    }
}

void WavemeterDevice::_handleNotification(int code)
{
    // These two codes concern no single channel: every enabled one gets a zero reading.
    if (code == 30 || code == 1502) {
        for (WavemeterDeviceChannel &channel : m_channels) {
            if (channel.isEnabled())
                channel.setValues(0.0, 0.0);
        }
        return;
    }
    WavemeterDeviceChannel *channel = _channelForEvent(code);
    if (!channel)
        return;
    try {
        const int number = channel->number();
        double wavelength = 0.0;
        double frequency = 0.0;
        // A state of -3.0 skips both fetches, so the channel reports 0.0 for wavelength and
        // frequency instead of keeping its last reading.
        if (WavemeterLibrary::readingState(number, 0.0) != -3.0) {
            wavelength = WavemeterLibrary::wavelength(number, 0.0);
            frequency = WavemeterLibrary::frequency(number, 0.0);
        }
        // Checked after the library calls, so a channel disabled while they ran stores nothing.
        // The factor turns a library frequency of 500.0 into 5e14.
        if (channel->isEnabled())
            channel->setValues(wavelength, frequency * 1e12);
    } catch (const std::exception &) {
        // The binding failure has written its debug line; the reading is lost.
    }
}
