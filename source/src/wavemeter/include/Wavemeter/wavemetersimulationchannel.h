#ifndef WAVEMETER_WAVEMETERSIMULATIONCHANNEL_H
#define WAVEMETER_WAVEMETERSIMULATIONCHANNEL_H

#include "Wavemeter/polarnormaldistribution.h"
#include "Wavemeter/simulatedchannel.h"
#include "Wavemeter/wavemeterchannel.h"

#include <functional>
#include <random>

// A simulated channel: its source's value plus noise from a generator of its
// own, seeded 1, so every run of the program and every channel with the same
// noise sees the same noise sequence. Lives on the GUI thread.
class WavemeterSimulationChannel : public WavemeterChannel
{
    Q_OBJECT
public:
    WavemeterSimulationChannel(const SimulatedChannel &record, int number,
                               QObject *parent = nullptr);
    ~WavemeterSimulationChannel() override;

    // One cycle: nothing when disabled; otherwise the source's value (or the
    // default value) plus noise becomes the reading, with the frequency
    // 299792458 / value.
    void update();

public slots:
    void enable() override;
    void disable() override;
    bool isEnabled() const override;
    int number() const override;
    // The simulation's cycle, 100 ms.
    int periodMs() const override;

private:
    int m_number;
    bool m_enabled = false;
    std::minstd_rand m_generator{1};
    PolarNormalDistribution m_distribution;
    double m_noise;
    double m_defaultValue = 0.0;
    std::function<double()> m_source;
};

#endif // WAVEMETER_WAVEMETERSIMULATIONCHANNEL_H
