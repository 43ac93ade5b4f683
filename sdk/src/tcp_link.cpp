#include "tcp_link.h"

#include <netinet/in.h>
#include <linux/sockios.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include "event_loop.h"
#include "log.h"
#include "monitor_req.h"
#include "req_queue.h"
#include "system.h"

namespace {

using boost::asio::ip::tcp;
using error_code = boost::system::error_code;

boost::asio::ip::address resolve_host(const std::string &host)
{
    error_code error;
    const boost::asio::ip::address numeric = boost::asio::ip::make_address(host, error);
    if (!error)
        return numeric;
    // A name: the platform resolver, any address family, no service, no
    // flags; the first result counts.
    tcp::resolver resolver(event_loop::instance().context());
    const auto results = resolver.resolve(host, "", tcp::resolver::flags(0), error);
    if (error || results.empty())
        return boost::asio::ip::address_v4::any();
    const boost::asio::ip::address found = results.begin()->endpoint().address();
    if (found.is_v4())
        return found;
    return found.to_v6();
}

std::string prefixed(const char *prefix, const error_code &error)
{
    return std::string(prefix) + error.message();
}

const error_code no_error;

// The line buffers keep their memory from one line to the next up to this
// size. One that grew for a longer line (a pushed value of megabytes) gives
// that memory back with the first line of ordinary length after it: a run of
// long lines still reuses it, but it is not held for good once they stop.
constexpr std::size_t kept_capacity = std::size_t(1) << 20;

void release_after_long_line(std::string &buffer, std::size_t taken)
{
    if (taken <= kept_capacity && buffer.capacity() > kept_capacity && buffer.size() <= kept_capacity)
        std::string(buffer).swap(buffer);
}

} // namespace

d_tcp_line::d_tcp_line(boost::asio::io_context &context)
    : socket(context), chunk(new char[chunk_size])
{
}

d_tcp_link::d_tcp_link(d_system *system, const std::string &host, int cmd_port, int mon_port)
    : d_link(system),
      address_(resolve_host(host)),
      cmd_port_(static_cast<std::uint16_t>(cmd_port)),
      mon_port_(static_cast<std::uint16_t>(mon_port)),
      ip_addr_(address_.to_string()),
      cmd_line_(event_loop::instance().context()),
      mon_line_(event_loop::instance().context())
{
    conn_str_ = "tcp://" + ip_addr_ + ":" + std::to_string(cmd_port_);
    if (mon_port_ != 0) {
        polled_ = false;
        conn_str_ += "&" + std::to_string(mon_port_);
    }
}

d_tcp_link::~d_tcp_link()
{
    error_code ignored;
    mon_line_.socket.close(ignored);
    cmd_line_.socket.close(ignored);
}

void d_tcp_link::close_lines()
{
    error_code ignored;
    mon_line_.socket.close(ignored);
    cmd_line_.socket.close(ignored);
}

const std::string &d_tcp_link::ip_addr()
{
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    ip_addr_ = address_.to_string();
    return ip_addr_;
}

bool d_tcp_link::prompt_mode() const
{
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    return prompt_mode_ != 0;
}

void d_tcp_link::set_prompt_mode(int flag)
{
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    prompt_mode_ = static_cast<unsigned char>(flag & 0xff);
}

void d_tcp_link::collect_socket_fds(std::vector<int> &out) const
{
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    if (cmd_line_.socket.is_open())
        out.push_back(static_cast<int>(const_cast<tcp::socket &>(cmd_line_.socket).native_handle()));
    if (!polled_ && mon_line_.socket.is_open())
        out.push_back(static_cast<int>(const_cast<tcp::socket &>(mon_line_.socket).native_handle()));
}

std::size_t d_tcp_link::command_bytes_unsent() const
{
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    int unsent = 0;
    if (!cmd_line_.socket.is_open() ||
        ::ioctl(const_cast<tcp::socket &>(cmd_line_.socket).native_handle(), SIOCOUTQ, &unsent) != 0)
        return 0;
    return static_cast<std::size_t>(unsent);
}

void d_tcp_link::set_keepalive(tcp::socket &socket, bool on)
{
    error_code ignored;
    socket.set_option(boost::asio::socket_base::keep_alive(on), ignored);
    if (!on)
        return;
    const int seconds = 3;
    const int fd = socket.native_handle();
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &seconds, sizeof seconds);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &seconds, sizeof seconds);
}

void d_tcp_link::shutdown_and_close(tcp::socket &socket, const char *prefix, const d_req_ptr &req)
{
    error_code error;
    socket.shutdown(tcp::socket::shutdown_both, error);
    if (error)
        log_message(log_line_error, req.get(), nullptr, prefixed(prefix, error));
    socket.close(error);
    if (error)
        log_message(log_line_error, req.get(), nullptr, prefixed(prefix, error));
}

// ---------------------------------------------------------------------------
// Taking requests

void d_tcp_link::execute(const d_req_ptr &req)
{
    lock_type lock(mutex_);
    switch (req->type()) {
    case d_req_type::connect: {
        auto self = std::static_pointer_cast<d_tcp_link>(shared_from_this());
        if (state_ != disconnected) {
            post_failure(req, -24, "Already connected");
            return;
        }
        if (address_.is_unspecified()) {
            post_failure(req, -1, "Unknown host");
            return;
        }
        next_generation();
        const unsigned generation = this->generation();
        pending_ops_ = 0;
        state_ = connecting;
        arm_reply_timer(req, timeout_duration(request_timeout(req.get())));

        // A new connection starts with empty buffers: bytes left over from
        // an earlier connection must not be read as part of this one.
        cmd_line_.output.clear();
        cmd_line_.input.clear();
        reply_text_.clear();
        const tcp::endpoint cmd_endpoint(address_, cmd_port_);
        error_code error;
        if (!cmd_line_.socket.is_open())
            cmd_line_.socket.open(cmd_endpoint.protocol(), error);
        if (error) {
            boost::asio::post(event_loop::instance().context(), [self, req, generation, error] {
                if (self->system_ != nullptr && self->generation() == generation)
                    self->on_connected(req, error);
            });
        } else {
            cmd_line_.socket.async_connect(cmd_endpoint, [self, req, generation](const error_code &e) {
                if (self->system_ != nullptr && self->generation() == generation)
                    self->on_connected(req, e);
            });
        }

        if (mon_port_ != 0) {
            polled_ = false;
            mon_line_.waiting.clear();
            mon_line_.writing.clear();
            mon_line_.input.clear();
            mon_line_.consumed = 0;
            const tcp::endpoint mon_endpoint(address_, mon_port_);
            error_code mon_error;
            if (!mon_line_.socket.is_open())
                mon_line_.socket.open(mon_endpoint.protocol(), mon_error);
            if (mon_error) {
                boost::asio::post(event_loop::instance().context(), [self, req, generation, mon_error] {
                    if (self->system_ != nullptr && self->generation() == generation)
                        self->open_monitor_line(req, mon_error);
                });
            } else {
                mon_line_.socket.async_connect(mon_endpoint, [self, req, generation](const error_code &e) {
                    if (self->system_ != nullptr && self->generation() == generation)
                        self->open_monitor_line(req, e);
                });
            }
        } else {
            polled_ = true;
        }
        return;
    }
    case d_req_type::disconnect: {
        if (state_ == disconnected) {
            post_failure(req, -25, "Not connected");
            return;
        }
        state_ = closing;
        if (!polled_)
            close_monitor_line(req, no_error);
        auto self = std::static_pointer_cast<d_tcp_link>(shared_from_this());
        boost::asio::post(event_loop::instance().context(), [self, req] {
            if (self->system_ != nullptr)
                self->close(req, no_error);
        });
        return;
    }
    case d_req_type::browse:
        return;
    case d_req_type::monitor:
        if (!polled_) {
            if (state_ == disconnected || state_ == connecting) {
                post_failure(req, -25, "Not connected");
                return;
            }
            const bool writing = mon_line_.has_output();
            d_tcp_line::segment telegram{std::string(), true};
            req->write_request(telegram.data);
            mon_line_.waiting.push_back(std::move(telegram));
            if (!writing)
                write_monitor();
            return;
        }
        break;
    default:
        break;
    }

    // A request on the command line.
    if (state_ == disconnected) {
        post_failure(req, -25, "Not connected");
        return;
    }
    state_ = busy;
    reply_text_.clear();
    req->write_request(cmd_line_.output);
    notify_comm(0, 0, cmd_line_.output.data(), cmd_line_.output.size());
    arm_reply_timer(req, timeout_duration(request_timeout(req.get())));
    write_request_telegram(req);
    pending_ops_ += 1;
    read_command(req, read_rule::line_or_prompt);
}

void d_tcp_link::write_request_telegram(const d_req_ptr &req)
{
    // A telegram usually fits the socket's buffer at once: then its write
    // has ended here (nothing is left to wait for, and the time-out armed
    // for the request stands). What cannot be written now, and any error,
    // goes through an asynchronous write and its completion.
    error_code error;
    const std::size_t written = cmd_line_.socket.write_some(boost::asio::buffer(cmd_line_.output), error);
    if (!error && written == cmd_line_.output.size()) {
        cmd_line_.output.clear();
        return;
    }
    if (!error)
        cmd_line_.output.erase(0, written);
    pending_ops_ += 1;
    auto self = std::static_pointer_cast<d_tcp_link>(shared_from_this());
    const unsigned generation = this->generation();
    boost::asio::async_write(cmd_line_.socket, boost::asio::buffer(cmd_line_.output), write_progress(),
                             [self, req, generation](const error_code &e, std::size_t n) {
                                 if (self->system_ != nullptr && self->generation() == generation)
                                     self->on_request_written(req, e, n);
                             });
}

void d_tcp_link::send_monitor_telegram(const std::string &text)
{
    lock_type lock(mutex_);
    const bool writing = mon_line_.has_output();
    mon_line_.waiting.push_back(d_tcp_line::segment{text, false});
    if (!writing)
        write_monitor();
}

// ---------------------------------------------------------------------------
// Connecting

void d_tcp_link::on_connected(const d_req_ptr &req, const error_code &error)
{
    lock_type lock(mutex_);
    const bool deadline_passed = reply_deadline_passed();
    settle_reply_deadline();
    if (error) {
        log_if_timed_out(req, error, deadline_passed);
        if (!polled_ && mon_line_.socket.is_open())
            shutdown_and_close(mon_line_.socket, "Error closing monitor line: ", req);
        // A socket whose connect failed is closed, so that the next connect
        // starts with a fresh one.
        error_code ignored;
        cmd_line_.socket.close(ignored);
        if (state_ != disconnected) {
            state_ = disconnected;
            lock.unlock();
            queue_fail_subscription_not_connected();
        } else {
            lock.unlock();
        }
        req->mark_sent();
        req->fail(-25, error.message());
        queue_process();
        return;
    }

    // Writes on the command line never block the host's thread.
    error_code ignored;
    cmd_line_.socket.non_blocking(true, ignored);
    if (polled_) {
        set_keepalive(cmd_line_.socket, true);
        state_ = busy;
        lock.unlock();
        queue_resend_subscriptions();
        lock.lock();
    } else {
        const int old_state = state_;
        state_ = busy;
        if (old_state == opening) {
            // The monitoring line is already up: both lines stand now.
            lock.unlock();
            queue_resend_subscriptions();
            lock.lock();
        }
    }

    reply_text_.clear();
    req->write_request(cmd_line_.output);
    pending_ops_ += 1;
    auto self = std::static_pointer_cast<d_tcp_link>(shared_from_this());
    const unsigned generation = this->generation();
    if (!cmd_line_.output.empty()) {
        notify_comm(0, 0, cmd_line_.output.data(), cmd_line_.output.size());
        pending_ops_ += 1;
        boost::asio::async_write(cmd_line_.socket, boost::asio::buffer(cmd_line_.output), write_progress(),
                                 [self, req, generation](const error_code &e, std::size_t n) {
                                     if (self->system_ != nullptr && self->generation() == generation)
                                         self->on_request_written(req, e, n);
                                 });
    }
    arm_reply_timer(req, timeout_duration(request_timeout(req.get())));
    if (prompt_mode_ != 0)
        cmd_line_.input += "\n> ";
    read_command(req, read_rule::first_prompt);
}

void d_tcp_link::open_monitor_line(const d_req_ptr &req, const error_code &error)
{
    lock_type lock(mutex_);
    if (error) {
        if (cmd_line_.socket.is_open())
            shutdown_and_close(cmd_line_.socket, "Error closing command line: ", req);
        // A socket whose connect failed is closed, so that the next connect
        // starts with a fresh one.
        error_code ignored;
        mon_line_.socket.close(ignored);
        log_message(log_warning, req.get(), nullptr, prefixed("Cannot open monitor line: ", error));
        if (state_ != disconnected) {
            // The connect request stays on the line until its command line,
            // whose connect or first read now ends aborted, has failed it:
            // the queue takes no other request (a new connect would make
            // that completion stale and leave the request unanswered).
            state_ = disconnected;
            lock.unlock();
            queue_fail_subscription_not_connected();
        }
        return;
    }
    set_keepalive(mon_line_.socket, true);
    read_monitor();
    if (state_ == connecting) {
        state_ = opening;
    } else if (state_ != disconnected) {
        lock.unlock();
        queue_resend_subscriptions();
    }
}

// ---------------------------------------------------------------------------
// The command line

std::size_t d_tcp_link::command_match(read_rule rule, std::size_t from) const
{
    const std::string &input = cmd_line_.input;
    if (rule == read_rule::first_prompt) {
        // The delimiter may straddle the bytes searched before.
        const std::size_t pos = input.find("\n> ", from > 2 ? from - 2 : 0);
        return pos == std::string::npos ? 0 : pos + 3;
    }
    return match_line_or_prompt(input.data(), input.data() + input.size()) ? input.size() : 0;
}

void d_tcp_link::read_command(const d_req_ptr &req, read_rule rule, std::size_t searched)
{
    auto self = std::static_pointer_cast<d_tcp_link>(shared_from_this());
    const unsigned generation = this->generation();
    const std::size_t matched = command_match(rule, searched);
    if (matched != 0) {
        // Already there: complete as a read would, from the event loop.
        boost::asio::post(event_loop::instance().context(), [self, req, generation, matched] {
            if (self->system_ != nullptr && self->generation() == generation)
                self->on_reply(req, no_error, matched);
        });
        return;
    }
    if (!req->silent() && event_loop::instance().run_depth() == 0) {
        // Taken by the host's call while nobody runs the loop: a read now
        // could take a quick reply off the socket and leave its completion
        // where nothing announces it, to a host that waits on the socket
        // before it polls. The reply is read once the socket has it and the
        // loop runs, in the same handler, so that it still comes before a
        // time-out that expires in the same turn; a synchronous request's
        // own wait runs the loop next anyway.
        cmd_line_.socket.async_wait(
            tcp::socket::wait_read,
            [self = std::move(self), req, rule, generation, searched](const error_code &e) {
                if (self->system_ == nullptr || self->generation() != generation)
                    return;
                error_code error = e;
                std::size_t got = 0;
                if (!error)
                    got = self->cmd_line_.socket.read_some(
                        boost::asio::buffer(self->cmd_line_.chunk.get(), d_tcp_line::chunk_size), error);
                if (error == boost::asio::error::would_block || error == boost::asio::error::try_again) {
                    lock_type lock(self->mutex_);
                    self->read_command(req, rule, searched);
                    return;
                }
                self->on_command_bytes(req, rule, error, got);
            });
        return;
    }
    cmd_line_.socket.async_read_some(
        boost::asio::buffer(cmd_line_.chunk.get(), d_tcp_line::chunk_size),
        [self = std::move(self), req, rule, generation](const error_code &e, std::size_t got) {
            if (self->system_ != nullptr && self->generation() == generation)
                self->on_command_bytes(req, rule, e, got);
        });
}

void d_tcp_link::on_command_bytes(const d_req_ptr &req, read_rule rule, const error_code &error,
                                  std::size_t got)
{
    if (error) {
        on_reply(req, error, 0);
        return;
    }
    lock_type lock(mutex_);
    const std::size_t searched = cmd_line_.input.size();
    cmd_line_.input.append(cmd_line_.chunk.get(), got);
    const std::size_t matched = command_match(rule, searched);
    if (matched != 0) {
        lock.unlock();
        on_reply(req, no_error, matched);
        return;
    }
    if (cmd_line_.input.size() > max_input) {
        log_message(log_line_error, req.get(), nullptr,
                    "Input buffer limit exceeded on command line");
        lock.unlock();
        on_reply(req, boost::asio::error::no_buffer_space, 0);
        return;
    }
    // A long text before the first prompt is searched once, not again from
    // its start after each read.
    read_command(req, rule, cmd_line_.input.size());
}

void d_tcp_link::on_request_written(const d_req_ptr &req, const error_code &error, std::size_t bytes)
{
    lock_type lock(mutex_);
    cmd_line_.output.erase(0, bytes);
    if (error)
        log_message(log_line_error, req.get(), nullptr,
                    prefixed("Error sending telegram on command line: ", error));
    finish_request_write(lock, req, timeout_duration(request_timeout(req.get())));
}

void d_tcp_link::on_reply(const d_req_ptr &req, const error_code &error, std::size_t bytes)
{
    lock_type lock(mutex_);
    if (bytes != 0)
        notify_comm(0, 1, cmd_line_.input.data(), bytes);
    if (error) {
        const bool deadline_passed = reply_deadline_passed();
        settle_reply_deadline();
        log_if_timed_out(req, error, deadline_passed);
        error_code close_error;
        cmd_line_.socket.close(close_error);
        if (!polled_) {
            if (close_error)
                log_message(log_line_error, req.get(), nullptr,
                            prefixed("Error closing command line after error on command line: ", close_error));
            if (mon_line_.socket.is_open())
                shutdown_and_close(mon_line_.socket,
                                   "Error closing monitoring line after error on command line: ", req);
        }
        req->mark_sent();
        const bool was_connected = state_ != disconnected;
        state_ = disconnected;
        lock.unlock();
        // The monitoring line may have gone first and reported the loss.
        if (was_connected)
            queue_fail_subscription_not_connected();
        req->fail(-25, error.message());
        queue_process();
        return;
    }
    if (split_reply(*req, cmd_line_.input.data(), bytes)) {
        settle_reply_deadline();
        if (prompt_mode_ != 0)
            cmd_line_.input.clear();
        else
            cmd_line_.input.erase(0, bytes);
        release_after_long_line(cmd_line_.input, bytes);
        finish_reply(lock, req);
        return;
    }
    // Output before the reply: the time-out keeps running from the
    // telegram (it is neither stopped nor restarted), so a device that
    // prints and then falls silent still ends the request in time.
    cmd_line_.input.erase(0, bytes);
    read_command(req, read_rule::line_or_prompt);
}

void d_tcp_link::on_timeout(const d_req_ptr &req, const error_code &error)
{
    lock_type lock(mutex_);
    if (error == boost::asio::error::operation_aborted)
        return;
    // A wait that expired just as its reply arrived belongs to a request
    // that has been answered: the deadline has been set again since, or the
    // request has left the line (which must then stay open for the next).
    if (reply_deadline_ahead())
        return;
    if (req && req->state() != d_req_state::in_progress && req->state() != d_req_state::cancel_in_progress)
        return;
    error_code close_error;
    cmd_line_.socket.close(close_error);
    if (close_error)
        log_message(log_line_error, req.get(), nullptr,
                    prefixed("Error closing command line after timeout: ", close_error));
}

// ---------------------------------------------------------------------------
// Disconnecting

void d_tcp_link::close_monitor_line(const d_req_ptr &req, const error_code &)
{
    if (mon_line_.socket.is_open())
        shutdown_and_close(mon_line_.socket, "Error closing monitoring line: ", req);
}

void d_tcp_link::close(const d_req_ptr &req, const error_code &)
{
    lock_type lock(mutex_);
    if (cmd_line_.socket.is_open())
        shutdown_and_close(cmd_line_.socket, "Error closing command line: ", req);
    req->mark_sent();
    state_ = disconnected;
    lock.unlock();
    queue_fail_subscription_not_connected();
    req->on_reply(std::string_view());
    queue_process();
}

// ---------------------------------------------------------------------------
// The monitoring line

void d_tcp_link::read_monitor()
{
    auto self = std::static_pointer_cast<d_tcp_link>(shared_from_this());
    const unsigned generation = this->generation();
    const std::size_t lf = mon_line_.input.find('\n', mon_line_.consumed);
    if (lf != std::string::npos) {
        const std::size_t bytes = lf + 1 - mon_line_.consumed;
        boost::asio::post(event_loop::instance().context(), [self, generation, bytes] {
            if (self->system_ != nullptr && self->generation() == generation)
                self->on_monitor_line(nullptr, no_error, bytes);
        });
        return;
    }
    // Only an incomplete line is left: it moves to the front before more
    // bytes are read behind it.
    mon_line_.input.erase(0, mon_line_.consumed);
    mon_line_.consumed = 0;
    mon_line_.socket.async_read_some(
        boost::asio::buffer(mon_line_.chunk.get(), d_tcp_line::chunk_size),
        [self, generation](const error_code &e, std::size_t got) {
            if (self->system_ != nullptr && self->generation() == generation)
                self->on_monitor_bytes(e, got);
        });
}

void d_tcp_link::on_monitor_bytes(const error_code &error, std::size_t got)
{
    if (error) {
        on_monitor_line(nullptr, error, 0);
        return;
    }
    lock_type lock(mutex_);
    const std::size_t searched = mon_line_.input.size();
    mon_line_.input.append(mon_line_.chunk.get(), got);
    const std::size_t lf = mon_line_.input.find('\n', searched);
    if (lf != std::string::npos) {
        const std::size_t bytes = lf + 1 - mon_line_.consumed;
        lock.unlock();
        on_monitor_line(nullptr, no_error, bytes);
        return;
    }
    if (mon_line_.input.size() - mon_line_.consumed > max_input) {
        log_message(log_line_error, nullptr, nullptr, "Input buffer limit exceeded on monitoring line");
        lock.unlock();
        on_monitor_line(nullptr, boost::asio::error::no_buffer_space, 0);
        return;
    }
    read_monitor();
}

void d_tcp_link::on_monitor_line(const d_req_ptr &req, const error_code &error, std::size_t bytes)
{
    lock_type lock(mutex_);
    if (bytes != 0)
        notify_comm(1, 1, mon_line_.input.data() + mon_line_.consumed, bytes);
    if (error) {
        if (state_ == disconnected || state_ == closing)
            return;
        error_code close_error;
        mon_line_.socket.close(close_error);
        if (close_error)
            log_message(log_line_error, req.get(), nullptr,
                        prefixed("Error closing monitoring line after error on monitoring line: ", close_error));
        if (cmd_line_.socket.is_open())
            shutdown_and_close(cmd_line_.socket,
                               "Error closing command line after error on monitoring line: ", req);
        state_ = disconnected;
        log_message(log_warning, req.get(), nullptr, prefixed("Monitor line disconnected: ", error));
        lock.unlock();
        queue_fail_subscription_not_connected();
        return;
    }
    const unsigned generation = this->generation();
    // The line leaves the buffer before it is handed on (the subscriber may
    // run the loop, which reads into the buffer). It is copied into the
    // line's own buffer, which keeps its size from line to line so that a
    // long line does not allocate (and touch fresh memory) again each time;
    // a line taken while another is being handed on (a subscriber that runs
    // the loop) gets a buffer of its own.
    std::string nested;
    const bool outermost = !mon_line_.dispatching;
    std::string &line = outermost ? mon_line_.line : nested;
    struct dispatch_scope
    {
        bool &flag;
        bool was;
        ~dispatch_scope() { flag = was; }
    } scope{mon_line_.dispatching, mon_line_.dispatching};
    mon_line_.dispatching = true;
    for (int taken = 1;; ++taken) {
        line.assign(mon_line_.input, mon_line_.consumed, bytes);
        release_after_long_line(line, bytes);
        mon_line_.consumed += bytes;
        if (mon_line_.consumed == mon_line_.input.size()) {
            mon_line_.input.clear();
            mon_line_.consumed = 0;
            release_after_long_line(mon_line_.input, bytes);
        }
        // The next line when it is complete already and this completion may
        // take it too; otherwise the read loop goes on.
        const std::size_t lf = taken < monitor_lines_per_completion
                                   ? mon_line_.input.find('\n', mon_line_.consumed)
                                   : std::string::npos;
        if (lf == std::string::npos)
            read_monitor();
        lock.unlock();
        dispatch_monitor_line(line);
        if (lf == std::string::npos)
            return;
        lock.lock();
        // The subscriber may have let go of the link or connected it anew:
        // the rest belongs to a line that is gone.
        if (system_ == nullptr || this->generation() != generation)
            return;
        bytes = lf + 1 - mon_line_.consumed;
        notify_comm(1, 1, mon_line_.input.data() + mon_line_.consumed, bytes);
    }
}

void d_tcp_link::dispatch_monitor_line(std::string_view line)
{
    const std::size_t quote = line.find('\'');
    if (quote == std::string_view::npos || quote + 1 >= line.size()) {
        if (log_dispatch::enabled(log_warning))
            log_message(log_warning, nullptr, nullptr, "Bad telegram received: " + std::string(line));
        return;
    }
    const std::size_t name_end = line.find_first_of(" )", quote + 1);
    if (name_end == std::string_view::npos || name_end == quote + 1) {
        if (log_dispatch::enabled(log_warning))
            log_message(log_warning, nullptr, nullptr, "Bad telegram received: " + std::string(line));
        return;
    }
    const std::string_view name(line.data() + quote + 1, name_end - quote - 1);
    if (name == "COMMAND_ERROR") {
        if (log_dispatch::enabled(log_monitor_error))
            log_message(log_monitor_error, nullptr, nullptr, "Error telegram reveived: " + std::string(line));
        return;
    }
    std::shared_ptr<d_monitor_req> sub;
    if (system_ != nullptr)
        sub = system_->queue().find_subscription(name);
    if (!sub) {
        log_message(log_warning, nullptr, nullptr,
                    "Parameter '" + std::string(name) + "' is not subscribed");
        return;
    }
    sub->on_reply(line);
}

void d_tcp_link::write_monitor()
{
    std::string reported;
    while (!mon_line_.waiting.empty()) {
        d_tcp_line::segment &next = mon_line_.waiting.front();
        if (next.reported)
            reported += next.data;
        mon_line_.writing += next.data;
        mon_line_.waiting.pop_front();
    }
    if (mon_line_.writing.empty())
        return;
    if (!reported.empty())
        notify_comm(1, 0, reported.data(), reported.size());
    auto self = std::static_pointer_cast<d_tcp_link>(shared_from_this());
    const unsigned generation = this->generation();
    boost::asio::async_write(mon_line_.socket, boost::asio::buffer(mon_line_.writing),
                             [self, generation](const error_code &e, std::size_t n) {
                                 if (self->system_ != nullptr && self->generation() == generation)
                                     self->on_monitor_written(nullptr, e, n);
                             });
}

void d_tcp_link::on_monitor_written(const d_req_ptr &req, const error_code &error, std::size_t bytes)
{
    lock_type lock(mutex_);
    if (error) {
        // What is left stays until the next connect empties the buffers.
        log_message(log_line_error, req.get(), nullptr,
                    prefixed("Error sending telegram on monitoring line: ", error));
        return;
    }
    mon_line_.writing.erase(0, bytes);
    if (!mon_line_.waiting.empty())
        write_monitor();
}
