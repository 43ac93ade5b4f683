#include "link.h"

d_link::d_link(d_system *system) : system_(system) {}

d_link::~d_link() = default;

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

void d_link::collect_socket_fds(std::vector<int> &) const {}
