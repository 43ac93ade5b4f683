// The single process-wide event loop that the host drives.
#ifndef NEXAL_EVENT_LOOP_H
#define NEXAL_EVENT_LOOP_H

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

#include <boost/asio/io_context.hpp>

// A reply deadline that is kept without a timer while the only one running
// the loop is a synchronous wait at the bottom of the stack: that wait blocks
// until the deadline at most and reports it when it passes. Whoever else
// runs the loop (a run or poll export, a nested wait, the handlers run
// inside them) may block without watching it, so every other entry into the
// loop first has the deadline armed as a timer. The owner withdraws it when
// its reply arrives.
class deferred_deadline
{
public:
    // Arms a timer for the deadline.
    virtual void arm_deferred_deadline() = 0;
    // The deadline has passed while a synchronous wait watched it.
    virtual void deferred_deadline_passed() = 0;

protected:
    ~deferred_deadline() = default;
};

// Everything the library does for a request (telegrams, replies, time-outs,
// subscriptions, discovery) runs as a handler of this loop, in the host
// thread that calls a run or poll export or a synchronous export. The loop
// exists from library load to unload and is never replaced.
//
// Two locks live here: the run-depth lock (nesting of the run and poll
// calls) and the global request lock (request ids and the completion
// counter). Each is held only for a few statements.
class event_loop
{
public:
    static event_loop &instance();

    event_loop(const event_loop &) = delete;
    event_loop &operator=(const event_loop &) = delete;

    // The loop's I/O context: sockets, timers and posted handlers of the
    // library are bound to it.
    boost::asio::io_context &context() { return io_; }

    // The run and poll exports. Each returns the number of request
    // completions delivered during the call (the increase of the completion
    // counter, which nested calls share).
    int run();
    int run_one();
    int poll();
    int poll_one();
    // Puts the loop in the stopped state; the outermost running call clears
    // it again when it returns.
    void stop();

    // Global request lock: a new request id (1 for the first request of the
    // process), the completion of a non-silent request, and the counter the
    // run and poll exports report.
    int next_request_id();
    void count_completion();
    int completed_request_count();

    // One step of a synchronous wait: when the loop is not being run
    // further up the stack, block until one handler has run (or a deferred
    // deadline has passed and its owner was told); otherwise run at most one
    // ready handler without blocking. True when a handler ran.
    bool wait_step();

    // Deferred reply deadlines. A deadline may be deferred while no one runs
    // the loop, or while only a synchronous wait at the bottom of the stack
    // does. Deferring again updates the deadline.
    using clock = std::chrono::steady_clock;
    bool may_defer_deadline();
    void defer_deadline(deferred_deadline *owner, clock::time_point due);
    void withdraw_deadline(deferred_deadline *owner);
    // Runs every ready handler without blocking (nesting like wait_step);
    // returns how many ran.
    std::size_t poll_ready();
    // Number of run, poll and wait calls in progress.
    int run_depth();

    // The discovery socket, when one is open, is reported first by
    // d_active_socket_fds. Discovery installs a reporter that appends the
    // native handle of its open socket (nothing when closed); an empty
    // function removes it.
    using socket_reporter = std::function<void(std::vector<int> &)>;
    void set_discovery_socket_reporter(socket_reporter reporter);
    void collect_discovery_sockets(std::vector<int> &out);

private:
    event_loop() = default;

    class depth_scope;
    // Increments the run depth and returns the depth before. A step that
    // watches the deferred deadlines marks itself (outermost wait steps).
    int enter(bool watches_deadlines);
    // Decrements the run depth; at 0 the loop leaves the stopped state.
    void leave();

    template <class Step>
    int frame(Step step);
    int single_steps(bool blocking);
    // Arms a timer for every deferred deadline (they leave the list).
    void arm_deferred_deadlines();
    // The outermost wait step: blocks until a handler has run, telling the
    // owners of deferred deadlines that pass meanwhile.
    bool wait_watching_deadlines();

    boost::asio::io_context io_;

    std::mutex depth_lock_;
    int depth_ = 0;
    // The outermost frame is a wait step watching the deferred deadlines.
    bool watching_deadlines_ = false;

    struct deferred_entry
    {
        deferred_deadline *owner;
        clock::time_point due;
    };
    std::mutex deferred_lock_;
    std::vector<deferred_entry> deferred_;

    std::mutex request_lock_;
    int last_request_id_ = 0;
    int completions_ = 0;

    socket_reporter discovery_reporter_;
};

#endif
