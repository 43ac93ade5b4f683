/*
 * Runs the process-wide Asio loop for the run, poll and wait calls and lets handlers start further
 * such calls. Each of them enters through a depth_scope, which counts the nesting under
 * depth_lock_ and turns deferred deadlines into timers, except in an outermost wait step, which
 * watches them itself. The run and poll calls return the growth of one shared completion counter,
 * so a nested call's completions also count for the call around it. When the outermost scope ends,
 * the io_context is restarted, because a stopped context would run nothing in the next call.
 */
#include "event_loop.h"

#include <algorithm>
#include <exception>
#include <string>

#include "log.h"

class event_loop::depth_scope
{
public:
    // Every entry but an outermost wait step arms the deferred deadlines
    // first: whoever runs the loop there may block without watching them.
    explicit depth_scope(event_loop &loop, bool watches_deadlines = false)
        : loop_(loop), before_(loop.enter(watches_deadlines))
    {
        if (!watches_deadlines || before_ != 0) {
            // The destructor does not run for an object whose constructor throws, so the depth
            // taken by enter() is given back here. Otherwise the depth would never return to 0 and
            // the loop would never be restarted.
            try {
                loop_.arm_deferred_deadlines();
            } catch (...) {
                loop_.leave();
                throw;
            }
        }
    }
    ~depth_scope() { loop_.leave(); }
    depth_scope(const depth_scope &) = delete;
    depth_scope &operator=(const depth_scope &) = delete;

    bool outermost() const { return before_ == 0; }

private:
    event_loop &loop_;
    int before_;
};

namespace {
void report_handler_failure(const char *what)
{
    log_message(log_error, nullptr, nullptr,
                std::string("Event loop handler failed: ") + what);
}
} // namespace

event_loop &event_loop::instance()
{
    static event_loop loop;
    return loop;
}

int event_loop::enter(bool watches_deadlines)
{
    std::lock_guard<std::mutex> guard(depth_lock_);
    if (depth_ == 0)
        watching_deadlines_ = watches_deadlines;
    return depth_++;
}

void event_loop::leave()
{
    std::lock_guard<std::mutex> guard(depth_lock_);
    // restart() must not be called while a run is in progress, hence the wait for depth 0. A poll
    // inside a handler of run() takes the depth through 1, 2, 1, 0, and only the last change
    // restarts the context.
    if (--depth_ == 0) {
        watching_deadlines_ = false;
        io_.restart();
    }
}

int event_loop::run_depth()
{
    std::lock_guard<std::mutex> guard(depth_lock_);
    return depth_;
}

int event_loop::next_request_id()
{
    std::lock_guard<std::mutex> guard(request_lock_);
    return ++last_request_id_;
}

void event_loop::count_completion()
{
    std::lock_guard<std::mutex> guard(request_lock_);
    ++completions_;
}

int event_loop::completed_request_count()
{
    std::lock_guard<std::mutex> guard(request_lock_);
    return completions_;
}

// The scope lies inside the try block, so the depth is lowered before a handler's exception is
// logged. The exception ends the call early, but completions counted until then are still
// returned.
template <class Step>
int event_loop::frame(Step step)
{
    const int start = completed_request_count();
    try {
        depth_scope scope(*this);
        step();
    } catch (const std::exception &e) {
        report_handler_failure(e.what());
    } catch (...) {
        report_handler_failure("unknown exception");
    }
    return completed_request_count() - start;
}

int event_loop::run()
{
    // run() stops the loop at once when there is no outstanding work.
    return frame([this] { io_.run(); });
}

int event_loop::poll()
{
    return frame([this] { io_.poll(); });
}

// A handler may run without completing a request, so steps repeat until the counter moves. If
// three handlers complete nothing and the fourth completes one request, the call returns 1 after
// four passes.
int event_loop::single_steps(bool blocking)
{
    const int start = completed_request_count();
    try {
        while (completed_request_count() == start) {
            std::size_t ran = 0;
            bool stopped = false;
            {
                depth_scope scope(*this);
                ran = blocking ? io_.run_one() : io_.poll_one();
                // No outstanding work, or d_stop from a handler: the loop is
                // stopped, which ends the repetition (the scope restarts it
                // when this is the outermost call).
                stopped = io_.stopped();
            }
            if (stopped || ran == 0)
                break;
        }
    } catch (const std::exception &e) {
        report_handler_failure(e.what());
    } catch (...) {
        report_handler_failure("unknown exception");
    }
    return completed_request_count() - start;
}

int event_loop::run_one()
{
    return single_steps(true);
}

int event_loop::poll_one()
{
    return single_steps(false);
}

void event_loop::stop()
{
    io_.stop();
}

// An exception from a handler passes through to the caller here, unlike in the run and poll calls;
// the scope still lowers the depth.
bool event_loop::wait_step()
{
    depth_scope scope(*this, true);
    if (!scope.outermost())
        return io_.poll_one() > 0;
    return wait_watching_deadlines();
}

bool event_loop::wait_watching_deadlines()
{
    for (;;) {
        // Only the time is copied out, so the lock is free while the loop blocks. Handlers that
        // defer or withdraw a deadline take the same non-recursive mutex.
        clock::time_point due;
        {
            std::lock_guard<std::mutex> guard(deferred_lock_);
            if (deferred_.empty())
                break;
            due = std::min_element(deferred_.begin(), deferred_.end(),
                                   [](const deferred_entry &a, const deferred_entry &b) { return a.due < b.due; })
                      ->due;
        }
        if (clock::now() < due) {
            if (io_.run_one_until(due) > 0)
                return true;
            // A result of 0 means either a stopped loop or that time is up; only the second goes
            // on to the sweep.
            if (io_.stopped())
                return false;
            if (clock::now() < due)
                continue;
        }
        // Deadlines that have passed leave the list, and their owners hear
        // of it (a link closes its line, and the read that ends aborted
        // completes in a later step).
        std::vector<deferred_deadline *> passed;
        {
            std::lock_guard<std::mutex> guard(deferred_lock_);
            const clock::time_point now = clock::now();
            for (std::size_t i = 0; i < deferred_.size();) {
                if (deferred_[i].due <= now) {
                    passed.push_back(deferred_[i].owner);
                    // The last entry fills the gap, so i stays and the moved entry is tested next.
                    // With A and C due in [A, B, C], A leaves [C, B], C leaves [B], and B is kept.
                    deferred_[i] = deferred_.back();
                    deferred_.pop_back();
                } else {
                    ++i;
                }
            }
        }
        // Owners are called without the lock, so they may defer or withdraw here. Withdrawing no
        // longer removes an owner from this batch, so the pointers must stay valid until the loop
        // ends.
        for (deferred_deadline *owner : passed)
            owner->deferred_deadline_passed();
    }
    return io_.run_one() > 0;
}

// At depth 0 the next entry will either watch the deadline or arm it. A handler run by a nested
// call sees depth 2 and gets false.
bool event_loop::may_defer_deadline()
{
    std::lock_guard<std::mutex> guard(depth_lock_);
    return depth_ == 0 || (depth_ == 1 && watching_deadlines_);
}

void event_loop::defer_deadline(deferred_deadline *owner, clock::time_point due)
{
    std::lock_guard<std::mutex> guard(deferred_lock_);
    for (deferred_entry &entry : deferred_) {
        if (entry.owner == owner) {
            entry.due = due;
            return;
        }
    }
    deferred_.push_back(deferred_entry{owner, due});
}

// An owner without an entry is ignored, so withdrawing after the deadline has passed or been armed
// does no harm.
void event_loop::withdraw_deadline(deferred_deadline *owner)
{
    std::lock_guard<std::mutex> guard(deferred_lock_);
    for (std::size_t i = 0; i < deferred_.size(); ++i) {
        if (deferred_[i].owner == owner) {
            deferred_[i] = deferred_.back();
            deferred_.pop_back();
            return;
        }
    }
}

void event_loop::arm_deferred_deadlines()
{
    std::vector<deferred_entry> due;
    {
        std::lock_guard<std::mutex> guard(deferred_lock_);
        if (deferred_.empty())
            return;
        // Emptying the list under the lock lets the owners be called without it.
        due.swap(deferred_);
    }
    for (const deferred_entry &entry : due)
        entry.owner->arm_deferred_deadline();
}

std::size_t event_loop::poll_ready()
{
    depth_scope scope(*this);
    return io_.poll();
}

void event_loop::set_discovery_socket_reporter(socket_reporter reporter)
{
    discovery_reporter_ = std::move(reporter);
}

void event_loop::collect_discovery_sockets(std::vector<int> &out)
{
    if (discovery_reporter_)
        discovery_reporter_(out);
}
