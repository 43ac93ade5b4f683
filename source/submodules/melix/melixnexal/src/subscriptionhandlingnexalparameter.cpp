/*
 * Merges the update requests of many subscribers into one SDK subscription. Each request is stored
 * under its subscriber and identifier, and the smallest interval and smallest threshold among them
 * form the aggregate that is sent. subscribe can only tighten the aggregate, while unsubscribe and
 * the destruction of a subscriber rebuild it from the remaining entries. A separate state records
 * whether the SDK subscription is absent, active or waiting for access, so that updateState can
 * send the aggregate again after a reconnect.
 */
#include "MelixNexal/subscriptionhandlingnexalparameter.h"

#include "MelixNexal/abstractsystem.h"

#include <algorithm>

namespace melix {

namespace {

// Same text as Qt's SIGNAL() macro yields, with the leading 2 marking a signal; connect and
// disconnect must use the same signature to match.
const char *const destroyedSignal = "2destroyed(QObject*)";

// Whether any entry belongs to the subscriber (entries are ordered by
// subscriber first, and the null identifier sorts first).
bool hasEntriesOf(const SubscriptionTable &table, const QObject *subscriber)
{
    // The empty identifier sorts first, so this lands on the subscriber's first entry if there is
    // one, otherwise on a later subscriber or the end.
    const auto it = table.entries.lowerBound(SubscriptionTable::Key{subscriber, QString()});
    return it != table.entries.end() && it.key().subscriber == subscriber;
}

} // namespace

SubscriptionHandlingNexalParameter::SubscriptionHandlingNexalParameter(QObject *parent,
                                                                       d_object *sdkObject,
                                                                       const QString &name)
    : NexalParameter(parent, sdkObject, name)
{
    m_subscriptions.handling = this;
}

// The SDK's subscriptions end with its model; nothing is sent from here.
SubscriptionHandlingNexalParameter::~SubscriptionHandlingNexalParameter() = default;

// While the parameter is inaccessible nothing is sent: the request is marked pending and counts as
// accepted. The values need not be kept here, because updateState takes them from the stored
// aggregate.
bool SubscriptionHandlingNexalParameter::applySdkSubscription(unsigned int interval_ms,
                                                              double threshold)
{
    if (isInaccessible()) {
        m_sdkSubscriptionState = SdkSubscriptionPending;
        return true;
    }
    m_sdkSubscriptionState = SdkSubscriptionActive;
    return subscribeAtSdk(interval_ms, threshold);
}

bool SubscriptionHandlingNexalParameter::endSdkSubscription()
{
    // Leaving the pending state matters too: otherwise the next connect would revive a
    // subscription nobody wants.
    m_sdkSubscriptionState = SdkSubscriptionNone;
    return unsubscribeAtSdk();
}

void SubscriptionHandlingNexalParameter::updateState(int reason)
{
    NexalParameter::updateState(reason);
    switch (reason) {
    case NexalUpdateConnected:
    case NexalUpdateUserLevelOrTree:
        if (m_sdkSubscriptionState == SdkSubscriptionPending) {
            m_subscriptions.handling->applySdkSubscription(m_subscriptions.aggregateInterval,
                                                           m_subscriptions.aggregateThreshold);
        }
        return;
    case NexalUpdateDisconnected:
        // Only an active subscription becomes pending, so a parameter without subscribers stays
        // unsubscribed after the reconnect.
        if (m_sdkSubscriptionState == SdkSubscriptionActive)
            m_sdkSubscriptionState = SdkSubscriptionPending;
        return;
    default:
        return;
    }
}

// Returns false for a duplicate key and leaves the earlier request as it was; changing a rate
// therefore takes an unsubscribe first. Interval and threshold are minimised independently:
// requests of 1000 ms with 0.5 and 200 ms with 2.0 give an aggregate of 200 ms with 0.5.
bool SubscriptionHandlingNexalParameter::subscribe(const QObject *subscriber_object,
                                                   const char *subscriber_identifier,
                                                   uint update_interval_ms, double threshold)
{
    SubscriptionTable &table = m_subscriptions;
    const SubscriptionTable::Key key{subscriber_object, QString::fromUtf8(subscriber_identifier)};
    if (table.entries.contains(key))
        return false;

    // A negative threshold would read as "no aggregate": it asks for every
    // change, as 0 does.
    if (!(threshold >= 0.0))
        threshold = 0.0;
    table.entries.insert(key, SubscriptionTable::Request{update_interval_ms, threshold});

    bool changed = false;
    // A negative aggregate threshold means that no aggregate exists yet, so the first request is
    // taken over whole instead of being compared with the stored interval.
    if (table.aggregateThreshold < 0.0) {
        table.aggregateInterval = update_interval_ms;
        table.aggregateThreshold = threshold;
        changed = true;
    } else {
        if (update_interval_ms < table.aggregateInterval) {
            table.aggregateInterval = update_interval_ms;
            changed = true;
        }
        if (threshold < table.aggregateThreshold) {
            table.aggregateThreshold = threshold;
            changed = true;
        }
    }

    if (changed) {
        table.handling->applySdkSubscription(table.aggregateInterval, table.aggregateThreshold);
    } else {
        // The subscription serves the newcomer already; it still wants a value
        // now rather than at the next change.
        const AbstractSystem *system = rootSystem();
        if (system && system->isConnected())
            query();
    }

    // One watch per object is enough, however many identifiers it subscribes with. A null
    // subscriber has no lifetime to follow, so its entries stay until unsubscribe.
    if (subscriber_object && !table.watched.contains(subscriber_object)) {
        const QMetaObject::Connection connection =
            QObject::connect(subscriber_object, destroyedSignal, this, table.watchSlot,
                             Qt::UniqueConnection);
        if (connection)
            table.watched.append(subscriber_object);
    }
    return true;
}

bool SubscriptionHandlingNexalParameter::unsubscribe(const QObject *subscriber_object,
                                                     const char *subscriber_identifier)
{
    SubscriptionTable &table = m_subscriptions;
    const SubscriptionTable::Key key{subscriber_object, QString::fromUtf8(subscriber_identifier)};
    if (!table.entries.contains(key))
        return false;

    table.entries.remove(key);
    recomputeAggregate();

    // The watch has to outlast all but the last entry of the object, or its remaining entries
    // would survive its destruction.
    if (subscriber_object && !hasEntriesOf(table, subscriber_object)) {
        QObject::disconnect(subscriber_object, destroyedSignal, this, table.watchSlot);
        table.watched.removeAll(subscriber_object);
    }
    return true;
}

// Removes every entry of a dying subscriber in one pass, then recomputes once. The pointer serves
// only as a lookup key, since the derived parts of the object are already gone when QObject emits
// destroyed. No disconnect is needed: Qt drops the connections along with the sender.
void SubscriptionHandlingNexalParameter::subscriberObjectDestroyed(QObject *object)
{
    SubscriptionTable &table = m_subscriptions;
    if (!object || !table.watched.contains(object))
        return;

    auto it = table.entries.lowerBound(SubscriptionTable::Key{object, QString()});
    while (it != table.entries.end() && it.key().subscriber == object)
        it = table.entries.erase(it);
    recomputeAggregate();
    table.watched.removeAll(object);
}

void SubscriptionHandlingNexalParameter::subscriberObjectDestroyed()
{
}

// Needed after removals, because the entry that set a minimum may be the one that left. With 1000
// ms/0.5 and 200 ms/2.0 stored, removing the second moves the aggregate from 200 ms/0.5 to 1000
// ms/0.5 and the SDK subscription is applied again.
void SubscriptionHandlingNexalParameter::recomputeAggregate()
{
    SubscriptionTable &table = m_subscriptions;
    if (table.entries.isEmpty()) {
        table.handling->endSdkSubscription();
        table.aggregateInterval = 0;
        table.aggregateThreshold = -1.0;
        return;
    }

    unsigned int interval = 0;
    double threshold = -1.0;
    for (auto it = table.entries.cbegin(); it != table.entries.cend(); ++it) {
        // The negative start value marks the first entry; this works because subscribe never
        // stores a negative threshold.
        if (threshold < 0.0) {
            interval = it.value().interval_ms;
            threshold = it.value().threshold;
        } else {
            interval = std::min(interval, it.value().interval_ms);
            threshold = std::min(threshold, it.value().threshold);
        }
    }

    // Exact comparison of doubles is sound here, as both sides are copies of stored thresholds and
    // not results of arithmetic.
    if (interval == table.aggregateInterval && threshold == table.aggregateThreshold)
        return;
    table.aggregateInterval = interval;
    table.aggregateThreshold = threshold;
    table.handling->applySdkSubscription(interval, threshold);
}

} // namespace melix
