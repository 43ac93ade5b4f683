/*
 * Runs a parameter subscription through its repeated cycle: write_request produces the telegram
 * for the current state, on_reply parses what came back, and deliver stores the value, marks the
 * last update and completes the request. Polled replies first pass through suppressed, which
 * compares them with the parameter's cached value, while pushed lines go straight to deliver. A
 * cancel that arrives in state sent is only noted in cancel_deferred_, and apply_deferred_cancel
 * acts on it after the completion. One file-wide pointer names the last updated subscription.
 */
#include "monitor_req.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "literal.h"
#include "log.h"
#include "param.h"
#include "telegram.h"
#include "types.h"

namespace {

// Not owned: forget_as_last_update has to run before the record it names is destroyed, or
// last_update would return a dangling pointer.
d_monitor_req *g_last_update = nullptr;

constexpr unsigned min_interval_ms = 50;

boost::posix_time::time_duration interval_of(unsigned interval_ms)
{
    return boost::posix_time::milliseconds(std::max(interval_ms, min_interval_ms));
}

// The caller's threshold for an integer parameter: truncated toward zero,
// held within the 64-bit range (NaN counts as 0).
std::int64_t truncated(double threshold)
{
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (std::isnan(threshold))
        return 0;
    // Both ends are clamped first because casting an out-of-range double is undefined. 2^63 is
    // exact as a double but one more than the largest int64, hence >= here. In range, 2.9 gives 2
    // and -2.9 gives -2.
    if (threshold >= limit)
        return std::numeric_limits<std::int64_t>::max();
    if (threshold <= -limit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(threshold);
}

// |a - b| without overflow.
std::uint64_t distance(std::int64_t a, std::int64_t b)
{
    // Unsigned subtraction wraps modulo 2^64, so mixed signs come out right: 3 and -2 give 5, and
    // the two extremes of int64 give 2^64 - 1.
    return a >= b ? static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b)
                  : static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
}

} // namespace

// Members are initialised in declaration order, on which due (computed from interval) and
// name_hash_ (computed from name_) depend.
d_monitor_req::d_monitor_req(d_param *param, unsigned interval_ms, double threshold)
    : d_req(d_req_type::monitor, param, false),
      interval(interval_of(interval_ms)),
      due(now() + interval),
      param_(param),
      name_(param->full_name()),
      name_hash_(hash_name(name_)),
      type_id_(param->type_id())
{
    store_threshold(threshold);
}

void d_monitor_req::store_threshold(double threshold)
{
    int_threshold_ = 0;
    real_threshold_ = 0.0;
    switch (type_id_) {
    case type_integer:
        // A threshold between 0 and 1 becomes 0 here, which switches off the distance test in
        // suppressed.
        int_threshold_ = truncated(threshold);
        break;
    case type_real:
        real_threshold_ = threshold;
        break;
    default:
        if (threshold != 0.0)
            log_message(log_warning, this, param_, "Threshold ignored for non-numeric parameter");
        break;
    }
}

void d_monitor_req::set_interval(unsigned interval_ms, double threshold)
{
    const duration new_interval = interval_of(interval_ms);
    // With the interval changed from 100 to 250 ms, a poll due at 1000 ms moves to 1150 ms. A
    // special time such as not-a-date-time cannot be shifted usefully; advance_due replaces it.
    if (!due.is_special())
        due += new_interval - interval;
    interval = new_interval;
    store_threshold(threshold);
}

void d_monitor_req::revive()
{
    // Otherwise apply_deferred_cancel, running after the completion in delivery, would cancel the
    // subscription just revived.
    cancel_deferred_ = false;
    switch (state()) {
    case d_req_state::cancel_in_progress:
        set_state(d_req_state::in_progress);
        break;
    case d_req_state::cancel_requested:
    case d_req_state::sent:
    case d_req_state::finished:
        set_state(d_req_state::queued);
        break;
    case d_req_state::queued:
    case d_req_state::in_progress:
        break;
    }
}

void d_monitor_req::write_request(std::string &out)
{
    if (polled) {
        out += "(param-ref '";
        out += name_;
        out += ")\n";
        return;
    }
    if (cancel_requested() || cancel_deferred_) {
        out += "(remove '";
        out += name_;
        out += ")\n";
        return;
    }
    // For a non-numeric parameter a:b at 100 ms this gives "(add 'a:b 100)"; integer and real
    // parameters append their threshold as a further literal, even when it is 0.
    out += "(add '";
    out += name_;
    out += ' ';
    out += std::to_string(interval.total_milliseconds());
    if (type_id_ == type_integer) {
        out += ' ';
        append_value_literal(out, d_value::make_int(int_threshold_), true);
    } else if (type_id_ == type_real) {
        out += ' ';
        append_value_literal(out, d_value::make_real(real_threshold_), true);
    }
    out += ")\n";
}

void d_monitor_req::on_reply(std::string_view reply)
{
    if (ended_ || state() == d_req_state::finished)
        return;
    if (polled)
        on_poll_reply(reply);
    else
        on_pushed_line(reply);
}

void d_monitor_req::on_poll_reply(std::string_view reply)
{
    result_ = parse_typed_literal(reply, param_->type());
    result_.set_timestamp(now());
    if (suppressed(param_->cached_value())) {
        // No completion runs for a suppressed value, so the record goes back to queued here, and a
        // cancel noted meanwhile still takes effect.
        set_state(d_req_state::queued);
        apply_deferred_cancel();
        return;
    }
    // Set before deliver, so that a cancel made inside the callback can clear it again without
    // being overwritten.
    reported = true;
    deliver();
}

void d_monitor_req::on_pushed_line(std::string_view line)
{
    const telegram_record telegram = parse_telegram(line);
    if (telegram.kind != 0) {
        result_.set_error(telegram.kind, telegram.text);
    } else {
        result_ = parse_typed_literal(telegram.value, param_->type());
        result_.set_timestamp(telegram.time);
    }
    deliver();
}

bool d_monitor_req::suppressed(const d_value &cached) const
{
    if (cached.is_empty())
        return false;
    // The same error again is no news, whether or not a value was reported.
    if ((result_.error_info() != nullptr || cached.error_info() != nullptr) && result_.equals(cached))
        return true;
    // The first value after arming is reported even when it equals the cached one, which another
    // read may have stored.
    if (!reported)
        return false;
    if (result_.equals(cached))
        return true;
    switch (type_id_) {
    case type_integer: {
        const std::int64_t *now_value = result_.int_payload();
        const std::int64_t *before = cached.int_payload();
        // The positive check comes first, so the cast to unsigned cannot turn a negative threshold
        // into a huge one. With threshold 5 and cached 10, 14 is suppressed and 15 is reported.
        // Suppressed values are not cached, so slow drift still adds up against the old value.
        return now_value != nullptr && before != nullptr && int_threshold_ > 0 &&
               distance(*now_value, *before) < static_cast<std::uint64_t>(int_threshold_);
    }
    case type_real: {
        const double *now_value = result_.real_payload();
        const double *before = cached.real_payload();
        // A NaN on either side makes the comparison false, so such a value is reported.
        return now_value != nullptr && before != nullptr && real_threshold_ > std::fabs(*now_value - *before);
    }
    default:
        return false;
    }
}

void d_monitor_req::deliver()
{
    param_->set_cached(result_);
    // The last update before the callback runs: a callback that ends the
    // subscription also resets it, so it never names a subscription that
    // is gone.
    set_last_update(this);
    if (const d_value::error_payload *error = result_.error_info()) {
        // A copy: the callback may run the loop, and a nested delivery of
        // this subscription replaces the result.
        const int code = error->code;
        const std::string text = error->text;
        complete(code, text.c_str());
    } else {
        complete(0, "Success");
    }
    apply_deferred_cancel();
}

void d_monitor_req::fail(int code, const std::string &text)
{
    if (ended_ || state() == d_req_state::finished)
        return;
    result_.set_error(code, text);
    param_->set_cached(result_);
    // Keeps the message alive through the callback, whatever happens there to the caller's string
    // or to the result.
    const std::string copy = text;
    complete(code, copy.c_str());
    apply_deferred_cancel();
}

int d_monitor_req::wait()
{
    return -20;
}

int d_monitor_req::cancel()
{
    // After a later revive, the next polled value then counts as a first one.
    reported = false;
    if (state() == d_req_state::sent) {
        // Its completion is being delivered (or on its way from the link):
        // once that has run, the subscription waits as canceled.
        cancel_deferred_ = true;
        return 0;
    }
    return d_req::cancel();
}

void d_monitor_req::apply_deferred_cancel()
{
    if (!cancel_deferred_)
        return;
    cancel_deferred_ = false;
    // If the completion left any other state, the noted cancel is simply dropped.
    if (state() == d_req_state::queued)
        set_state(d_req_state::cancel_requested);
}

void d_monitor_req::advance_due(const utc_time &current)
{
    // The interval is a public member and can be set without the 50 ms minimum; zero would divide
    // by zero below.
    if (interval.is_negative() || interval.ticks() == 0) {
        due = current + boost::posix_time::microseconds(1);
        return;
    }
    if (due.is_special())
        due = current;
    if (due > current)
        return;
    const auto behind = (current - due).ticks();
    // Whole intervals missed plus one: due at 100 ms, now 270 and interval 50 give 170 / 50 + 1 =
    // 4 steps, so due becomes 300. Polls keep their original rhythm and missed ones are not made
    // up.
    const auto steps = behind / interval.ticks() + 1;
    due += boost::posix_time::microseconds(steps * interval.total_microseconds());
}

std::size_t d_monitor_req::hash_name(std::string_view name)
{
    return std::hash<std::string_view>()(name);
}

d_monitor_req::utc_time d_monitor_req::now()
{
    return boost::posix_time::microsec_clock::universal_time();
}

d_monitor_req *d_monitor_req::last_update()
{
    return g_last_update;
}

void d_monitor_req::set_last_update(d_monitor_req *req)
{
    g_last_update = req;
}

void d_monitor_req::forget_as_last_update() const
{
    if (g_last_update == this)
        g_last_update = nullptr;
}
