/*
 * Creates meters that the caller still has to connect.
 */
#include "Wavemeter/wavemeterfactory.h"

#include "Wavemeter/wavemeterdevice.h"
#include "Wavemeter/wavemetersimulation.h"

WavemeterDevice *createWavemeterDevice(QObject *parent)
{
    if (WavemeterDevice::softwareState() == 0)
        return nullptr;
    // With no server program given, connectMeter() raises WavelengthSoftwareNotRunning unless a
    // meter server is already running.
    return new WavemeterDevice(QString(), QString(), false, parent);
}

WavemeterSimulation *createWavemeterSimulation(const QVector<SimulatedChannel> &channels,
                                               QObject *parent)
{
    return new WavemeterSimulation(channels, parent);
}
