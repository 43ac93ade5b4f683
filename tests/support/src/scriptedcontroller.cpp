/*
 * Runs a scripted controller with command, monitoring, discovery and serial lines on one
 * background thread. start opens the lines in the caller's thread, queues the first accepts and
 * receives, and then launches the thread, on which connections become sessions. Public methods
 * either read and change shared state under impl_->mutex or post work to that thread when it
 * concerns sessions. The session list has no lock: it is used on the I/O thread, or by start and
 * stop while no such thread runs. Changes that waiters look for are announced through the
 * condition variable changed.
 */
#include "testpeer/scriptedcontroller.h"

#include "commandsession.h"
#include "monitorsession.h"
#include "scriptedcontrollerimpl.h"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace testpeer {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using udp = asio::ip::udp;

// ---- Reply ----------------------------------------------------------------------------------------------------

Reply Reply::value(std::string literal)
{
    Reply reply;
    reply.text = std::move(literal);
    return reply;
}

Reply Reply::error(int code, const std::string& text)
{
    // An error reply is an ordinary text reply whose text is already formatted as an error line.
    return value(CommandInterpreter::errorLine(code, text));
}

Reply Reply::line(std::string text)
{
    return value(std::move(text));
}

Reply Reply::normal()
{
    return Reply();
}

Reply Reply::silence()
{
    Reply reply;
    reply.silent = true;
    return reply;
}

Reply Reply::dropConnection()
{
    Reply reply;
    reply.drop = true;
    return reply;
}

Reply Reply::rawBytes(std::string bytes, bool closeAfter)
{
    Reply reply;
    reply.raw = std::move(bytes);
    reply.closeAfterRaw = closeAfter;
    return reply;
}

// Returns the same object so that calls can be chained, as in
// Reply::value("1").after(Milliseconds(50)). Store the result of such a chain by value: a
// reference would outlive the temporary it started from.
Reply& Reply::withOutput(std::vector<std::string> lines)
{
    output = std::move(lines);
    return *this;
}

Reply& Reply::after(Milliseconds wait)
{
    delay = wait;
    return *this;
}

// The flag is shared with the caller. The reply can only read it, and whoever lets go last frees
// it.
Reply& Reply::heldUntil(std::shared_ptr<const std::atomic<bool>> open)
{
    gate = std::move(open);
    return *this;
}

// ---- Impl -----------------------------------------------------------------------------------------------------

ScriptedController::Impl::Impl(DeviceModel model, ControllerOptions opts)
    : options(std::move(opts)), state(std::move(model))
{
    // Read from options, since opts has been moved from by now. The state's copy is the level each
    // new monitoring session starts with; the other two are the levels reported to the test.
    state.initialUserLevel = options.initialUserLevel;
    commandLevel = options.initialUserLevel;
    monitorLevel = options.initialUserLevel;
}

ScriptedController::Impl::~Impl()
{
    // The thread must be joined before the members it uses are destroyed, and destroying a
    // joinable std::thread would end the process. After an explicit stop this call does nothing.
    stop();
}

namespace {

// Opens one listening port and turns a failure into a runtime_error that names the line, address
// and port.
void listen(tcp::acceptor& acceptor, const asio::ip::address& address, std::uint16_t port, const char* what)
{
    try {
        const tcp::endpoint endpoint(address, port);
        acceptor.open(endpoint.protocol());
        // Has to be set before bind. It allows a fixed port to be bound again while old
        // connections on it are still in TIME_WAIT.
        acceptor.set_option(tcp::acceptor::reuse_address(true));
        acceptor.bind(endpoint);
        acceptor.listen();
    } catch (const boost::system::system_error& error) {
        throw std::runtime_error(std::string("cannot open the ") + what + " port " + address.to_string() + ":" +
                                 std::to_string(port) + ": " + error.what());
    }
}

void closeOnExec(int fd)
{
    ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
}

}  // namespace

// Every port is open and its number known when this returns, so a client may connect at once.
// Failures to open a line are thrown to the caller, before the thread exists.
void ScriptedController::Impl::start()
{
    if (started_) throw std::logic_error("the scripted controller was started already");
    // Set before anything can fail, so that stop() also cleans up after a start that got only
    // halfway. It also means that a failed start cannot be tried again on the same object.
    started_ = true;
    asio::ip::address address;
    try {
        address = asio::ip::make_address(options.host);
    } catch (const boost::system::system_error& error) {
        throw std::runtime_error("invalid host address " + options.host + ": " + error.what());
    }
    listen(commandAcceptor_, address, options.commandPort, "command");
    // With port 0 the system picks a free port, so the number is read back from the socket instead
    // of the options.
    commandPort = commandAcceptor_.local_endpoint().port();
    if (options.monitorLine) {
        listen(monitorAcceptor_, address, options.monitorPort, "monitoring");
        monitorPort = monitorAcceptor_.local_endpoint().port();
    }
    if (options.discovery) {
        const std::string host = options.discoveryAddress.empty() ? options.host : options.discoveryAddress;
        try {
            const udp::endpoint endpoint(asio::ip::make_address(host), options.discoveryPort);
            discoverySocket_.open(endpoint.protocol());
            discoverySocket_.set_option(udp::socket::reuse_address(true));
            discoverySocket_.bind(endpoint);
            discoveryPort = discoverySocket_.local_endpoint().port();
        } catch (const boost::system::system_error& error) {
            throw std::runtime_error("cannot open the discovery port " + host + ":" +
                                     std::to_string(options.discoveryPort) + ": " + error.what());
        }
    }
    if (options.serial) openSerial();

    accept(commandAcceptor_, Line::Command);
    if (options.monitorLine) accept(monitorAcceptor_, Line::Monitor);
    if (options.discovery) receiveDatagram();
    // Keeps run() from returning while no operation is pending. stop() takes it away again.
    work_.emplace(io_.get_executor());
    thread_ = std::thread([this] {
        // An exception from a handler leaves run(). It is printed and run() is entered again, so
        // one failing handler does not stop the other lines. A normal return means that no work is
        // left.
        for (;;) {
            try {
                io_.run();
                return;
            } catch (const std::exception& error) {
                std::fprintf(stderr, "scripted controller: %s\n", error.what());
            }
        }
    });
}

// Closes everything and waits for the thread; further calls, and a call without a start, do
// nothing. It must not be called from the I/O thread, which cannot join itself.
void ScriptedController::Impl::stop()
{
    if (!started_ || stopped_) return;
    stopped_ = true;
    if (thread_.joinable()) {
        // Sessions are closed on the thread that uses them. Posting comes before the work guard is
        // dropped, so run() cannot return with the closing still undone, and the join then waits
        // for the cancelled handlers to finish.
        post([this] { closeAll(); });
        work_.reset();
        thread_.join();
    } else {  // start() failed before the thread ran
        closeAll();
    }
    if (slaveFd_ >= 0) ::close(slaveFd_);
    slaveFd_ = -1;
}

// Creates a pseudo terminal whose master end serves as the controller's side, while the host opens
// the slave by its path. The single serial session exists from the start, so it is counted as
// connected and open before any host opens the port.
void ScriptedController::Impl::openSerial()
{
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
        throw std::runtime_error(std::string("cannot open a pseudo terminal: ") + std::strerror(errno));
    // Raw mode switches off the terminal's own echo, line editing and newline translation, so
    // bytes pass through unchanged.
    termios settings{};
    ::tcgetattr(slave, &settings);
    ::cfmakeraw(&settings);
    ::tcsetattr(slave, TCSANOW, &settings);
    // Child processes started by exec must not inherit either end, or they could hold the terminal
    // open after the controller has closed it.
    closeOnExec(master);
    closeOnExec(slave);
    // The controller keeps the slave side open as well, so the master never sees a hang-up while the host
    // closes and reopens the port.
    slaveFd_ = slave;
    serialPath = name;
    std::shared_ptr<Session> session;
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++connectionCounts[lineIndex(Line::Serial)];
        ++openCounts[lineIndex(Line::Serial)];
        session = std::make_shared<CommandSession>(*this, Line::Serial, 1, asio::posix::stream_descriptor(io_, master),
                                                   options.serialEcho);
    }
    sessions_.push_back(session);
    session->start(true);
}

// Waits for one connection and then calls itself for the next, which keeps a line accepting. A
// closed acceptor ends the chain; any other error skips that connection only.
void ScriptedController::Impl::accept(tcp::acceptor& acceptor, Line line)
{
    acceptor.async_accept([this, &acceptor, line](boost::system::error_code error, tcp::socket socket) {
        if (error == asio::error::operation_aborted || !acceptor.is_open()) return;
        if (!error) accepted(line, std::move(socket));
        accept(acceptor, line);
    });
}

// Counts a new connection and, unless the line's mode is Close, wraps it in a session of the right
// type. The mode is read once under the lock, so a change by the test applies to later connections
// and cannot split the handling of this one.
void ScriptedController::Impl::accepted(Line line, tcp::socket socket)
{
    const int index = lineIndex(line);
    boost::system::error_code ignored;
    std::shared_ptr<Session> session;
    AcceptMode mode;
    {
        // Counted and opened in one step, so that a waiter that sees the count also finds the connection open.
        std::lock_guard<std::mutex> lock(mutex);
        const int number = ++connectionCounts[index];
        mode = acceptModes[index];
        // In Close mode the connection is counted but not opened: waitForConnections sees it,
        // while openConnections stays as it was.
        if (mode != AcceptMode::Close) {
            // Small writes leave at once instead of being held back to be combined with later
            // ones.
            socket.set_option(tcp::no_delay(true), ignored);
            // release() hands over the descriptor, so the socket object no longer closes it.
            // Network and serial sessions can then share one stream type.
            asio::posix::stream_descriptor stream(io_, socket.release());
            ++openCounts[index];
            if (line == Line::Command)
                session = std::make_shared<CommandSession>(*this, line, number, std::move(stream), false);
            else
                session = std::make_shared<MonitorSession>(*this, number, std::move(stream));
        }
    }
    changed.notify_all();
    if (!session) {
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
        return;
    }
    // Closed sessions stay in the list until the next connection arrives, which is why
    // forEachSession has to skip them.
    sessions_.erase(std::remove_if(sessions_.begin(), sessions_.end(),
                                   [](const std::shared_ptr<Session>& s) { return s->isClosed(); }),
                    sessions_.end());
    sessions_.push_back(session);
    session->start(mode == AcceptMode::Serve);
}

// The buffer and the sender are members because the receive outlives this call. Only one receive
// is pending at a time, and the next starts after datagram has returned, so the two are not
// overwritten while in use.
void ScriptedController::Impl::receiveDatagram()
{
    discoverySocket_.async_receive_from(asio::buffer(datagramBuffer_), sender_,
                                        [this](boost::system::error_code error, std::size_t count) {
                                            if (error == asio::error::operation_aborted || !discoverySocket_.is_open())
                                                return;
                                            if (!error) datagram(std::string(datagramBuffer_.data(), count), sender_);
                                            receiveDatagram();
                                        });
}

// Logs every datagram but answers only the exact text "whoareyou?"; with a trailing newline it
// would be neither counted nor answered.
void ScriptedController::Impl::datagram(const std::string& bytes, const udp::endpoint& sender)
{
    std::vector<std::string> replies;
    {
        std::lock_guard<std::mutex> lock(mutex);
        receivedBytes[lineIndex(Line::Discovery)] += bytes;
        if (bytes == "whoareyou?") {
            ++discoveryQueries;
            // The query is counted even when the responder is silent. Otherwise a scripted list
            // takes precedence over the identity, and an empty list sends nothing.
            if (!discoverySilent)
                replies = discoveryReplies ? *discoveryReplies : std::vector<std::string>{identityReplyLocked()};
        }
    }
    changed.notify_all();
    // Sending waits until the lock is released because record takes the same mutex, which is not
    // recursive.
    for (const auto& reply : replies) {
        record(Line::Discovery, true, reply);
        // The handler holds the string until the send is complete; the loop variable would be gone
        // by then.
        auto data = std::make_shared<std::string>(reply);
        discoverySocket_.async_send_to(asio::buffer(*data), sender, [data](boost::system::error_code, std::size_t) {});
    }
}

// The acceptors close first so that no further connection is taken while the sessions go. Errors
// are ignored because closing is all that is left to do, and a line that was disabled has no open
// socket.
void ScriptedController::Impl::closeAll()
{
    boost::system::error_code ignored;
    commandAcceptor_.close(ignored);
    monitorAcceptor_.close(ignored);
    discoverySocket_.close(ignored);
    for (auto& session : sessions_) session->close();
    sessions_.clear();
}

// Visits the open sessions of one line. It walks sessions_ without a lock, so it belongs on the
// I/O thread, and fn must not add or remove list entries.
template <class Fn>
void ScriptedController::Impl::forEachSession(Line line, Fn fn)
{
    for (auto& session : sessions_)
        if (!session->isClosed() && session->line() == line) fn(*session);
}

// Appends to the log of the line, across all its connections, and wakes the waiters so that they
// search the log again.
void ScriptedController::Impl::record(Line line, bool sent, const std::string& bytes)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        (sent ? sentBytes : receivedBytes)[lineIndex(line)] += bytes;
    }
    changed.notify_all();
}

namespace {

// Takes size bytes from an optional budget and returns how many may pass. With 10 left, a block of
// 4 passes and leaves 6; a following block of 8 passes only 6 and sets closeAfter. A block that
// uses up the budget exactly also sets it. The budget is then removed, so the limit applies once
// and later traffic on the line is unlimited.
std::size_t countDown(std::optional<std::size_t>& left, std::size_t size, bool& closeAfter)
{
    closeAfter = false;
    if (!left) return size;
    if (size < *left) {
        *left -= size;
        return size;
    }
    const std::size_t allowed = *left;
    left.reset();
    closeAfter = true;
    return allowed;
}

}  // namespace

std::size_t ScriptedController::Impl::budget(Line line, std::size_t size, bool& closeAfter)
{
    std::lock_guard<std::mutex> lock(mutex);
    // The budget belongs to the line, so connections open on it at the same time draw from the
    // same amount.
    return countDown(outputBudgets[lineIndex(line)], size, closeAfter);
}

std::size_t ScriptedController::Impl::inputBudget(Line line, std::size_t size, bool& closeAfter)
{
    std::lock_guard<std::mutex> lock(mutex);
    return countDown(inputBudgets[lineIndex(line)], size, closeAfter);
}

void ScriptedController::Impl::sessionClosed(Line line)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Balances the increment made when the session was created, so it must run once per
        // session. The notification lets waitForClosed see the count reach zero.
        --openCounts[lineIndex(line)];
    }
    changed.notify_all();
}

// Builds the discovery answer from the identity; the caller holds the mutex. A negative port
// stands for the port really in use and an empty address for the configured host, so a default
// identity can follow ports chosen by the system.
std::string ScriptedController::Impl::identityReplyLocked() const
{
    const DiscoveryIdentity& id = identity;
    std::vector<std::string> fields = {
        id.serialNumber,
        id.firmwareVersion,
        id.protocolVersion,
        id.systemType,
        id.systemModel,
        id.systemLabel,
        std::to_string(id.xmlProviderPort),
        id.ipAddress.empty() ? options.host : id.ipAddress,
        std::to_string(id.commandPort < 0 ? commandPort : id.commandPort),
        std::to_string(id.monitorPort < 0 ? monitorPort : id.monitorPort),
    };
    // Cuts the list from the end: a count of 8 drops both the command and the monitoring port.
    // Values outside 0 to 10 are pulled to the nearer limit.
    fields.resize(static_cast<std::size_t>(std::clamp(id.fieldCount, 0, 10)));
    return formatDiscoveryReply(fields);
}

// Builds the telegram for a path as a user of the given level would see it; the caller holds the
// mutex. key receives the literal or a code for the error, without the time stamp. Callers compare
// keys because the stamp makes even telegrams for the same value differ.
std::string ScriptedController::Impl::telegramLocked(const std::string& path, int userLevel, std::string& key) const
{
    const std::string stamp = Literal::timestamp(std::chrono::system_clock::now());
    auto error = [&](int code, const std::string& text) {
        // Code and text are both part of the key, so a lasting error is pushed once in OnChange
        // mode and a different error counts as a change.
        key = "\x01" + std::to_string(code) + " " + text;  // never equal to a literal
        return errorTelegram(stamp, path, code, text);
    };
    // A scripted error comes before all other checks, so it also works for a path that does not
    // exist or may not be read.
    if (auto it = pushErrors.find(path); it != pushErrors.end()) return error(it->second.first, it->second.second);
    const std::size_t index = state.presentIndex(path);
    const DeviceObject* object = state.object(path);
    if (!object || object->kind != ObjectKind::Parameter)
        return error(errors::kUnknownObject, "unknown object '" + path + "'");
    if (!ControllerState::canRead(*object, userLevel)) return error(errors::kNotReadable, "parameter not readable");
    key = state.literal(index, false, userLevel);
    return valueTelegram(stamp, path, key);
}

// ---- ScriptedController ---------------------------------------------------------------------------------------

ScriptedController::ScriptedController(DeviceModel model, ControllerOptions options)
    : impl_(std::make_unique<Impl>(std::move(model), std::move(options)))
{
}

ScriptedController::~ScriptedController()
{
    stop();
}

std::string ScriptedController::testDescriptionPath()
{
    // TESTPEER_DATA_DIR is a macro that has to be defined when this file is compiled.
    return std::string(TESTPEER_DATA_DIR) + "/test-device.xml";
}

void ScriptedController::start()
{
    // The sessions write to their sockets through plain descriptors: a client
    // that has already closed its end must end the session with EPIPE, not
    // kill the whole test process with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    // The signal setting above covers the whole process and stays in force after stop().
    impl_->start();
}

void ScriptedController::stop()
{
    impl_->stop();
}

std::uint16_t ScriptedController::commandPort() const
{
    // Read without the lock, as are the other ports and the serial path: start() fills them in
    // before its thread runs. Ask only after start(), since a port chosen by the system is not
    // known earlier.
    return impl_->commandPort;
}

std::uint16_t ScriptedController::monitorPort() const
{
    return impl_->monitorPort;
}

std::uint16_t ScriptedController::discoveryPort() const
{
    return impl_->discoveryPort;
}

std::string ScriptedController::serialPath() const
{
    return impl_->serialPath;
}

const DeviceModel& ScriptedController::model() const
{
    // The reference points into the controller and must not be used after the controller is
    // destroyed.
    return impl_->state.model();
}

// ---- values

void ScriptedController::setValue(const std::string& path, const std::string& literal)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Nothing is pushed from here. A watch in OnChange mode finds the new value at its next tick,
    // and push() sends it sooner.
    impl_->state.setValue(path, literal);
}

void ScriptedController::setSetValue(const std::string& path, const std::string& literal)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->state.setSetValue(path, literal);
}

std::string ScriptedController::value(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->state.value(path);
}

std::string ScriptedController::setValueOf(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->state.setValueOf(path);
}

void ScriptedController::setPresent(const std::string& path, bool present)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->state.setPresent(path, present);
}

void ScriptedController::setTreeListing(std::optional<std::vector<std::string>> lines)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->state.setTreeListing(std::move(lines));
}

// ---- scripts

void ScriptedController::script(Verb verb, const std::string& path, Reply reply, int times)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Every negative count is stored as -1, so the state has a single such value to deal with.
    impl_->state.addScript(ScriptRule{verb, path, std::move(reply), times < 0 ? -1 : times});
}

void ScriptedController::clearScripts()
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->state.clearScripts();
}

namespace {

// Looks up a command in the description and throws if the path is missing or names something else.
// The setters call it first, some for the check alone, so a mistyped path fails in the test
// instead of setting up an answer that is never used. The caller's lock_guard releases the mutex
// when this throws.
const DeviceObject& commandObject(const DeviceModel& model, const std::string& path)
{
    const DeviceObject* object = model.find(path);
    if (!object || object->kind != ObjectKind::Command)
        throw std::invalid_argument("no command '" + path + "' in the description");
    return *object;
}

}  // namespace

void ScriptedController::setCommandResult(const std::string& path, const std::string& literal)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    commandObject(impl_->state.model(), path);
    impl_->state.command(path).result = literal;
}

void ScriptedController::setCommandHandler(const std::string& path, CommandHandler handler)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    commandObject(impl_->state.model(), path);
    impl_->state.command(path).handler = std::move(handler);
}

void ScriptedController::setCommandOutput(const std::string& path, std::vector<std::string> lines)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    commandObject(impl_->state.model(), path);
    impl_->state.command(path).output = std::move(lines);
}

void ScriptedController::setCommandOutputBytes(const std::string& path, const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    const DeviceObject& command = commandObject(impl_->state.model(), path);
    std::vector<std::string> lines;
    // Encoding 5 yields a single Base64 line, even when there are no bytes. Other encodings pass
    // the bytes on as one line, or as no line at all when there are none.
    if (command.outputEncoding == 5)
        lines.push_back(Literal::base64Encode(bytes));
    else if (!bytes.empty())
        lines.push_back(bytes);
    impl_->state.command(path).output = std::move(lines);
}

void ScriptedController::setTextInputEnd(const std::string& path, TextInputEnd end)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    commandObject(impl_->state.model(), path);
    impl_->state.command(path).textInputEnd = end;
}

std::vector<Execution> ScriptedController::executions() const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->state.executions();
}

bool ScriptedController::waitForExecutions(std::size_t count, Milliseconds timeout) const
{
    // Counts all executions recorded so far, including those from before this call. The condition
    // takes no lock itself and leaves that to waitLocked.
    return impl_->waitLocked(timeout, [&] { return impl_->state.executions().size() >= count; });
}

// ---- user level

void ScriptedController::setPassword(int level, const std::string& password)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->state.setPassword(level, password);
}

int ScriptedController::commandUserLevel() const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->commandLevel;
}

int ScriptedController::monitorUserLevel() const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Shows the last level accepted on the monitoring line. A new connection starts at the initial
    // level again, but this value changes only with the next accepted change.
    return impl_->monitorLevel;
}

// ---- connections

namespace {

// Maps a line to its index and throws for discovery, which has datagrams but no connections to
// count, limit or drop.
int connectedLine(Line line)
{
    if (line == Line::Discovery) throw std::invalid_argument("the discovery responder has no connections");
    return lineIndex(line);
}

}  // namespace

void ScriptedController::setGreeting(Greeting greeting)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->greeting = std::move(greeting);
}

void ScriptedController::setAcceptMode(Line line, AcceptMode mode)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Applies to connections accepted from now on; those already open are left alone.
    impl_->acceptModes[connectedLine(line)] = mode;
}

void ScriptedController::drop(Line line)
{
    // Checked here so that the exception reaches the test; thrown on the I/O thread it would only
    // be printed.
    connectedLine(line);
    Impl* impl = impl_.get();
    // The call returns before the sessions are closed, so use waitForClosed to see the result. The
    // raw pointer stays valid because Impl joins its thread before it is destroyed.
    impl->post([impl, line] { impl->forEachSession(line, [](Session& session) { session.close(); }); });
}

void ScriptedController::dropAfterRequests(int requests)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->state.setDropCountdown(requests);
}

void ScriptedController::limitOutput(Line line, std::size_t bytes)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Replaces whatever is left of an earlier limit and counts from now, not from the start of the
    // connection. A limit of 0 lets no byte of the next write pass and asks for the close at once.
    impl_->outputBudgets[connectedLine(line)] = bytes;
}

void ScriptedController::limitInput(Line line, std::size_t bytes)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->inputBudgets[connectedLine(line)] = bytes;
}

void ScriptedController::sendRaw(Line line, const std::string& bytes)
{
    connectedLine(line);
    Impl* impl = impl_.get();
    impl->post([impl, line, bytes] {
        // Each session open on the line when this runs gets the bytes. With none open they are
        // dropped, not kept for a later connection.
        impl->forEachSession(line, [&](Session& session) { session.enqueue({Step::write(bytes)}); });
    });
}

int ScriptedController::connectionCount(Line line) const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // A total since the start that includes closed and refused connections, unlike
    // openConnections, which falls again.
    return impl_->connectionCounts[connectedLine(line)];
}

int ScriptedController::openConnections(Line line) const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->openCounts[connectedLine(line)];
}

bool ScriptedController::waitForConnections(Line line, int count, Milliseconds timeout) const
{
    // Worked out before waiting, so that asking about discovery throws instead of running into the
    // timeout.
    const int index = connectedLine(line);
    return impl_->waitLocked(timeout, [&] { return impl_->connectionCounts[index] >= count; });
}

bool ScriptedController::waitForClosed(Line line, Milliseconds timeout) const
{
    const int index = connectedLine(line);
    // Also true when nothing has connected yet. A test that means a disconnect should wait for the
    // connection first.
    return impl_->waitLocked(timeout, [&] { return impl_->openCounts[index] == 0; });
}

// ---- monitoring line

void ScriptedController::setPushMode(PushMode mode)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Running watches read the mode at each tick, so no timer has to be restarted.
    impl_->pushMode = mode;
}

void ScriptedController::push(const std::string& path)
{
    Impl* impl = impl_.get();
    impl->post([impl, path] {
        impl->forEachSession(Line::Monitor,
                             [&](Session& session) { static_cast<MonitorSession&>(session).pushNow(path); });
    });
}

void ScriptedController::pushError(const std::string& path, int code, const std::string& text)
{
    Impl* impl = impl_.get();
    // The strings are captured by value, since the caller's may be gone when this runs.
    impl->post([impl, path, code, text] {
        impl->forEachSession(Line::Monitor, [&](Session& session) {
            static_cast<MonitorSession&>(session).pushErrorNow(path, code, text);
        });
    });
}

void ScriptedController::pushLiteral(const std::string& path, const std::string& literal)
{
    Impl* impl = impl_.get();
    impl->post([impl, path, literal] {
        impl->forEachSession(Line::Monitor, [&](Session& session) {
            static_cast<MonitorSession&>(session).pushLiteralNow(path, literal);
        });
    });
}

void ScriptedController::pushBurst(const std::string& path, std::vector<std::string> literals, int perSecond,
                                   Milliseconds duration)
{
    // startBurst converts both numbers to an unsigned type, where a negative one would become an
    // enormous count.
    if (perSecond <= 0 || duration.count() <= 0)
        throw std::invalid_argument("a burst needs a positive rate and a positive duration");
    Impl* impl = impl_.get();
    impl->post([impl, path, literals = std::move(literals), perSecond, duration] {
        impl->forEachSession(Line::Monitor, [&](Session& session) {
            // Every open monitoring connection runs its own burst, so two hosts each get the full
            // number of telegrams.
            static_cast<MonitorSession&>(session).startBurst(path, literals, perSecond, duration);
        });
    });
}

void ScriptedController::setPushError(const std::string& path, int code, const std::string& text)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Unlike pushError, which sends one telegram, this replaces the value in every telegram built
    // for the path until clearPushError is called. Scripted literals are still sent as they are.
    impl_->pushErrors[path] = {code, text};
}

void ScriptedController::clearPushError(const std::string& path)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->pushErrors.erase(path);
}

std::vector<Subscription> ScriptedController::subscriptions() const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->subscriptions;
}

bool ScriptedController::waitForSubscription(const std::string& path, Milliseconds timeout) const
{
    return impl_->waitLocked(timeout, [&] {
        const auto& list = impl_->subscriptions;
        // A subscription on any connection is enough; the entry's connection number tells them
        // apart.
        return std::any_of(list.begin(), list.end(), [&](const Subscription& s) { return s.path == path; });
    });
}

bool ScriptedController::waitForNoSubscription(const std::string& path, Milliseconds timeout) const
{
    return impl_->waitLocked(timeout, [&] {
        const auto& list = impl_->subscriptions;
        // Also true before the path was subscribed at all, so wait for the subscription first when
        // its removal is what matters.
        return std::none_of(list.begin(), list.end(), [&](const Subscription& s) { return s.path == path; });
    });
}

// For the stamp T, the path a/b and the literal 42 this gives "(T 'a/b 42)" and a newline. The
// quote is not closed, as in the host's own commands, and the literal goes in as given, without
// quoting.
std::string ScriptedController::valueTelegram(const std::string& timestamp, const std::string& path,
                                              const std::string& literal)
{
    return "(" + timestamp + " '" + path + " " + literal + ")\n";
}

// With the code 7 and the text "bad" this gives "(Error 7 (T 'a/b) bad)" and a newline. Refused
// commands use the same form with COMMAND_ERROR in place of a path.
std::string ScriptedController::errorTelegram(const std::string& timestamp, const std::string& path, int code,
                                              const std::string& text)
{
    return "(Error " + std::to_string(code) + " (" + timestamp + " '" + path + ") " + text + ")\n";
}

// ---- discovery

void ScriptedController::setDiscoveryIdentity(DiscoveryIdentity identity)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->identity = std::move(identity);
}

void ScriptedController::setDiscoveryReplies(std::optional<std::vector<std::string>> datagrams)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // An empty optional returns to the reply built from the identity, whereas an empty list means
    // that queries get no answer.
    impl_->discoveryReplies = std::move(datagrams);
}

void ScriptedController::setDiscoverySilent(bool silent)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->discoverySilent = silent;
}

int ScriptedController::discoveryQueries() const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->discoveryQueries;
}

bool ScriptedController::waitForDiscoveryQueries(int count, Milliseconds timeout) const
{
    return impl_->waitLocked(timeout, [&] { return impl_->discoveryQueries >= count; });
}

std::string ScriptedController::discoveryReply() const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Shows the reply the identity gives now, even while the responder is silent or a scripted
    // list is set.
    return impl_->identityReplyLocked();
}

std::string ScriptedController::formatDiscoveryReply(const std::vector<std::string>& fields)
{
    std::string text = "(";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) text += ' ';
        const std::string& field = fields[i];
        // Fields that are empty or contain a blank, quote, parenthesis or backslash are quoted;
        // otherwise an empty field would vanish and a blank would split one field in two. The
        // fields A1 and 7 need no quotes and give "(A1 7)".
        const bool bare = !field.empty() && field.find_first_of(" \"()\\") == std::string::npos;
        text += bare ? field : Literal::quote(field);
    }
    return text + ")";
}

// ---- serial line

int ScriptedController::serialHandshakes() const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->serialHandshakes;
}

// ---- traffic

std::string ScriptedController::received(Line line) const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Holds the bytes of all connections of the line in the order they were logged. Discovery is
    // allowed here because it has traffic, though no connections.
    return impl_->receivedBytes[lineIndex(line)];
}

std::string ScriptedController::sent(Line line) const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->sentBytes[lineIndex(line)];
}

void ScriptedController::clearTraffic()
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // The memory goes too: a test that pushed megabytes may count what the process holds afterwards.
    for (auto& bytes : impl_->receivedBytes) std::string().swap(bytes);
    for (auto& bytes : impl_->sentBytes) std::string().swap(bytes);
}

bool ScriptedController::waitForReceived(Line line, const std::string& text, Milliseconds timeout) const
{
    const int index = lineIndex(line);
    // The whole log is searched, so text that arrived in several pieces is found. Text from before
    // the call matches too; clearTraffic beforehand rules that out.
    return impl_->waitLocked(timeout, [&] { return impl_->receivedBytes[index].find(text) != std::string::npos; });
}

bool ScriptedController::waitForSent(Line line, const std::string& text, Milliseconds timeout) const
{
    const int index = lineIndex(line);
    return impl_->waitLocked(timeout, [&] { return impl_->sentBytes[index].find(text) != std::string::npos; });
}

// Polls a condition supplied by the test. It is called without the lock held, so it may use the
// controller's other methods, which take the mutex themselves. It is checked before the deadline,
// so even a timeout of zero tests it once.
bool ScriptedController::waitFor(const std::function<bool()>& condition, Milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::unique_lock<std::mutex> lock(impl_->mutex);
        // The short limit matters: a change made between the check and this wait has already sent
        // its notification, and many setters send none. The condition is therefore tried again
        // after about 10 ms at the latest.
        impl_->changed.wait_for(lock, Milliseconds(10));
    }
}

}  // namespace testpeer
