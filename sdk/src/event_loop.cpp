#include "event_loop.h"

#include <exception>
#include <string>

#include "log.h"

class event_loop::depth_scope
{
public:
    explicit depth_scope(event_loop &loop) : loop_(loop), before_(loop.enter()) {}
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

int event_loop::enter()
{
    std::lock_guard<std::mutex> guard(depth_lock_);
    return depth_++;
}

void event_loop::leave()
{
    std::lock_guard<std::mutex> guard(depth_lock_);
    if (--depth_ == 0)
        io_.restart();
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

bool event_loop::wait_step()
{
    depth_scope scope(*this);
    const std::size_t ran = scope.outermost() ? io_.run_one() : io_.poll_one();
    return ran > 0;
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
