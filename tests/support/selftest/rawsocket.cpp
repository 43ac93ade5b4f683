/*
 * Opens loopback TCP connections, UDP sockets and terminal devices behind one object that owns the
 * descriptor and closes it. The static factories open and set up a descriptor and pass it to the
 * private constructor. Stream input flows through readSome into pending_, from which readUntil and
 * readToEnd take their results, so bytes that arrive after a match stay for the next call.
 * Datagrams bypass that buffer.
 */
#include "rawsocket.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace testpeer {

namespace {

sockaddr_in loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

std::runtime_error failure(const std::string& what)
{
    return std::runtime_error(what + ": " + std::strerror(errno));
}

int remainingMs(std::chrono::steady_clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Clamped at 0 because poll takes a negative timeout as a wait without limit; with 0 it still
    // reports input that is already there.
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

}  // namespace

RawSocket RawSocket::tcp(std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw failure("socket");
    const sockaddr_in address = loopback(port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        throw failure("connect to port " + std::to_string(port));
    }
    // Without this, Nagle's algorithm may hold back a small write until earlier data is
    // acknowledged.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return RawSocket(fd);
}

RawSocket RawSocket::udp()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw failure("socket");
    return RawSocket(fd);
}

RawSocket RawSocket::terminal(const std::string& path)
{
    // O_NOCTTY keeps the device from becoming the controlling terminal of the test process.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw failure("open " + path);
    termios settings{};
    ::tcgetattr(fd, &settings);
    ::cfmakeraw(&settings);
    ::tcsetattr(fd, TCSANOW, &settings);
    return RawSocket(fd);
}

RawSocket::RawSocket(RawSocket&& other) noexcept
    : fd_(other.fd_), closed_(other.closed_), pending_(std::move(other.pending_))
{
    // The moved-from object must give up the descriptor, or its destructor would close the one
    // that now belongs here.
    other.fd_ = -1;
}

RawSocket::~RawSocket()
{
    close();
}

void RawSocket::close()
{
    if (fd_ >= 0) ::close(fd_);
    // With -1 a second close does nothing; closing the same number twice could hit a descriptor
    // opened since.
    fd_ = -1;
}

void RawSocket::send(const std::string& bytes)
{
    std::size_t done = 0;
    // write may accept only part: if it takes 4 of 10 bytes, the next round offers the 6 from
    // offset 4.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw failure("write");
        }
        done += static_cast<std::size_t>(n);
    }
}

void RawSocket::sendTo(std::uint16_t port, const std::string& datagram)
{
    const sockaddr_in address = loopback(port);
    if (::sendto(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&address),
                 sizeof address) < 0)
        throw failure("sendto");
}

std::optional<std::string> RawSocket::receiveDatagram(Milliseconds timeout)
{
    pollfd entry{fd_, POLLIN, 0};
    if (::poll(&entry, 1, static_cast<int>(timeout.count())) <= 0) return std::nullopt;
    char buffer[4096];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n < 0) return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(n));
}

bool RawSocket::readSome(std::chrono::steady_clock::time_point deadline)
{
    if (closed_) return false;
    pollfd entry{fd_, POLLIN, 0};
    const int ready = ::poll(&entry, 1, remainingMs(deadline));
    if (ready <= 0) return false;
    char buffer[8192];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    // An error counts as the end too; closed_ then makes later calls return at once.
    if (n <= 0) {
        closed_ = true;
        return false;
    }
    pending_.append(buffer, static_cast<std::size_t>(n));
    return true;
}

std::optional<std::string> RawSocket::readUntil(const std::string& text, Milliseconds timeout)
{
    // Fixed once for the whole call, so input that trickles in cannot stretch the wait.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const std::size_t at = pending_.find(text);
        if (at != std::string::npos) {
            // With "ab> cd" pending and "> " as text, this returns "ab> " and leaves "cd".
            std::string result = pending_.substr(0, at + text.size());
            pending_.erase(0, at + text.size());
            return result;
        }
        if (!readSome(deadline)) return std::nullopt;
    }
}

std::optional<std::string> RawSocket::readToEnd(Milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!closed_) {
        // readSome is false at the deadline and at the end alike; closed_ tells them apart. After
        // a timeout the bytes stay in pending_.
        if (!readSome(deadline) && !closed_) return std::nullopt;
    }
    std::string result = std::move(pending_);
    pending_.clear();
    return result;
}

}  // namespace testpeer
