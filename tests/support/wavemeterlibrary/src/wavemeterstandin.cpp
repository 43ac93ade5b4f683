// A stand-in for the wavelength meter vendor's library, for tests: the functions the program calls,
// exported as "ordinal_<n>", answering from a script, and a thread of its own that calls the installed
// notification function, as the vendor's library does. A variant can leave ordinals out
// (WAVEMETER_STANDIN_WITHOUT_<n>) to play an incompatible library.

#include "wavemeterstandin/control.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

// C linkage keeps the plain names that dlsym looks up, and default visibility exports them even
// when the library is built with hidden symbols.
#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using Notification = void (*)(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                              std::int32_t);

// A reading that is cleared keeps its numbers; present only decides what ordinal 127 answers.
struct Reading {
    double wavelength = 0.0;
    double frequency = 0.0;
    bool present = false;
};

// Joins the test's side, which scripts results and reads the log, to the ordinals' side, which
// answers and logs. Both may be called from different threads, so mutex_ guards the shared state.
// The worker thread takes codes from queue_ and is the only one to call the notification function.
class Standin final : public wavemeterstandin::Control {
public:
    // No lock is needed, as no other thread can know the object yet.
    Standin() { resetLocked(); }

    ~Standin() override
    {
        {
            // The lock is released before join(), because the worker needs it to see stopping_ and
            // leave. A notification being delivered is finished first.
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            queue_.clear();
        }
        changed_.notify_all();
        if (worker_.joinable())
            worker_.join();
    }

    void reset() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        resetLocked();
        // Emptying the queue can satisfy waitIdle(), so its waiters are woken.
        changed_.notify_all();
    }

    void setResult(int ordinal, int key, double value) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // An entry for one key hides the general one for that key only: after setResult(88, 2,
        // 300), channel 2 gives 300 and the other channels still give 150.
        results_[{ordinal, key}] = value;
    }

    void setReading(int channel, double wavelengthNm, double frequencyTHz) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        readings_[channel] = Reading{wavelengthNm, frequencyTHz, true};
    }

    void clearReading(int channel) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A channel not seen before gets an entry with zeros and no reading.
        readings_[channel].present = false;
    }

    std::vector<wavemeterstandin::Call> calls() const override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The caller gets a copy, which later calls do not change.
        return calls_;
    }

    void clearCalls() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.clear();
    }

    bool notificationInstalled() const override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return notification_ != nullptr;
    }

    void notify(int code) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The worker starts with the first notification. It blocks on the mutex held here until
        // the code is in the queue.
        if (!worker_.joinable())
            worker_ = std::thread(&Standin::run, this);
        queue_.push_back(code);
        // The worker and the callers of waitIdle() wait on the same condition variable, so waking
        // just one could miss the worker.
        changed_.notify_all();
    }

    bool waitIdle(int timeoutMs) override
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // An empty queue is not enough, as run() removes a code before delivering it. Called from
        // within the notification function, this can only time out, because delivering_ stays true
        // until that function returns.
        return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [this] { return queue_.empty() && !delivering_; });
    }

    // ---- the ordinals' side ----
    double call(wavemeterstandin::Call call)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Calls without integers, such as ordinals 5 and 134, go straight to the kAnyKey entry.
        const int key = call.ints.empty() ? wavemeterstandin::kAnyKey : static_cast<int>(call.ints.front());
        // Stays 0 when neither entry exists: ordinal 2 has defaults for keys 0 to 3 only, so key 7
        // gives 0.
        double result = 0.0;
        auto found = results_.find({call.ordinal, key});
        if (found == results_.end())
            found = results_.find({call.ordinal, wavemeterstandin::kAnyKey});
        if (found != results_.end())
            result = found->second;
        // Logged last, because the move empties the call whose ordinal and key the lookup needs.
        calls_.push_back(std::move(call));
        return result;
    }

    double reading(int ordinal, int channel, double reserved)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        wavemeterstandin::Call call;
        call.ordinal = ordinal;
        call.ints = {channel};
        call.reals = {reserved};
        calls_.push_back(std::move(call));
        // Indexing adds an empty reading for an unknown channel, so 76 and 77 give 0.0 and 127
        // gives -3.0.
        const Reading &reading = readings_[channel];
        if (ordinal == 127)
            return reading.present ? 0.0 : -3.0;
        return ordinal == 77 ? reading.wavelength : reading.frequency;
    }

    void setNotification(Notification function)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        notification_ = function;
    }

private:
    // The caller holds mutex_, except in the constructor. delivering_ is left alone, since a
    // delivery may be under way and the worker clears the flag itself.
    void resetLocked()
    {
        using wavemeterstandin::kAnyKey;
        // Each entry maps an ordinal and key to its result. Assigning the whole map also removes
        // what a test had scripted.
        results_ = {
            {{1, kAnyKey}, 1},      {{2, 0}, 5},         {{2, 1}, 1234},   {{2, 2}, 5678},
            {{2, 3}, 910},          {{5, kAnyKey}, 23.5}, {{42, kAnyKey}, 0}, {{79, kAnyKey}, 1},
            {{87, kAnyKey}, 0},     {{88, kAnyKey}, 150}, {{109, kAnyKey}, 0}, {{128, kAnyKey}, 8},
            {{129, kAnyKey}, 1},    {{134, kAnyKey}, 1013.25}, {{136, kAnyKey}, 1}, {{137, kAnyKey}, 0},
        };
        readings_.clear();
        calls_.clear();
        notification_ = nullptr;
        queue_.clear();
    }

    // The library's own thread: delivers queued notifications outside the lock, so the notification
    // function may call the library again.
    void run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            // The wait releases the mutex while sleeping and holds it again on return, so the
            // queue can be read directly below.
            changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_)
                return;
            const int code = queue_.front();
            queue_.pop_front();
            // Copied under the lock, so a change of notification function applies from the next
            // code on.
            const Notification function = notification_;
            // Set before unlocking; otherwise waitIdle() could see an empty queue while the code
            // is still being delivered.
            delivering_ = true;
            lock.unlock();
            // Without an installed function the code is simply dropped.
            if (function)
                function(1, code, 0, 0, 0, 0);
            lock.lock();
            delivering_ = false;
            // Wakes waitIdle(), which checks again whether the queue is empty and nothing is being
            // delivered.
            changed_.notify_all();
        }
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::pair<int, int>, double> results_;
    std::map<int, Reading> readings_;
    std::vector<wavemeterstandin::Call> calls_;
    Notification notification_ = nullptr;
    std::deque<int> queue_;
    bool delivering_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

// Created on first use, which the language makes thread-safe, and destroyed at exit or unload,
// where the destructor joins the worker.
Standin &standin()
{
    static Standin instance;
    return instance;
}

// The first integer also serves as the lookup key, so the order of ints matters.
double recordInts(int ordinal, std::vector<long long> ints)
{
    wavemeterstandin::Call call;
    call.ordinal = ordinal;
    call.ints = std::move(ints);
    return standin().call(std::move(call));
}

// The value is only logged; a result scripted under a specific key is not found for these
// ordinals.
double recordReal(int ordinal, double value)
{
    wavemeterstandin::Call call;
    call.ordinal = ordinal;
    call.reals = {value};
    return standin().call(std::move(call));
}

// Drops the fraction, so a scripted 2.9 becomes 2 and -2.9 becomes -2. The value must fit into 32
// bits.
std::int32_t asInt(double value)
{
    return static_cast<std::int32_t>(value);
}

}  // namespace

// The library keeps ownership, so the caller must not delete the object.
STANDIN_EXPORT wavemeterstandin::Control *wavemeter_standin_control()
{
    return &standin();
}

STANDIN_EXPORT std::int32_t ordinal_1(std::int32_t request, std::int32_t mode, Notification function,
                                      std::int32_t reserved)
{
    // The lookup comes first because its result decides about installing: after setResult(1, 1,
    // 0), request 1 with mode 4 gives 0 and leaves the notification function as it was. Mode 1
    // removes the function whatever the result. The pointer itself is logged only as 1 or 0.
    const std::int32_t result = asInt(recordInts(1, {request, mode, function ? 1 : 0, reserved}));
    if (request == 1 && mode == 4 && result != 0)
        standin().setNotification(function);
    else if (request == 1 && mode == 1)
        standin().setNotification(nullptr);
    return result;
}

STANDIN_EXPORT std::int32_t ordinal_2(std::int32_t which)
{
    return asInt(recordInts(2, {which}));
}

STANDIN_EXPORT double ordinal_5(double reserved)
{
    return recordReal(5, reserved);
}

STANDIN_EXPORT std::int32_t ordinal_42(std::int32_t operation)
{
    return asInt(recordInts(42, {operation}));
}

STANDIN_EXPORT double ordinal_76(std::int32_t channel, double reserved)
{
    return standin().reading(76, channel, reserved);
}

STANDIN_EXPORT double ordinal_77(std::int32_t channel, double reserved)
{
    return standin().reading(77, channel, reserved);
}

#ifndef WAVEMETER_STANDIN_WITHOUT_79
STANDIN_EXPORT std::int32_t ordinal_79(std::int32_t reserved)
{
    return asInt(recordInts(79, {reserved}));
}
#endif

STANDIN_EXPORT std::int32_t ordinal_87(std::int32_t mode)
{
    return asInt(recordInts(87, {mode}));
}

#ifndef WAVEMETER_STANDIN_WITHOUT_88
// Only the channel selects the result; which is logged but gives no separate answer.
STANDIN_EXPORT std::int32_t ordinal_88(std::int32_t channel, std::int32_t which, std::int32_t reserved)
{
    return asInt(recordInts(88, {channel, which, reserved}));
}
#endif

#ifndef WAVEMETER_STANDIN_WITHOUT_109
STANDIN_EXPORT std::int32_t ordinal_109(std::int32_t channel, std::int32_t on, std::int32_t reserved)
{
    return asInt(recordInts(109, {channel, on, reserved}));
}
#endif

#ifndef WAVEMETER_STANDIN_WITHOUT_127
STANDIN_EXPORT double ordinal_127(std::int32_t channel, double reserved)
{
    return standin().reading(127, channel, reserved);
}
#endif

STANDIN_EXPORT std::int32_t ordinal_128(std::int32_t reserved)
{
    return asInt(recordInts(128, {reserved}));
}

STANDIN_EXPORT std::int32_t ordinal_129(std::int32_t action, const char *command, std::int32_t reserved,
                                        std::int32_t timeoutMs, std::int32_t flags)
{
    // The text is kept apart from the integers, so timeoutMs is the third entry of ints, although
    // it is the fourth parameter. It is only logged; the call does not wait.
    wavemeterstandin::Call call;
    call.ordinal = 129;
    call.ints = {action, reserved, timeoutMs, flags};
    // Tells a null command from an empty one, as text is empty in both cases.
    call.hasText = command != nullptr;
    if (command)
        call.text = command;
    return asInt(standin().call(std::move(call)));
}

STANDIN_EXPORT double ordinal_134(double reserved)
{
    return recordReal(134, reserved);
}

STANDIN_EXPORT std::int32_t ordinal_136(std::int32_t reserved)
{
    return asInt(recordInts(136, {reserved}));
}

STANDIN_EXPORT std::int32_t ordinal_137(std::int32_t mode)
{
    return asInt(recordInts(137, {mode}));
}
