#pragma once

// A plain blocking client for the self-tests: a TCP connection, a UDP socket or a terminal device, read with
// deadlines (never with fixed sleeps).

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace testpeer {

class RawSocket {
public:
    using Milliseconds = std::chrono::milliseconds;

    static RawSocket tcp(std::uint16_t port);
    static RawSocket udp();
    static RawSocket terminal(const std::string& path);  // opened raw, as a serial port
    RawSocket(RawSocket&& other) noexcept;
    RawSocket& operator=(RawSocket&&) = delete;
    ~RawSocket();

    void send(const std::string& bytes);
    void sendTo(std::uint16_t port, const std::string& datagram);  // UDP to 127.0.0.1
    std::optional<std::string> receiveDatagram(Milliseconds timeout = Milliseconds(5000));

    // Everything up to and including the first occurrence of text; nullopt when it does not come in time.
    std::optional<std::string> readUntil(const std::string& text, Milliseconds timeout = Milliseconds(5000));
    // Reads until the peer closes; returns what came before the end, nullopt when it stays open.
    std::optional<std::string> readToEnd(Milliseconds timeout = Milliseconds(5000));

    void close();

private:
    explicit RawSocket(int fd) : fd_(fd) {}
    // Reads once, waiting at most until the deadline; false at the deadline, or at the end (then closed_ is set).
    bool readSome(std::chrono::steady_clock::time_point deadline);

    int fd_ = -1;
    bool closed_ = false;
    std::string pending_;
};

}  // namespace testpeer
