// Subscribing and unsubscribing parameters on a system's request queue.
#include <algorithm>
#include <string>

#include "link.h"
#include "monitor_req.h"
#include "param.h"
#include "req_queue.h"
#include "system.h"

// Subscriptions are matched by full name, so subscribing at 100 ms and then at 500 ms leaves one
// entry, at 500 ms. The caller gets a bare pointer and no share in the ownership; the queue's list
// holds the object.
d_monitor_req *d_req_queue::subscribe(d_param *param, unsigned interval_ms, double threshold)
{
    std::shared_ptr<d_monitor_req> sub;
    {
        std::lock_guard<std::recursive_mutex> guard(mutex_);
        const std::string name = param->full_name();
        const auto found = std::find_if(subscriptions_.begin(), subscriptions_.end(),
                                        [&name](const std::shared_ptr<d_monitor_req> &s) { return s->name() == name; });
        if (found == subscriptions_.end()) {
            sub = add_subscription(param, interval_ms, threshold);
        } else {
            sub = *found;
            sub->revive();
            sub->set_interval(interval_ms, threshold);
            if (system_->connection_state() == 2) {
                const std::shared_ptr<d_link> link = system_->link();
                // A fresh "(add" with the new interval and threshold.
                if (link && !link->polled())
                    link->execute(sub);
            }
        }
    }
    process();
    return sub.get();
}

std::shared_ptr<d_monitor_req> d_req_queue::add_subscription(d_param *param, unsigned interval_ms,
                                                             double threshold)
{
    // subscribe already holds mutex_ when it calls this, which works because the mutex is
    // recursive.
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    auto sub = std::make_shared<d_monitor_req>(param, interval_ms, threshold);
    subscriptions_.push_back(sub);
    if (system_->connection_state() == 2) {
        if (const std::shared_ptr<d_link> link = system_->link()) {
            sub->polled = link->polled();
            // On a polled link nothing is sent here; the entry just waits in the list.
            if (!sub->polled)
                link->execute(sub);
        }
    }
    return sub;
}

int d_req_queue::unsubscribe(d_param *param)
{
    {
        std::lock_guard<std::recursive_mutex> guard(mutex_);
        const std::string name = param->full_name();
        const auto found = std::find_if(subscriptions_.begin(), subscriptions_.end(),
                                        [&name](const std::shared_ptr<d_monitor_req> &s) { return s->name() == name; });
        if (found == subscriptions_.end())
            return -1;
        // This copy keeps the object alive once remove_subscription has erased the list's entry,
        // after which found is no longer valid.
        const std::shared_ptr<d_monitor_req> sub = *found;
        if (system_->connection_state() == 2) {
            // Must come before execute(sub): subscribe makes the same call after revive(), so only
            // the state of the object can tell the link which of the two is meant.
            sub->cancel();
            const std::shared_ptr<d_link> link = system_->link();
            if (link && !link->polled()) {
                // The link writes "(remove"; the subscription has left the
                // list when its subscriber hears of the end.
                link->execute(sub);
                remove_subscription(sub);
                sub->complete_with_error(-26, "Request canceled");
                sub->mark_finished();
            }
            // On a polled link the next poll pass completes and purges it.
        } else {
            // Without a connection there is no controller to tell, so the entry goes at once, and
            // this branch makes no -26 completion.
            remove_subscription(sub);
        }
    }
    process();
    return 0;
}

// Takes no lock itself; unsubscribe calls it with mutex_ held. The entry is looked up by pointer,
// and one already gone from the list is no error.
void d_req_queue::remove_subscription(const std::shared_ptr<d_monitor_req> &sub)
{
    sub->end();
    sub->forget_as_last_update();
    const auto it = std::find(subscriptions_.begin(), subscriptions_.end(), sub);
    if (it != subscriptions_.end())
        subscriptions_.erase(it);
}
