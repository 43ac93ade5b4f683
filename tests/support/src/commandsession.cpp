/*
 * Greets a new TCP command connection and passes received bytes to its interpreter under the
 * controller's lock, queueing the resulting steps after the lock is released.
 */
#include "commandsession.h"

namespace testpeer {

CommandSession::CommandSession(ScriptedController::Impl& impl, Line line, int number,
                               boost::asio::posix::stream_descriptor stream, bool echo)
    : Session(impl, line, number, std::move(stream)), interpreter_(impl.state, echo)
{
}

void CommandSession::begin()
{
    if (line() == Line::Serial) return;  // a serial line is always there; the host greets it instead
    Greeting greeting;
    {
        // The greeting is copied so that the lock is not held while its steps are built and
        // queued.
        std::lock_guard<std::mutex> lock(impl_.mutex);
        greeting = impl_.greeting;
    }
    std::vector<Step> steps;
    if (greeting.delay.count() > 0) steps.push_back(Step::wait(greeting.delay));
    std::string bytes = greeting.banner;
    if (greeting.prompt) bytes += kPrompt;
    if (!bytes.empty()) steps.push_back(Step::write(bytes));
    enqueue(std::move(steps));
}

void CommandSession::received(const std::string& bytes)
{
    std::vector<Step> steps;
    {
        std::lock_guard<std::mutex> lock(impl_.mutex);
        interpreter_.feed(bytes, steps);
        // Published under the same lock as the feed, so that a waiter woken below sees level and
        // state together.
        impl_.commandLevel = interpreter_.userLevel();
        if (line() == Line::Serial) impl_.serialHandshakes = interpreter_.handshakes();
    }
    impl_.changed.notify_all();
    enqueue(std::move(steps));
}

}  // namespace testpeer
