// Subscription handling: the subscriber table and its aggregate (with a
// parameter that records what it would apply), and monitored device
// parameters against the scripted controller: the "(add" and "(remove"
// telegrams as subscribers come and go, pushed values, a subscription held
// back by the user level, and re-subscribing after a reconnect.

#include "nexaltestsupport.h"

#include <MelixNexal/actualnexalparameter.h>
#include <MelixNexal/nexalsystem.h>
#include <MelixNexal/subscriptionhandlingnexalparameter.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "devicetest.h"
#include "testpeer/scriptedcontroller.h"

using namespace melix;
using namespace std::chrono_literals;
using nexaltest::LogCapture;
using testpeer::Line;
using testpeer::ScriptedController;

// A parameter without SDK object that records the subscription it is asked
// to apply instead of applying it.
class RecordingParameter : public SubscriptionHandlingNexalParameter
{
    Q_OBJECT
public:
    explicit RecordingParameter(QObject *parent = nullptr)
        : SubscriptionHandlingNexalParameter(parent, nullptr, QStringLiteral("recording"))
    {
    }

    // Calls in the order they were made, as text. A threshold of 0.0 is written as "0", so
    // subscribe(&a, nullptr, 100, 0.0) leaves "subscribe 100 0".
    QStringList calls;
    int queries = 0;

    // Reports success without fail, so the table tests follow the path of a subscription that was
    // applied.
    bool subscribeAtSdk(unsigned int interval_ms, double threshold) override
    {
        calls << QStringLiteral("subscribe %1 %2").arg(interval_ms).arg(threshold);
        return true;
    }
    bool unsubscribeAtSdk() override
    {
        calls << QStringLiteral("unsubscribe");
        return true;
    }

    // With these levels the table tests see subscriptions applied at once, although no system is
    // connected; holding back by user level is tested on device parameters further down.
    int writeLevel() const override { return 3; }
    int readLevel() const override { return 3; }
    QString typeName() const override { return QStringLiteral("Recording"); }
    QVariant genericSynchronousGetVariant(NexalRequestError *, int) override { return QVariant(); }
    int synchronousSetParamVariant(QVariant) override { return -10000; }
    bool setValue(QVariant) override { return false; }
    bool query() override
    {
        ++queries;
        return true;
    }
    void queryUntilSuccessOrTimeout() override {}
    void stopQueryRetry() override {}
};

namespace {

// ---- the table and its aggregate --------------------------------------------------------

TEST(SubscriptionTable, AggregateIsTheMostDemandingEntry)
{
    RecordingParameter parameter;
    QObject a;
    QObject b;

    // The aggregate takes the smallest interval and the smallest threshold. After the second call
    // these are min(100, 300) = 100 and min(0, 0.5) = 0, the same as before, so only the first
    // call reaches the SDK.
    EXPECT_TRUE(parameter.subscribe(&a, nullptr, 100, 0.0));
    EXPECT_TRUE(parameter.subscribe(&b, nullptr, 300, 0.5));
    EXPECT_EQ(parameter.calls, QStringList{"subscribe 100 0"});
    parameter.calls.clear();

    // What remains is 300 and 0.5. The changed aggregate is applied by subscribing again, with no
    // unsubscribe in between.
    EXPECT_TRUE(parameter.unsubscribe(&a));
    EXPECT_EQ(parameter.calls, QStringList{"subscribe 300 0.5"});
    EXPECT_TRUE(parameter.unsubscribe(&b));
    EXPECT_EQ(parameter.calls, (QStringList{"subscribe 300 0.5", "unsubscribe"}));
    // The entry is already gone, so the call reports false.
    EXPECT_FALSE(parameter.unsubscribe(&b));

    // Interval and threshold are lowered independently of each other.
    parameter.calls.clear();
    // The aggregate may mix values of different entries: 100/0.5, then 100/0.25 with the threshold
    // of the second entry, then 50/0.25 with the interval of the third. The third entry's own
    // threshold of 1.0 is too lax to count.
    parameter.subscribe(&a, nullptr, 100, 0.5);
    parameter.subscribe(&b, nullptr, 300, 0.25);
    parameter.subscribe(&b, "plot", 50, 1.0);
    EXPECT_EQ(parameter.calls,
              (QStringList{"subscribe 100 0.5", "subscribe 100 0.25", "subscribe 50 0.25"}));
    // Removing an entry that is not the most demanding one touches nothing.
    parameter.calls.clear();
    // The two entries of b, 300/0.25 and 50/1.0, still give 50/0.25.
    parameter.unsubscribe(&a);
    EXPECT_TRUE(parameter.calls.isEmpty());
}

TEST(SubscriptionTable, KeysAreSubscriberAndIdentifier)
{
    RecordingParameter parameter;
    QObject a;
    EXPECT_TRUE(parameter.subscribe(&a, "one", 100, 0.0));
    EXPECT_TRUE(parameter.subscribe(&a, "two", 200, 0.0));
    // The same key again is refused and keeps the first entry's values.
    EXPECT_FALSE(parameter.subscribe(&a, "one", 10, 0.0));
    // Still a single call: the entry "two" is less demanding, and the refused request for 10 ms
    // has not lowered the interval.
    EXPECT_EQ(parameter.calls, QStringList{"subscribe 100 0"});

    // No entry without identifier: nothing is removed.
    EXPECT_FALSE(parameter.unsubscribe(&a));
    // With "one" gone, the 200 ms of "two" decide.
    EXPECT_TRUE(parameter.unsubscribe(&a, "one"));
    EXPECT_EQ(parameter.calls.last(), QStringLiteral("subscribe 200 0"));

    // A null and an empty identifier are the same key.
    EXPECT_TRUE(parameter.subscribe(&a, nullptr, 300, 0.0));
    EXPECT_FALSE(parameter.subscribe(&a, "", 300, 0.0));
    EXPECT_TRUE(parameter.unsubscribe(&a, ""));
}

TEST(SubscriptionTable, DestroyedSubscriberLeavesWithAllItsEntriesAtOnce)
{
    RecordingParameter parameter;
    auto *x = new QObject;
    QObject y;
    // The two entries of x and the one of y give 100/0.1 together, the threshold coming from "b".
    parameter.subscribe(x, "a", 100, 0.2);
    parameter.subscribe(x, "b", 200, 0.1);
    parameter.subscribe(&y, nullptr, 300, 0.3);
    parameter.calls.clear();

    // Both entries must go in one step. Removed one after the other, "a" would first leave 200/0.1
    // and cause a needless call before the final 300/0.3.
    delete x;
    EXPECT_EQ(parameter.calls, QStringList{"subscribe 300 0.3"});
    // Its entries are gone: the same keys can be used again.
    QObject z;
    EXPECT_FALSE(parameter.unsubscribe(&z));

    auto *last = new QObject;
    // y has to leave first, so that the new object is the only subscriber and its destruction
    // empties the table.
    parameter.unsubscribe(&y);
    parameter.subscribe(last, nullptr, 100, 0.0);
    parameter.calls.clear();
    delete last;
    EXPECT_EQ(parameter.calls, QStringList{"unsubscribe"});
}

TEST(SubscriptionTable, UnsubscribedObjectIsNoLongerWatched)
{
    RecordingParameter parameter;
    auto *a = new QObject;
    QObject b;
    parameter.subscribe(a, nullptr, 100, 0.0);
    parameter.subscribe(&b, nullptr, 300, 0.0);
    // The object leaves, comes back under another identifier and leaves again. After that its
    // destruction must not touch the table, where b's entry is still in force.
    parameter.unsubscribe(a);
    parameter.subscribe(a, "again", 400, 0.0);
    parameter.unsubscribe(a, "again");
    parameter.calls.clear();
    delete a;
    EXPECT_TRUE(parameter.calls.isEmpty());
}

TEST(SubscriptionTable, NegativeThresholdCountsAsZero)
{
    RecordingParameter parameter;
    QObject a;
    QObject b;
    // Taken as it is, -1.0 would be the smallest threshold and be passed on. Counted as zero it
    // gives "subscribe 100 0", which the second subscriber's 0.5 does not change.
    parameter.subscribe(&a, nullptr, 100, -1.0);
    parameter.subscribe(&b, nullptr, 100, 0.5);
    EXPECT_EQ(parameter.calls, QStringList{"subscribe 100 0"});
}

TEST(SubscriptionTable, DefaultIntervalDependsOnTheWayTheCallIsMade)
{
    RecordingParameter parameter;
    QObject a;
    QObject b;
    QObject c;
    // C++ takes default arguments from the static type of the expression, even for a virtual
    // method. The same object therefore gets an interval of 0 through the base class and 100
    // through its own type.
    NexalParameter &base = parameter;
    base.subscribe(&a);
    EXPECT_EQ(parameter.calls.last(), QStringLiteral("subscribe 0 0"));
    parameter.unsubscribe(&a);

    parameter.subscribe(&b);
    EXPECT_EQ(parameter.calls.last(), QStringLiteral("subscribe 100 0"));
    parameter.unsubscribe(&b);

    bool made = false;
    // invokeMethod() finds the method by the written names of its argument types, so the const has
    // to be part of the type given to Q_ARG.
    const QObject *subscriber = &c;
    ASSERT_TRUE(QMetaObject::invokeMethod(&parameter, "subscribe", Q_RETURN_ARG(bool, made),
                                          Q_ARG(const QObject *, subscriber)));
    EXPECT_TRUE(made);
    // A call by name uses the default of the class whose method was found, here 100 as in the
    // direct call.
    EXPECT_EQ(parameter.calls.last(), QStringLiteral("subscribe 100 0"));
}

TEST(SubscriptionTable, InterfaceIsReachableFromAPlainObject)
{
    RecordingParameter parameter;
    QObject *plain = &parameter;
    // Starting from a plain QObject pointer, the cast succeeds only if the class has declared the
    // interface to Qt's meta-object system.
    auto *handling = qobject_cast<SubscriptionHandling::SubscriptionHandlingInterface *>(plain);
    ASSERT_NE(handling, nullptr);
    // These calls go straight to the SDK hooks: the values are passed on although the table has no
    // entry.
    EXPECT_TRUE(handling->applySdkSubscription(250, 1.5));
    EXPECT_TRUE(handling->endSdkSubscription());
    EXPECT_EQ(parameter.calls, (QStringList{"subscribe 250 1.5", "unsubscribe"}));
    QObject other;
    EXPECT_EQ(qobject_cast<SubscriptionHandling::SubscriptionHandlingInterface *>(&other), nullptr);
}

TEST(SubscriptionTable, DisconnectMakesTheSubscriptionPendingUntilTheNextConnect)
{
    RecordingParameter parameter;
    QObject a;
    parameter.subscribe(&a, nullptr, 150, 0.5);
    parameter.calls.clear();

    // Active: connects and level changes change nothing.
    parameter.updateState(NexalUpdateConnected);
    parameter.updateState(NexalUpdateUserLevelOrTree);
    EXPECT_TRUE(parameter.calls.isEmpty());

    // A disconnect makes no SDK call of its own; the subscription is only marked to be applied
    // again.
    parameter.updateState(NexalUpdateDisconnected);
    EXPECT_TRUE(parameter.calls.isEmpty());
    parameter.updateState(NexalUpdateConnected);
    EXPECT_EQ(parameter.calls, QStringList{"subscribe 150 0.5"});
    // The first connect has used up the pending state, so a second one must not subscribe twice.
    parameter.updateState(NexalUpdateConnected);
    EXPECT_EQ(parameter.calls.size(), 1);

    // Without subscribers there is nothing to re-apply.
    parameter.unsubscribe(&a);
    // The unsubscribe has left a call of its own, which must not be mistaken for an effect of the
    // state changes.
    parameter.calls.clear();
    parameter.updateState(NexalUpdateDisconnected);
    parameter.updateState(NexalUpdateConnected);
    EXPECT_TRUE(parameter.calls.isEmpty());
}

// ---- monitored device parameters --------------------------------------------------------

class Monitoring : public nexaltest::DeviceTest
{
protected:
    // Every test of this fixture starts out connected; one that needs the other state disconnects
    // first. If the assertion fails, the test body is not run.
    void SetUp() override
    {
        DeviceTest::SetUp();
        ASSERT_TRUE(connectSystem());
    }

    // Whether the controller holds the subscription on the given monitoring
    // connection with that interval.
    bool subscribedOn(int connection, const std::string &path, int intervalMs) const
    {
        // The connection number is compared as well, so an entry left from an earlier connection
        // cannot pass for a restored subscription.
        for (const testpeer::Subscription &s : peer->subscriptions()) {
            if (s.connection == connection && s.path == path && s.intervalMs == intervalMs)
                return true;
        }
        return false;
    }

    // Whether the controller holds a subscription of the path.
    bool holds(const std::string &path) const
    {
        for (const testpeer::Subscription &s : peer->subscriptions()) {
            if (s.path == path)
                return true;
        }
        return false;
    }

    // The spy has no parent and belongs to the caller. valueChanged is overloaded; the form chosen
    // here carries value, time, error and request type, which the tests read at positions 0 to 3.
    static QSignalSpy *recordSpy(NexalParameter *parameter)
    {
        return new QSignalSpy(parameter,
                              QOverload<QVariant, QDateTime, NexalRequestError,
                                        NexalParameterRequestType>::of(&NexalParameter::valueChanged));
    }
};

TEST_F(Monitoring, ControllerFollowsTheAggregateAsSubscribersComeAndGo)
{
    const char *path = "laser1:dl:cc:current-act";
    auto *parameter = find(QString::fromLatin1(path));
    ASSERT_NE(parameter, nullptr);
    QObject spinBox;
    QObject plot;

    ASSERT_TRUE(parameter->subscribe(&spinBox, nullptr, 100, 0.0));
    ASSERT_TRUE(receivedOn(Line::Monitor, "(add 'laser1:dl:cc:current-act 100 0)\n"))
        << peer->received(Line::Monitor);

    // Less demanding: no new telegram, but one query for the newcomer.
    const int refsBefore = receivedCount(Line::Command, "(param-ref 'laser1:dl:cc:current-act)");
    // The aggregate stays at 100 and 0, so the controller is told nothing new. The newcomer still
    // needs a current value without waiting for the next push, hence the one extra read.
    ASSERT_TRUE(parameter->subscribe(&plot, nullptr, 300, 0.5));
    ASSERT_TRUE(nexaltest::waitFor([&] {
            return receivedCount(Line::Command, "(param-ref 'laser1:dl:cc:current-act)") ==
                   refsBefore + 1;
        }));
    EXPECT_EQ(receivedCount(Line::Monitor, "(add '"), 1);

    // The plot's own 300 and 0.5 now apply, and the controller gets them in a second "(add".
    ASSERT_TRUE(parameter->unsubscribe(&spinBox));
    ASSERT_TRUE(receivedOn(Line::Monitor, "(add 'laser1:dl:cc:current-act 300 0.5)\n"))
        << peer->received(Line::Monitor);
    ASSERT_TRUE(parameter->unsubscribe(&plot));
    ASSERT_TRUE(receivedOn(Line::Monitor, "(remove 'laser1:dl:cc:current-act)\n"));
    ASSERT_TRUE(nexaltest::waitFor([&] { return !holds(path); }));
    // One for 100/0 and one for 300/0.5; the plot's arrival and the final removal have added none.
    EXPECT_EQ(receivedCount(Line::Monitor, "(add '"), 2);
}

TEST_F(Monitoring, DestroyedSubscriberEndsTheSubscription)
{
    auto *parameter = find(QStringLiteral("laser1:dl:tc:temp-act"));
    auto *widget = new QObject;
    ASSERT_TRUE(parameter->subscribe(widget, "display", 200, 0.1));
    // Deleting the object only once the controller holds the subscription ensures that there is
    // something to remove.
    ASSERT_TRUE(nexaltest::waitFor([&] { return holds("laser1:dl:tc:temp-act"); }));
    delete widget;
    ASSERT_TRUE(receivedOn(Line::Monitor, "(remove 'laser1:dl:tc:temp-act)\n"));
}

TEST_F(Monitoring, PushedValuesAndErrorsArriveAsMonitoringUpdates)
{
    const char *path = "laser1:dl:cc:current-act";
    auto *parameter = find<NexalRealParameter>(QString::fromLatin1(path));
    // In this mode the test decides by push() when a value goes out.
    peer->setPushMode(testpeer::PushMode::Manual);
    std::unique_ptr<QSignalSpy> records(recordSpy(parameter));
    // The typed signal carries just the number, while the record signal also tells of errors, so
    // both are watched.
    QSignalSpy values(parameter, QOverload<double>::of(&NexalRealParameter::valueChanged));
    QObject subscriber;
    ASSERT_TRUE(parameter->subscribe(&subscriber, nullptr, 100, 0.0));
    // A push reaches only a subscription the controller already holds.
    ASSERT_TRUE(nexaltest::waitFor([&] { return holds(path); }));

    peer->setValue(path, "21.5");
    peer->push(path);
    ASSERT_TRUE(nexaltest::waitFor([&] { return !values.isEmpty(); }));
    EXPECT_EQ(values.last().at(0).toDouble(), 21.5);
    ASSERT_FALSE(records->isEmpty());
    const QList<QVariant> update = records->last();
    EXPECT_EQ(update.at(0), QVariant(21.5));
    EXPECT_TRUE(update.at(1).toDateTime().isValid());
    EXPECT_EQ(update.at(2).value<NexalRequestError>().code(), 0);
    EXPECT_EQ(update.at(3).value<NexalParameterRequestType>(),
              NexalParameterRequestType::MONITOR_UPDATE);

    // Emptied so that the next wait ends with the error's record and not with an older one.
    records->clear();
    peer->pushError(path, -10, "not readable");
    ASSERT_TRUE(nexaltest::waitFor([&] { return !records->isEmpty(); }));
    // An error comes with an invalid value; its code and text are those sent by the controller.
    EXPECT_FALSE(records->last().at(0).isValid());
    EXPECT_EQ(records->last().at(2).value<NexalRequestError>(),
              NexalRequestError(-10, QStringLiteral("not readable")));
    EXPECT_EQ(records->last().at(3).value<NexalParameterRequestType>(),
              NexalParameterRequestType::MONITOR_UPDATE);
    // The error must not show up in the typed signal, which has no way to mark it as one.
    EXPECT_EQ(values.size(), 1);
}

TEST_F(Monitoring, SubscriptionHeldBackByTheUserLevelIsAppliedWhenItAllows)
{
    const char *path = "laser1:dl:cc:voltage-clip"; // readable from "SERVICE" on
    auto *parameter = find(QString::fromLatin1(path));
    ASSERT_TRUE(parameter->isInaccessible());
    QObject subscriber;
    // The call succeeds although the user level forbids reading: the entry is kept in the table
    // and only its application waits.
    ASSERT_TRUE(parameter->subscribe(&subscriber, nullptr, 250, 0.0));
    // Subscriptions travel in order on the monitoring line: once a later one
    // has arrived, the held-back one would have arrived before it.
    auto *marker = find(QStringLiteral("laser1:dl:cc:current-set"));
    QObject markerSubscriber;
    ASSERT_TRUE(marker->subscribe(&markerSubscriber, nullptr, 250, 0.0));
    ASSERT_TRUE(receivedOn(Line::Monitor, "(add 'laser1:dl:cc:current-set 250 0)\n"));
    // The one telegram is the marker's.
    EXPECT_EQ(receivedCount(Line::Monitor, "(add '"), 1);

    // The level change alone must release the subscription; nobody subscribes again.
    ASSERT_EQ(system->changeUserLevel(1, QString()).code(), 0);
    ASSERT_TRUE(receivedOn(Line::Monitor, "(add 'laser1:dl:cc:voltage-clip 250 0)\n"))
        << peer->received(Line::Monitor);
}

TEST_F(Monitoring, PendingSubscriptionIsAppliedOnConnect)
{
    ASSERT_TRUE(disconnectSystem());
    // Not connected, the user level is unknown and counts as "READ ONLY".
    const char *path = "laser1:dl:cc:current-clip";
    auto *parameter = find(QString::fromLatin1(path));
    auto *restricted = find(QStringLiteral("laser1:dl:cc:voltage-clip"));
    ASSERT_FALSE(parameter->isInaccessible());
    ASSERT_TRUE(restricted->isInaccessible());
    QObject subscriber;
    ASSERT_TRUE(parameter->subscribe(&subscriber, nullptr, 400, 0.0));
    // One object may subscribe to several parameters under the same key, since each parameter has
    // its own table.
    ASSERT_TRUE(restricted->subscribe(&subscriber, nullptr, 400, 0.0));

    // Connecting releases only the subscription that the level permits; the restricted one has to
    // wait for the level change below.
    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(receivedOn(Line::Monitor, "(add 'laser1:dl:cc:current-clip 400 0)\n"));
    ASSERT_EQ(system->changeUserLevel(1, QString()).code(), 0);
    ASSERT_TRUE(receivedOn(Line::Monitor, "(add 'laser1:dl:cc:voltage-clip 400 0)\n"));
}

TEST_F(Monitoring, SubscriptionIsRestoredAfterAReconnect)
{
    const char *path = "laser1:dl:cc:current-act";
    auto *parameter = find(QString::fromLatin1(path));
    QObject subscriber;
    ASSERT_TRUE(parameter->subscribe(&subscriber, nullptr, 200, 0.0));
    // The monitoring connections are counted from 1, so the reconnects below are expected as 2 and
    // 3.
    ASSERT_TRUE(nexaltest::waitFor([&] { return subscribedOn(1, path, 200); }));

    ASSERT_TRUE(disconnectSystem());
    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(nexaltest::waitFor([&] { return subscribedOn(2, path, 200); }));

    // And after the controller went away and came back.
    QSignalSpy toggled(system.get(), &AbstractSystem::connectedToggled);
    peer->drop(Line::Monitor);
    peer->drop(Line::Command);
    ASSERT_TRUE(nexaltest::waitFor([&] { return !toggled.isEmpty(); }));
    // The signal tells of changes in both directions, so the state itself is checked before
    // connecting again.
    ASSERT_FALSE(system->isConnected());
    ASSERT_TRUE(connectSystem());
    ASSERT_TRUE(nexaltest::waitFor([&] { return subscribedOn(3, path, 200); }));

    // Values flow again on the new line.
    std::unique_ptr<QSignalSpy> records(recordSpy(parameter));
    peer->setValue(path, "3.25");
    peer->push(path);
    ASSERT_TRUE(nexaltest::waitFor([&] {
        // Other records, such as the reply to a read, may arrive before or after the pushed value,
        // so all of them are searched instead of only the last. 3.25 has an exact binary form and
        // can be compared directly.
        for (const QList<QVariant> &record : *records) {
            if (record.at(0) == QVariant(3.25))
                return true;
        }
        return false;
    }));
}

} // namespace

#include "nexalsubscription_test.moc"
