#ifndef MELIXNEXAL_SUBSCRIPTIONHANDLINGINTERFACE_H
#define MELIXNEXAL_SUBSCRIPTIONHANDLINGINTERFACE_H

#include <QtPlugin>

namespace melix {
namespace SubscriptionHandling {

// What a subscription table drives: the one subscription that stands for all
// subscribers of a parameter. Reachable from a plain QObject with qobject_cast.
class SubscriptionHandlingInterface
{
public:
    // Makes the subscription monitor with this interval (ms) and threshold.
    virtual bool applySdkSubscription(unsigned int interval_ms, double threshold) = 0;
    // Ends the subscription.
    virtual bool endSdkSubscription() = 0;

    virtual ~SubscriptionHandlingInterface() = default;
};

} // namespace SubscriptionHandling
} // namespace melix

Q_DECLARE_INTERFACE(melix::SubscriptionHandling::SubscriptionHandlingInterface,
                    "SubscriptionHandling::SubscriptionHandlingInterface")

#endif // MELIXNEXAL_SUBSCRIPTIONHANDLINGINTERFACE_H
