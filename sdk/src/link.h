// d_link: the connection of one root system to its controller.
#ifndef NEXAL_LINK_H
#define NEXAL_LINK_H

#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct d_system;

// Base of the TCP and serial links. A system owns its link through a shared
// pointer; asynchronous operations of the link keep it alive through
// shared_from_this until their completions have run.
//
// This base holds what the rest of the library reads from any link: the
// link state, the polled flag, the connection string and the native sockets
// the link waits on.
class d_link : public std::enable_shared_from_this<d_link>
{
public:
    // Link states.
    enum state_code : int {
        disconnected = 0,
        connecting = 1,
        opening = 2,
        idle = 3,
        busy = 4,
        closing = 5,
    };

    virtual ~d_link();

    d_link(const d_link &) = delete;
    d_link &operator=(const d_link &) = delete;

    d_system *system() const { return system_; }

    // Plain reads under the link lock.
    int state() const;
    // True when the link has no monitoring line, so subscriptions are polled
    // over the command line.
    bool polled() const;
    // "tcp://..." or "serial://..."; it stays valid until the link rebuilds
    // it and is not cleared on disconnect.
    const char *conn_str() const;

    // Connection state the host sees for a link state: 0 disconnected,
    // 1 connecting, opening or closing, 2 idle or busy.
    static int connection_state_of(int link_state);

    // Appends the native handles of the sockets this link currently waits
    // on, command line first, then the monitoring line. A link without
    // sockets of its own appends nothing.
    virtual void collect_socket_fds(std::vector<int> &out) const;

protected:
    explicit d_link(d_system *system);

    d_system *system_;                  // the owner, not owning
    int state_ = disconnected;
    bool polled_ = true;
    mutable std::recursive_mutex mutex_;  // the link lock
    std::string conn_str_;
};

#endif
