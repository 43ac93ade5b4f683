// d_req_queue: the request queue and executor of a system.
#ifndef NEXAL_REQ_QUEUE_H
#define NEXAL_REQ_QUEUE_H

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include <boost/asio/steady_timer.hpp>

#include "request.h"

struct d_system;
struct d_param;
struct d_monitor_req;

// Orders a system's requests, hands them one at a time to the system's link,
// finishes canceled requests, erases finished ones and runs the system's
// subscriptions next to the requests. There is no thread of its own: the
// queue is processed whenever something may have changed (a request was
// added, a subscription changed, a link finished an exchange, connected or
// closed, or the subscription timer expired).
//
// Lock order: the queue lock is taken before a link lock, never after.
class d_req_queue
{
public:
    explicit d_req_queue(d_system *system);
    ~d_req_queue();

    d_req_queue(const d_req_queue &) = delete;
    d_req_queue &operator=(const d_req_queue &) = delete;

    // Takes over the request (synchronous ones overtake the waiting
    // asynchronous ones; a connect cancels everything queued; the cancel
    // mode may cancel a waiting duplicate), processes the queue and returns
    // the request.
    d_req *enqueue(const d_req_ptr &request);
    // Applies the process-wide cancel mode to the queued requests for a new
    // asynchronous request.
    void cancel_duplicates(const d_req &request);
    // One pass over the requests; the caller holds the lock.
    void process_queue();
    // Under the lock: a pass, then the subscription polls when the link is
    // polled. Called by the links after every reply, connect and close.
    int process();

    // When the link has a monitoring line: the first subscription completes
    // with -25 "Not connected" (and waits for the next value). The links
    // call it when a connection fails or drops.
    void fail_subscription_not_connected();
    // Ends all traffic of the system before it is deleted or its model
    // rebuilt: subscriptions are canceled, queued requests run to their end
    // (or complete as canceled when the system is disconnected). With a
    // quiet limit, a controller whose link shows no activity for that long
    // (no telegram written or reply read, no change of the bytes waiting to
    // be sent) is not waited for: the link's lines are closed as a reply time-out
    // closes them, so the request on the wire fails and those behind it fail
    // at once.
    void cancel_all(std::chrono::steady_clock::duration quiet_limit = std::chrono::steady_clock::duration::max());
    // Waits, pumping the event loop, until the request queue and the
    // subscription list are empty (but for what is being delivered further
    // up the stack, when a callback deletes or rebuilds the system).
    void drain();

    // ---- subscriptions --------------------------------------------------
    // The subscription list, kept in due-time order: one subscription per
    // parameter, found by the parameter's full name.
    std::vector<std::shared_ptr<d_monitor_req>> &subscriptions() { return subscriptions_; }
    // Creates the parameter's subscription, or brings the existing one back
    // to life with the new interval (ms) and threshold; sends its "(add"
    // telegram when connected with a monitoring line; then processes the
    // queue. Returns the subscription.
    d_monitor_req *subscribe(d_param *param, unsigned interval_ms, double threshold);
    // Builds a subscription and appends it to the list; when connected it
    // takes the link's polled flag and, with a monitoring line, its "(add"
    // telegram is sent at once. Lock held by the caller.
    std::shared_ptr<d_monitor_req> add_subscription(d_param *param, unsigned interval_ms, double threshold);
    // Ends the parameter's subscription: 0, or -1 when it has none.
    // Connected with a monitoring line, "(remove" is sent and the
    // subscription completes with -26 and leaves the list at once; on a
    // polled link it completes with -26 at the next poll pass; when not
    // connected it leaves the list without a completion.
    int unsubscribe(d_param *param);
    // Polling on a polled link (queue lock held): at most one due
    // subscription is sent per pass; the subscription timer is armed for
    // the next one.
    void schedule_subscriptions();
    // After a connect: every subscription takes the link's polled flag; the
    // ones on a monitoring line are handed to the link again (which writes
    // their "(add" telegram).
    void resend_subscriptions();
    // The subscription whose parameter has exactly this full name.
    std::shared_ptr<d_monitor_req> find_subscription(std::string_view name);

    std::recursive_mutex &mutex() { return mutex_; }
    d_system *system() const { return system_; }
    // Requests in dispatch order (read under the lock).
    const std::deque<d_req_ptr> &requests() const { return requests_; }

    // The process-wide cancel mode (0, 1 or 2; 1 after load).
    static int cancel_mode();
    // Stores 0, 1 or 2 and leaves any other value unstored; returns the
    // previous mode either way.
    static int set_cancel_mode(int mode);

private:
    bool link_polled() const;
    // Takes the subscription out of the list (lock held); it completes no
    // more and is no longer the last update.
    void remove_subscription(const std::shared_ptr<d_monitor_req> &sub);
    // Runs ready handlers of the event loop without blocking; when none ran,
    // pauses 10 ms. Then gives up on the controller once its link has been
    // quiet for the quiet limit.
    void pump_or_pause();
    // Nothing is left in the request queue (and, with subscriptions, in the
    // subscription list) but what is being delivered further up the stack
    // (a host may delete a system from inside a completion callback). Lock
    // held.
    bool settled(bool with_subscriptions) const;

    std::deque<d_req_ptr> requests_;
    std::vector<std::shared_ptr<d_monitor_req>> subscriptions_;
    d_system *system_;
    boost::asio::steady_timer subscription_timer_;
    std::recursive_mutex mutex_;
    // While cancel_all waits with a quiet limit: the limit, the link's
    // activity seen last and when it was seen to change.
    std::chrono::steady_clock::duration quiet_limit_ = std::chrono::steady_clock::duration::max();
    std::uint64_t seen_activity_ = 0;
    std::size_t seen_unsent_ = 0;
    std::chrono::steady_clock::time_point last_activity_;
    // Handlers the queue leaves on the event loop hold it weakly: one that
    // runs after the queue (and its system) has gone does nothing, even when
    // its wait had already expired before the queue went.
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

#endif
