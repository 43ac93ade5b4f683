/*
 * Keeps the latest reading of a channel and announces it, at full rate and at a limited rate.
 */
#include "Wavemeter/wavemeterchannel.h"

#include <chrono>

WavemeterChannel::WavemeterChannel(QObject *parent)
    : QObject(parent)
{
}

WavemeterChannel::~WavemeterChannel() = default;

void WavemeterChannel::setValues(double wavelength, double frequency)
{
    // Stored before the signals, so a slot that calls wavelength() does not see an older reading.
    m_wavelength.store(wavelength);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    m_frequency.store(frequency);
    std::atomic_thread_fence(std::memory_order_seq_cst);

    emit wavelengthChanged(wavelength);
    emit frequencyChanged(frequency);

    // With an interval of 200 ms, a reading exactly 200 ms after the last Lb emission is skipped,
    // not sent later.
    const qint64 now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    // More than the interval must have passed; equality is not enough.
    if (now - m_lastRateLimitedEmission > m_rateLimitIntervalMs * 1000000) {
        emit wavelengthLbChanged(wavelength);
        emit frequencyLbChanged(frequency);
        m_lastRateLimitedEmission = now;
    }
}

double WavemeterChannel::wavelength() const
{
    return m_wavelength.load();
}
