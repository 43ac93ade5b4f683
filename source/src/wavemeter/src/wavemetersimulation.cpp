/*
 * Drives the simulated channels from a single-shot timer that is restarted after each pass:
 * connectMeter() starts the 100 ms cycle, timer_handler() updates the channels and starts the
 * timer again, and disconnectMeter() ends it.
 */
#include "Wavemeter/wavemetersimulation.h"

#include "Wavemeter/wavemetersimulationchannel.h"

#include <QDebug>

namespace {

constexpr int kCycleMs = 100;

} // namespace

WavemeterSimulation::WavemeterSimulation(const QVector<SimulatedChannel> &channels,
                                         QObject *parent)
    : Wavemeter(parent)
{
    int number = 1;
    // Numbers run from 1 in list order, which channel() relies on: number 1 is index 0.
    for (const SimulatedChannel &record : channels)
        m_channels.append(new WavemeterSimulationChannel(record, number++, this));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &WavemeterSimulation::timer_handler);
}

WavemeterSimulation::~WavemeterSimulation()
{
    m_running = false;
    m_timer.stop();
}

WavemeterChannel *WavemeterSimulation::channel(int number)
{
    if (number < 1 || number > m_channels.size())
        return nullptr;
    return m_channels.at(number - 1);
}

int WavemeterSimulation::channelCount() const
{
    return m_channels.size();
}

void WavemeterSimulation::connectMeter()
{
    qDebug().noquote() << "Connected to Wavemeter simulation device";
    m_running = true;
    m_timer.setSingleShot(true);
    m_timer.start(kCycleMs);
}

void WavemeterSimulation::disconnectMeter()
{
    m_running = false;
    m_timer.stop();
}

void WavemeterSimulation::timer_handler()
{
    for (WavemeterSimulationChannel *channel : qAsConst(m_channels))
        channel->update();
    // Tested after the updates, so a disconnect made while they run is not undone by a restart.
    if (m_running)
        m_timer.start(kCycleMs);
}
