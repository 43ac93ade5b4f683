// Storing a reading: values, signal order and the rate-limited pair.

#include <Wavemeter/wavemeterchannel.h>

#include <gtest/gtest.h>

#include <QStringList>

#include <chrono>

namespace {

// A channel whose last emission of the rate-limited pair can be moved back in
// time, which stands for readings that many milliseconds apart.
class ProbeChannel : public WavemeterChannel
{
public:
    ProbeChannel()
    {
        m_rateLimitIntervalMs = 200;
        connect(this, &WavemeterChannel::wavelengthChanged, this,
                [this](double v) { emitted << QStringLiteral("wavelength %1").arg(v); });
        connect(this, &WavemeterChannel::frequencyChanged, this,
                [this](double v) { emitted << QStringLiteral("frequency %1").arg(v); });
        connect(this, &WavemeterChannel::wavelengthLbChanged, this,
                [this](double v) { emitted << QStringLiteral("wavelengthLb %1").arg(v); });
        connect(this, &WavemeterChannel::frequencyLbChanged, this,
                [this](double v) { emitted << QStringLiteral("frequencyLb %1").arg(v); });
    }

    // The last Lb emission is made to lie ms earlier than it did.
    void age(double ms) { m_lastRateLimitedEmission -= static_cast<qint64>(ms * 1e6); }

    void enable() override {}
    void disable() override {}
    bool isEnabled() const override { return true; }
    int number() const override { return 1; }
    int periodMs() const override { return 0; }

    QStringList emitted;
};

} // namespace

TEST(WavemeterChannel, FirstReadingEmitsBothPairsInOrder)
{
    ProbeChannel channel;
    EXPECT_EQ(channel.wavelength(), 0.0);
    channel.setValues(780.5, 384.1e12);
    EXPECT_EQ(channel.emitted, (QStringList{"wavelength 780.5", "frequency 3.841e+14",
                                            "wavelengthLb 780.5", "frequencyLb 3.841e+14"}));
    EXPECT_EQ(channel.wavelength(), 780.5);
}

TEST(WavemeterChannel, RateLimitedPairNeedsMoreThanTheInterval)
{
    struct Case
    {
        double msApart;
        bool limitedPairEmitted;
    };
    const Case cases[] = {{0.0, false}, {150.0, false}, {199.0, false}, {201.0, true}, {1000.0, true}};
    for (const Case &c : cases) {
        ProbeChannel channel;
        channel.setValues(1.0, 2.0);
        channel.emitted.clear();
        channel.age(c.msApart);
        channel.setValues(3.0, 4.0);
        QStringList expected{"wavelength 3", "frequency 4"};
        if (c.limitedPairEmitted)
            expected << "wavelengthLb 3" << "frequencyLb 4";
        EXPECT_EQ(channel.emitted, expected) << c.msApart << " ms apart";
        EXPECT_EQ(channel.wavelength(), 3.0);
    }
}

TEST(WavemeterChannel, SuppressedReadingsDoNotRestartTheInterval)
{
    ProbeChannel channel;
    channel.setValues(1.0, 1.0);
    channel.age(150.0);
    channel.setValues(2.0, 2.0); // 150 ms after the last Lb: suppressed
    channel.age(100.0);          // 250 ms after the last Lb
    channel.emitted.clear();
    channel.setValues(3.0, 3.0);
    EXPECT_EQ(channel.emitted, (QStringList{"wavelength 3", "frequency 3", "wavelengthLb 3",
                                            "frequencyLb 3"}));
}
