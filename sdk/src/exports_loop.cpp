// Exports of the event loop, the callbacks, the log and the version.
#include <algorithm>
#include <string>
#include <vector>

#include "callbacks.h"
#include "event_loop.h"
#include "export_guard.h"
#include "link.h"
#include "log.h"
#include "nexal.h"
#include "system.h"
#include "system_list.h"
#include "version.h"

// The guards call this from their catch blocks. Building the text can itself throw, and an
// exception leaving a noexcept function would end the process, so a second failure is swallowed.
void report_export_failure(const char *where, const char *what) noexcept
{
    try {
        log_message(log_error, nullptr, nullptr, std::string(where) + " failed: " + what);
    } catch (...) {
        // Nothing more can be reported.
    }
}

extern "C" {

// Handler exceptions are already caught and logged inside the loop's own call. The guard covers
// what is left, such as a failure while logging, and then reports 0 completions.
NEXAL_API int d_run(void)
{
    return guarded(__func__, 0, [] { return event_loop::instance().run(); });
}

NEXAL_API int d_run_one(void)
{
    return guarded(__func__, 0, [] { return event_loop::instance().run_one(); });
}

NEXAL_API int d_poll(void)
{
    return guarded(__func__, 0, [] { return event_loop::instance().poll(); });
}

NEXAL_API int d_poll_one(void)
{
    return guarded(__func__, 0, [] { return event_loop::instance().poll_one(); });
}

// A stop while no call is running is kept: the next run or poll call returns without running a
// handler, and leaving its scope clears the state.
NEXAL_API void d_stop(void)
{
    guarded_void(__func__, [] { event_loop::instance().stop(); });
}

NEXAL_API int d_need_poll(void)
{
    return 1;
}

NEXAL_API int d_active_socket_fds(int *fds, unsigned n)
{
    return guarded(__func__, 0, [fds, n] {
        // The discovery socket first, then the lines of every connected
        // system in list order.
        std::vector<int> found;
        event_loop::instance().collect_discovery_sockets(found);
        for (const auto &system : system_list::systems()) {
            // The link is tested as well as the state, since it is dereferenced in the next step.
            if (system->connection_state() == 2 && system->link())
                system->link()->collect_socket_fds(found);
        }
        // The result is the number found, not the number copied. With 5 sockets and n = 3, three
        // are written and 5 is returned; a null fds just asks for the size.
        if (fds != nullptr) {
            const std::size_t count = std::min<std::size_t>(n, found.size());
            std::copy(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(count), fds);
        }
        return static_cast<int>(found.size());
    });
}

NEXAL_API d_req_callback d_set_req_callback(d_req_callback cb)
{
    return host_callbacks::set_request(cb);
}

NEXAL_API d_output_callback d_set_output_callback(d_output_callback cb)
{
    return host_callbacks::set_output(cb);
}

NEXAL_API d_comm_callback d_set_comm_callback(d_comm_callback cb)
{
    return host_callbacks::set_comm(cb);
}

NEXAL_API d_log_callback d_set_log_callback(d_log_callback cb)
{
    return host_callbacks::set_log(cb);
}

NEXAL_API int d_set_log_level(int level)
{
    return log_dispatch::set_threshold(level);
}

NEXAL_API const char *d_version(void)
{
    return sdk_version::text();
}

NEXAL_API const char *d_check_version(unsigned short major, unsigned short minor)
{
    return sdk_version::check(major, minor);
}

} // extern "C"
