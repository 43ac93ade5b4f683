/*
 * Runs requests over one serial port, with the work carried by handlers on the event loop. A
 * connect opens the port, checks its settings, sends a handshake and discards input for a while
 * before the link turns idle. Any later telegram is written and its reply read at the same time,
 * and the bytes pass through echo removal and reply splitting to the request. Handlers share the
 * buffers, state_ and the timer under mutex_, and drop out when the system is gone or the
 * generation has moved on. A failure closes the port and leads back to disconnected, from where
 * only a new connect goes on.
 */
#include "serial_link.h"

#include <climits>

#include <sys/ioctl.h>
#include <termios.h>

#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include "event_loop.h"
#include "log.h"
#include "req_queue.h"
#include "serial_port_setup.h"
#include "system.h"

namespace {

using error_code = boost::system::error_code;

const error_code no_error;

// Asio reports this code when an operation is cancelled or its port closed. Its meaning depends on
// the caller: a timer wait that no longer counts, the normal end of the drain, or a read cut off
// by a time-out.
bool aborted(const error_code &error)
{
    return error == boost::asio::error::operation_aborted;
}

} // namespace

// The port is tied to the event loop but stays closed until on_connected. conn_str_ describes the
// configured settings for now and is replaced by what the port reports once a connect has applied
// them.
d_serial_link::d_serial_link(d_system *system, std::string port_name, int baud, std::string settings)
    : d_link(system),
      port_name_(std::move(port_name)),
      baud_(baud),
      settings_(std::move(settings)),
      port_(event_loop::instance().context()),
      chunk_(new char[chunk_size])
{
    conn_str_ = serial_conn_str(port_name_, baud_, settings_);
}

d_serial_link::~d_serial_link()
{
    // The overload with an error code keeps close from throwing out of the destructor.
    error_code ignored;
    port_.close(ignored);
}

// Leaves state_ and the requests alone. Operations still pending on the port end with an aborted
// error.
void d_serial_link::close_lines()
{
    error_code ignored;
    port_.close(ignored);
}

// A port that is not open counts as success, so failure paths that overlap can each call this.
d_link::error_code d_serial_link::close_port()
{
    error_code error;
    if (port_.is_open())
        port_.close(error);
    return error;
}

void d_serial_link::close_port_logged(const d_req_ptr &req)
{
    const error_code error = close_port();
    if (error)
        log_message(log_line_error, req.get(), nullptr, "Error closing serial port" + error.message());
}

// This and the next three only forward to serial_framing, whose parse also handles the whole
// settings string in on_connected.
std::optional<unsigned> d_serial_link::parse_data_bits(std::string_view piece)
{
    return serial_framing::parse_data_bits(piece);
}

std::optional<serial_framing::parity_type> d_serial_link::parse_parity(std::string_view piece)
{
    return serial_framing::parse_parity(piece);
}

std::optional<serial_framing::stop_bits_type> d_serial_link::parse_stop_bits(std::string_view piece)
{
    return serial_framing::parse_stop_bits(piece);
}

std::optional<serial_framing::flow_type> d_serial_link::parse_flow_control(std::string_view piece)
{
    return serial_framing::parse_flow_control(piece);
}

// There is no monitoring line and no prompt mode.
void d_serial_link::send_monitor_telegram(const std::string &) {}
void d_serial_link::set_prompt_mode(int) {}
void d_serial_link::open_monitor_line(const d_req_ptr &, const error_code &) {}
void d_serial_link::close_monitor_line(const d_req_ptr &, const error_code &) {}
void d_serial_link::on_monitor_written(const d_req_ptr &, const error_code &, std::size_t) {}
void d_serial_link::on_monitor_line(const d_req_ptr &, const error_code &, std::size_t) {}

std::size_t d_serial_link::command_bytes_unsent() const
{
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    // TIOCOUTQ asks the terminal driver how many written bytes have not gone out yet. A closed
    // port and a failed query both give 0, so 0 does not prove that everything was sent.
    int unsent = 0;
    if (!port_.is_open() ||
        ::ioctl(const_cast<boost::asio::serial_port &>(port_).native_handle(), TIOCOUTQ, &unsent) != 0)
        return 0;
    return static_cast<std::size_t>(unsent);
}

// ---------------------------------------------------------------------------
// Time-outs

std::chrono::milliseconds d_serial_link::reply_timeout(const d_req *req) const
{
    // A negative time-out means no limit; it is passed on as -1 ms, for which arm_timer starts no
    // timer.
    const int own = request_timeout(req);
    if (own < 0)
        return std::chrono::milliseconds(-1);
    // The time that output_ needs on the wire is added, so a long telegram on a slow line does not
    // use up the device's time to answer. With 10 s of its own and 3 s of wire time a request gets
    // 13 s. The sum is capped at INT_MAX before it is narrowed.
    const long long seconds = own + serial_wire_seconds(output_.size(), wire_rate_);
    return timeout_duration(seconds > INT_MAX ? INT_MAX : static_cast<int>(seconds));
}

void d_serial_link::arm_timer(const d_req_ptr &req, std::chrono::milliseconds timeout)
{
    // The old wait is dropped even when the new time-out is negative, so such a call leaves no
    // timer running.
    cancel_timer();
    if (timeout.count() < 0)
        return;
    // Taken after cancel_timer has raised the counter, so it belongs to this wait alone. If this
    // wait holds 7 and a later cancel makes the counter 8, its handler finds a mismatch and is
    // treated as aborted.
    const unsigned ticket = timer_ticket_;
    const unsigned generation = this->generation();
    auto self = std::static_pointer_cast<d_serial_link>(shared_from_this());
    reply_timer_.expires_after(timeout);
    reply_timer_.async_wait([self, req, generation, ticket](const error_code &error) {
        if (self->system_ == nullptr || self->generation() != generation)
            return;
        // A wait that was cancelled, or replaced by a later one, is over
        // even when it expired before the cancel reached it.
        self->on_timeout(req, self->timer_ticket_ == ticket ? error : boost::asio::error::operation_aborted);
    });
}

void d_serial_link::cancel_timer()
{
    // Cancelling cannot recall a handler that is already queued with a successful expiry; the
    // raised ticket makes that one void as well.
    ++timer_ticket_;
    reply_timer_.cancel();
}

// Does not fail the request itself: closing the port ends the pending read, and on_reply then
// fails the request and sets disconnected. req serves only the log and is null when the timer was
// restarted after the write.
void d_serial_link::on_timeout(const d_req_ptr &req, const error_code &error)
{
    lock_type lock(mutex_);
    if (aborted(error))
        return;
    // The port is closed rather than only cancelled: the pending read ends
    // with an aborted operation, and the next connect opens the port anew.
    const error_code close_error = close_port();
    if (close_error)
        log_message(log_line_error, req.get(), nullptr,
                    "Error closing command line after timeout: " + close_error.message());
}

// ---------------------------------------------------------------------------
// Taking requests

void d_serial_link::execute(const d_req_ptr &req)
{
    lock_type lock(mutex_);
    // Each handler holds this pointer, which keeps the link alive until the handler has run.
    auto self = std::static_pointer_cast<d_serial_link>(shared_from_this());
    switch (req->type()) {
    case d_req_type::connect: {
        if (state_ != disconnected) {
            post_failure(req, -24, "Already connected");
            return;
        }
        // Handlers left over from an earlier connection now see a foreign generation and return.
        // They will not count down pending_ops_ any more, so it starts again from 0.
        next_generation();
        const unsigned generation = this->generation();
        pending_ops_ = 0;
        // Set before the posted step runs, so a second connect arriving in between is refused with
        // -24.
        state_ = connecting;
        boost::asio::post(event_loop::instance().context(), [self, req, generation] {
            if (self->system_ != nullptr && self->generation() == generation)
                self->on_connected(req, no_error);
        });
        return;
    }
    case d_req_type::disconnect: {
        if (state_ == disconnected) {
            post_failure(req, -25, "Not connected");
            return;
        }
        // Busy, not closing: the connection state reads "connected" until
        // the close has run.
        state_ = busy;
        const unsigned generation = this->generation();
        // The close runs from the event loop, so the disconnect request is not completed from
        // inside execute.
        boost::asio::post(event_loop::instance().context(), [self, req, generation] {
            if (self->system_ != nullptr && self->generation() == generation)
                self->close(req, no_error);
        });
        return;
    }
    case d_req_type::browse:
        return;
    default:
        break;
    }

    if (state_ == disconnected) {
        post_failure(req, -25, "Not connected");
        return;
    }
    state_ = busy;
    reply_text_.clear();
    // write_request appends to output_, so this must come before arm_timer, which works out the
    // wire time from the size of output_.
    req->write_request(output_);
    notify_comm(0, 0, output_.data(), output_.size());
    // A copy is kept because output_ is erased as soon as it is written, while the echo may still
    // be arriving.
    echo_ += output_;
    arm_timer(req, reply_timeout(req.get()));

    // One for the write and one for the reply, which may end in either order. If the write ends
    // first it leaves 1 and the reply is still awaited; if it ends last it reaches 0 and turns the
    // link idle.
    pending_ops_ += 2;
    const unsigned generation = this->generation();
    // The write reads straight from the storage of output_, which must therefore not change until
    // on_request_written.
    boost::asio::async_write(port_, boost::asio::buffer(output_), write_progress(),
                             [self, req, generation](const error_code &e, std::size_t n) {
                                 if (self->system_ != nullptr && self->generation() == generation)
                                     self->on_request_written(req, e, n);
                             });
    // Reading starts along with the write, since the echo can come back while the telegram is
    // still going out.
    read_reply(req);
}

// ---------------------------------------------------------------------------
// Connecting

void d_serial_link::on_connected(const d_req_ptr &req, const error_code &)
{
    lock_type lock(mutex_);
    // A new connection starts with empty buffers.
    input_.clear();
    output_.clear();
    echo_.clear();
    reply_text_.clear();

    // The steps below run only while error is clear, so the first failure is the one reported.
    error_code error;
    port_.open(serial_device_path(port_name_), error);
    if (!error)
        error = serial_set_baud(port_, baud_);

    std::optional<serial_framing> framing;
    // With empty settings no framing is applied, and the check further down gets a null pointer in
    // its place.
    if (!error && !settings_.empty()) {
        framing = serial_framing::parse(settings_);
        if (!framing) {
            // There is no system error to report here, so this path has its own text and skips
            // fail_connect. The lock is released before the request and the queue are called, as
            // they can run callbacks.
            close_port_logged(req);
            req->mark_sent();
            state_ = disconnected;
            lock.unlock();
            queue_fail_subscription_not_connected();
            req->fail(-25, "Invalid serial port settings");
            queue_process();
            return;
        }
        error = serial_set_framing(port_, *framing);
    }

    // What the port really uses. A port may accept a setting and keep its
    // own; such a setting fails the connect like one the port refuses.
    serial_port_reading reading;
    if (!error)
        error = serial_read_back(port_, reading);
    if (!error)
        error = serial_check_applied(reading, baud_, framing ? &*framing : nullptr);

    if (error) {
        fail_connect(lock, req, error);
        return;
    }

    conn_str_ = serial_conn_str(port_name_, reading);
    // A configured rate of 0 falls back on the rate read from the port: baud_ 0 with a reading of
    // 9600 gives 9600. reply_timeout depends on this value.
    wire_rate_ = baud_ != 0 ? baud_ : static_cast<long long>(reading.baud);
    state_ = opening;
    const unsigned generation = this->generation();
    // The queue is called without the lock, so the link may have been detached, reconnected or
    // closed by the time it is locked again. The check that follows keeps the handshake off a
    // connection that is no longer this one.
    lock.unlock();
    queue_resend_subscriptions();
    lock.lock();
    if (system_ == nullptr || this->generation() != generation || state_ != opening)
        return;
    write_handshake(req);
}

void d_serial_link::write_handshake(const d_req_ptr &req)
{
    // The literal is split because a hex escape takes in every hex digit that follows, and the
    // character 0 would become part of it. The handshake is not added to echo_; an echo of it is
    // discarded by the drain.
    output_.assign("\x03\x12" "0\n", 4);
    notify_comm(0, 0, output_.data(), output_.size());
    auto self = std::static_pointer_cast<d_serial_link>(shared_from_this());
    const unsigned generation = this->generation();
    boost::asio::async_write(port_, boost::asio::buffer(output_),
                             [self, req, generation](const error_code &e, std::size_t n) {
                                 if (self->system_ != nullptr && self->generation() == generation)
                                     self->on_handshake_written(req, e, n);
                             });
}

void d_serial_link::on_handshake_written(const d_req_ptr &req, const error_code &error, std::size_t bytes)
{
    lock_type lock(mutex_);
    output_.erase(0, bytes);
    if (state_ != opening)
        return;
    if (error) {
        fail_connect(lock, req, error);
        return;
    }
    // Started only after the write, so the whole drain time is left for what the controller sends
    // back.
    start_drain(req);
}

void d_serial_link::start_drain(const d_req_ptr &req)
{
    // The drain is a chain of reads that goes on until the timer cancels the pending one. The flag
    // covers a read that completed with data just before the cancel: its handler would otherwise
    // start another read that nothing ends.
    drain_over_ = false;
    read_drain(req);
    cancel_timer();
    const unsigned ticket = timer_ticket_;
    const unsigned generation = this->generation();
    auto self = std::static_pointer_cast<d_serial_link>(shared_from_this());
    reply_timer_.expires_after(drain_time);
    reply_timer_.async_wait([self, req, generation, ticket](const error_code &error) {
        if (self->system_ != nullptr && self->generation() == generation)
            self->on_drain_timer(req, error, ticket);
    });
}

void d_serial_link::read_drain(const d_req_ptr &req)
{
    auto self = std::static_pointer_cast<d_serial_link>(shared_from_this());
    const unsigned generation = this->generation();
    // What arrives is discarded as it comes: it is never reported and never
    // reaches a request, and a talkative controller cannot fill the buffer.
    port_.async_read_some(boost::asio::buffer(chunk_.get(), chunk_size),
                          [self, req, generation](const error_code &e, std::size_t) {
                              if (self->system_ == nullptr || self->generation() != generation)
                                  return;
                              // Held while the next read is started; on_drain takes the lock
                              // itself, so it is released before that call.
                              lock_type lock(self->mutex_);
                              if (self->state_ != opening)
                                  return;
                              if (e || self->drain_over_) {
                                  lock.unlock();
                                  self->on_drain(req, self->drain_over_ ? boost::asio::error::operation_aborted : e,
                                                 0);
                                  return;
                              }
                              self->read_drain(req);
                          });
}

void d_serial_link::on_drain_timer(const d_req_ptr &req, const error_code &error, unsigned ticket)
{
    lock_type lock(mutex_);
    if (aborted(error) || ticket != timer_ticket_ || state_ != opening)
        return;
    // Must be set before the cancel, so that a read handler running next sees that the drain is
    // over.
    drain_over_ = true;
    error_code cancel_error;
    port_.cancel(cancel_error);
    if (cancel_error)
        fail_connect(lock, req, cancel_error);
}

void d_serial_link::on_drain(const d_req_ptr &req, const error_code &error, std::size_t bytes)
{
    lock_type lock(mutex_);
    if (state_ != opening)
        return;
    // An aborted read is the success case here, because the drain timer caused it. Other errors
    // come from the port and fail the connect.
    if (!aborted(error)) {
        fail_connect(lock, req, error);
        return;
    }
    input_.erase(0, bytes < input_.size() ? bytes : input_.size());
    req->mark_sent();
    state_ = idle;
    lock.unlock();
    // A cancel made during the connect takes effect only here. The link is already idle, so it
    // decides how the request completes and not whether the connection is up.
    if (req->cancel_requested())
        req->fail(-26, "Request canceled");
    else
        req->on_reply(std::string_view());
    queue_process();
}

// Expects the lock held and returns with it released. on_port_error does nothing for an aborted
// error, so the port is closed and the state set here again. The request fails last, when the link
// already reads disconnected.
void d_serial_link::fail_connect(lock_type &lock, const d_req_ptr &req, const error_code &error)
{
    cancel_timer();
    lock.unlock();
    on_port_error(error, req);
    lock.lock();
    close_port();
    state_ = disconnected;
    lock.unlock();
    req->mark_sent();
    req->fail(-25, error.message());
    queue_process();
}

// ---------------------------------------------------------------------------
// Requests on the line

void d_serial_link::read_reply(const d_req_ptr &req)
{
    auto self = std::static_pointer_cast<d_serial_link>(shared_from_this());
    const unsigned generation = this->generation();
    // Input already in the buffer may hold a complete line or prompt, and waiting for more bytes
    // could then last until the time-out. The reply is posted, not handled directly, because
    // callers may hold the lock.
    if (match_line_or_prompt(input_.data(), input_.data() + input_.size())) {
        const std::size_t matched = input_.size();
        boost::asio::post(event_loop::instance().context(), [self, req, generation, matched] {
            if (self->system_ != nullptr && self->generation() == generation)
                self->on_reply(req, no_error, matched);
        });
        return;
    }
    // chunk_ is shared with the drain, so only one read may be pending at a time.
    port_.async_read_some(boost::asio::buffer(chunk_.get(), chunk_size),
                          [self, req, generation](const error_code &e, std::size_t got) {
                              if (self->system_ != nullptr && self->generation() == generation)
                                  self->on_reply_bytes(req, e, got);
                          });
}

void d_serial_link::on_reply_bytes(const d_req_ptr &req, const error_code &error, std::size_t got)
{
    lock_type lock(mutex_);
    // Bytes that were read just before a time-out closed the port come too
    // late: the request has timed out.
    if (error || !port_.is_open()) {
        lock.unlock();
        on_reply(req, error ? error : boost::asio::error::operation_aborted, 0);
        return;
    }
    input_.append(chunk_.get(), got);
    // The whole buffer is tested, not just the new bytes, so an ending split over two reads is
    // still found. All buffered bytes then count as matched.
    if (match_line_or_prompt(input_.data(), input_.data() + input_.size())) {
        const std::size_t matched = input_.size();
        lock.unlock();
        on_reply(req, no_error, matched);
        return;
    }
    // Reached only without a match, so the limit stops input that never ends a line. The error
    // closes the port and fails the request.
    if (input_.size() > max_input) {
        log_message(log_line_error, req.get(), nullptr, "Input buffer limit exceeded on serial port");
        lock.unlock();
        on_reply(req, boost::asio::error::no_buffer_space, 0);
        return;
    }
    read_reply(req);
}

void d_serial_link::on_request_written(const d_req_ptr &req, const error_code &error, std::size_t bytes)
{
    lock_type lock(mutex_);
    // Only what was really written is removed.
    output_.erase(0, bytes < output_.size() ? bytes : output_.size());
    if (error) {
        // The read still pending on the closed port fails and fails the
        // request.
        lock.unlock();
        on_port_error(error, req);
        return;
    }
    --pending_ops_;
    // The line failed while the telegram was being written: the read has
    // already failed the request.
    if (state_ != busy)
        return;
    // The reply was dealt with before the write finished, so turning idle and starting the next
    // request falls to this handler.
    if (pending_ops_ == 0) {
        state_ = idle;
        lock.unlock();
        queue_process();
        return;
    }
    // The reply is still being read: its time-out runs from now, with the
    // wire time of whatever is left to send.
    arm_timer(nullptr, reply_timeout(req.get()));
}

void d_serial_link::on_reply(const d_req_ptr &req, const error_code &error, std::size_t bytes)
{
    lock_type lock(mutex_);
    // Reports the bytes as they arrived, echo included. Error calls pass 0 bytes and report
    // nothing.
    if (bytes != 0)
        notify_comm(0, 1, input_.data(), bytes);
    cancel_timer();

    if (error) {
        lock.unlock();
        on_port_error(error, req);
        lock.lock();
        // An aborted read (time-out) passes over the port-error steps; the
        // port is closed all the same.
        close_port();
        req->mark_sent();
        state_ = disconnected;
        lock.unlock();
        req->fail(-25, error.message());
        queue_process();
        return;
    }

    // The controller's echo of the telegram comes first.
    const std::size_t skip = serial_remove_echo(echo_, input_.data(), bytes);
    // If 20 bytes arrive and the first 12 are echo, the last 8 go to split_reply. If all are echo,
    // nothing is left to split and the reply is still outstanding.
    const bool complete = skip < bytes && split_reply(*req, input_.data() + skip, bytes - skip);
    input_.erase(0, bytes);
    if (!complete) {
        // The time-out starts anew after each incomplete piece, so a long output may take longer
        // in total as long as pieces keep coming.
        arm_timer(req, reply_timeout(req.get()));
        read_reply(req);
        return;
    }
    finish_reply(lock, req);
}

// Logs, closes the port and fails the subscriptions, but leaves the request to the caller or to
// its pending read. Call it without the lock, or the subscriptions would be failed while it is
// held.
void d_serial_link::on_port_error(const error_code &error, const d_req_ptr &req)
{
    if (aborted(error))
        return;
    {
        lock_type lock(mutex_);
        // The write and the read of one request may both fail on a broken
        // port; the first to fail has reported it and closed the port.
        if (state_ == disconnected && !port_.is_open())
            return;
    }
    log_message(log_error, req.get(), nullptr, "Error on serial port: " + error.message());
    {
        lock_type lock(mutex_);
        close_port();
        state_ = disconnected;
    }
    queue_fail_subscription_not_connected();
}

// ---------------------------------------------------------------------------
// Disconnecting

void d_serial_link::close(const d_req_ptr &req, const error_code &)
{
    lock_type lock(mutex_);
    // A failed close is only logged; the disconnect still completes normally.
    close_port_logged(req);
    req->mark_sent();
    state_ = disconnected;
    lock.unlock();
    // The port is closed and the state set by now, so a callback run from here finds the link
    // disconnected. The empty text stands in for a reply line, as no telegram was sent.
    req->on_reply(std::string_view());
    queue_fail_subscription_not_connected();
    queue_process();
}
