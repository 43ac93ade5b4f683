#include "req_queue.h"

#include <algorithm>
#include <atomic>

#include <boost/asio/post.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include "event_loop.h"
#include "link.h"
#include "log.h"
#include "monitor_req.h"
#include "param.h"
#include "system.h"

namespace {

std::atomic<int> g_cancel_mode{1};

const char *const canceled_text = "Request canceled";

bool by_due_time(const std::shared_ptr<d_monitor_req> &a, const std::shared_ptr<d_monitor_req> &b)
{
    return a->due < b->due;
}

// Whether the current user level lets the subscription's parameter be read
// now: normal parameters always, others when the cached level of "ul" is
// known and not above the parameter's read level.
bool readable_now(const d_monitor_req &sub, const d_system &system)
{
    const d_param *param = sub.param();
    if (param == nullptr || !param->available())
        return false;
    const int read_level = param->read_level();
    if (read_level == 3)
        return true;
    const int user_level = system.cached_user_level();
    return user_level >= 0 && read_level >= user_level;
}

} // namespace

d_req_queue::d_req_queue(d_system *system)
    : system_(system), subscription_timer_(event_loop::instance().context())
{
}

d_req_queue::~d_req_queue() = default;

int d_req_queue::cancel_mode()
{
    return g_cancel_mode.load();
}

int d_req_queue::set_cancel_mode(int mode)
{
    const int previous = g_cancel_mode.load();
    if (mode >= 0 && mode <= 2)
        g_cancel_mode.store(mode);
    return previous;
}

bool d_req_queue::link_polled() const
{
    const auto &link = system_->link();
    return link && link->polled();
}

d_req *d_req_queue::enqueue(const d_req_ptr &request)
{
    {
        std::lock_guard<std::recursive_mutex> guard(mutex_);
        if (request->type() == d_req_type::connect) {
            for (const auto &queued : requests_)
                queued->cancel();
        }
        if (request->silent()) {
            // Synchronous requests overtake every waiting asynchronous one but
            // keep their order among themselves and never displace the
            // request on the wire.
            auto pos = std::find_if(requests_.begin(), requests_.end(), [](const d_req_ptr &r) {
                return !r->silent() && r->state() != d_req_state::in_progress &&
                       r->state() != d_req_state::cancel_in_progress;
            });
            requests_.insert(pos, request);
        } else {
            cancel_duplicates(*request);
            requests_.push_back(request);
        }
    }
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    process_queue();
    if (!subscriptions_.empty() && link_polled())
        schedule_subscriptions();
    return request.get();
}

void d_req_queue::cancel_duplicates(const d_req &request)
{
    switch (cancel_mode()) {
    case 1:
        if (!requests_.empty()) {
            d_req &newest = *requests_.back();
            if (newest.state() == d_req_state::queued && newest.same_target(request))
                newest.cancel();
        }
        break;
    case 2:
        for (const auto &queued : requests_) {
            if (queued->state() == d_req_state::queued && queued->same_target(request))
                queued->cancel();
        }
        break;
    default:
        break;
    }
}

void d_req_queue::process_queue()
{
    std::size_t i = 0;
    while (i < requests_.size()) {
        const d_req_ptr request = requests_[i];
        switch (request->state()) {
        case d_req_state::queued: {
            if (system_->connection_state() == 0 || system_->link_idle()) {
                if (const std::shared_ptr<d_link> link = system_->link()) {
                    request->set_state(d_req_state::in_progress);
                    link->execute(request);
                } else {
                    // No link to settle it: the request completes as canceled
                    // in a later pass.
                    request->cancel();
                    d_system *system = system_;
                    const std::weak_ptr<char> alive = alive_;
                    boost::asio::post(event_loop::instance().context(), [system, alive] {
                        if (!alive.expired())
                            system->queue().process();
                    });
                }
            }
            return;
        }
        case d_req_state::cancel_requested:
            request->complete_with_error(-26, canceled_text);
            request->mark_finished();
            // The callback may have changed the queue: start again from the
            // front (passes are repeatable, and this request is finished).
            i = 0;
            continue;
        case d_req_state::finished:
            if (request->keep()) {
                ++i;
            } else {
                requests_.erase(requests_.begin() + static_cast<std::ptrdiff_t>(i));
            }
            continue;
        case d_req_state::in_progress:
        case d_req_state::cancel_in_progress:
            return;
        case d_req_state::sent:
            ++i;
            continue;
        }
    }
}

int d_req_queue::process()
{
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    process_queue();
    if (!subscriptions_.empty() && link_polled())
        schedule_subscriptions();
    return 0;
}

void d_req_queue::fail_subscription_not_connected()
{
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    if (link_polled() || !system_->link() || subscriptions_.empty())
        return;
    // Held while the subscriber hears of the loss.
    const std::shared_ptr<d_monitor_req> first = subscriptions_.front();
    first->fail(-25, "Not connected");
}

void d_req_queue::pump_or_pause()
{
    if (event_loop::instance().poll_ready() == 0)
        pause_between_polls();
    if (quiet_limit_ == std::chrono::steady_clock::duration::max())
        return;
    const std::shared_ptr<d_link> link = system_->link();
    if (!link)
        return;
    const auto now = std::chrono::steady_clock::now();
    const std::uint64_t activity = link->activity();
    const std::size_t unsent = link->command_bytes_unsent();
    if (activity != seen_activity_ || unsent != seen_unsent_) {
        seen_activity_ = activity;
        seen_unsent_ = unsent;
        last_activity_ = now;
        return;
    }
    if (now - last_activity_ < quiet_limit_)
        return;
    quiet_limit_ = std::chrono::steady_clock::duration::max();
    // The controller has had its time: the lines close as on a reply
    // time-out, and the completions of the aborted reads settle the requests.
    link->retire();
}

bool d_req_queue::settled(bool with_subscriptions) const
{
    const auto delivering = [](const auto &req) { return req->delivering(); };
    return std::all_of(requests_.begin(), requests_.end(), delivering) &&
           (!with_subscriptions || std::all_of(subscriptions_.begin(), subscriptions_.end(), delivering));
}

void d_req_queue::cancel_all(std::chrono::steady_clock::duration quiet_limit)
{
    quiet_limit_ = quiet_limit;
    if (const std::shared_ptr<d_link> link = system_->link()) {
        seen_activity_ = link->activity();
        seen_unsent_ = link->command_bytes_unsent();
    }
    last_activity_ = std::chrono::steady_clock::now();
    struct reset_quiet_limit {
        d_req_queue *queue;
        ~reset_quiet_limit() { queue->quiet_limit_ = std::chrono::steady_clock::duration::max(); }
    } reset{this};
    std::vector<std::shared_ptr<d_monitor_req>> subscriptions;
    {
        std::lock_guard<std::recursive_mutex> guard(mutex_);
        for (const auto &sub : subscriptions_)
            sub->cancel();
        subscriptions = subscriptions_;
    }
    if (system_->connection_state() != 0) {
        if (link_polled()) {
            for (;;) {
                {
                    std::lock_guard<std::recursive_mutex> guard(mutex_);
                    process_queue();
                    if (!subscriptions_.empty())
                        schedule_subscriptions();
                    if (settled(false))
                        break;
                }
                pump_or_pause();
            }
            drain();
        } else {
            const std::shared_ptr<d_link> link = system_->link();
            std::lock_guard<std::recursive_mutex> guard(mutex_);
            for (const auto &sub : subscriptions) {
                // The link writes the "(remove" telegram of a canceled
                // subscription.
                if (link)
                    link->execute(sub);
                sub->complete_with_error(-26, canceled_text);
                sub->mark_finished();
            }
        }
    } else {
        std::lock_guard<std::recursive_mutex> guard(mutex_);
        for (const auto &sub : subscriptions) {
            sub->complete_with_error(-26, canceled_text);
            sub->mark_finished();
        }
    }
    {
        std::lock_guard<std::recursive_mutex> guard(mutex_);
        for (const auto &sub : subscriptions_) {
            // Only one whose completion is being delivered further up the
            // stack can be left on a polled link: it completes no more.
            sub->end();
            if (sub.get() == d_monitor_req::last_update())
                d_monitor_req::set_last_update(nullptr);
        }
        subscriptions_.clear();
    }
    drain();
}

void d_req_queue::drain()
{
    if (system_->connection_state() == 0) {
        event_loop::instance().poll_ready();
        std::lock_guard<std::recursive_mutex> guard(mutex_);
        for (const auto &request : requests_)
            request->cancel();
    }
    for (;;) {
        {
            std::lock_guard<std::recursive_mutex> guard(mutex_);
            process_queue();
            if (link_polled() && !subscriptions_.empty())
                schedule_subscriptions();
            if (settled(true))
                return;
        }
        pump_or_pause();
    }
}

void d_req_queue::schedule_subscriptions()
{
    const d_monitor_req::utc_time now = d_monitor_req::now();
    std::stable_sort(subscriptions_.begin(), subscriptions_.end(), by_due_time);

    // Purge the finished ones.
    for (auto it = subscriptions_.begin(); it != subscriptions_.end();) {
        if ((*it)->state() == d_req_state::finished) {
            if (it->get() == d_monitor_req::last_update())
                d_monitor_req::set_last_update(nullptr);
            it = subscriptions_.erase(it);
        } else {
            ++it;
        }
    }

    const std::shared_ptr<d_link> link = system_->link();
    const bool line_free = link && (link->state() == d_link::idle || system_->connection_state() == 0);
    bool sent = false;
    // Completions below may call back into the queue: walk a copy.
    const std::vector<std::shared_ptr<d_monitor_req>> walk = subscriptions_;
    for (const auto &sub : walk) {
        const d_req_state state = sub->state();
        if (state == d_req_state::cancel_requested) {
            sub->complete_with_error(-26, canceled_text);
            sub->mark_finished();
            continue;
        }
        if (state == d_req_state::finished)
            continue;
        // Its completion is being delivered further up the stack; the
        // others keep their turn.
        if (sub->delivering())
            continue;
        if (!readable_now(*sub, *system_)) {
            sub->advance_due(now);
            continue;
        }
        if (state == d_req_state::queued && line_free && now >= sub->due) {
            // One poll per pass: requests always go before polls.
            sub->set_state(d_req_state::in_progress);
            link->execute(sub);
            sub->advance_due(now);
            sent = true;
        }
        break;
    }
    std::stable_sort(subscriptions_.begin(), subscriptions_.end(), by_due_time);

    // The timer wakes the queue for the next due poll. While the line is busy
    // or connecting, the link processes the queue when it is free again, so
    // no timer is needed (it would fire at once and again until then).
    if (sent || subscriptions_.empty() || !line_free)
        return;
    auto earliest = subscriptions_.front()->due;
    for (const auto &sub : subscriptions_) {
        if (sub->state() == d_req_state::queued && sub->due < earliest)
            earliest = sub->due;
    }
    const auto wait = earliest > now ? (earliest - now) : boost::posix_time::time_duration(0, 0, 0);
    subscription_timer_.expires_after(std::chrono::microseconds(wait.total_microseconds()));
    d_system *system = system_;
    const std::weak_ptr<char> alive = alive_;
    subscription_timer_.async_wait([system, alive](const boost::system::error_code &error) {
        if (!error && !alive.expired())
            system->queue().process();
    });
}

void d_req_queue::resend_subscriptions()
{
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    const std::shared_ptr<d_link> link = system_->link();
    if (!link)
        return;
    const bool polled = link->polled();
    for (const auto &sub : subscriptions_) {
        sub->polled = polled;
        if (polled)
            sub->reported = false;
        else
            link->execute(sub);
    }
}

std::shared_ptr<d_monitor_req> d_req_queue::find_subscription(std::string_view name)
{
    // Every pushed line is looked up: the hashes are compared first.
    const std::size_t hash = d_monitor_req::hash_name(name);
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    for (const auto &sub : subscriptions_) {
        if (sub->name_hash() == hash && sub->name() == name)
            return sub;
    }
    return nullptr;
}
