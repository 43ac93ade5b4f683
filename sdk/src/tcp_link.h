// d_tcp_link: the link that reaches a controller over TCP.
#ifndef NEXAL_TCP_LINK_H
#define NEXAL_TCP_LINK_H

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "link.h"

// One TCP connection of the link: what has been read and not yet consumed,
// what is to be written, and the socket.
struct d_tcp_line
{
    explicit d_tcp_line(boost::asio::io_context &context);

    // A piece of output and whether the traffic callback may see it (texts
    // written by send_monitor_telegram are never reported).
    struct segment
    {
        std::string data;
        bool reported;
    };

    std::string input;
    // Monitoring line: the bytes at the front of input that have been taken
    // as lines already (they leave input before the next read, so that taking
    // a line does not move the rest of the buffer).
    std::size_t consumed = 0;
    // Monitoring line: the pushed line being handed on, and whether one is
    // (further up the stack).
    std::string line;
    bool dispatching = false;
    // Command line: the telegram being written (the written bytes leave it).
    std::string output;
    // Monitoring line: what waits to be written, and what is being written.
    std::deque<segment> waiting;
    std::string writing;
    boost::asio::ip::tcp::socket socket;
    // Receive area of one read.
    std::unique_ptr<char[]> chunk;
    static constexpr std::size_t chunk_size = 65536;

    // Bytes are being written or wait to be written on the line.
    bool has_output() const { return !writing.empty() || !waiting.empty(); }
};

// Two connections: the command line, on which the queue's requests are
// written one at a time and their replies read up to the prompt, and, when a
// monitoring port is given, the monitoring line, on which subscription
// telegrams are written and the controller pushes one telegram per line for
// every subscribed value. Without a monitoring port the link is polled.
class d_tcp_link : public d_link
{
public:
    // Parses host as a numeric address, or resolves it as a name (the
    // first result); an unresolvable host leaves the unspecified address
    // 0.0.0.0, which a connect reports as "Unknown host".
    d_tcp_link(d_system *system, const std::string &host, int cmd_port, int mon_port);
    ~d_tcp_link() override;

    void execute(const d_req_ptr &req) override;
    void send_monitor_telegram(const std::string &text) override;
    void set_prompt_mode(int flag) override;
    void on_connected(const d_req_ptr &req, const error_code &error) override;
    void close(const d_req_ptr &req, const error_code &error) override;
    void on_request_written(const d_req_ptr &req, const error_code &error, std::size_t bytes) override;
    void on_reply(const d_req_ptr &req, const error_code &error, std::size_t bytes) override;
    void on_timeout(const d_req_ptr &req, const error_code &error) override;
    void open_monitor_line(const d_req_ptr &req, const error_code &error) override;
    void close_monitor_line(const d_req_ptr &req, const error_code &error) override;
    void on_monitor_written(const d_req_ptr &req, const error_code &error, std::size_t bytes) override;
    void on_monitor_line(const d_req_ptr &req, const error_code &error, std::size_t bytes) override;

    void collect_socket_fds(std::vector<int> &out) const override;
    std::size_t command_bytes_unsent() const override;

    // The address as text (dotted IPv4, or IPv6 with its scope suffix).
    const std::string &ip_addr();
    std::uint16_t cmd_port() const { return cmd_port_; }
    std::uint16_t mon_port() const { return mon_port_; }
    bool prompt_mode() const;

    // TCP keep-alive with 3000 ms idle time and 3000 ms probe interval; the
    // result is ignored.
    static void set_keepalive(boost::asio::ip::tcp::socket &socket, bool on);

protected:
    void close_lines() override;

private:
    enum class read_rule {
        first_prompt,     // up to the first "\n> " after connecting
        line_or_prompt,   // match_line_or_prompt
    };

    // Starts (or, when the input already holds a match, posts) the
    // completion of a command-line read. Lock held. The input before
    // `searched` has been searched already (a delimiter may straddle it).
    // An asynchronous request taken while nobody runs the loop waits for
    // the socket to be readable first, so that its reply stays on the
    // socket, where a host that waits on the socket sees it, until the loop
    // runs.
    void read_command(const d_req_ptr &req, read_rule rule, std::size_t searched = 0);
    void on_command_bytes(const d_req_ptr &req, read_rule rule, const error_code &error, std::size_t got);
    // Writes the telegram in the command line's output buffer: at once when
    // the socket takes it whole, else (or on an error) asynchronously with
    // on_request_written as completion. Lock held.
    void write_request_telegram(const d_req_ptr &req);
    // The byte count up to the match, 0 when there is none; from: how many
    // bytes were searched before.
    std::size_t command_match(read_rule rule, std::size_t from) const;

    // The monitoring read loop. Lock held.
    void read_monitor();
    void on_monitor_bytes(const error_code &error, std::size_t got);
    // Starts writing what waits on the monitoring line, reporting what may
    // be reported. Lock held.
    void write_monitor();
    // Hands a pushed line to its subscription (lock not held).
    void dispatch_monitor_line(std::string_view line);
    // Lines that one completion of the read loop takes from the buffer
    // before it leaves the rest to the next completion: a flood of pushed
    // lines costs one trip through the event loop per batch, not per line,
    // and the host still gets control back between batches.
    static constexpr int monitor_lines_per_completion = 32;

    // Shuts a socket down in both directions and closes it; each failure is
    // logged at level 0 with the prefix.
    void shutdown_and_close(boost::asio::ip::tcp::socket &socket, const char *prefix, const d_req_ptr &req);

    boost::asio::ip::address address_;
    std::uint16_t cmd_port_;
    std::uint16_t mon_port_;
    std::string ip_addr_;
    unsigned char prompt_mode_ = 0;
    d_tcp_line cmd_line_;
    d_tcp_line mon_line_;
};

#endif
