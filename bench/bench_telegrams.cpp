// Pushed telegrams: parsed per second, and dispatched per second end to end
// (a loopback controller floods the monitoring line with value telegrams
// for 100 subscribed parameters; the host drives the library with d_poll
// and counts the request callbacks).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "nexal.h"
#include "telegram.h"

namespace {

// The description, the subscriptions and the controller's count of "(add" lines all rely on this
// number; if they differed, serve() would wait for lines that never come or start too early.
constexpr int parameter_count = 100;
constexpr const char *stamp = "2021-06-01T12:00:00.500Z";

// The path leaves out the module "channels" that flood_description() puts around the parameters: i
// = 7 gives "channel07:value-act".
std::string parameter_name(int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "channel%02d:value-act", i);
    return name;
}

// A value telegram as a controller pushes it.
std::string value_telegram(int i)
{
    // Values run from 20.0 to 33.6452. A parameter returns every 100 telegrams with another value:
    // channel05 gets 20.068500 for i = 5 and 21.438500 for i = 105.
    char value[32];
    std::snprintf(value, sizeof value, "%.6f", 20.0 + (i % 997) * 0.0137);
    return std::string("(") + stamp + " '" + parameter_name(i % parameter_count) + " " + value + ")\n";
}

// ---- the parser alone ------------------------------------------------------

void BM_ParsePushedTelegram(benchmark::State &state)
{
    // 64 value telegrams, one list and one error are parsed in turn, so the result is the average
    // of a mix that is 97 % plain values.
    std::vector<std::string> lines;
    for (int i = 0; i < 64; ++i)
        lines.push_back(value_telegram(i));
    lines.push_back(std::string("(") + stamp + " 'last-reading (7 2.5 \"mA\" #t))\n");
    lines.push_back(std::string("(Error -10 (") + stamp + " 'channel01:value-act) parameter not readable)\n");
    std::size_t i = 0;
    for (auto _ : state) {
        const telegram_record record = parse_telegram(lines[i]);
        benchmark::DoNotOptimize(record.kind);
        benchmark::DoNotOptimize(record.time);
        if (++i == lines.size())
            i = 0;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_ParsePushedTelegram);

// ---- end to end --------------------------------------------------------------

// A loopback controller that answers the connect with its prompt, takes the
// "(add" telegrams and pushes a given number of telegrams on request.
class flood_controller
{
public:
    flood_controller()
    {
        // Both sockets listen before the thread starts and the constructor returns, so the ports
        // are known and a connect that comes before accept() waits in the backlog.
        cmd_listener_ = listen_on_loopback(cmd_port_);
        mon_listener_ = listen_on_loopback(mon_port_);
        thread_ = std::thread([this] { serve(); });
    }

    ~flood_controller()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        // The thread may be blocked in accept, recv or send, where the condition variable cannot
        // reach it; the shutdown ends those calls so that join() returns.
        for (int fd : {cmd_listener_, mon_listener_, cmd_fd_.load(), mon_fd_.load()}) {
            if (fd >= 0)
                ::shutdown(fd, SHUT_RDWR);
        }
        thread_.join();
        // Closed only after the join, so that the thread never uses a descriptor number that has
        // been given to something else.
        for (int fd : {cmd_listener_, mon_listener_, cmd_fd_.load(), mon_fd_.load()}) {
            if (fd >= 0)
                ::close(fd);
        }
    }

    std::uint16_t cmd_port() const { return cmd_port_; }
    std::uint16_t mon_port() const { return mon_port_; }

    // The library has subscribed every parameter (or the line failed).
    bool subscribed()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return subscribed_;
    }

    // Pushes this many telegrams (cycling over the parameters).
    void push(std::size_t count)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Added, not assigned: a count the thread has not fetched yet is kept.
            to_push_ += count;
        }
        wake_.notify_all();
    }

private:
    static int listen_on_loopback(std::uint16_t &port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, so the system picks a free one, and getsockname() reads it back.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), size) != 0 || ::listen(fd, 4) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) != 0)
            throw std::runtime_error("cannot listen on loopback");
        port = ntohs(address.sin_port);
        return fd;
    }

    static bool write_all(int fd, const char *data, std::size_t size)
    {
        while (size > 0) {
            // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a line
            // closed by the other side into an error return instead of a SIGPIPE that would end
            // the process.
            const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    // The thread's whole life: accept both lines, send the prompt, wait for the subscriptions,
    // then push on demand until stopped or until a line fails. It never reads the command line, so
    // a request sent there gets no answer.
    void serve()
    {
        cmd_fd_ = ::accept(cmd_listener_, nullptr, nullptr);
        mon_fd_ = ::accept(mon_listener_, nullptr, nullptr);
        if (cmd_fd_ < 0 || mon_fd_ < 0 || !write_all(cmd_fd_, "\n> ", 3))
            return finish();
        // One "(add" line per parameter.
        int lines = 0;
        char buffer[4096];
        // Only line ends are counted, so a telegram split over two reads counts once. Any other
        // line on the monitoring line would count as a subscription too.
        while (lines < parameter_count) {
            const ssize_t n = ::recv(mon_fd_, buffer, sizeof buffer, 0);
            if (n <= 0)
                return finish();
            for (ssize_t i = 0; i < n; ++i)
                lines += buffer[i] == '\n';
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            subscribed_ = true;
        }
        wake_.notify_all();

        // Ten telegrams per parameter, written in blocks.
        std::string block;
        for (int i = 0; i < 10 * parameter_count; ++i)
            block += value_telegram(i);
        // Has to equal the number of lines in block, as a whole block is written for this many
        // requested telegrams.
        const std::size_t per_block = 10 * parameter_count;
        for (;;) {
            std::size_t count = 0;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return to_push_ > 0 || stopping_; });
                if (stopping_)
                    break;
                // The count is taken and the lock released before writing. send() blocks when the
                // socket buffer is full, and only the polling thread empties it; if that thread
                // waited in push() for the lock, neither would go on.
                count = to_push_;
                to_push_ = 0;
            }
            while (count >= per_block) {
                if (!write_all(mon_fd_, block.data(), block.size()))
                    return finish();
                count -= per_block;
            }
            // The rest: whole lines from the start of the block.
            std::size_t end = 0;
            // For count = 3, end lands just behind the third line end; for 0 it stays 0 and
            // nothing is written.
            for (std::size_t line = 0; line < count; ++line)
                end = block.find('\n', end) + 1;
            if (end > 0 && !write_all(mon_fd_, block.data(), end))
                return finish();
        }
        finish();
    }

    // Since this also sets subscribed_ after a failure, a caller has to check the connection state
    // as well.
    void finish()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            subscribed_ = true;  // nobody waits for what will not come
        }
        wake_.notify_all();
    }

    std::uint16_t cmd_port_ = 0;
    std::uint16_t mon_port_ = 0;
    int cmd_listener_ = -1;
    int mon_listener_ = -1;
    // Atomic because the thread stores them while the destructor may read them without the lock.
    std::atomic<int> cmd_fd_{-1};
    std::atomic<int> mon_fd_{-1};
    std::mutex mutex_;
    std::condition_variable wake_;
    // This flag, stopping_ and to_push_ are guarded by mutex_.
    bool subscribed_ = false;
    bool stopping_ = false;
    std::size_t to_push_ = 0;
    std::thread thread_;
};

std::string flood_description()
{
    std::string xml = "<?xml version=\"1.0\"?>\n<system name=\"bench\" version=\"1.0\">\n"
                      "  <xtypedef name=\"channel\">\n"
                      "    <param name=\"value-act\" type=\"real\" mode=\"readonly\"/>\n"
                      "    <param name=\"value-set\" type=\"real\"/>\n"
                      "  </xtypedef>\n"
                      "  <module name=\"channels\">\n";
    for (int i = 0; i < parameter_count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "channel%02d", i);
        xml += std::string("    <param name=\"") + name + "\" type=\"channel\"/>\n";
    }
    xml += "  </module>\n</system>\n";
    return xml;
}

// The callback's signature has no room for a pointer of the host's, hence a global. It is never
// reset, so the benchmark works with targets relative to its current value.
std::size_t g_updates = 0;

// Failed requests are not counted; if they replace updates, the run ends at its deadline.
void count_update(d_req *, int code, const char *)
{
    if (code == 0)
        ++g_updates;
}

void count_traffic(d_object *, int, int, const unsigned char *, int len)
{
    benchmark::DoNotOptimize(len);
}

// Arg: 1 with a traffic callback set (as a host that shows the traffic).
void BM_PushedTelegramsEndToEnd(benchmark::State &state)
{
    // Declared first and destroyed at the function's end, so the controller outlives the system,
    // which every path deletes before returning.
    flood_controller controller;
    d_object *system = d_system_new();
    if (d_build_model_from_str(system, flood_description().c_str()) != 0 ||
        d_tcp_conn(system, "127.0.0.1", controller.cmd_port(), controller.mon_port()) != 0 ||
        d_connect(system) != 0) {
        state.SkipWithError("cannot connect to the loopback controller");
        d_system_delete(system);
        return;
    }
    const d_req_callback previous = d_set_req_callback(&count_update);
    const d_comm_callback previous_comm = d_set_comm_callback(state.range(0) != 0 ? &count_traffic : nullptr);
    for (int i = 0; i < parameter_count; ++i) {
        const std::string name = parameter_name(i);
        d_subscribe_param(d_find_object(system, name.c_str()), 100, 0.0);
    }
    // The waits give up after a generous deadline, so that a line that
    // fails ends the run instead of spinning for ever.
    const auto give_up = [] { return std::chrono::steady_clock::now() + std::chrono::seconds(30); };
    auto deadline = give_up();
    // The library is driven by d_poll(), so the wait has to keep polling; sleeping would not move
    // the subscriptions on.
    while (!controller.subscribed() && std::chrono::steady_clock::now() < deadline)
        d_poll();
    if (!controller.subscribed() || d_connection_state(system) != 2) {
        state.SkipWithError("the loopback controller did not see the subscriptions");
        d_set_req_callback(previous);
        d_set_comm_callback(previous_comm);
        d_system_delete(system);
        return;
    }

    // 20 whole blocks, or 200 updates for each parameter, so the remainder branch in serve() is
    // not needed here.
    constexpr std::size_t batch = 20000;
    std::size_t total = 0;
    for (auto _ : state) {
        const std::size_t target = g_updates + batch;
        controller.push(batch);
        // Each batch gets a deadline of its own, so a long run does not use it up.
        deadline = give_up();
        while (g_updates < target) {
            // The clock is read only when a poll found nothing to deliver.
            if (d_poll() == 0 && std::chrono::steady_clock::now() > deadline)
                break;
        }
        if (g_updates < target) {
            state.SkipWithError("pushed telegrams stopped arriving");
            break;
        }
        // Only complete batches count towards the rate.
        total += batch;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(total));
    state.counters["telegrams/s"] =
        benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);

    // Put back before the system is deleted, so callbacks during the deletion no longer reach the
    // benchmark's functions.
    d_set_req_callback(previous);
    d_set_comm_callback(previous_comm);
    d_system_delete(system);
}
// Real time, because the telegrams are written by another thread, whose work and delays the CPU
// time of this one would not show.
BENCHMARK(BM_PushedTelegramsEndToEnd)->Arg(0)->Arg(1)->ArgName("traffic_callback")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
