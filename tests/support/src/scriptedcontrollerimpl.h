#pragma once

// The controller's servers and everything the test can script, shared by the sessions.

#include "controllerstate.h"
#include "testpeer/scriptedcontroller.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/post.hpp>

#include <array>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace testpeer {

class Session;

inline int lineIndex(Line line)
{
    return static_cast<int>(line);
}

class ScriptedController::Impl {
public:
    Impl(DeviceModel model, ControllerOptions options);
    ~Impl();

    void start();
    void stop();

    // Runs fn on the controller's thread and returns at once.
    template <class Fn>
    void post(Fn fn);
    // Calls fn for every open session of the line; on the controller's thread only.
    template <class Fn>
    void forEachSession(Line line, Fn fn);

    // Adds bytes to the traffic record of a line and wakes the waiters; takes the lock.
    void record(Line line, bool sent, const std::string& bytes);
    // Counts down the output budget of a line: how many of size bytes may still be written, and whether the
    // connection is to be closed after them. Takes the lock.
    std::size_t budget(Line line, std::size_t size, bool& closeAfter);
    // The same for received bytes.
    std::size_t inputBudget(Line line, std::size_t size, bool& closeAfter);
    void sessionClosed(Line line);

    std::string identityReplyLocked() const;
    std::string telegramLocked(const std::string& path, int userLevel, std::string& key) const;

    template <class Predicate>
    bool waitLocked(Milliseconds timeout, Predicate predicate) const
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, timeout, predicate);
    }

    mutable std::mutex mutex;
    mutable std::condition_variable changed;

    // Guarded by mutex.
    const ControllerOptions options;
    ControllerState state;
    Greeting greeting;
    std::array<AcceptMode, 3> acceptModes{AcceptMode::Serve, AcceptMode::Serve, AcceptMode::Serve};
    std::array<std::optional<std::size_t>, 3> outputBudgets;
    std::array<std::optional<std::size_t>, 3> inputBudgets;
    PushMode pushMode = PushMode::OnChange;
    std::map<std::string, std::pair<int, std::string>> pushErrors;
    DiscoveryIdentity identity;
    std::optional<std::vector<std::string>> discoveryReplies;
    bool discoverySilent = false;
    int discoveryQueries = 0;
    std::array<std::string, 4> receivedBytes;
    std::array<std::string, 4> sentBytes;
    std::array<int, 3> connectionCounts{};
    std::array<int, 3> openCounts{};
    std::vector<Subscription> subscriptions;
    int commandLevel = 3;
    int monitorLevel = 3;
    int serialHandshakes = 0;

    // Fixed after start().
    std::uint16_t commandPort = 0;
    std::uint16_t monitorPort = 0;
    std::uint16_t discoveryPort = 0;
    std::string serialPath;

private:
    void accept(boost::asio::ip::tcp::acceptor& acceptor, Line line);
    void accepted(Line line, boost::asio::ip::tcp::socket socket);
    void receiveDatagram();
    void datagram(const std::string& bytes, const boost::asio::ip::udp::endpoint& sender);
    void openSerial();
    void closeAll();

    boost::asio::io_context io_;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_;
    std::thread thread_;
    boost::asio::ip::tcp::acceptor commandAcceptor_{io_};
    boost::asio::ip::tcp::acceptor monitorAcceptor_{io_};
    boost::asio::ip::udp::socket discoverySocket_{io_};
    std::array<char, 2048> datagramBuffer_{};
    boost::asio::ip::udp::endpoint sender_;
    std::vector<std::shared_ptr<Session>> sessions_;  // on the controller's thread only; closed ones are purged
    int slaveFd_ = -1;
    bool started_ = false;
    bool stopped_ = false;
};

template <class Fn>
void ScriptedController::Impl::post(Fn fn)
{
    boost::asio::post(io_, std::move(fn));
}

}  // namespace testpeer
