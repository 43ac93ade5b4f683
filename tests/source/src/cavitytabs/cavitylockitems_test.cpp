/*
 * Checks the helpers that supply the lock tabs with amplitude choices, relock input lists and spin
 * box precision. The lists pair a text with the raw value sent to the controller, and the
 * precision depends on that raw value.
 */
#include <CavityTabs/cavitylockitems.h>

#include <QDoubleSpinBox>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Every text is 0.65 Vpp attenuated by 0.5 dB per step, to two significant digits.
TEST(CavityLockItems, AmplitudeTextsFollowTheAttenuation)
{
    const auto amplitudes = localOscillatorAmplitudes();
    ASSERT_EQ(amplitudes.size(), 11);
    EXPECT_EQ(amplitudes.first().second, 0);
    EXPECT_EQ(amplitudes.last().second, 63);
    for (const auto &amplitude : amplitudes) {
        // Dividing by 40 joins 0.5 dB per step with 20 dB per decade: step 63 is 31.5 dB, giving
        // 0.0173 V and the text 0.017 Vpp.
        const double volts = 0.65 * std::pow(10.0, -amplitude.second / 40.0);
        const QString expected = QString::number(volts, 'g', 2) + QStringLiteral(" Vpp");
        EXPECT_EQ(amplitude.first, expected) << amplitude.second;
    }
}

TEST(CavityLockItems, RelockInputsWithAndWithoutTheIntraCavitySignal)
{
    const QList<ChannelEntry> all = cavityRelockInputSignals(QStringLiteral("FHG"), true);
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].name, QStringLiteral("FHG Intra-Cav. Signal"));
    EXPECT_EQ(all[0].value.toInt(), 1);
    EXPECT_EQ(all[0].unit, QStringLiteral("V"));
    EXPECT_EQ(all[1].name, QStringLiteral("FHG Power"));
    EXPECT_EQ(all[1].value.toInt(), 4);
    EXPECT_EQ(all[1].unit, QStringLiteral("mW"));
    EXPECT_EQ(all[2].name, QStringLiteral("FHG Cav. Rej. Signal"));
    EXPECT_EQ(all[2].value.toInt(), 5);
    const QList<ChannelEntry> withoutIntraCavity = cavityRelockInputSignals(QStringLiteral("FHG"), false);
    ASSERT_EQ(withoutIntraCavity.size(), 2);
    // Dropping an entry shifts the positions but not the values, so the power signal is now first
    // and still 4.
    EXPECT_EQ(withoutIntraCavity[0].value.toInt(), 4);
    const QList<ChannelEntry> withoutRejection = cavityRelockInputSignals(QStringLiteral("SHG"), true, false);
    ASSERT_EQ(withoutRejection.size(), 2);
    EXPECT_EQ(withoutRejection[0].name, QStringLiteral("SHG Intra-Cav. Signal"));
    EXPECT_EQ(withoutRejection[1].name, QStringLiteral("SHG Power"));
}

TEST(CavityLockItems, RelockPrecisionByInput)
{
    // The FHG tab gives both voltage signals 5 decimals, the SHG tab only the
    // intra-cavity signal.
    struct Case
    {
        QList<int> fiveDecimalInputs;
        int input;
        int expected;
    };
    const QList<int> fhg{1, 5};
    const QList<int> shg{1};
    // Input 4 gives 2 decimals and a listed input gives 5. The other inputs end at 3, the count
    // set just before the call.
    for (const Case &c : {Case{fhg, 1, 5}, Case{fhg, 4, 2}, Case{fhg, 5, 5}, Case{fhg, 7, 3}, Case{fhg, 0, 3},
                          Case{shg, 1, 5}, Case{shg, 4, 2}, Case{shg, 5, 3}}) {
        QDoubleSpinBox threshold;
        QDoubleSpinBox hysteresis;
        threshold.setDecimals(3);
        hysteresis.setDecimals(3);
        applyRelockInputPrecision(c.input, c.fiveDecimalInputs, {&threshold, &hysteresis});
        EXPECT_EQ(threshold.decimals(), c.expected) << c.input;
        EXPECT_EQ(hysteresis.decimals(), c.expected) << c.input;
    }
}

} // namespace
