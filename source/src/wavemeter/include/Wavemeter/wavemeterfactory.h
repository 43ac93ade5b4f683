#ifndef WAVEMETER_WAVEMETERFACTORY_H
#define WAVEMETER_WAVEMETERFACTORY_H

#include "Wavemeter/simulatedchannel.h"

#include <QVector>

class QObject;
class WavemeterDevice;
class WavemeterSimulation;

// A meter device with no server program, data file "." and no background
// measurement; null when WavemeterDevice::softwareState() is 0. Not connected.
WavemeterDevice *createWavemeterDevice(QObject *parent);

// A simulation with one channel per record; not connected.
WavemeterSimulation *createWavemeterSimulation(const QVector<SimulatedChannel> &channels,
                                               QObject *parent);

#endif // WAVEMETER_WAVEMETERFACTORY_H
