#ifndef WAVEMETER_WAVEMETERCHANNEL_H
#define WAVEMETER_WAVEMETERCHANNEL_H

#include <QObject>
#include <QtGlobal>

#include <atomic>

// One measuring channel of a wavelength meter. A reading may be stored from a
// thread of the meter library's own, so the latest values are kept in atomics
// and the signals are emitted on the thread that stores them: receivers living
// on the GUI thread get them queued.
//
// The Lb ("limited bandwidth") pair is emitted at most once per
// rateLimitIntervalMs for displays that need no more.
class WavemeterChannel : public QObject
{
    Q_OBJECT
public:
    explicit WavemeterChannel(QObject *parent = nullptr);
    ~WavemeterChannel() override;

    // Stores the reading (wavelength in nm, frequency) and emits the signals.
    void setValues(double wavelength, double frequency);

    // The latest wavelength in nm; usable from any thread.
    double wavelength() const;

public slots:
    virtual void enable() = 0;
    virtual void disable() = 0;
    virtual bool isEnabled() const = 0;
    virtual int number() const = 0;
    virtual int periodMs() const = 0;

signals:
    void wavelengthChanged(double wavelength);
    void frequencyChanged(double frequency);
    void wavelengthLbChanged(double wavelength);
    void frequencyLbChanged(double frequency);

protected:
    std::atomic<double> m_wavelength{0.0};
    std::atomic<double> m_frequency{0.0};
    // Monotonic clock in ns at the last emission of the Lb pair; only the
    // thread that calls setValues touches it.
    qint64 m_lastRateLimitedEmission = 0;
    // Set by the channel kinds in their constructors.
    qint64 m_rateLimitIntervalMs = 0;
};

#endif // WAVEMETER_WAVEMETERCHANNEL_H
