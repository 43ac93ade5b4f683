/*
 * Produces one simulated reading per update(): the source's value, or the default without a
 * source, plus normally distributed noise, handed to setValues() together with its frequency; a
 * disabled channel produces none.
 */
#include "Wavemeter/wavemetersimulationchannel.h"

WavemeterSimulationChannel::WavemeterSimulationChannel(const SimulatedChannel &record, int number,
                                                       QObject *parent)
    : WavemeterChannel(parent)
    , m_number(number)
    , m_noise(record.noise)
    , m_source(record.source)
{
    m_rateLimitIntervalMs = 200;
    if (m_noise > 0.0)
        m_distribution = PolarNormalDistribution(0.0, m_noise);
}

WavemeterSimulationChannel::~WavemeterSimulationChannel() = default;

void WavemeterSimulationChannel::update()
{
    if (!m_enabled)
        return;
    const double noise = m_noise > 0.0 ? m_distribution(m_generator) : 0.0;
    const double value = (m_source ? m_source() : m_defaultValue) + noise;
    // With the speed of light in m/s, a value in nm gives GHz: 780 gives about 384349.
    setValues(value, 299792458 / value);
}

void WavemeterSimulationChannel::enable()
{
    m_enabled = true;
}

void WavemeterSimulationChannel::disable()
{
    m_enabled = false;
}

bool WavemeterSimulationChannel::isEnabled() const
{
    return m_enabled;
}

int WavemeterSimulationChannel::number() const
{
    return m_number;
}

// Matches the 100 ms timer cycle of the simulation.
int WavemeterSimulationChannel::periodMs() const
{
    return 100;
}
