#pragma once

// One accepted connection (or the serial line): reads what arrives and writes steps one after the other.

#include "commandinterpreter.h"
#include "scriptedcontrollerimpl.h"

#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>

#include <array>
#include <deque>
#include <memory>

namespace testpeer {

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(ScriptedController::Impl& impl, Line line, int number, boost::asio::posix::stream_descriptor stream);
    virtual ~Session() = default;

    // serve: read and answer; otherwise the connection is only held open.
    void start(bool serve);
    void enqueue(std::vector<Step> steps);
    void close();

    Line line() const { return line_; }
    int number() const { return number_; }
    bool isClosed() const { return closed_; }

protected:
    virtual void begin() {}
    virtual void received(const std::string& bytes) = 0;
    virtual void ended() {}

    ScriptedController::Impl& impl_;
    boost::asio::any_io_executor executor() { return stream_.get_executor(); }

private:
    void read();
    void run();

    const Line line_;
    const int number_;
    boost::asio::posix::stream_descriptor stream_;
    boost::asio::steady_timer timer_;
    std::deque<Step> steps_;
    std::string writing_;
    std::array<char, 8192> readBuffer_{};
    bool busy_ = false;
    bool closed_ = false;
};

}  // namespace testpeer
