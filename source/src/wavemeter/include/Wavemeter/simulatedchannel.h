#ifndef WAVEMETER_SIMULATEDCHANNEL_H
#define WAVEMETER_SIMULATEDCHANNEL_H

#include <functional>

// What one channel of a WavemeterSimulation measures: the noise-free value
// from source (copied by the channel; empty: 0.0) plus Gaussian noise of
// standard deviation noise (0 or less: none).
struct SimulatedChannel
{
    std::function<double()> source;
    double noise = 0.0;
};

#endif // WAVEMETER_SIMULATEDCHANNEL_H
