#include "link.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <boost/asio/post.hpp>

#include "callbacks.h"
#include "event_loop.h"
#include "log.h"
#include "req_queue.h"
#include "system.h"

namespace {

// Multiplies every reply time-out (1 in the library; see set_timeout_scale).
std::atomic<double> g_timeout_scale{1.0};

bool is_trailing_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

d_link::d_link(d_system *system)
    : system_(system), reply_timer_(event_loop::instance().context())
{
}

d_link::~d_link()
{
    withdraw_deferred_deadline();
}

void d_link::detach()
{
    lock_type lock(mutex_);
    system_ = nullptr;
    withdraw_deferred_deadline();
    reply_timer_.cancel();
    close_lines();
}

void d_link::retire()
{
    lock_type lock(mutex_);
    withdraw_deferred_deadline();
    reply_timer_.cancel();
    close_lines();
}

void d_link::close_lines() {}

void d_link::collect_socket_fds(std::vector<int> &) const {}

std::size_t d_link::command_bytes_unsent() const
{
    return 0;
}

int d_link::state() const
{
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    return state_;
}

bool d_link::polled() const
{
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    return polled_;
}

const char *d_link::conn_str() const
{
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    return conn_str_.c_str();
}

int d_link::connection_state_of(int link_state)
{
    switch (link_state) {
    case connecting:
    case opening:
    case closing:
        return 1;
    case idle:
    case busy:
        return 2;
    default:
        return 0;
    }
}

int d_link::request_timeout(const d_req *req)
{
    if (req == nullptr)
        return 1;
    switch (req->type()) {
    case d_req_type::cmd_exec:
        return 360;
    case d_req_type::disconnect:
    case d_req_type::browse:
        return -1;
    default:
        return 30;
    }
}

std::chrono::milliseconds d_link::timeout_duration(int seconds)
{
    if (seconds < 0)
        return std::chrono::milliseconds(-1);
    return std::chrono::milliseconds(std::llround(seconds * 1000.0 * g_timeout_scale.load()));
}

double d_link::set_timeout_scale(double scale)
{
    if (!(scale > 0.0) || !std::isfinite(scale))
        return g_timeout_scale.load();
    return g_timeout_scale.exchange(scale);
}

bool d_link::match_line_or_prompt(const char *begin, const char *end)
{
    const std::size_t n = static_cast<std::size_t>(end - begin);
    if (n == 0)
        return false;
    if (end[-1] == '\n')
        return true;
    return n >= 2 && end[-2] == '>' && end[-1] == ' ';
}

void d_link::notify_comm(int line, int direction, const char *data, std::size_t len)
{
    if (d_comm_callback cb = host_callbacks::comm())
        cb(system_, line, direction, reinterpret_cast<const unsigned char *>(data), static_cast<int>(len));
}

bool d_link::split_reply(d_req &req, const char *chunk, std::size_t len)
{
    const char *const begin = chunk;
    const char *end = chunk + len;
    while (end > begin && (end[-1] == '\r' || end[-1] == '\n'))
        --end;
    bool prompt = false;
    const char *text_end = chunk + len;
    if (end - begin >= 2 && end[-2] == '>' && end[-1] == ' ') {
        prompt = true;
        text_end = end - 2;
    }
    // A chunk that is only the prompt (or one character and the prompt)
    // leaves the line kept from the previous chunk as the reply.
    if (text_end - begin < 2)
        return prompt;

    // The last line: before the prompt, without the line feeds that precede
    // it; otherwise the last complete line of the chunk.
    const char *line_start = prompt ? text_end : end;
    if (prompt) {
        while (line_start > begin && line_start[-1] == '\n')
            --line_start;
    }
    while (line_start > begin && line_start[-1] != '\n')
        --line_start;

    if (state_ != opening) {
        // The line kept from an earlier chunk has turned out not to be the
        // reply.
        if (!reply_text_.empty()) {
            const std::string earlier = std::move(reply_text_);
            reply_text_.clear();
            req.output(earlier.data(), earlier.size());
        }
        if (line_start > begin)
            req.output(begin, static_cast<std::size_t>(line_start - begin));
        reply_text_.assign(line_start, text_end);
    }
    return prompt;
}

bool d_link::is_error_reply(std::string_view reply)
{
    // Every reply passes here: the marker is compared in ASCII, without a
    // locale (a facet lookup per character costs more than the comparison).
    static constexpr std::string_view marker = "ERROR: ";
    if (reply.size() < marker.size())
        return false;
    for (std::size_t i = 0; i < marker.size(); ++i) {
        char c = reply[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != marker[i])
            return false;
    }
    return true;
}

int d_link::parse_error_reply(std::string_view reply, std::string &text)
{
    if (!is_error_reply(reply))
        return 0;
    const std::string rest(reply.substr(7));
    const char *start = rest.c_str();
    char *after = nullptr;
    errno = 0;
    const long number = std::strtol(start, &after, 10);
    if (after == start) {
        text = rest;
        return -8;
    }
    const std::size_t used = static_cast<std::size_t>(after - start);
    // Skip the character that separates the number from the text.
    text = used < rest.size() ? rest.substr(used + 1) : std::string();
    if (number > INT_MAX)
        return INT_MAX;
    if (number < INT_MIN)
        return INT_MIN;
    return static_cast<int>(number);
}

std::string_view d_link::trim_trailing_space(std::string_view text)
{
    while (!text.empty() && is_trailing_space(text.back()))
        text.remove_suffix(1);
    return text;
}

void d_link::deliver_reply(const d_req_ptr &req, std::string_view text)
{
    if (req->cancel_requested()) {
        req->fail(-26, "Request canceled");
        return;
    }
    const std::string_view reply = trim_trailing_space(text);
    if (is_error_reply(reply)) {
        std::string error_text;
        const int code = parse_error_reply(reply, error_text);
        req->fail(code, error_text);
        return;
    }
    req->on_reply(reply);
}

void d_link::finish_reply(lock_type &lock, const d_req_ptr &req)
{
    activity_.fetch_add(1, std::memory_order_relaxed);
    // The reply leaves the link (which takes the next one into an empty
    // text anyway): a callback that runs the loop may read another.
    const std::string text = std::move(reply_text_);
    reply_text_.clear();
    req->mark_sent();
    const bool now_idle = --pending_ops_ == 0;
    if (now_idle)
        state_ = idle;
    lock.unlock();
    deliver_reply(req, text);
    if (now_idle)
        queue_process();
}

void d_link::finish_request_write(lock_type &lock, const d_req_ptr &req,
                                  std::chrono::milliseconds reply_timeout)
{
    activity_.fetch_add(1, std::memory_order_relaxed);
    --pending_ops_;
    // The line failed while the telegram was being written: the read has
    // already failed the request and nothing is left to wait for.
    if (state_ != busy)
        return;
    if (pending_ops_ == 0) {
        state_ = idle;
        lock.unlock();
        queue_process();
        return;
    }
    // The reply is still being read: its time-out runs from now. A write
    // that completed at once leaves the deadline set when the request was
    // taken: restarting it would move it by a few microseconds at the cost
    // of a timer operation per request.
    if (reply_timeout.count() >= 0 && reply_deadline_ != std::chrono::steady_clock::time_point::max() &&
        std::chrono::steady_clock::now() + reply_timeout - reply_deadline_ < std::chrono::milliseconds(10))
        return;
    arm_reply_timer(req, reply_timeout);
}

void d_link::post_failure(const d_req_ptr &req, int code, std::string text)
{
    req->mark_sent();
    auto self = shared_from_this();
    boost::asio::post(event_loop::instance().context(),
                      [self, req, code, text = std::move(text)] {
                          if (self->system_ == nullptr)
                              return;
                          req->fail(code, text);
                          // Give the next waiting request its turn: a
                          // disconnected link settles requests one by one.
                          self->queue_process();
                      });
}

void d_link::arm_reply_timer(const d_req_ptr &req, std::chrono::milliseconds timeout)
{
    if (timeout.count() < 0)
        return;
    reply_deadline_ = std::chrono::steady_clock::now() + timeout;
    deadline_req_ = req;
    event_loop &loop = event_loop::instance();
    // A synchronous caller that is the only one running the loop blocks no
    // longer than the deadline and reports it when it passes: no timer is
    // needed unless someone else enters the loop before the reply.
    if (req->silent() && loop.may_defer_deadline()) {
        deadline_deferred_ = true;
        loop.defer_deadline(this, reply_deadline_);
        return;
    }
    withdraw_deferred_deadline();
    start_reply_timer();
}

void d_link::start_reply_timer()
{
    reply_timer_.expires_at(reply_deadline_);
    auto self = shared_from_this();
    const unsigned generation = generation_;
    reply_timer_.async_wait([self, req = deadline_req_, generation](const error_code &error) {
        if (self->system_ == nullptr || self->generation_ != generation)
            return;
        self->on_timeout(req, error);
    });
}

void d_link::withdraw_deferred_deadline()
{
    if (!deadline_deferred_)
        return;
    deadline_deferred_ = false;
    event_loop::instance().withdraw_deadline(this);
}

void d_link::settle_reply_deadline()
{
    if (deadline_deferred_)
        withdraw_deferred_deadline();
    else
        reply_timer_.cancel_one();
    reply_deadline_ = std::chrono::steady_clock::time_point::max();
    deadline_req_.reset();
}

bool d_link::reply_deadline_passed() const
{
    return reply_deadline_ <= std::chrono::steady_clock::now();
}

bool d_link::reply_deadline_ahead() const
{
    return reply_deadline_ > std::chrono::steady_clock::now();
}

void d_link::arm_deferred_deadline()
{
    // The event loop has taken the deadline off its list.
    lock_type lock(mutex_);
    if (!deadline_deferred_)
        return;
    deadline_deferred_ = false;
    start_reply_timer();
}

void d_link::deferred_deadline_passed()
{
    d_req_ptr req;
    {
        lock_type lock(mutex_);
        if (!deadline_deferred_)
            return;
        deadline_deferred_ = false;
        req = deadline_req_;
    }
    on_timeout(req, error_code());
}

void d_link::log_if_timed_out(const d_req_ptr &req, const error_code &error, bool deadline_passed)
{
    if (error == boost::asio::error::operation_aborted && deadline_passed)
        log_message(log_line_error, req.get(), nullptr, "Communication timeout");
}

void d_link::queue_process()
{
    if (system_ != nullptr)
        system_->queue().process();
}

void d_link::queue_fail_subscription_not_connected()
{
    if (system_ != nullptr)
        system_->queue().fail_subscription_not_connected();
}

void d_link::queue_resend_subscriptions()
{
    if (system_ != nullptr)
        system_->queue().resend_subscriptions();
}
