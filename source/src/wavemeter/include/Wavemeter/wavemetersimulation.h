#ifndef WAVEMETER_WAVEMETERSIMULATION_H
#define WAVEMETER_WAVEMETERSIMULATION_H

#include "Wavemeter/simulatedchannel.h"
#include "Wavemeter/wavemeter.h"

#include <QList>
#include <QTimer>
#include <QVector>

class WavemeterSimulationChannel;

// A wavelength meter without hardware: every 100 ms each enabled channel gets
// a new reading from its source plus noise. The cycle is a single-shot timer
// re-armed after all channels are updated, so a slow source stretches the
// period instead of piling up cycles. GUI thread only.
class WavemeterSimulation : public Wavemeter
{
    Q_OBJECT
public:
    // One channel per record, numbered from 1 in order; created stopped.
    explicit WavemeterSimulation(const QVector<SimulatedChannel> &channels,
                                 QObject *parent = nullptr);
    ~WavemeterSimulation() override;

public slots:
    WavemeterChannel *channel(int number) override;
    int channelCount() const override;
    // Starts the cycle; never raises.
    void connectMeter() override;
    // Stops the cycle (after the one running, if any).
    void disconnectMeter() override;

private slots:
    void timer_handler();

private:
    QList<WavemeterSimulationChannel *> m_channels;
    QTimer m_timer;
    // Between connectMeter() and disconnectMeter(); a cycle re-arms the timer
    // only then, also when a receiver disconnected during the cycle.
    bool m_running = false;
};

#endif // WAVEMETER_WAVEMETERSIMULATION_H
