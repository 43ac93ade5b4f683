/*
 * Plays a scripted conversation over one connection. Two chains of asynchronous handlers share the
 * session: read() re-arms itself and hands bytes to received(), while run() takes queued steps one
 * at a time and returns whenever a step has to wait. busy_ marks a step in progress, and its
 * handler clears the flag before calling run() again. Each handler holds a shared pointer to the
 * session, so a shared_ptr must own it before reading or stepping starts.
 */
#include "session.h"

#include <boost/asio/write.hpp>

#include <sys/socket.h>

namespace testpeer {

// timer_ takes its executor from the member, since the parameter has been moved from by then; this
// relies on stream_ being declared before timer_.
Session::Session(ScriptedController::Impl& impl, Line line, int number, boost::asio::posix::stream_descriptor stream)
    : impl_(impl), line_(line), number_(number), stream_(std::move(stream)), timer_(stream_.get_executor())
{
}

void Session::start(bool serve)
{
    // Without reading, the host closing its end goes unnoticed here.
    if (!serve) return;
    begin();
    read();
}

void Session::enqueue(std::vector<Step> steps)
{
    if (closed_) return;
    for (auto& step : steps) steps_.push_back(std::move(step));
    run();
}

void Session::close()
{
    // closed_ is set before the hooks below run, so a nested close() or enqueue() returns at once.
    if (closed_) return;
    closed_ = true;
    steps_.clear();
    timer_.cancel();
    // shutdown() works on sockets only, and the serial line is not one.
    if (line_ != Line::Serial) ::shutdown(stream_.native_handle(), SHUT_RDWR);
    boost::system::error_code ignored;
    stream_.close(ignored);
    impl_.sessionClosed(line_);
    ended();
}

void Session::read()
{
    auto self = shared_from_this();
    stream_.async_read_some(
        boost::asio::buffer(readBuffer_), [this, self](boost::system::error_code error, std::size_t count) {
            // Closing the stream completes a pending read with an error, which must not lead to a
            // second round of closing.
            if (closed_) return;
            if (error) {  // the host closed the connection, or it broke
                close();
                return;
            }
            bool closeAfter = false;
            // Bytes beyond the budget are dropped: if 10 arrive and 4 are allowed, only the first
            // 4 are recorded and interpreted.
            const std::string bytes(readBuffer_.data(), impl_.inputBudget(line_, count, closeAfter));
            impl_.record(line_, false, bytes);
            if (!bytes.empty()) received(bytes);
            if (closeAfter) close();
            // received() may itself have closed the session.
            if (!closed_) read();
        });
}

void Session::run()
{
    while (!busy_ && !closed_ && !steps_.empty()) {
        Step step = std::move(steps_.front());
        steps_.pop_front();
        switch (step.kind) {
            case Step::Kind::Write: {
                bool closeAfter = false;
                const std::size_t allowed = impl_.budget(line_, step.bytes.size(), closeAfter);
                // async_write does not copy its buffer, so the bytes stay in a member that busy_
                // protects from being overwritten until the handler runs.
                writing_ = step.bytes.substr(0, allowed);
                if (writing_.empty()) {
                    if (closeAfter) close();
                    continue;
                }
                busy_ = true;
                auto self = shared_from_this();
                boost::asio::async_write(stream_, boost::asio::buffer(writing_),
                                         [this, self, closeAfter](boost::system::error_code error, std::size_t) {
                                             busy_ = false;
                                             // Recorded once the bytes are in the connection, so a
                                             // test that sees them sent finds them at the host.
                                             if (!error) impl_.record(line_, true, writing_);
                                             if (closed_) return;
                                             if (error || closeAfter) {
                                                 close();
                                                 return;
                                             }
                                             run();
                                         });
                return;
            }
            case Step::Kind::Wait: {
                busy_ = true;
                timer_.expires_after(step.delay);
                auto self = shared_from_this();
                timer_.async_wait([this, self](boost::system::error_code error) {
                    busy_ = false;
                    // The timer may have expired just before close() cancelled it, so the error
                    // alone does not tell.
                    if (!error && !closed_) run();
                });
                return;
            }
            case Step::Kind::Gate: {
                if (step.gate->load()) continue;
                // Looked at again every millisecond until the test opens it.
                busy_ = true;
                // The gate goes back to the front, so steps queued meanwhile cannot overtake it.
                steps_.push_front(std::move(step));
                timer_.expires_after(std::chrono::milliseconds(1));
                auto self = shared_from_this();
                timer_.async_wait([this, self](boost::system::error_code error) {
                    busy_ = false;
                    if (!error && !closed_) run();
                });
                return;
            }
            case Step::Kind::Close:
                close();
                return;
        }
    }
}

}  // namespace testpeer
