/*
 * Checks how device parameters are sampled over time into plot curves, with a scripted peer
 * playing the device. A handler subscribes to one parameter, remembers its latest value and, at
 * each tick, appends that value or a gap to its curve. An updater owns several handlers, ticks
 * them with a common time, replots each plot once and follows the connection state of the system.
 * The handler tests mostly call sampleTick() with times of their own, while the updater tests let
 * its timer run and wait. Values reach a handler only after the system is connected and the
 * subscription is in place.
 */
#include "MelixPlot/melixqwtdynamicplotcurve.h"
#include "MelixPlot/melixqwtnaninfexcludingdynamicplotcurve.h"
#include "MelixPlot/parameterovertimehandler.h"
#include "MelixPlot/parameterovertimeupdater.h"

#include "tracetestsupport.h"

#include <QDateTime>
#include <QSignalSpy>

#include <qwt_plot.h>
#include <qwt_text.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>

using namespace std::chrono_literals;
using tracetest::waitFor;

namespace {

// The same path serves to find the parameter and to address its value and its subscription at the
// peer.
const char kCurrent[] = "laser1:dl:cc:current-act";
const char kTemperature[] = "laser1:dl:tc:temp-act";

// Counts the replots of a plot.
class CountingPlot : public QwtPlot
{
public:
    // replot() is virtual in QwtPlot, so calls made through a base class pointer are counted too.
    // The real replot still follows.
    void replot() override
    {
        ++replots;
        QwtPlot::replot();
    }
    int replots = 0;
};

using ValueSpy = QSignalSpy;

// valueChanged is overloaded, so the signature has to be spelled out to select the signal. Its
// order matters to readers of the spy: the request error is argument 2.
std::unique_ptr<ValueSpy> valueSpy(melix::NexalParameter *parameter)
{
    return std::make_unique<ValueSpy>(
        parameter, qOverload<QVariant, QDateTime, melix::NexalRequestError,
                             melix::NexalParameterRequestType>(&melix::NexalParameter::valueChanged));
}

// The curve must hold at least one sample; with none, the index would be -1.
double lastY(const QwtPlotCurve *curve)
{
    return curve->sample(static_cast<int>(curve->dataSize()) - 1).y();
}

class ParameterOverTime : public tracetest::DeviceTest
{
};

} // namespace

// An empty label makes the parameter's path the title, and a given label replaces it. The curve
// starts without a plot, as attaching it is left to the caller. The 200 ms are the interval of a
// handler that has not been given one.
TEST_F(ParameterOverTime, CurveIsTitledAndNotAttached)
{
    melix::NexalParameter *current = find(QString::fromLatin1(kCurrent));
    ASSERT_NE(current, nullptr);
    std::unique_ptr<ParameterOverTimeHandler> named(
        ParameterOverTimeHandler::createWithCurve(current, 10, QString()));
    EXPECT_EQ(named->curve()->title().text(), QString::fromLatin1(kCurrent));
    EXPECT_EQ(named->curve()->capacity(), 10);
    EXPECT_EQ(named->curve()->plot(), nullptr);
    EXPECT_NE(dynamic_cast<MelixQwtNanInfExcludingDynamicPlotCurve *>(named->curve()), nullptr);
    EXPECT_EQ(named->subscriptionIntervalMs(), 200);
    EXPECT_FALSE(named->isActive());
    std::unique_ptr<ParameterOverTimeHandler> labelled(
        ParameterOverTimeHandler::createWithCurve(current, 10, QStringLiteral("Current")));
    EXPECT_EQ(labelled->curve()->title().text(), QStringLiteral("Current"));
    EXPECT_TRUE(std::isnan(ParameterOverTimeHandler::errorValue()));
}

// The division is on whole numbers: 333 / 5 gives 66, and 1 / 5 gives 0, which reaches the line as
// 50.
TEST_F(ParameterOverTime, SubscriptionIntervalIsAFifthOfTheSamplingInterval)
{
    ASSERT_TRUE(connectSystem());
    melix::NexalParameter *current = find(QString::fromLatin1(kCurrent));
    ASSERT_NE(current, nullptr);
    // The device library raises intervals below 50 ms to 50 ms on the line.
    const struct
    {
        int sampling;
        int subscription;
        int onTheLine;
    } cases[] = {{1000, 200, 200}, {2500, 500, 500}, {1, 0, 50}, {333, 66, 66}};
    for (const auto &c : cases) {
        std::unique_ptr<ParameterOverTimeHandler> handler(
            ParameterOverTimeHandler::createWithCurve(current, 10, QString()));
        handler->setInterval(c.sampling);
        EXPECT_EQ(handler->subscriptionIntervalMs(), c.subscription);
        handler->setActive(true);
        EXPECT_TRUE(waitForSubscriptionInterval(kCurrent, c.onTheLine))
            << c.sampling << " gave " << subscriptionInterval(kCurrent);
        // The subscription has to be gone before the next case starts, or the interval left over
        // from this one could be mistaken for the new one.
        handler->setActive(false);
        EXPECT_TRUE(waitForNoSubscription(kCurrent)) << c.sampling;
    }

    // An active handler subscribes again when its interval changes.
    std::unique_ptr<ParameterOverTimeHandler> handler(
        ParameterOverTimeHandler::createWithCurve(current, 10, QString()));
    handler->setActive(true);
    EXPECT_TRUE(waitForSubscriptionInterval(kCurrent, 200));
    handler->setInterval(2500);
    EXPECT_TRUE(waitForSubscriptionInterval(kCurrent, 500));
}

TEST_F(ParameterOverTime, GapsBeforeAValueAndWhileAnErrorIsPending)
{
    // In manual mode the test decides when a value is sent, so the ticks before and after each
    // push have a known result.
    peer->setPushMode(testpeer::PushMode::Manual);
    melix::NexalParameter *current = find(QString::fromLatin1(kCurrent));
    ASSERT_NE(current, nullptr);
    std::unique_ptr<ParameterOverTimeHandler> handler(
        ParameterOverTimeHandler::createWithCurve(current, 100, QString()));
    MelixQwtDynamicPlotCurve *curve = handler->curve();
    QDateTime now = QDateTime::currentDateTime();
    // Moves the clock on by one second before each tick, so that each sample gets a later time
    // than the one before. The result tells whether a real value was written, not a gap.
    const auto tick = [&] {
        now = now.addMSecs(1000);
        return handler->sampleTick(now);
    };

    // Inactive: nothing.
    EXPECT_FALSE(tick());
    EXPECT_EQ(curve->sampleCount(), 0);

    // Active before any value: gaps.
    handler->setActive(true);
    EXPECT_FALSE(tick());
    ASSERT_EQ(curve->sampleCount(), 1);
    EXPECT_TRUE(std::isnan(lastY(curve)));
    EXPECT_EQ(curve->lastX(), double(now.toMSecsSinceEpoch()));

    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(waitForSubscription(kCurrent));
    auto values = valueSpy(current);
    peer->setValue(kCurrent, "12.5");
    peer->push(kCurrent);
    // The pushed value arrives through the event loop, so this ticks until one counts. Each failed
    // try has already added a gap at now + 1 ms, and the comma expression moves the clock along
    // with it, which keeps the times rising, and then returns false.
    ASSERT_TRUE(waitFor([&] {
        return handler->sampleTick(now.addMSecs(1)) || (now = now.addMSecs(1), false);
    }));
    EXPECT_EQ(lastY(curve), 12.5);
    // The value repeats at every tick until a newer one arrives.
    EXPECT_TRUE(tick());
    EXPECT_EQ(lastY(curve), 12.5);

    // The spy is emptied before each push, so that the wait below can only end on a signal from
    // the new message.
    values->clear();
    peer->pushError(kCurrent, -17, "sensor failure");
    ASSERT_TRUE(waitFor([&] {
        for (const QList<QVariant> &v : *values) {
            // A negative code marks a failed request. Waiting for it makes sure that the error has
            // arrived before the next tick.
            if (v.at(2).value<melix::NexalRequestError>().code() < 0)
                return true;
        }
        return false;
    }));
    // The error outranks the remembered 12.5: each tick writes a gap until a good value arrives,
    // where otherwise the old value would be repeated.
    EXPECT_FALSE(tick());
    EXPECT_TRUE(std::isnan(lastY(curve)));
    EXPECT_FALSE(tick());

    values->clear();
    peer->setValue(kCurrent, "13.25");
    peer->push(kCurrent);
    ASSERT_TRUE(waitFor([&] { return !values->isEmpty(); }));
    EXPECT_TRUE(tick());
    EXPECT_EQ(lastY(curve), 13.25);

    // Valid and invalid samples as the curve sees them.
    EXPECT_TRUE(tick());
    // The gaps do not take part in the bounds, which span just the real values. QRectF's top is
    // the smaller y here, so it holds 12.5 and bottom holds 13.25.
    const QRectF bounds = curve->boundingRect();
    EXPECT_EQ(bounds.top(), 12.5);
    EXPECT_EQ(bounds.bottom(), 13.25);
}

// The second tick has the same time as the first and is stored with NaN as its x. After that there
// is no valid newest time to compare with, so the third tick keeps its time although it lies a
// second earlier.
TEST_F(ParameterOverTime, ATimeNotAfterTheNewestIsWrittenWithoutTime)
{
    melix::NexalParameter *current = find(QString::fromLatin1(kCurrent));
    std::unique_ptr<ParameterOverTimeHandler> handler(
        ParameterOverTimeHandler::createWithCurve(current, 10, QString()));
    handler->setActive(true);
    MelixQwtDynamicPlotCurve *curve = handler->curve();
    const QDateTime now = QDateTime::currentDateTime();
    handler->sampleTick(now);
    handler->sampleTick(now);
    ASSERT_EQ(curve->sampleCount(), 2);
    EXPECT_TRUE(std::isnan(curve->lastX()));
    handler->sampleTick(now.addMSecs(-1000));
    ASSERT_EQ(curve->sampleCount(), 3);
    EXPECT_EQ(curve->lastX(), double(now.addMSecs(-1000).toMSecsSinceEpoch()));
    // Nothing was logged.
    EXPECT_TRUE(log->records.empty());
}

// A text value counts if it can be read as a number: "3.5" becomes 3.5. "warm" cannot, which is
// written to the log, and the handler goes on sampling the last good value.
TEST_F(ParameterOverTime, UnconvertibleValuesAreReportedAndTheOldValueStays)
{
    ASSERT_TRUE(connectSystem());
    melix::NexalParameter *state = find(QStringLiteral("laser1:dl:lock:state-txt"));
    ASSERT_NE(state, nullptr);
    const std::string path = state->fullName().toStdString();
    std::unique_ptr<ParameterOverTimeHandler> handler(
        ParameterOverTimeHandler::createWithCurve(state, 10, QString()));
    handler->setActive(true);
    ASSERT_TRUE(waitForSubscription(path));
    peer->setValue(path, "\"3.5\"");
    peer->push(path);
    ASSERT_TRUE(waitFor([&] {
        // Uses a time a day ahead; the check after the failed conversion uses two days, so its
        // sample is later than any written in this loop.
        return handler->sampleTick(QDateTime::currentDateTime().addDays(1));
    }));
    auto values = valueSpy(state);
    peer->setValue(path, "\"warm\"");
    peer->push(path);
    ASSERT_TRUE(waitFor([&] { return !values->isEmpty(); }));
    const QString expected = QStringLiteral(
        "ParameterOverTimeHandler: cannot convert monitored value from parameter '%1' to double")
                                 .arg(state->fullName());
    bool found = false;
    // Looks through all records instead of expecting just one, so other log messages do not
    // disturb the check.
    for (const melix::LogMessage &record : log->records)
        found = found || (record.text() == expected && record.level() == 2 && record.isInternal());
    EXPECT_TRUE(found);
    EXPECT_TRUE(handler->sampleTick(QDateTime::currentDateTime().addDays(2)));
    EXPECT_EQ(lastY(handler->curve()), 3.5);
}

// Two curves share a plot and a third has none. The replot count must equal the sample count of
// one curve: one replot per tick, even with two curves on the plot and its auto replot switched
// on. That setting has to be on again afterwards.
TEST_F(ParameterOverTime, OneReplotPerPlotAndTick)
{
    CountingPlot plot;
    plot.setAutoReplot(true);
    ParameterOverTimeUpdater updater(20);
    ParameterOverTimeHandler *a = ParameterOverTimeHandler::createWithCurve(
        find(QString::fromLatin1(kCurrent)), 1000, QString());
    ParameterOverTimeHandler *b = ParameterOverTimeHandler::createWithCurve(
        find(QString::fromLatin1(kTemperature)), 1000, QString());
    ParameterOverTimeHandler *loose = ParameterOverTimeHandler::createWithCurve(
        find(QString::fromLatin1(kCurrent)), 1000, QString());
    ASSERT_TRUE(updater.addHandler(a));
    ASSERT_TRUE(updater.addHandler(b));
    ASSERT_TRUE(updater.addHandler(loose));
    // A handler that is already in the list is refused, as it would otherwise be sampled twice per
    // tick. Adding it made the updater its parent.
    EXPECT_FALSE(updater.addHandler(a));
    EXPECT_EQ(a->parent(), &updater);
    EXPECT_EQ(updater.handlers().size(), 3);
    a->curve()->attach(&plot);
    b->curve()->attach(&plot);
    // The plot's own first replot (on its polish request) is not the updater's.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    plot.replots = 0;

    updater.start();
    EXPECT_TRUE(updater.isActive());
    EXPECT_TRUE(a->isActive());
    ASSERT_TRUE(waitFor([&] { return a->curve()->sampleCount() >= 4; }));
    // Stopped before the counts are compared, so no further tick can fall between reading one and
    // the other.
    updater.stop();
    EXPECT_FALSE(updater.isActive());
    EXPECT_FALSE(a->isActive());
    EXPECT_EQ(plot.replots, a->curve()->sampleCount());
    EXPECT_EQ(b->curve()->sampleCount(), a->curve()->sampleCount());
    EXPECT_EQ(loose->curve()->sampleCount(), a->curve()->sampleCount());
    EXPECT_TRUE(plot.autoReplot());
    // All curves of a tick share its time.
    EXPECT_EQ(a->curve()->lastX(), b->curve()->lastX());

    // Removing hands the handler back to the caller, hence the delete. A second removal finds
    // nothing and returns false.
    EXPECT_TRUE(updater.removeHandler(loose));
    EXPECT_FALSE(updater.removeHandler(loose));
    delete loose;
    // A new interval at start is passed on to the handlers, which take a fifth of it: 40 / 5 = 8
    // ms.
    updater.start(40);
    EXPECT_EQ(updater.interval(), 40);
    EXPECT_EQ(a->subscriptionIntervalMs(), 8);
}

// Setting a system that is not connected does not start anything; the connection does. A
// disconnect stops the updater and its handlers but keeps the samples already taken, so the curve
// does not lose its past.
TEST_F(ParameterOverTime, SamplingFollowsTheConnection)
{
    ParameterOverTimeUpdater updater(50);
    ParameterOverTimeHandler *handler = ParameterOverTimeHandler::createWithCurve(
        find(QString::fromLatin1(kCurrent)), 1000, QString());
    updater.addHandler(handler);
    updater.setSystem(system.get());
    EXPECT_FALSE(updater.isActive());
    EXPECT_FALSE(handler->isActive());

    ASSERT_TRUE(connectSystem());
    EXPECT_TRUE(updater.isActive());
    EXPECT_TRUE(handler->isActive());
    EXPECT_TRUE(waitForSubscription(kCurrent));
    ASSERT_TRUE(waitFor([&] { return handler->curve()->sampleCount() >= 2; }));

    ASSERT_TRUE(disconnectSystem());
    EXPECT_FALSE(updater.isActive());
    EXPECT_FALSE(handler->isActive());
    const int held = handler->curve()->sampleCount();
    EXPECT_GE(held, 2);

    // Connected again: a system that is connected at setSystem starts at once.
    ASSERT_TRUE(connectSystem());
    ParameterOverTimeUpdater second(50);
    ASSERT_NE(find(QString::fromLatin1(kTemperature)), nullptr);
    ParameterOverTimeHandler *other = ParameterOverTimeHandler::createWithCurve(
        find(QString::fromLatin1(kTemperature)), 10, QString());
    second.addHandler(other);
    second.setSystem(system.get());
    EXPECT_TRUE(second.isActive());
    EXPECT_TRUE(other->isActive());
    EXPECT_TRUE(waitForSubscription(kTemperature));
}

// Sampling needs both a connection and the wish for samples. Each is switched on last once, and
// only then may the updater run: first with the wish missing on a connected system, then with the
// connection missing.
TEST_F(ParameterOverTime, SamplingRestsWhileTheSamplesAreNotWanted)
{
    ParameterOverTimeUpdater updater(50);
    ParameterOverTimeHandler *handler = ParameterOverTimeHandler::createWithCurve(
        find(QString::fromLatin1(kCurrent)), 1000, QString());
    updater.addHandler(handler);
    EXPECT_TRUE(updater.isSamplingWanted());
    updater.setSamplingWanted(false);
    updater.setSystem(system.get());
    ASSERT_TRUE(connectSystem());
    EXPECT_FALSE(updater.isActive());
    EXPECT_FALSE(handler->isActive());

    updater.setSamplingWanted(true);
    EXPECT_TRUE(updater.isActive());
    EXPECT_TRUE(handler->isActive());
    EXPECT_TRUE(waitForSubscription(kCurrent));
    ASSERT_TRUE(waitFor([&] { return handler->curve()->sampleCount() >= 1; }));

    updater.setSamplingWanted(false);
    EXPECT_FALSE(updater.isActive());
    EXPECT_FALSE(handler->isActive());
    // While resting, the handler also gives up its subscription, so the device sends nothing that
    // would not be used.
    EXPECT_TRUE(waitForNoSubscription(kCurrent));

    // Wanted again but disconnected meanwhile: it waits for the connection.
    ASSERT_TRUE(disconnectSystem());
    updater.setSamplingWanted(true);
    EXPECT_FALSE(updater.isActive());
    ASSERT_TRUE(connectSystem());
    EXPECT_TRUE(updater.isActive());
}

// The subscription ends here through stop() while the system stays connected, so it is the updater
// and not a lost connection that makes the device's subscription go away.
TEST_F(ParameterOverTime, ADisconnectEndsTheDeviceSubscription)
{
    ParameterOverTimeUpdater updater(50);
    ParameterOverTimeHandler *handler = ParameterOverTimeHandler::createWithCurve(
        find(QString::fromLatin1(kCurrent)), 1000, QString());
    updater.addHandler(handler);
    ASSERT_TRUE(connectSystem());
    // The system is already connected, so this call starts the sampling at once and start() is not
    // needed.
    updater.setSystem(system.get());
    ASSERT_TRUE(waitForSubscription(kCurrent));
    updater.stop();
    EXPECT_TRUE(waitForNoSubscription(kCurrent));
    EXPECT_FALSE(updater.isActive());
}
