// The simulated meter: its channels, its 100 ms cycle and its seeded noise.

#include <Wavemeter/wavemeterfactory.h>
#include <Wavemeter/wavemetersimulation.h>
#include <Wavemeter/wavemetersimulationchannel.h>

#include "debugcapture.h"
#include "referencedeviates.h"
#include "testpeer/deadline.h"

#include <QMetaObject>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using wavemetertest::kFirstDeviates;

// In metres per second, so dividing by a wavelength in nanometres gives gigahertz: 780 yields
// about 384349.3.
constexpr double kLightSpeed = 299792458.0;

// One cycle of the simulation at once, without waiting for its timer.
void runCycle(WavemeterSimulation &simulation)
{
    // The handler is looked up by name at run time, so renaming it fails here instead of at
    // compile time. The direct call has finished the cycle on return, and spies can be read at
    // once. A failed assertion leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(QMetaObject::invokeMethod(&simulation, "timer_handler", Qt::DirectConnection));
}

// Takes the first argument of each recorded emission, oldest first. An empty spy gives an empty
// vector, so wait for a reading before calling front() on the result.
std::vector<double> values(const QSignalSpy &spy)
{
    std::vector<double> result;
    for (const QList<QVariant> &arguments : spy)
        result.push_back(arguments.at(0).toDouble());
    return result;
}

} // namespace

TEST(WavemeterSimulation, ChannelsAreNumberedFromOneInRecordOrder)
{
    // Each record pairs a source function with a noise scale; {} stands for an empty source.
    WavemeterSimulation simulation({{[] { return 1.0; }, 0.0}, {{}, 0.5}, {{}, 0.0}});
    EXPECT_EQ(simulation.channelCount(), 3);
    // 0 and count + 1 lie just outside the valid range 1 to 3 and must give null.
    EXPECT_EQ(simulation.channel(0), nullptr);
    EXPECT_EQ(simulation.channel(4), nullptr);
    for (int number = 1; number <= 3; ++number) {
        WavemeterChannel *channel = simulation.channel(number);
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel->number(), number);
        EXPECT_FALSE(channel->isEnabled());
        EXPECT_EQ(channel->periodMs(), 100);
        // As a child object the channel is deleted with the simulation, so its pointer must not be
        // kept longer.
        EXPECT_EQ(channel->parent(), &simulation);
    }

    // A cycle over no channels must simply pass.
    WavemeterSimulation empty({});
    EXPECT_EQ(empty.channelCount(), 0);
    EXPECT_EQ(empty.channel(1), nullptr);
    runCycle(empty);
}

TEST(WavemeterSimulation, ConnectedMeterDeliversEveryCycle)
{
    DebugCapture debug;
    // Captured by reference, so it is declared before parent: locals are destroyed in reverse
    // order, and the simulation goes before the counter does.
    int sourceCalls = 0;
    QObject parent;
    WavemeterSimulation *simulation = createWavemeterSimulation(
        {{[&sourceCalls] {
              ++sourceCalls;
              return 780.0;
          },
          0.0}},
        &parent);
    ASSERT_NE(simulation, nullptr);
    EXPECT_EQ(simulation->parent(), &parent);
    WavemeterChannel *channel = simulation->channel(1);
    channel->enable();
    // The spies are attached before connecting, so they miss no reading and their count can be
    // compared with sourceCalls.
    QSignalSpy wavelengths(channel, &WavemeterChannel::wavelengthChanged);
    QSignalSpy frequencies(channel, &WavemeterChannel::frequencyChanged);
    QSignalSpy limited(channel, &WavemeterChannel::wavelengthLbChanged);

    simulation->connectMeter();
    EXPECT_EQ(debug.debugLines(), QStringList{"Connected to Wavemeter simulation device"});
    EXPECT_TRUE(wavelengths.isEmpty()); // the first cycle comes after 100 ms
    ASSERT_TRUE(QTest::qWaitFor([&] { return wavelengths.count() >= 3; }, testpeer::kDeadlineMs));
    simulation->disconnectMeter();

    for (double value : values(wavelengths))
        EXPECT_EQ(value, 780.0);
    // Exact equality holds only while the simulation divides the same two doubles.
    EXPECT_EQ(values(frequencies).front(), kLightSpeed / 780.0);
    // The source is asked exactly once for each delivered reading.
    EXPECT_EQ(sourceCalls, wavelengths.count());
    // The first reading always passes the rate limit.
    ASSERT_GE(limited.count(), 1);
    EXPECT_EQ(limited.at(0).at(0).toDouble(), 780.0);
    EXPECT_EQ(channel->wavelength(), 780.0);
}

TEST(WavemeterSimulation, DisabledChannelReceivesNothingUntilEnabled)
{
    WavemeterSimulation simulation({{[] { return 1.0; }, 0.0}, {[] { return 2.0; }, 0.0}});
    simulation.channel(1)->enable();
    QSignalSpy first(simulation.channel(1), &WavemeterChannel::wavelengthChanged);
    QSignalSpy second(simulation.channel(2), &WavemeterChannel::wavelengthChanged);

    simulation.connectMeter();
    // Channel 1 serves as the clock: three readings there prove that channel 2 was passed over in
    // running cycles.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.count() >= 3; }, testpeer::kDeadlineMs));
    EXPECT_TRUE(second.isEmpty());
    EXPECT_EQ(simulation.channel(2)->wavelength(), 0.0);

    simulation.channel(2)->enable();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !second.isEmpty(); }, testpeer::kDeadlineMs));
    EXPECT_EQ(second.at(0).at(0).toDouble(), 2.0);

    simulation.channel(1)->disable();
    // No events are processed between disable() and these counts, so no timed cycle can slip in
    // between.
    const int delivered = first.count();
    const int seen = second.count();
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.count() >= seen + 2; }, testpeer::kDeadlineMs));
    EXPECT_EQ(first.count(), delivered);
    simulation.disconnectMeter();
}

TEST(WavemeterSimulation, NoiseFollowsTheSeededSequenceOfEachChannel)
{
    // Without a source the value is 0 plus noise, so the readings are the
    // scaled deviates themselves; both channels draw the same sequence.
    WavemeterSimulation simulation({{{}, 0.5}, {{}, 0.5}, {[] { return 100.0; }, 0.0}});
    for (int number = 1; number <= 3; ++number)
        simulation.channel(number)->enable();
    QSignalSpy first(simulation.channel(1), &WavemeterChannel::wavelengthChanged);
    QSignalSpy firstFrequency(simulation.channel(1), &WavemeterChannel::frequencyChanged);
    QSignalSpy second(simulation.channel(2), &WavemeterChannel::wavelengthChanged);
    QSignalSpy noiseless(simulation.channel(3), &WavemeterChannel::wavelengthChanged);

    // Driving the cycles by hand, without connecting, gives exactly eight readings whatever the
    // machine's speed.
    for (int cycle = 0; cycle < 8; ++cycle)
        runCycle(simulation);

    ASSERT_EQ(first.count(), 8);
    ASSERT_EQ(second.count(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_DOUBLE_EQ(first.at(i).at(0).toDouble(), 0.5 * kFirstDeviates[i]) << "cycle " << i;
        EXPECT_DOUBLE_EQ(second.at(i).at(0).toDouble(), 0.5 * kFirstDeviates[i]) << "cycle " << i;
        EXPECT_DOUBLE_EQ(firstFrequency.at(i).at(0).toDouble(), kLightSpeed / (0.5 * kFirstDeviates[i]));
        // A noise scale of 0 must leave the source value untouched, hence the exact comparison.
        EXPECT_EQ(noiseless.at(i).at(0).toDouble(), 100.0);
    }
}

TEST(WavemeterSimulation, ReconnectResumesTheSequence)
{
    WavemeterSimulation simulation({{[] { return 10.0; }, 1.0}});
    simulation.channel(1)->enable();
    QSignalSpy readings(simulation.channel(1), &WavemeterChannel::wavelengthChanged);

    simulation.connectMeter();
    ASSERT_TRUE(QTest::qWaitFor([&] { return readings.count() >= 3; }, testpeer::kDeadlineMs));
    simulation.disconnectMeter();
    // With three readings so far, the next must use kFirstDeviates[3]; a generator restarted by
    // the reconnect would give 10 + kFirstDeviates[0] again.
    const int beforeReconnect = readings.count();
    simulation.reconnectMeter();
    ASSERT_TRUE(QTest::qWaitFor([&] { return readings.count() >= beforeReconnect + 2; }, testpeer::kDeadlineMs));
    simulation.disconnectMeter();

    // Keeps the index below at 7 or less, since timed cycles may deliver more readings than
    // expected.
    ASSERT_LE(readings.count(), 8);
    for (int i = 0; i < readings.count(); ++i)
        EXPECT_DOUBLE_EQ(readings.at(i).at(0).toDouble(), 10.0 + kFirstDeviates[i]) << "reading " << i;
}

TEST(WavemeterSimulation, DisconnectDuringACycleEndsTheCycles)
{
    // A receiver that disconnects the meter while its cycle runs: no further
    // cycle follows, while a second simulation keeps time.
    WavemeterSimulation stopped({{[] { return 1.0; }, 0.0}});
    WavemeterSimulation clock({{[] { return 2.0; }, 0.0}});
    stopped.channel(1)->enable();
    clock.channel(1)->enable();
    QSignalSpy stoppedReadings(stopped.channel(1), &WavemeterChannel::wavelengthChanged);
    QSignalSpy ticks(clock.channel(1), &WavemeterChannel::wavelengthChanged);
    // Connected after the spy, so the reading is recorded before the disconnect runs, still inside
    // the emitting cycle.
    QObject::connect(stopped.channel(1), &WavemeterChannel::wavelengthChanged, &stopped,
                     [&stopped] { stopped.disconnectMeter(); });

    stopped.connectMeter();
    clock.connectMeter();
    // Four ticks take about 400 ms, time enough for a surviving timer in the stopped simulation to
    // show itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.count() >= 4; }, testpeer::kDeadlineMs));
    clock.disconnectMeter();
    // 0 would mean its cycle never ran, 2 or more that it outlived the disconnect.
    EXPECT_EQ(stoppedReadings.count(), 1);
}
