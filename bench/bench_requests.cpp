// Parameter reads through the library against the scripted controller on
// loopback:
//  - synchronous d_get_param round trips per second, side by side with a
//    bare blocking socket client doing the same exchange with the same
//    controller (the physical limit of the exchange on this machine);
//  - BM_SynchronousGetBesideBareSocket: both in turn within each iteration
//    (batches of 2,000 round trips, the order swapped every iteration), so a
//    load that comes and goes meets both alike; "ratio" is the library's
//    round trips per second as a fraction of the bare socket's (target: at
//    least 0.9), with min, median and max over five repetitions;
//  - asynchronous reads of 1,000 different parameters queued at once:
//    completions per second.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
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
    ~blocking_client() { ::close(fd_); }

    // Writes the telegram and reads up to the prompt; returns the reply.
    std::string ask(const std::string &telegram)
    {
        if (::send(fd_, telegram.data(), telegram.size(), 0) != static_cast<ssize_t>(telegram.size()))
            throw std::runtime_error("send failed");
        return read_prompt();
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
            char chunk[4096];
            const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
            if (got <= 0)
                throw std::runtime_error("connection lost");
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
    }

    int fd_ = -1;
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
    auto bare_batch = [&]() -> double {
        const clock::time_point start = clock::now();
        for (int i = 0; i < batch; ++i) {
            const std::string reply = client.ask(telegram);
            benchmark::DoNotOptimize(reply.data());
        }
        return std::chrono::duration<double>(clock::now() - start).count();
    };

    double sdk_seconds = 0.0;
    double bare_seconds = 0.0;
    bool sdk_first = true;
    for (auto _ : state) {
        double sdk = 0.0;
        double bare = 0.0;
        if (sdk_first) {
            sdk = sdk_batch();
            bare = bare_batch();
        } else {
            bare = bare_batch();
            sdk = sdk_batch();
        }
        if (sdk < 0.0) {
            state.SkipWithError("read failed");
            break;
        }
        sdk_first = !sdk_first;
        sdk_seconds += sdk;
        bare_seconds += bare;
        state.SetIterationTime(sdk + bare);
    }
    const double reads = double(state.iterations()) * batch;
    state.counters["sdk_us"] = sdk_seconds * 1e6 / reads;
    state.counters["bare_us"] = bare_seconds * 1e6 / reads;
    state.counters["ratio"] = bare_seconds / sdk_seconds;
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
