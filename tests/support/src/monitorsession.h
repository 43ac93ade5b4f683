/*
 * Keeps what one monitoring connection needs between events: the unfinished input line, the
 * watched paths and the running bursts. Input arrives through received, timers drive the watches
 * and bursts, and ended clears both. These members have no lock of their own: ScriptedController
 * makes the public push calls through Impl::post, and the timers run on the session's executor.
 */
#pragma once

// A monitoring line: takes "(add '", "(remove '" and "(change-ul " and pushes value and error telegrams.

#include "session.h"

#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testpeer {

class MonitorSession : public Session {
public:
    // Construct with the controller's lock held.
    MonitorSession(ScriptedController::Impl& impl, int number, boost::asio::posix::stream_descriptor stream);

    void pushNow(const std::string& path);
    void pushErrorNow(const std::string& path, int code, const std::string& text);
    void pushLiteralNow(const std::string& path, const std::string& literal);
    void startBurst(const std::string& path, const std::vector<std::string>& literals, int perSecond,
                    Milliseconds duration);

protected:
    void received(const std::string& bytes) override;
    void ended() override;

private:
    struct Watch {
        int intervalMs = 0;
        std::string threshold;
        // Empty until the first push after an add, which makes moved() report a change.
        std::optional<std::string> last;  // what was pushed last: the literal, or the error
        std::shared_ptr<boost::asio::steady_timer> timer;
        // Copied into each wait; a wait whose copy no longer matches is stale and is dropped by
        // tick.
        unsigned generation = 0;
    };

    // Shared by bursts_ and the pending wait, so it outlives its removal from the list while a
    // handler still holds it.
    struct Burst {
        std::string path;
        std::vector<std::string> literals;
        std::size_t total = 0;
        std::size_t sent = 0;
        std::chrono::steady_clock::time_point start;
        std::chrono::steady_clock::duration duration{};
        std::shared_ptr<boost::asio::steady_timer> timer;
    };

    void handle(const std::string& line);
    void burstSlice(const std::shared_ptr<Burst>& burst);
    void remember(const std::string& path, const std::string& key);
    void schedule(const std::string& path);
    void tick(const std::string& path, unsigned generation);
    void write(const std::string& telegram);
    static bool moved(const Watch& watch, const std::string& key);

    std::string buffer_;
    int userLevel_;
    std::map<std::string, Watch> watches_;
    // Counts across all paths and is not reset by a remove, so a path that is removed and added
    // again does not match an old wait.
    unsigned generation_ = 0;
    std::vector<std::shared_ptr<Burst>> bursts_;
};

}  // namespace testpeer
