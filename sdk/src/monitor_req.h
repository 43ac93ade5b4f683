// d_monitor_req: the record of a parameter subscription (request kind 7).
#ifndef NEXAL_MONITOR_REQ_H
#define NEXAL_MONITOR_REQ_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "request.h"

struct d_param;

// One subscription per parameter and system, kept in the subscription list
// of the root system's queue. It is never silent and is reused: after each
// completion it returns to queued and waits for the next value.
//
// On a link with a monitoring line the subscription's telegrams are
// "(add '" N " " T [" " H] ")" and, once canceled, "(remove '" N ")"; the
// controller then pushes the values and the link hands each pushed line to
// on_reply. On a polled link (no monitoring line) the queue polls it with
// "(param-ref '" N ")" on the command line at its interval, and on_reply
// receives the command-line reply; repeated values and changes smaller than
// the threshold are then not reported.
struct d_monitor_req : d_req
{
    using utc_time = boost::posix_time::ptime;
    using duration = boost::posix_time::time_duration;

    // The interval in milliseconds is raised to 50 when smaller; the
    // threshold is stored for the parameter's type (see set_interval).
    d_monitor_req(d_param *param, unsigned interval_ms, double threshold);

    // "(param-ref" when polled, "(remove" when canceled, else "(add".
    void write_request(std::string &out) override;
    // A poll's reply (polled) or a pushed line (monitoring line): the value
    // goes into the result and the parameter's cached value, the
    // subscription becomes the last update and completes.
    void on_reply(std::string_view reply) override;
    // As a parameter read: the error value also becomes the parameter's
    // cached value. A subscription that has finished completes no more.
    void fail(int code, const std::string &text) override;
    // Subscriptions have no synchronous wait: -20.
    int wait() override;
    // Also clears reported. A subscription whose completion is being
    // delivered (state sent) is canceled once that completion has run.
    int cancel() override;

    // New interval (raised to 50 ms) and threshold: the due time moves by
    // the difference of the intervals.
    void set_interval(unsigned interval_ms, double threshold);
    // Subscribing again to a subscription that is still in its list:
    // in_progress stays, cancel_in_progress becomes in_progress, and
    // cancel_requested, sent and finished become queued; a cancel still
    // waiting for a completion in delivery is dropped.
    void revive();
    // The subscription has left its queue's list: completions that a link
    // still delivers for it are dropped (its parameter may be gone).
    void end() { ended_ = true; }

    d_param *param() const { return param_; }
    // The parameter's full name, by which pushed telegrams find it, and its
    // hash (hash_name), which the lookup compares first.
    const std::string &name() const { return name_; }
    std::size_t name_hash() const { return name_hash_; }
    static std::size_t hash_name(std::string_view name);

    // True: the value is polled on the command line; false: the monitoring
    // line pushes it.
    bool polled = true;
    // A polled value has been delivered since the subscription was (re)armed.
    bool reported = false;
    // Time between two polls (at least 50 ms).
    duration interval = boost::posix_time::milliseconds(50);
    // When the next poll is due (UTC).
    utc_time due;

    // The threshold as stored: integer parameters hold the caller's value
    // truncated toward zero, real parameters the value itself, every other
    // type 0.
    std::int64_t int_threshold() const { return int_threshold_; }
    double real_threshold() const { return real_threshold_; }

    // Adds the interval as many times as needed to bring the due time later
    // than now.
    void advance_due(const utc_time &now);

    // The current UTC time with microsecond resolution.
    static utc_time now();

    // The subscription whose value completed most recently
    // (d_last_param_update); reset to null when it is purged from its queue.
    static d_monitor_req *last_update();
    static void set_last_update(d_monitor_req *req);
    // Resets the last update when it is this request (before it leaves its
    // queue's list).
    void forget_as_last_update() const;

private:
    // Stores the threshold for the parameter's type; a non-zero threshold
    // for any other type than integer or real is logged and ignored.
    void store_threshold(double threshold);
    void on_poll_reply(std::string_view reply);
    void on_pushed_line(std::string_view line);
    // Whether a polled result leaves the cached value as it is.
    bool suppressed(const d_value &cached) const;
    // Cached value, last update, completion with the result.
    void deliver();
    // A cancel that arrived while the completion was being delivered takes
    // effect now.
    void apply_deferred_cancel();

    d_param *param_;
    std::string name_;
    std::size_t name_hash_;
    int type_id_;
    std::int64_t int_threshold_ = 0;
    double real_threshold_ = 0.0;
    bool cancel_deferred_ = false;
    bool ended_ = false;
};

#endif
