// Parameter reads through the library against the scripted controller on
// loopback:
//  - synchronous d_get_param round trips per second, side by side with a
//    bare blocking socket client doing the same exchange with the same
//    controller (the physical limit of the exchange on this machine);
//  - BM_SynchronousGetBesideBareSocket: both in turn within each iteration
//    (batches of 2,000 round trips, the order rotated every iteration), so a
//    load that comes and goes meets both alike; "ratio" is the library's
//    round trips per second as a fraction of the bare socket's (target: at
//    least 0.9), with min, median and max over five repetitions. A third
//    client does the same exchange as an event loop must: it waits for the
//    socket with epoll and then reads what has arrived; "loop_ratio" is its
//    rate as a fraction of the bare socket's, the most a client that waits
//    on more than one socket can reach on this machine;
//  - asynchronous reads of 1,000 different parameters queued at once:
//    completions per second.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "nexal.h"
#include "testpeer/scriptedcontroller.h"

namespace {

constexpr int parameter_count = 1000;

std::string parameter_name(int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "p%04d", i);
    return name;
}

std::string description()
{
    std::string xml = "<system name=\"bench\"><module>";
    for (int i = 0; i < parameter_count; ++i)
        xml += "<param name=\"" + parameter_name(i) + "\" type=\"real\"/>";
    return xml + "</module></system>";
}

// One controller and one connected system for all benchmarks.
struct bench_setup
{
    bench_setup()
        : controller(testpeer::DeviceModel::fromString(description()), testpeer::ControllerOptions{})
    {
        controller.start();
        for (int i = 0; i < parameter_count; ++i)
            controller.setValue(parameter_name(i), std::to_string(i) + ".5");
        system = d_system_new();
        if (d_build_model_from_str(system, description().c_str()) != 0)
            throw std::runtime_error("description not built");
        if (d_tcp_conn(system, "127.0.0.1", controller.commandPort(), controller.monitorPort()) != 0 ||
            d_connect(system) != 0)
            throw std::runtime_error("not connected");
        for (int i = 0; i < parameter_count; ++i)
            params.push_back(d_find_object(system, parameter_name(i).c_str()));
    }

    static bench_setup &instance()
    {
        static bench_setup setup;
        return setup;
    }

    testpeer::ScriptedController controller;
    d_object *system = nullptr;
    std::vector<d_object *> params;
};

// ---- synchronous reads through the library ---------------------------------

void BM_SdkSynchronousGet(benchmark::State &state)
{
    bench_setup &setup = bench_setup::instance();
    d_object *param = setup.params[7];
    for (auto _ : state) {
        const d_value *v = d_get_param(param);
        if (d_value_type(v) != D_VALUE_REAL) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(d_value_real(v));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SdkSynchronousGet)->UseRealTime()->MinTime(2.0);

// ---- the same exchange over a bare blocking socket -------------------------

class blocking_client
{
public:
    explicit blocking_client(std::uint16_t port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            throw std::runtime_error("cannot connect");
        read_prompt();  // the controller's first prompt
    }
    ~blocking_client()
    {
        if (epoll_fd_ >= 0)
            ::close(epoll_fd_);
        ::close(fd_);
    }
    blocking_client(const blocking_client &) = delete;
    blocking_client &operator=(const blocking_client &) = delete;

    // Writes the telegram and reads up to the prompt; returns the reply.
    std::string ask(const std::string &telegram)
    {
        if (::send(fd_, telegram.data(), telegram.size(), 0) != static_cast<ssize_t>(telegram.size()))
            throw std::runtime_error("send failed");
        return read_prompt();
    }

    // From now on every read first waits for the socket with epoll (edge
    // triggered, as an event loop registers it) and then takes what has
    // arrived without blocking.
    void wait_with_epoll()
    {
        epoll_fd_ = ::epoll_create1(EPOLL_CLOEXEC);
        epoll_event event{};
        event.events = EPOLLIN | EPOLLET;
        event.data.fd = fd_;
        if (epoll_fd_ < 0 || ::epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, fd_, &event) != 0)
            throw std::runtime_error("no epoll");
    }

private:
    std::string read_prompt()
    {
        for (;;) {
            const std::size_t end = buffer_.find("\n> ");
            if (end != std::string::npos) {
                std::string reply = buffer_.substr(0, end);
                buffer_.erase(0, end + 3);
                return reply;
            }
            int flags = 0;
            if (epoll_fd_ >= 0) {
                epoll_event event{};
                if (::epoll_wait(epoll_fd_, &event, 1, 1000) < 0)
                    throw std::runtime_error("epoll failed");
                flags = MSG_DONTWAIT;
            }
            char chunk[4096];
            const ssize_t got = ::recv(fd_, chunk, sizeof chunk, flags);
            if (got < 0 && flags != 0 && errno == EAGAIN)
                continue;
            if (got <= 0)
                throw std::runtime_error("connection lost");
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
    }

    int fd_ = -1;
    int epoll_fd_ = -1;
    std::string buffer_;
};

void BM_BareSocketGet(benchmark::State &state)
{
    bench_setup &setup = bench_setup::instance();
    blocking_client client(setup.controller.commandPort());
    const std::string telegram = "(param-ref '" + parameter_name(7) + ")\n";
    for (auto _ : state) {
        const std::string reply = client.ask(telegram);
        benchmark::DoNotOptimize(reply.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareSocketGet)->UseRealTime()->MinTime(2.0);

// ---- both in turn ----------------------------------------------------------

double minimum(const std::vector<double> &v)
{
    return *std::min_element(v.begin(), v.end());
}

double maximum(const std::vector<double> &v)
{
    return *std::max_element(v.begin(), v.end());
}

void BM_SynchronousGetBesideBareSocket(benchmark::State &state)
{
    constexpr int batch = 2000;
    using clock = std::chrono::steady_clock;
    bench_setup &setup = bench_setup::instance();
    d_object *param = setup.params[7];
    blocking_client client(setup.controller.commandPort());
    blocking_client loop_client(setup.controller.commandPort());
    loop_client.wait_with_epoll();
    const std::string telegram = "(param-ref '" + parameter_name(7) + ")\n";

    auto sdk_batch = [&]() -> double {
        const clock::time_point start = clock::now();
        for (int i = 0; i < batch; ++i) {
            const d_value *v = d_get_param(param);
            if (d_value_type(v) != D_VALUE_REAL)
                return -1.0;
            benchmark::DoNotOptimize(d_value_real(v));
        }
        return std::chrono::duration<double>(clock::now() - start).count();
    };
    auto socket_batch = [&](blocking_client &c) -> double {
        const clock::time_point start = clock::now();
        for (int i = 0; i < batch; ++i) {
            const std::string reply = c.ask(telegram);
            benchmark::DoNotOptimize(reply.data());
        }
        return std::chrono::duration<double>(clock::now() - start).count();
    };

    double sdk_seconds = 0.0;
    double bare_seconds = 0.0;
    double loop_seconds = 0.0;
    int turn = 0;
    for (auto _ : state) {
        double sdk = 0.0;
        double bare = 0.0;
        double loop = 0.0;
        // Each of the three goes first, second and last in turn.
        for (int k = 0; k < 3; ++k) {
            switch ((turn + k) % 3) {
            case 0:
                sdk = sdk_batch();
                break;
            case 1:
                bare = socket_batch(client);
                break;
            default:
                loop = socket_batch(loop_client);
                break;
            }
        }
        if (sdk < 0.0) {
            state.SkipWithError("read failed");
            break;
        }
        ++turn;
        sdk_seconds += sdk;
        bare_seconds += bare;
        loop_seconds += loop;
        state.SetIterationTime(sdk + bare);
    }
    const double reads = double(state.iterations()) * batch;
    state.counters["sdk_us"] = sdk_seconds * 1e6 / reads;
    state.counters["bare_us"] = bare_seconds * 1e6 / reads;
    state.counters["loop_us"] = loop_seconds * 1e6 / reads;
    state.counters["ratio"] = bare_seconds / sdk_seconds;
    state.counters["loop_ratio"] = bare_seconds / loop_seconds;
}
BENCHMARK(BM_SynchronousGetBesideBareSocket)
    ->Iterations(20)
    ->Repetitions(5)
    ->ComputeStatistics("min", minimum)
    ->ComputeStatistics("max", maximum)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---- 1,000 asynchronous reads queued at once -------------------------------

int g_completions = 0;

void count_completion(d_req *, int code, const char *)
{
    if (code == 0)
        ++g_completions;
}

void BM_SdkThousandAsynchronousGets(benchmark::State &state)
{
    bench_setup &setup = bench_setup::instance();
    d_req_callback previous = d_set_req_callback(&count_completion);
    for (auto _ : state) {
        g_completions = 0;
        for (d_object *param : setup.params)
            d_get_param_async(param);
        while (g_completions < parameter_count) {
            if (d_run_one() == 0 && g_completions < parameter_count) {
                state.SkipWithError("reads did not complete");
                break;
            }
        }
    }
    d_set_req_callback(previous);
    state.SetItemsProcessed(state.iterations() * parameter_count);
}
BENCHMARK(BM_SdkThousandAsynchronousGets)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
