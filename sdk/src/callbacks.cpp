/*
 * Keeps one process-wide pointer per kind of host callback, null until set. Each setter goes
 * through exchange_pointer, so a caller can keep the returned pointer and later put it back.
 */
#include "callbacks.h"

namespace {
d_req_callback g_request = nullptr;
d_output_callback g_output = nullptr;
d_comm_callback g_comm = nullptr;
d_log_callback g_log = nullptr;

// The read and the write are separate steps without a lock, which relies on the single-thread rule
// of host_callbacks.
template <class T>
T exchange_pointer(T &slot, T value)
{
    T previous = slot;
    slot = value;
    return previous;
}
} // namespace

d_req_callback host_callbacks::request() { return g_request; }
d_output_callback host_callbacks::output() { return g_output; }
d_comm_callback host_callbacks::comm() { return g_comm; }
d_log_callback host_callbacks::log() { return g_log; }

d_req_callback host_callbacks::set_request(d_req_callback cb) { return exchange_pointer(g_request, cb); }
d_output_callback host_callbacks::set_output(d_output_callback cb) { return exchange_pointer(g_output, cb); }
d_comm_callback host_callbacks::set_comm(d_comm_callback cb) { return exchange_pointer(g_comm, cb); }
d_log_callback host_callbacks::set_log(d_log_callback cb) { return exchange_pointer(g_log, cb); }
