#ifndef WAVEMETER_WAVEMETERDEVICE_H
#define WAVEMETER_WAVEMETERDEVICE_H

#include "Wavemeter/wavemeter.h"
#include "Wavemeter/wavemeterdevicechannel.h"

#include <QString>

// The real wavelength meter, driven through the vendor's library. The library
// is opened on the first call of one of its functions and each function is
// bound on its first use (see wavemeterlibrary.h); the probe softwareState()
// tells beforehand whether the library and a meter server are there.
//
// Readings are delivered by the library on a thread of its own. One device at
// a time receives them: connectMeter() makes this device the process-wide
// notification target, disconnectMeter() and the destructor give it up.
class WavemeterDevice : public Wavemeter
{
    Q_OBJECT
public:
    // serverProgram: started by connectMeter() when no meter server runs
    // (empty: none is started). dataFile: handed to that program; empty
    // means ".". No library call.
    WavemeterDevice(const QString &serverProgram, const QString &dataFile,
                    bool backgroundMeasurementAllowed, QObject *parent = nullptr);
    // Disconnects (ending a server program this device started) before the
    // channels go.
    ~WavemeterDevice() override;

    // 0: the library cannot be loaded (or lacks the server count); 1: loaded,
    // but no meter server runs; 2: a server runs. The library stays loaded.
    static int softwareState();

public slots:
    // Channels 1 .. 8; null otherwise.
    WavemeterChannel *channel(int number) override;
    int channelCount() const override;
    // The connect sequence; raises one of the exceptions of
    // Wavemeter/wavemeterexceptions.h when the meter cannot deliver readings.
    void connectMeter() override;
    // Never raises.
    void disconnectMeter() override;

private:
    friend class WavemeterDeviceChannel;

    // Switches the meter's channels to the channels' enabled flags (switcher
    // mode only). Never raises.
    void _switchChannels();
    // One notification of the library, on the library's thread. Never raises.
    void _handleNotification(int code);
    // The channel whose reading the event code announces, or null.
    WavemeterDeviceChannel *_channelForEvent(int code);

    static constexpr int kChannelCount = 8;

    WavemeterDeviceChannel m_channels[kChannelCount];
    QString m_serverProgram;
    QString m_dataFile;
    bool m_serverStarted = false;
    bool m_backgroundMeasurementAllowed;
    bool m_switcherMode = false;
};

#endif // WAVEMETER_WAVEMETERDEVICE_H
