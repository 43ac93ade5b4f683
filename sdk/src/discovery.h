// Discovery of controllers on the local networks: the "whoareyou?" query
// over UDP and the systems made from the answers.
#ifndef NEXAL_DISCOVERY_H
#define NEXAL_DISCOVERY_H

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include <boost/asio/ip/udp.hpp>

#include "request.h"

// Controllers listen for the query on this UDP port.
constexpr std::uint16_t k_discovery_port = 60010;
// The query datagram (sent without terminator).
constexpr std::string_view k_discovery_query = "whoareyou?";

// The process's discovery socket: one IPv4 UDP socket with broadcast
// permission, its receive area, the sender of the last datagram, and a lock
// held while sending and while a received datagram is handled.
//
// Every pending operation of the socket holds a shared reference to it, so
// a completion never runs on a freed socket; once the socket is closed
// (canceled, replaced or shut down) its receive loop ends.
class browse_socket
{
public:
    static constexpr std::size_t receive_size = 512;
    static constexpr int receive_buffer_bytes = 106496;

    browse_socket();

    browse_socket(const browse_socket &) = delete;
    browse_socket &operator=(const browse_socket &) = delete;

    boost::asio::ip::udp::socket socket;
    std::array<char, receive_size> area{};
    boost::asio::ip::udp::endpoint sender;
    std::recursive_mutex mutex;

    // Closes the socket, which ends its pending operations with an aborted
    // error; a failure is logged at level 0 with req.
    void close(d_req *req);
};

// The discovery request (kind 6). It is owned by the process-wide discovery
// slot, not by a queue, and completes once for every usable reply, with the
// found system as its target for the duration of the completion.
struct d_browse_req : d_req
{
    d_browse_req(std::string target_address, bool flag);

    // The query text.
    void write_request(std::string &out) override;
    // One reply datagram: creates or updates the system it names and
    // completes with it; a malformed reply is only logged.
    void on_reply(std::string_view reply) override;
    // No synchronous wait: -20.
    int wait() override;
    // Cancels and closes the request's socket, so the pending receive ends
    // and delivers -26.
    int cancel() override;

    const std::string &target_address() const { return target_address_; }
    bool flag() const { return flag_ != 0; }
    const boost::asio::ip::udp::endpoint &sender() const { return sender_; }
    void set_sender(const boost::asio::ip::udp::endpoint &sender) { sender_ = sender; }

    void attach_socket(const std::shared_ptr<browse_socket> &socket) { socket_ = socket; }

private:
    std::string target_address_;
    unsigned char flag_;
    boost::asio::ip::udp::endpoint sender_;
    std::weak_ptr<browse_socket> socket_;
};

// d_browse_async: cancels the current discovery (delivering its -26 at
// once), replaces request and socket and sends the query to the target
// (empty: the broadcast address of every usable interface).
d_req *start_browse(const char *target, bool flag);

// d_browse_shutdown: closes and frees the discovery socket; the request
// stays in the slot and receives nothing more.
void browse_shutdown();

// The current discovery request, null when none was started.
d_browse_req *current_browse_request();

#endif
