#ifndef MELIXNEXAL_SUBSCRIPTIONHANDLINGNEXALPARAMETER_H
#define MELIXNEXAL_SUBSCRIPTIONHANDLINGNEXALPARAMETER_H

#include "MelixNexal/nexalparameter.h"
#include "MelixNexal/subscriptionhandlinginterface.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>

namespace melix {

// The subscribers of one parameter and the subscription that serves them all.
struct SubscriptionTable
{
    // A subscriber: an object and an optional identifier for objects that hold
    // several subscriptions (a null and an empty identifier are the same).
    struct Key
    {
        const QObject *subscriber;
        QString identifier;

        // By subscriber first, identifier second.
        bool operator<(const Key &other) const
        {
            if (subscriber != other.subscriber)
                return std::less<const QObject *>()(subscriber, other.subscriber);
            return identifier < other.identifier;
        }
    };

    // What a subscriber asks for.
    struct Request
    {
        unsigned int interval_ms; // 0: as fast as the SDK allows
        double threshold;         // smallest change worth reporting, >= 0
    };

    QMap<Key, Request> entries;
    // The most demanding request of all entries: the shortest interval and
    // the smallest threshold. A negative threshold marks that there is none.
    unsigned int aggregateInterval = 0;
    double aggregateThreshold = -1.0;
    // What the aggregate is applied to.
    SubscriptionHandling::SubscriptionHandlingInterface *handling = nullptr;
    // The slot that hears of destroyed subscribers.
    const char *watchSlot = "1subscriberObjectDestroyed(QObject*)";
    // Subscribers whose destroyed() signal is connected, each once.
    QList<const QObject *> watched;
};

// A parameter that serves many subscribers with one subscription: it keeps a
// table entry per subscriber and applies the shortest interval and the
// smallest threshold of all entries. The subscription is re-applied when the
// connection returns or the user level or tree changes while it is pending,
// and subscribers that are destroyed leave the table by themselves. Values it
// produces arrive through the ordinary value signals (request type 3).
class SubscriptionHandlingNexalParameter : public NexalParameter,
                                           public SubscriptionHandling::SubscriptionHandlingInterface
{
    Q_OBJECT
    Q_INTERFACES(melix::SubscriptionHandling::SubscriptionHandlingInterface)
public:
    // State of the subscription that stands for all subscribers.
    enum SdkSubscriptionState : int {
        SdkSubscriptionNone = 0,
        SdkSubscriptionActive = 1,  // believed to exist
        SdkSubscriptionPending = 2, // wanted, to be applied when accessible and connected
    };

    SubscriptionHandlingNexalParameter(QObject *parent, d_object *sdkObject, const QString &name);
    ~SubscriptionHandlingNexalParameter() override;

    // Create or change the subscription with these values; end it.
    virtual bool subscribeAtSdk(unsigned int interval_ms, double threshold) = 0;
    virtual bool unsubscribeAtSdk() = 0;

    // Pending (without touching the subscription) while the parameter is
    // inaccessible; otherwise active and subscribeAtSdk().
    bool applySdkSubscription(unsigned int interval_ms, double threshold) override;
    // None, and unsubscribeAtSdk().
    bool endSdkSubscription() override;

    // After the parameter's own handling: re-applies a pending subscription on
    // connect and on user-level or tree changes; a disconnect makes an active
    // subscription pending.
    void updateState(int reason) override;

public slots:
    // Adds the entry (subscriber, identifier); false when it exists already
    // (the existing entry is kept). When the new entry makes the aggregate
    // more demanding the subscription is applied; otherwise the parameter is
    // queried once so that the new subscriber gets a current value.
    bool subscribe(const QObject *subscriber_object, const char *subscriber_identifier = nullptr,
                   uint update_interval_ms = 100, double threshold = 0.0) override;
    // Removes the entry; false when there is none. The subscription relaxes or
    // ends with the last entry.
    bool unsubscribe(const QObject *subscriber_object,
                     const char *subscriber_identifier = nullptr) override;
    // Drops every entry of a destroyed subscriber.
    void subscriberObjectDestroyed(QObject *object);
    void subscriberObjectDestroyed();

private:
    // After removals: ends the subscription when the table is empty,
    // otherwise applies the aggregate when it changed.
    void recomputeAggregate();

    SubscriptionTable m_subscriptions;
    int m_sdkSubscriptionState = SdkSubscriptionNone;
};

} // namespace melix

#endif // MELIXNEXAL_SUBSCRIPTIONHANDLINGNEXALPARAMETER_H
