#ifndef WAVEMETER_WAVEMETER_H
#define WAVEMETER_WAVEMETER_H

#include <QObject>

class WavemeterChannel;

// A wavelength meter with numbered channels 1 .. channelCount(): the real
// meter (WavemeterDevice) or its simulation (WavemeterSimulation).
class Wavemeter : public QObject
{
    Q_OBJECT
public:
    explicit Wavemeter(QObject *parent = nullptr);
    ~Wavemeter() override;

public slots:
    // Null outside 1 .. channelCount().
    virtual WavemeterChannel *channel(int number) = 0;
    virtual int channelCount() const = 0;
    // Makes the meter deliver readings; a real meter raises the exceptions of
    // Wavemeter/wavemeterexceptions.h.
    virtual void connectMeter() = 0;
    // Stops delivery.
    virtual void disconnectMeter() = 0;
    // disconnectMeter(), then connectMeter().
    virtual void reconnectMeter();
};

#endif // WAVEMETER_WAVEMETER_H
