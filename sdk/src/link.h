// d_link: the connection of one root system to its controller.
#ifndef NEXAL_LINK_H
#define NEXAL_LINK_H

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/steady_timer.hpp>
#include <boost/system/error_code.hpp>

#include "event_loop.h"
#include "request.h"

struct d_system;

// Base of the TCP and serial links. A system owns its link through a shared
// pointer; every asynchronous operation of the link keeps a shared
// reference to the link and to the request it serves, so both live until
// the operation's completion has run, even when the system has dropped or
// replaced the link meanwhile.
//
// The queue hands the link one request at a time (execute, under the queue
// lock). The link takes its own lock in execute and in every completion,
// and releases it before it calls into the queue or completes a request:
// the order is always queue lock, then link lock. The traffic callback and
// the link's own log lines run while the link lock is held.
//
// The reply deadline of the request on the command line is a time point; a
// synchronous request's deadline is kept without a timer while the waiting
// caller is the only one running the loop (deferred_deadline), so the common
// synchronous read costs no timer operation.
class d_link : public std::enable_shared_from_this<d_link>, public deferred_deadline
{
public:
    // Link states.
    enum state_code : int {
        disconnected = 0,
        connecting = 1,
        opening = 2,   // part of the connection is up
        idle = 3,      // connected, nothing on the wire
        busy = 4,      // connected, a request in progress
        closing = 5,   // a disconnect in progress
    };

    using error_code = boost::system::error_code;
    using lock_type = std::unique_lock<std::recursive_mutex>;

    virtual ~d_link();

    d_link(const d_link &) = delete;
    d_link &operator=(const d_link &) = delete;

    // ---- the operations of every link, in this order --------------------
    // Takes one request from the queue; never blocks and never completes it
    // from inside (refusals are posted to the event loop).
    virtual void execute(const d_req_ptr &req) = 0;
    // Writes a text on the monitoring line, outside the request queue, and
    // never reports it to the traffic callback.
    virtual void send_monitor_telegram(const std::string &text) = 0;
    virtual void set_prompt_mode(int flag) = 0;
    virtual void on_connected(const d_req_ptr &req, const error_code &error) = 0;
    virtual void close(const d_req_ptr &req, const error_code &error) = 0;
    virtual void on_request_written(const d_req_ptr &req, const error_code &error, std::size_t bytes) = 0;
    virtual void on_reply(const d_req_ptr &req, const error_code &error, std::size_t bytes) = 0;
    virtual void on_timeout(const d_req_ptr &req, const error_code &error) = 0;
    virtual void open_monitor_line(const d_req_ptr &req, const error_code &error) = 0;
    virtual void close_monitor_line(const d_req_ptr &req, const error_code &error) = 0;
    virtual void on_monitor_written(const d_req_ptr &req, const error_code &error, std::size_t bytes) = 0;
    virtual void on_monitor_line(const d_req_ptr &req, const error_code &error, std::size_t bytes) = 0;

    // Appends the native handles of the sockets this link currently waits
    // on, command line first, then the monitoring line (only when not
    // polled). A link without sockets of its own appends nothing.
    virtual void collect_socket_fds(std::vector<int> &out) const;
    // Bytes of the command line the operating system has yet to send: they
    // change while the controller takes a telegram, however slowly, even
    // when nothing more fits into the line.
    virtual std::size_t command_bytes_unsent() const;

    // The deferred reply deadline becomes a timer, or has passed (handled
    // as the timer's expiry).
    void arm_deferred_deadline() override;
    void deferred_deadline_passed() override;

    // The owner; null once the system has let go of the link.
    d_system *system() const { return system_; }
    // Called by the system when it is destroyed: the link forgets its
    // system, closes its lines and from then on only lets its outstanding
    // completions run out.
    void detach();
    // Called by the system when a new link replaces this one (which is
    // disconnected then), and by a system being deleted that gives up on a
    // controller that does not answer: the lines are closed, and the
    // completions still under way (a refusal posted to the loop, the aborted
    // read of a request whose line went down) still settle their requests in
    // the system's queue, so none of them is lost or blocks the queue.
    void retire();

    // Plain reads under the link lock.
    int state() const;
    // True when the link has no monitoring line, so subscriptions are polled
    // over the command line.
    bool polled() const;
    // "tcp://..." or "serial://..."; built by the link, not cleared on
    // disconnect.
    const char *conn_str() const;

    // Connection state the host sees for a link state: 0 disconnected,
    // 1 connecting, opening or closing, 2 idle or busy.
    static int connection_state_of(int link_state);

    // Reply time-out of a request in seconds: 30 for reads, writes,
    // connects, polls and the tree listing, 360 for command executions, -1
    // (none) for disconnects and discovery, 1 without a request.
    static int request_timeout(const d_req *req);
    // The real time a time-out of that many seconds lasts: the seconds times
    // the time-out scale.
    static std::chrono::milliseconds timeout_duration(int seconds);
    // Internal hook (not part of the C interface) for the library's own test
    // programs, which link its internals: multiplies every reply time-out
    // by a positive scale, for example 0.01 to make 30 s last 300 ms.
    // Returns the previous scale; other values leave it unchanged.
    static double set_timeout_scale(double scale);

    // Completion rule of the command-line reads: a match covering all the
    // bytes when the last one is a line feed or the last two are "> ".
    static bool match_line_or_prompt(const char *begin, const char *end);

    // Reports bytes moved on a line to the traffic callback (line 0 command,
    // 1 monitoring; direction 0 sent, 1 received). Caller holds the lock.
    void notify_comm(int line, int direction, const char *data, std::size_t len);
    // Grows with every request telegram written, every 64 KiB of one, and
    // every reply read whole: a system being deleted waits for a controller
    // only while its command line makes such progress, or its unsent bytes
    // change (pushed telegrams and stray bytes do not count).
    std::uint64_t activity() const { return activity_.load(std::memory_order_relaxed); }
    // Completion rule of a request telegram's write: writes everything, like
    // boost::asio::transfer_all(), and counts as progress every 64 KiB the
    // controller takes, so a large input on its way is progress before its
    // last byte is written.
    auto write_progress()
    {
        return [this, noted = std::size_t(0)](const boost::system::error_code &error,
                                               std::size_t written) mutable -> std::size_t {
            if (error)
                return 0;
            if (written / progress_step != noted / progress_step)
                activity_.fetch_add(1, std::memory_order_relaxed);
            noted = written;
            return progress_step;
        };
    }
    static constexpr std::size_t progress_step = 64 * 1024;

    // Divides the text read up to a line end or the prompt into output lines
    // (passed to the request's output) and the reply line (kept in
    // reply_text); true when the chunk ends with the prompt.
    bool split_reply(d_req &req, const char *chunk, std::size_t len);
    // The reply begins with "Error: " (letter case ignored).
    static bool is_error_reply(std::string_view reply);
    // Code and text of an error reply: the number after "Error: " (-8 when
    // there is none) and the text after it; 0 when it is no error reply.
    static int parse_error_reply(std::string_view reply, std::string &text);
    // Removes trailing blanks, tabs, line feeds, vertical tabs, form feeds
    // and carriage returns.
    static std::string_view trim_trailing_space(std::string_view text);

    // Input buffers of the lines never grow beyond this; a peer that sends
    // more without completing a line or reply fails the line.
    static constexpr std::size_t max_input = std::size_t(64) << 20;

protected:
    explicit d_link(d_system *system);

    // ---- completion steps shared by the links ---------------------------
    // The reply is complete (reply_text holds it, matched bytes consumed):
    // the request leaves the wire, the link becomes idle when nothing else
    // is pending, and the request is answered with the lock released.
    void finish_reply(lock_type &lock, const d_req_ptr &req);
    // Hands a complete reply text to its request: -26 when canceled
    // meanwhile, the parsed error of an error reply, else on_reply.
    static void deliver_reply(const d_req_ptr &req, std::string_view text);
    // A request that cannot be taken: marked sent now, failed later from the
    // event loop (the queue is processed after it, so the next waiting
    // request gets its turn).
    void post_failure(const d_req_ptr &req, int code, std::string text);
    // The write of a request telegram completed: idle and process when
    // nothing else is pending, else the time-out restarts for the reply.
    void finish_request_write(lock_type &lock, const d_req_ptr &req,
                              std::chrono::milliseconds reply_timeout);
    // Sets the reply deadline of the request to the given time from now
    // (nothing when negative), with on_timeout as its expiry: deferred for a
    // synchronous request when the event loop allows it, else on
    // reply_timer.
    void arm_reply_timer(const d_req_ptr &req, std::chrono::milliseconds timeout);
    // The exchange the deadline guarded has ended: the timer's wait is
    // cancelled or the deferral withdrawn. A reply that arrived asks no
    // clock; the paths that end in an error ask reply_deadline_passed first.
    void settle_reply_deadline();
    // The deadline of the request on the line has passed.
    bool reply_deadline_passed() const;
    // The deadline of the request on the line lies ahead (a timer wait that
    // expires after its reply arrived, or before the deadline moved, is stale).
    bool reply_deadline_ahead() const;
    // "Communication timeout" when an aborted operation was ended by the
    // reply deadline.
    void log_if_timed_out(const d_req_ptr &req, const error_code &error, bool deadline_passed);

    // The system's queue operations, called with the link lock released.
    void queue_process();
    void queue_fail_subscription_not_connected();
    void queue_resend_subscriptions();

    // Generation of the connection: it changes with every connect taken, so
    // that completions of operations of an earlier connection find out
    // that they are stale.
    unsigned generation() const { return generation_; }
    void next_generation() { ++generation_; }

    // Closes whatever lines are open, without reporting anything (detach).
    virtual void close_lines();

    d_system *system_;                    // the owner, not owning
    int state_ = disconnected;
    bool polled_ = true;
    mutable std::recursive_mutex mutex_;  // the link lock
    int pending_ops_ = 0;                 // write and read of the request in progress
    std::string conn_str_;
    std::string reply_text_;              // last line of the reply being read
    boost::asio::steady_timer reply_timer_;

private:
    void start_reply_timer();
    void withdraw_deferred_deadline();

    // No deadline: the largest time point.
    std::chrono::steady_clock::time_point reply_deadline_ = std::chrono::steady_clock::time_point::max();
    d_req_ptr deadline_req_;          // the request the deadline guards
    bool deadline_deferred_ = false;  // kept by the event loop, no timer armed

    unsigned generation_ = 0;
    std::atomic<std::uint64_t> activity_{0};
};

#endif
